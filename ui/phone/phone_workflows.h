// The commands on the phone: Open from phone, Save to phone (checked against the phone's own
// profile, compared with the phone's menu, the phone's menu kept in backups/, written and
// read back), Restore phone backup, the phone's menu read for a comparison, Restart Phone,
// Connect phone in modem mode, and what closing the window does to the phone. The steps of a
// write are workflows/menu_write.h's; these add the questions and the messages.
#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "document/controller_context.h"
#include "menu_upload.h"
#include "mma/menu_document.h"

class QAction;

namespace trellune::ui {

class PhoneController;
class PhoneServices;

class PhoneWorkflows : public QObject {
  Q_OBJECT
 public:
  // `appDir`: where the temporary files and backups/ go. `mayReplaceMenu` is asked before
  // Open from phone replaces a menu with unsaved changes; false keeps it.
  PhoneWorkflows(const ControllerContext& context, PhoneController& phone, PhoneServices& services,
                 const std::filesystem::path& appDir, std::function<bool()> mayReplaceMenu);

  QAction* OpenAction() const { return open_; }
  QAction* SaveAction() const { return save_; }
  QAction* RestartAction() const { return restart_; }
  // Shown only while a phone in modem mode is on the cable.
  QAction* ConnectAction() const { return connect_; }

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
  // The window closes: the phone's lists go, the temporary files are deleted, and after a
  // save to the phone the user is asked whether to restart it.
  void Closing();

  const std::filesystem::path& MenuTempFile() const { return menuTempFile_; }
  const std::filesystem::path& MidletTempFile() const { return midletTempFile_; }
  const std::filesystem::path& BackupFolder() const { return backupDir_; }

 Q_SIGNALS:
  // A write to the phone begins (Save to phone, Restore phone backup).
  void WriteStarted();
  // A write to the phone is done: what to tell the user ("Saved to phone ..."), and the
  // backup of the phone's previous menu (its full path; empty when the phone had none).
  void Written(const QString& text, const QString& backup);
  // Open from phone has run (whether or not the phone gave a menu).
  void OpenedFromPhone();
  // Restart Phone was sent to the phone: the window says so (a failure is shown as well).
  void Restarting(const QString& text);

 private:
  void Update();
  void DeleteTemporaryFiles();
  // A menu's bytes (in `file`) to the phone, the steps of SaveToPhone; `what` names them in
  // messages, `caption` the questions; `sent` follows a write read back identical, with the
  // phone as it was identified before the write.
  using SentAction = std::function<void(const phone::MenuUpload&, const phone::BackupLabel&)>;
  void WriteToPhone(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& file,
                    const std::string& what, const QString& caption, const SentAction& sent);
  void Report(const QString& text, const std::filesystem::path& backup);

  ControllerContext context_;
  OpenMenu& menu_;
  PhoneController& phone_;
  PhoneServices& services_;
  std::function<bool()> mayReplaceMenu_;
  std::filesystem::path appDir_;
  std::filesystem::path menuTempFile_;
  std::filesystem::path midletTempFile_;
  std::filesystem::path backupDir_;
  QAction* open_;
  QAction* save_;
  QAction* restart_;
  QAction* connect_;
};

}  // namespace trellune::ui
