/*
 * Keeps an editable combo box in step with the menu editor's profile. The list is built from the
 * names scanned in the profiles folder. Choosing an entry runs Select, which creates a profile,
 * applies the default or loads one through the open menu's Step, and every path ends in
 * ShowInEffect, which puts the editor's profile name back in the box. profileNames_ is scanned at
 * construction and again only after a profile is created, so Fill and the entries handed to
 * LoadProfile always agree.
 */
#include "profile_selector.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "io/file_io.h"
#include "open_menu.h"
#include "profiles/firmware_scan.h"
#include "profiles/profiles.h"
#include "progress_window.h"
#include "qt_text.h"
#include "remembered.h"
#include "user_prompts.h"

namespace trellune::ui {

ProfileSelector::ProfileSelector(OpenMenu& menu, std::filesystem::path appDir, UserPrompts& prompts,
                                 ProgressWindow& progress, QWidget* parent)
    : ChoiceBox(parent),
      menu_(menu),
      appDir_(std::move(appDir)),
      prompts_(prompts),
      progress_(progress) {
  setObjectName(QStringLiteral("ComboBox2"));
  setAccessibleName(Tr("Profile"));
  Explain(this, Tr("The phone model's dialect: its record length, icon code, fix "
                   "and the kinds its firmware knows. Create new... makes a "
                   "profile from a firmware image."));
  // Editable so that a profile name missing from the list can still show; NoInsert keeps typed
  // text from becoming an entry.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMinimumWidth(140);
  // The names must be scanned before Fill, which lists them.
  profileNames_ = ScanProfiles(appDir_);
  Fill();
  // Paired with RemoveListener in the destructor; through it KindsChanged calls ShowInEffect.
  menu_.Editor().AddListener(this);
  // A profile is applied when it is chosen, not while the list is walked through.
  connect(this, &ChoiceBox::Chosen, this, &ProfileSelector::Select);
}

ProfileSelector::~ProfileSelector() {
  menu_.Editor().RemoveListener(this);
}

void ProfileSelector::Fill() {
  // Clearing and refilling the list emit none of the box's signals while this blocker lives.
  const QSignalBlocker block(this);
  clear();
  for (const std::string& entry : SelectorEntries(profileNames_))
    addItem(QString::fromStdString(entry));
  ShowInEffect();
}

void ProfileSelector::ShowInEffect() {
  const QSignalBlocker block(this);
  const QString name = QString::fromStdString(menu_.Editor().ProfileName());
  // An exact match selects that row; with none, the current row stays as it was and only the edit
  // text names the profile.
  const int at = findText(name, Qt::MatchExactly);
  if (at >= 0) setCurrentIndex(at);
  setEditText(name);  // also a profile that appeared after the last scan
}

void ProfileSelector::keyPressEvent(QKeyEvent* event) {
  // Escape is taken only when the text differs from the profile in effect; otherwise the base
  // class handles it as usual.
  if (event->key() == Qt::Key_Escape &&
      currentText() != QString::fromStdString(menu_.Editor().ProfileName())) {
    event->accept();
    ShowInEffect();
    return;
  }
  ChoiceBox::keyPressEvent(event);
}

void ProfileSelector::focusOutEvent(QFocusEvent* event) {
  ChoiceBox::focusOutEvent(event);
  // The open list takes the focus for a while; what it chooses comes as a choice.
  if (event->reason() != Qt::PopupFocusReason) ShowInEffect();
}

void ProfileSelector::ShowMessages(const std::vector<UserMessage>& messages) {
  for (const UserMessage& m : messages) prompts_.Show(window(), m);
}

void ProfileSelector::Load(const std::string& name) {
  ProfileLoad load;
  try {
    // If LoadProfile throws a FileError, load keeps its default value, so the messages shown below
    // are those of a default ProfileLoad.
    load = menu_.Step(Tr("Profile %1").arg(QString::fromStdString(name)), [&] {
      return menu_.Editor().LoadProfile(appDir_, name, SelectorEntries(profileNames_));
    });
  } catch (const FileError& e) {
    prompts_.Show(window(), {e.what(), "", MessageIcon::Error});
  }
  ShowMessages(load.messages);
  ShowInEffect();
}

void ProfileSelector::Select(int index) {
  const std::vector<std::string> entries = SelectorEntries(profileNames_);
  // A negative index or one past the last entry is ignored.
  if (index < 0 || std::size_t(index) >= entries.size()) return;
  switch (ActionForSelectorEntry(std::size_t(index), entries.size())) {
    case SelectorAction::CreateNew:
      CreateNew();
      break;
    case SelectorAction::ApplyDefault:
      menu_.Step(Tr("Profile Default"), [&] { menu_.Editor().ApplyDefaultProfile(); });
      break;
    case SelectorAction::LoadProfile:
      Load(entries[std::size_t(index)]);
      break;
  }
  // Runs after every action, so a cancelled creation or a failed load still leaves the box naming
  // the profile in effect.
  ShowInEffect();
}

std::filesystem::path ProfileSelector::Folder() const {
  return ProfilesDir(appDir_);
}

void ProfileSelector::ApplyFirmwareProfile(
    const std::string& firmwareId,
    const std::function<void(std::vector<UserMessage>, bool missing)>& show) {
  // The same profile again (the phone reconnected, or restarted) changes nothing.
  const ProfileLoad load =
      menu_.Step(Tr("Profile %1").arg(QString::fromStdString(firmwareId)), [&] {
        // Unlike Load, this catches no FileError; one reaches the caller.
        return menu_.Editor().LoadProfile(appDir_, firmwareId, SelectorEntries(profileNames_));
      });
  ShowInEffect();
  // The messages go to `show` rather than to ShowMessages, so the caller decides when they appear.
  show(load.messages, load.missing);
}

void ProfileSelector::CreateNew() {
  const QString chosen = ChooseFileToOpen(prompts_, window(), QStringLiteral("firmware"),
                                          Tr("Select CG1 to create FW profile"),
                                          Tr("CG1 binaries (*.bin *.smg);;All files (*)"));
  if (chosen.isEmpty()) return;  // nothing changes
  ScanProgress scan;
  // The scan drives the shared progress window through these three callbacks; show restarts the
  // bar at 0 percent for each caption.
  scan.show = [this](const std::string& caption) {
    progress_.SetCaption(caption);
    progress_.SetPercent(0);
    progress_.Show();
  };
  scan.setPercent = [this](int percent) { progress_.SetPercent(percent); };
  scan.close = [this] { progress_.Close(); };
  // A profile of the firmware's name may be one the user edited by hand: it is replaced only
  // when the user says so.
  auto mayReplace = [this](const std::filesystem::path& existing) {
    const QString name = QString::fromStdString(existing.stem().string());
    // True only for the first button, Replace; any other answer keeps the existing file.
    return prompts_.Choose(
               window(),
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
    // The scan may have shown the progress window before throwing, so it is closed before the
    // error; marking the result as failed then adds the failure message below.
    progress_.Close();
    prompts_.Show(window(), {e.what(), "", MessageIcon::Error});
    created.CreatedProfileName = std::string(kScanFailed);
  }
  if (created.CreatedProfileName == kScanFailed) {
    prompts_.Show(window(), {TR_NOOP("Failed to create profile"), "", MessageIcon::None});
    return;  // the profile in effect stays
  }
  if (created.CreatedProfileName.empty()) return;  // the profile there was kept: nothing changes
  // Rescanning before Fill puts the new profile in the list, and in the entries Load hands on.
  profileNames_ = ScanProfiles(appDir_);
  Fill();
  Load(created.CreatedProfileName);
  prompts_.Show(window(), {TR_NOOP("Profile was successfully created"), "", MessageIcon::None});
}

}  // namespace trellune::ui
