// The window's phone: one phone connection (the link and the transfers over one backend), the
// poll timer that notices a phone arriving and leaving, the rule that the window takes no
// input while a phone operation runs, and the phone's workflows: Open from phone, Save to
// phone (checked against the phone's own profile, backed up, read back), Restart Phone, and
// what the item dialog reads of the phone. Operations run on the window's thread; their waits
// pump the event loop, so the window and the progress window keep repainting. Messages of an
// operation are shown once it has ended, when the user can answer them.
#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "item_properties_dialog.h"
#include "j2mest/java_slots.h"
#include "menu_upload.h"
#include "mma/menu_document.h"
#include "phone_connection.h"

class QWidget;

namespace trellune::ui {

class OpenMenu;
class ProgressWindow;
class UserPrompts;

// Waits by running a nested event loop: timers and paint events go on, while the operation's
// input blocker keeps the user's clicks and keys away. `arm` starts what ends the wait (a
// single-shot timer of that many milliseconds); tests arm it with 0 so nothing sleeps.
class EventLoopSleeper : public phone::Sleeper {
 public:
  using Arm = std::function<void(int milliseconds, std::function<void()> wake)>;
  EventLoopSleeper();
  explicit EventLoopSleeper(Arm arm) : arm_(std::move(arm)) {}
  void Sleep(int milliseconds) override;
  const std::vector<int>& Pauses() const { return pauses_; }

 private:
  Arm arm_;
  std::vector<int> pauses_;
};

class PhoneController : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    // A phone was identified: the profile named after its firmware; the messages of loading
    // it go to the callback given.
    std::function<void(const std::string& firmwareId)> applyProfile;
    // Before Open from phone replaces a menu with unsaved changes; false keeps it.
    std::function<bool()> mayReplaceMenu;
    // A write to the phone is done: what to tell the user ("Saved to phone ..."), and the
    // backup of the phone's previous menu (its full path; empty when the phone had none).
    std::function<void(const QString& text, const QString& backup)> written;
    // Said after every error of the phone: what the user can do to learn more (for a phone
    // on USB, the --usb-trace option).
    std::string errorHint;
  };

  // `api` may be null: no phone backend, no phone ever.
  PhoneController(std::unique_ptr<phone::P2kApi> api, phone::Sleeper& sleeper,
                  ProgressWindow& progress, OpenMenu& menu, UserPrompts& prompts,
                  const std::filesystem::path& appDir, QWidget* window, Hooks hooks);
  ~PhoneController() override;

  // ConnectPhone, a first look for the phone, then a look every `pollMs`.
  void Start(int pollMs = 500);
  // One look for a phone arriving or leaving (what the timer does).
  void Poll();

  bool HasBackend() const { return phone_.HasBackend(); }
  bool Busy() const { return busy_; }
  phone::PhoneConnection& Connection() { return phone_; }
  phone::PhoneSession& Session() { return phone_.Session(); }
  // What the window shows of the phone: its status text, the indicator and which phone
  // commands are enabled, for the menu as it is.
  phone::PhoneIndicators Indicators() const;

  // Runs a phone operation: no second one starts, user input is dropped, the poll waits, and
  // the operation's messages are shown when it has ended. Afterwards the phone is looked for
  // once more, so a phone pulled out meanwhile is known. False when one is running.
  bool Run(const std::function<void()>& operation, bool lookAfter = true);
  // Something to do once the running operation has ended (a message to show); at once when
  // none runs.
  void After(std::function<void()> action);

  // The phone commands.
  void OpenFromPhone();
  // Writes the menu to the phone: checked against the phone's own profile, compared with the
  // phone's menu (the user sees what changes and may cancel; nothing is written when they are
  // the same), the phone's menu kept in backups/, then written and read back.
  void SaveToPhone();
  // The same for a backup file in place of the open menu, which stays as it is.
  void RestoreBackup(const std::filesystem::path& backup);
  // The phone's menu read to be compared (the open menu stays); nothing when it cannot be.
  std::optional<MenuDocument> ReadMenuForComparison();
  void Restart();
  void SwitchToCommandMode();
  // The window closes: the phone's lists go, the temporary files are deleted, and after a
  // save to the phone the user is asked whether to restart it.
  void Closing();

  const std::filesystem::path& MenuTempFile() const { return menuTempFile_; }
  const std::filesystem::path& MidletTempFile() const { return midletTempFile_; }
  bool MidletListLoaded() const { return midletListLoaded_; }
  const JavaSlots& InstalledMidlets() const { return midlets_; }
  // What the item dialog needs of the phone, as it is now.
  ItemDialogContext DialogContext();
  // A picture's bytes from the connected phone, read once per connection; nothing without a
  // phone or when it cannot be read.
  std::optional<QByteArray> ReadPicture(const QString& path);

 Q_SIGNALS:
  // The indicators (connection, status text, enabled commands) changed.
  void Changed();
  // A write to the phone begins (Save to phone, Restore phone backup).
  void WriteStarted();

 private:
  void Flush();
  void ShowError(const std::string& text);
  // Shows a transfer's error when it failed; true when it was done.
  bool Done(const phone::TransferResult& result);
  // Tells the window when a modem-mode phone appears or goes.
  void NoteModemPhone();
  void LoadMidletList();
  void DeleteTemporaryFiles();
  // A menu's bytes (in `file`) to the phone, the steps of SaveToPhone; `what` names them in
  // messages, `caption` the questions; `sent` follows a write read back identical, with the
  // phone as it was identified before the write.
  using SentAction = std::function<void(const phone::MenuUpload&, const phone::BackupLabel&)>;
  void WriteToPhone(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& file,
                    const std::string& what, const QString& caption, const SentAction& sent);
  // What the write changes, asked of the user: Write, Show details (the comparison), Cancel.
  // `notice`, when given, is what the check against the phone's dialect could not learn.
  bool Review(const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& next,
              const QString& caption, const QString& notice);
  void Report(const QString& text, const std::filesystem::path& backup);

  OpenMenu& menu_;
  UserPrompts& prompts_;
  ProgressWindow& progress_;
  QWidget* window_;
  Hooks hooks_;
  std::filesystem::path appDir_;
  std::filesystem::path menuTempFile_;
  std::filesystem::path midletTempFile_;
  phone::PhoneConnection phone_;
  QTimer poll_;
  bool busy_ = false;
  bool asking_ = false;        // a question of a write to the phone is open
  bool modemWaiting_ = false;  // as last told through Changed()
  bool traceReported_ = false;
  std::vector<std::function<void()>> pending_;
  JavaSlots midlets_;
  bool midletListLoaded_ = false;
  std::map<QString, std::optional<QByteArray>> pictures_;  // previews read this connection
};

}  // namespace trellune::ui
