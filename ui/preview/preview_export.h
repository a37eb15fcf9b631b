// `trellune --preview-png`: the screen the preview draws "As the phone", written to a PNG at
// the model's pixel size, with no window and no display (the same drawing, off screen).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trellune::ui {

struct PreviewExport {
  std::filesystem::path menu;    // the menu file (mma_ucp or its JSON form)
  std::filesystem::path png;     // where the picture goes
  std::filesystem::path appDir;  // the working folder: Profiles/phone-models.ini
  std::string model;             // a phone model's name; empty: the usual one
  std::string folder;  // the folder shown ("Games", "Menu Root/Games"); empty: the main menu
  std::filesystem::path pictures;  // a copy of the phone's pictures; empty: none
  bool idle = false;               // the idle screen with the seven softkeys
};

// Writes the picture (through a temporary file, so a failure leaves what was there); what went
// wrong when it could not (empty on success). What is wrong in the phone models' file goes to
// `warnings`.
std::string ExportPreview(const PreviewExport& request, std::vector<std::string>& warnings);

}  // namespace trellune::ui
