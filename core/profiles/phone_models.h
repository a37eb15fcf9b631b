// Phone models: how each model draws its main menu (screen size, grid or list, icon slot, the
// title's font and room), so that a menu can be drawn as a given phone shows it. A built-in
// table is always there; "Profiles/phone-models.ini" beside the profiles changes rows and adds
// models:
//
//   # Lines starting with # (or ;) are comments; so is the rest of a line after a #.
//   [V3]                             one section per model, named as the phone names itself
//   aliases = V3i, V3r               other names the same row answers to
//   screen = 176x220                 width x height in pixels (each 64..1024); required
//   main menu = grid with header title     or: grid with labels, list
//   icon = 32                        side of a main-menu icon slot in pixels (8..128)
//   title font = 12                  pixel height of the title's font (6..64)
//   title width = 160                pixels a title may take before the phone cuts it
//
// A section is a whole row: keys it leaves out take the defaults for its screen width
// (DefaultPhoneModel). The file does not end in ".prf", so the profile scan passes it by.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages.h"

namespace trellune {

inline constexpr std::string_view kPhoneModelsFileName = "phone-models.ini";
// A row takes about 120 bytes, so a thousand models fit in half of this; a larger file is some
// other file, refused whole rather than read in part.
inline constexpr std::size_t kPhoneModelsReadLimit = 256u << 10;

enum class MenuStyle {
  GridWithHeaderTitle,  // an icon grid; the header shows the highlighted item's name
  GridWithLabels,       // an icon grid with a label under every icon
  List,                 // one item per row, icon and title side by side
};

struct PhoneModel {
  std::string name;
  std::vector<std::string> aliases;
  int screenWidth = 0;
  int screenHeight = 0;
  MenuStyle mainMenu = MenuStyle::GridWithHeaderTitle;
  int iconSize = 0;         // side of the square slot of a main-menu icon, in pixels
  int titleFontPixels = 0;  // pixel height of the font titles are drawn in
  int titleWidth = 0;       // pixels a title may take before the phone cuts it

  bool operator==(const PhoneModel&) const = default;
};

struct PhoneModels {
  std::vector<PhoneModel> models;
  // What was wrong with the file, in the order it was found; each names the file and the
  // line. Empty when there is no file or it was read without a problem.
  std::vector<UserMessage> warnings;

  bool operator==(const PhoneModels&) const = default;
};

// The table the program knows without a file.
const std::vector<PhoneModel>& BuiltinPhoneModels();

// A row named `name` with screen `width` x `height` and the defaults for that width: a grid
// with the title in the header, and icon, font and title width that suit the screen.
PhoneModel DefaultPhoneModel(std::string name, int width, int height);

// "grid with header title", "grid with labels", "list": the file's words for a style.
std::string_view MenuStyleName(MenuStyle style);
// The style named by those words (letter case and runs of spaces do not matter).
std::optional<MenuStyle> MenuStyleNamed(std::string_view words);

std::filesystem::path PhoneModelsPath(const std::filesystem::path& appDir);

// The built-in table with the file's text on top: a section named as a row already there
// (letter case aside) replaces that row in its place, any other adds a row at the end, in file
// order. Bad lines are skipped with a warning that starts with `source` and the line number.
PhoneModels ReadPhoneModels(std::string_view text, std::string_view source = kPhoneModelsFileName);

// ReadPhoneModels of PhoneModelsPath(appDir) when that file exists, else the built-in table.
// A file that cannot be read (no regular file, larger than kPhoneModelsReadLimit) gives the
// built-in table and one warning that names the file and the reason.
PhoneModels LoadPhoneModels(const std::filesystem::path& appDir);

// The row for the model name a phone reports ("V3r", "MOTOROLA V3", " e398 "): spaces around
// it and a leading "MOTOROLA " are dropped, letter case does not matter. A row's name is
// preferred to another row's alias. nullptr when no row answers to it.
const PhoneModel* FindPhoneModel(const PhoneModels& table, std::string_view reported);

// The table in the file's format, with comments that explain each key. ReadPhoneModels gives
// the same rows back when the table starts with the built-in rows' names in their order and no
// name or alias holds # [ ] , or = (which the file cannot hold).
std::string FormatPhoneModels(const PhoneModels& table);

}  // namespace trellune
