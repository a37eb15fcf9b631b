/*
 * Runs the profile selector's choices against the open menu. Applying a profile (Default, one
 * found in the Profiles folder, or one named after a firmware) goes through OpenMenu::Step, so it
 * becomes one undoable history step. The profile names are scanned once at construction and
 * scanned again only after CreateNew writes a new profile, which then emits ProfilesChanged.
 * Chosen is emitted after every Select, after ApplyFirmwareProfile and after a successful
 * CreateNew, so the selector can name the profile in effect again. Load errors and messages reach
 * the user through the context's prompts.
 */
#include "document/profile_commands.h"

#include "common/progress_window.h"
#include "common/qt_text.h"
#include "common/remembered.h"
#include "common/user_prompts.h"
#include "document/open_menu.h"
#include "io/file_io.h"
#include "profiles/firmware_scan.h"

namespace trellune::ui {

ProfileCommands::ProfileCommands(const ControllerContext& context, std::filesystem::path appDir,
                                 ProgressWindow& progress)
    : QObject(context.window),
      context_(context),
      appDir_(std::move(appDir)),
      progress_(progress),
      profileNames_(ScanProfiles(appDir_)) {}

std::vector<std::string> ProfileCommands::Entries() const {
  return SelectorEntries(profileNames_);
}

std::filesystem::path ProfileCommands::Folder() const {
  return ProfilesDir(appDir_);
}

void ProfileCommands::Load(const std::string& name) {
  // A FileError thrown by the edit skips Step's Record, so no history step is made. `load` then
  // stays default-constructed, and the loop below shows nothing after the error. On success, the
  // profile's own messages are shown one by one.
  OpenMenu& menu = context_.menu;
  ProfileLoad load;
  try {
    load = menu.Step(Tr("Profile %1").arg(QString::fromStdString(name)),
                     [&] { return menu.Editor().LoadProfile(appDir_, name, Entries()); });
  } catch (const FileError& e) {
    context_.prompts.Show(context_.window, {e.what(), "", MessageIcon::Error});
  }
  for (const UserMessage& m : load.messages) context_.prompts.Show(context_.window, m);
}

void ProfileCommands::Select(int index) {
  const std::vector<std::string> entries = Entries();
  // A negative or too-large index does nothing, but Chosen is still emitted below, so the selector
  // goes back to the profile in effect.
  if (index >= 0 && std::size_t(index) < entries.size()) {
    // The action follows from the entry's position and the number of entries, not from its text.
    switch (ActionForSelectorEntry(std::size_t(index), entries.size())) {
      case SelectorAction::CreateNew:
        CreateNew();
        break;
      case SelectorAction::ApplyDefault:
        context_.menu.Step(Tr("Profile Default"),
                           [&] { context_.menu.Editor().ApplyDefaultProfile(); });
        break;
      case SelectorAction::LoadProfile:
        Load(entries[std::size_t(index)]);
        break;
    }
  }
  Q_EMIT Chosen();
}

// Unlike Load, a FileError is not caught here and reaches the caller; the messages are returned
// rather than shown.
ProfileLoad ProfileCommands::ApplyFirmwareProfile(const std::string& firmwareId) {
  OpenMenu& menu = context_.menu;
  const ProfileLoad load = menu.Step(Tr("Profile %1").arg(QString::fromStdString(firmwareId)), [&] {
    return menu.Editor().LoadProfile(appDir_, firmwareId, Entries());
  });
  Q_EMIT Chosen();
  return load;
}

void ProfileCommands::CreateNew() {
  QWidget* window = context_.window;
  UserPrompts& prompts = context_.prompts;
  const QString chosen = ChooseFileToOpen(prompts, window, QStringLiteral("firmware"),
                                          Tr("Select CG1 to create FW profile"),
                                          Tr("CG1 binaries (*.bin *.smg);;All files (*)"));
  if (chosen.isEmpty()) return;  // nothing changes
  ScanProgress scan;
  // The scan reports through these three callbacks, all of which drive the shared progress window;
  // show starts it again at 0% with the scan's caption.
  scan.show = [this](const std::string& caption) {
    progress_.SetCaption(caption);
    progress_.SetPercent(0);
    progress_.Show();
  };
  scan.setPercent = [this](int percent) { progress_.SetPercent(percent); };
  scan.close = [this] { progress_.Close(); };
  // A profile of the firmware's name may be one the user edited by hand: it is replaced only
  // when the user says so.
  auto mayReplace = [&](const std::filesystem::path& existing) {
    const QString name = QString::fromStdString(existing.stem().string());
    // Choose returns the index of the pressed button; only 0, Replace, lets the existing profile
    // be overwritten.
    return prompts.Choose(
               window,
               {Tr("There is a profile %1 already: %2. Replace it with the profile made from "
                   "this firmware image? Whatever the file holds now, changes made by hand "
                   "included, is lost.")
                    .arg(name, QString::fromStdString(existing.string()))
                    .toStdString(),
                TR_NOOP("Replace profile"), MessageIcon::Warning},
               {Tr("Replace"), Tr("Cancel")}) == 0;
  };
  ProfileCreation created;
  try {
    created = CreateFirmwareProfile(chosen.toStdString(), ProfilesDir(appDir_), scan, mayReplace);
  } catch (const FileError& e) {
    // The progress window may still be up when the scan throws, so it is closed before the error
    // is shown. The kScanFailed marker then leads into the same failure message as a scan that
    // failed on its own.
    progress_.Close();
    prompts.Show(window, {e.what(), "", MessageIcon::Error});
    created.CreatedProfileName = std::string(kScanFailed);
  }
  if (created.CreatedProfileName == kScanFailed) {
    prompts.Show(window, {TR_NOOP("Failed to create profile"), "", MessageIcon::None});
    return;  // the profile in effect stays
  }
  if (created.CreatedProfileName.empty()) return;  // the profile there was kept: nothing changes
  // The folder is scanned again before loading, so the new profile is among the entries that Load
  // passes on; ProfilesChanged makes the selector refill its list.
  profileNames_ = ScanProfiles(appDir_);
  Q_EMIT ProfilesChanged();
  Load(created.CreatedProfileName);
  Q_EMIT Chosen();
  prompts.Show(window, {TR_NOOP("Profile was successfully created"), "", MessageIcon::None});
}

}  // namespace trellune::ui
