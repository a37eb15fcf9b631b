// The profiles the menu can be checked and written against: "Default", the profiles of the
// working folder's Profiles folder and "Create new...". Applying one is one step of the
// history, so it can be undone; "Create new..." makes a profile from a firmware image the
// user chooses. The selector in the tool bar (ProfileSelector) shows these.
#pragma once

#include <QObject>
#include <filesystem>
#include <string>
#include <vector>

#include "document/controller_context.h"
#include "profiles/profiles.h"

namespace trellune::ui {

class ProgressWindow;

class ProfileCommands : public QObject {
  Q_OBJECT
 public:
  ProfileCommands(const ControllerContext& context, std::filesystem::path appDir,
                  ProgressWindow& progress);

  // The selector's entries: "Default", the profiles found, "Create new...".
  std::vector<std::string> Entries() const;
  const std::vector<std::string>& ProfileNames() const { return profileNames_; }
  // Where profiles are looked for.
  std::filesystem::path Folder() const;
  // What choosing entry `index` does ("ComboBox2Select").
  void Select(int index);
  // The profile named after a firmware (a phone's arrival), one step of the history; the
  // same profile again changes nothing. Its messages are returned, not shown.
  ProfileLoad ApplyFirmwareProfile(const std::string& firmwareId);
  // "Create new...": a profile from a firmware image the user chooses.
  void CreateNew();

 Q_SIGNALS:
  // The profiles were looked for again (a new one was made).
  void ProfilesChanged();
  // A choice was made or refused: the selector shows the profile in effect again.
  void Chosen();

 private:
  void Load(const std::string& name);

  ControllerContext context_;
  std::filesystem::path appDir_;
  ProgressWindow& progress_;
  std::vector<std::string> profileNames_;
};

}  // namespace trellune::ui
