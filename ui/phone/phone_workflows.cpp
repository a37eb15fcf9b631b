/*
 * Turns the phone commands into Qt actions and runs each one as a chain of steps on the window's
 * thread. Each command checks the indicators and the busy flag, marks the session not idle, and
 * runs the transfer inside the controller's runner. It then sets idle again if the phone is still
 * connected, reports SessionChanged and shows its messages. Save and Restore share WriteToPhone,
 * which reads the phone's menu into a plan and asks the user while the runner's question state is
 * set. It then checks that the same connection is still there, and only then sends. The MIDlet
 * temporary file written here is loaded by PhoneServices.
 */
#include "phone/phone_workflows.h"

#include <QAction>
#include <QWidget>

#include "common/command_action.h"
#include "common/command_icons.h"
#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "document/open_menu.h"
#include "io/file_io.h"
#include "menu_write.h"
#include "mma/menu_source.h"
#include "phone/phone_controller.h"
#include "phone/phone_services.h"
#include "phone/write_review.h"
#include "profiles/profiles.h"

namespace trellune::ui {
namespace fs = std::filesystem;

PhoneWorkflows::PhoneWorkflows(const ControllerContext& context, PhoneController& phone,
                               PhoneServices& services, const fs::path& appDir,
                               std::function<bool()> mayReplaceMenu)
    : QObject(context.window),
      context_(context),
      menu_(context.menu),
      phone_(phone),
      services_(services),
      mayReplaceMenu_(std::move(mayReplaceMenu)),
      appDir_(appDir),
      menuTempFile_(appDir / "mma_temp"),
      midletTempFile_(appDir / "j2mest_temp"),
      backupDir_(appDir / "backups") {
  // The enabled state of open, save and restart is set by Update, which runs on every phone change
  // and every menu state change.
  open_ = MakeCommand(this, "PhoneOpen", Tr("Open from &phone"),
                      Tr("Read the menu of the phone on the cable"), &PhoneWorkflows::OpenFromPhone,
                      CommandIcon("phone", CommandPicture::ReadPhone));
  save_ = MakeCommand(this, "PhoneSave", Tr("Save to p&hone"),
                      Tr("Write the menu to the phone, after a backup of the phone's own and a "
                         "look at what changes"),
                      &PhoneWorkflows::SaveToPhone,
                      CommandIcon("document-send", CommandPicture::WritePhone));
  restart_ = MakeCommand(
      this, "PhoneRestart", Tr("&Restart Phone"), Tr("Restart the phone, so it reads its new menu"),
      &PhoneWorkflows::Restart, CommandIcon("system-reboot", CommandPicture::RestartPhone));
  connect_ = MakeCommand(
      this, "PhoneConnect", Tr("&Connect phone in modem mode"),
      Tr("Switch the phone on the cable from modem mode to command mode"),
      [this] { phone_.SwitchToCommandMode(); },
      CommandIcon("network-wired", CommandPicture::ConnectPhone));
  connect_->setToolTip(
      Tr("The phone on the cable is a modem: switch it to command mode so it can be used"));
  // Update follows both the phone and the open menu, because either can change which commands
  // apply.
  connect(&phone_, &PhoneController::Changed, this, &PhoneWorkflows::Update);
  FollowMenuState(this, context_, [this] { Update(); });
}

void PhoneWorkflows::Update() {
  const phone::PhoneIndicators phone = phone_.Indicators();
  open_->setEnabled(phone.OpenEnabled);
  save_->setEnabled(phone.SaveEnabled);
  restart_->setEnabled(phone.RestartEnabled);
  // The connect command is hidden rather than disabled unless a modem-mode phone waits on the
  // cable.
  connect_->setVisible(phone_.Connection().ModemPhoneWaiting());
}

void PhoneWorkflows::OpenFromPhone() {
  // mayReplaceMenu_ is optional; when it is set and returns false, the open menu with its unsaved
  // changes stays and nothing is read.
  if (!phone_.Indicators().OpenEnabled || phone_.Busy() || (mayReplaceMenu_ && !mayReplaceMenu_()))
    return;
  // The button let go shows so before the window stops taking input.
  if (context_.window) context_.window->repaint();
  phone::PhoneSession& session = phone_.Session();
  // PhoneIdle goes false before the read and becomes true again only if the phone is still
  // connected afterwards, so a phone pulled out during the read is not left marked idle.
  session.PhoneIdle = false;
  phone::PhoneFilesRead read;
  // read is captured by reference and keeps all three parts for the steps below; each part goes
  // through Done, so a failure of one is reported on its own.
  phone_.Runner().Run([&] {
    read = phone_.Connection().Transfers().ReadPhoneFiles(menuTempFile_, midletTempFile_);
    phone_.Done(read.menu);
    phone_.Done(read.stockRead);
    phone_.Done(read.midlets);
  });
  if (session.PhoneConnected) session.PhoneIdle = true;
  // The open menu gives way only to a menu that was read whole; the phone's stock menu comes
  // with it, kept in memory only.
  if (read.menu &&
      menu_.Open(menuTempFile_, Tr("mma_ucp (phone)"), context_.prompts, context_.window, true) &&
      read.stock) {
    // SetStock returns a problem text when it fails; the user menu stays open and only a warning
    // is shown.
    if (auto problem = menu_.SetStock(std::move(*read.stock), Tr("mma_dcp (phone)")))
      context_.prompts.Show(context_.window,
                            {Tr("The phone's stock menu (mma_dcp) cannot be read: %1")
                                 .arg(QString::fromStdString(*problem))
                                 .toStdString(),
                             TR_NOOP("Open from phone"), MessageIcon::Warning});
  }
  std::error_code ec;
  // The MIDlet list is loaded whenever its temporary file exists, whether or not the menu was read
  // or opened.
  if (fs::exists(midletTempFile_, ec)) services_.LoadMidletList(midletTempFile_);
  phone_.SessionChanged();
  // Emitted on every path that gets past the guard, whatever the read gave.
  Q_EMIT OpenedFromPhone();
}

void PhoneWorkflows::SaveToPhone() {
  if (!phone_.Indicators().SaveEnabled || phone_.Busy()) return;
  std::vector<std::uint8_t> sent;
  try {
    // The editor saves the menu to the temporary file first; a refusal stops the command before
    // the phone is touched, and WriteRefused tells listeners.
    if (auto refusal = menu_.Editor().Save(menuTempFile_)) {
      Q_EMIT menu_.WriteRefused();
      context_.prompts.Show(context_.window, *refusal);
      return;
    }
    // The bytes sent are read back from the file just saved, so the phone gets exactly what Save
    // produced.
    sent = ReadWholeFile(menuTempFile_);
  } catch (const FileError& e) {
    phone_.ShowError(e.what());
    return;
  }
  // menuTempFile_ is passed as the file, and WriteToPhone compares it to decide whether MarkSaved
  // applies when the phone already holds these bytes.
  WriteToPhone(sent, menuTempFile_, "The menu", Tr("Save to phone"),
               [this](const phone::MenuUpload& upload, const phone::BackupLabel& phone) {
                 // Only a menu that came from the phone has the phone for its home; a file's
                 // menu stays modified until the file holds it.
                 if (menu_.FromPhone()) menu_.MarkSaved();
                 Report(Tr("Saved to phone %1: read back identical; %2")
                            .arg(QString::fromStdString(phone.phone),
                                 QString::fromStdString(upload.PreviousMenu())),
                        upload.backup);
               });
}

void PhoneWorkflows::RestoreBackup(const fs::path& backup) {
  if (!phone_.Indicators().OpenEnabled || phone_.Busy()) return;  // as reading: no open menu needed
  std::vector<std::uint8_t> bytes;
  try {
    // A backup that cannot be read stops here, before WriteToPhone, so WriteStarted is not
    // emitted.
    bytes = ReadWholeFile(backup);
  } catch (const FileError& e) {
    phone_.ShowError(e.what());
    return;
  }
  // Only the file name, not the full path, names the backup in the messages and the report.
  const std::string name = backup.filename().string();
  WriteToPhone(bytes, backup, "The backup " + name, Tr("Restore phone backup"),
               [this, name](const phone::MenuUpload& upload, const phone::BackupLabel& phone) {
                 Report(Tr("Restored %1 to phone %2: read back identical; %3")
                            .arg(QString::fromStdString(name), QString::fromStdString(phone.phone),
                                 QString::fromStdString(upload.PreviousMenu())),
                        upload.backup);
               });
}

void PhoneWorkflows::Report(const QString& text, const fs::path& backup) {
  // An empty backup path, used when the phone had no previous menu, is reported as an empty string
  // rather than as a path.
  Q_EMIT Written(text, backup.empty() ? QString() : QString::fromStdString(backup.string()));
}

void PhoneWorkflows::WriteToPhone(const std::vector<std::uint8_t>& bytes, const fs::path& file,
                                  const std::string& what, const QString& caption,
                                  const SentAction& sent) {
  // Emitted before any check, so listeners see it even for writes that are refused below.
  Q_EMIT WriteStarted();
  phone::PhoneConnection& connection = phone_.Connection();
  PhoneRunner& runner = phone_.Runner();
  phone::PhoneSession& session = phone_.Session();
  session.PhoneIdle = false;
  // done captures session by reference and runs on every exit. It sets PhoneIdle again only while
  // the phone is connected, then reports the change; `return done();` works because both return
  // void.
  auto done = [&] {
    if (session.PhoneConnected) session.PhoneIdle = true;
    phone_.SessionChanged();
  };
  // Without identification the phone's dialect is unknown, so the write stops before anything is
  // read from the phone.
  if (!connection.Identified()) {
    phone_.ShowError("The phone could not be identified, so the menus it reads are unknown" +
                     std::string(kNothingSent));
    return done();
  }
  // The phone's menu is read (for the backup and the comparison) and the bytes are checked
  // against the phone's dialect; nothing is written yet.
  MenuWritePlan plan;
  // Model and firmware are taken now, before the question, so the report names the phone as it was
  // identified before the write.
  const phone::BackupLabel phone{connection.Model(), connection.Firmware()};
  // This number is compared again after the question, to tell a phone that was replugged from the
  // one that was reviewed.
  const unsigned connectionNumber = connection.Connection();
  runner.Run([&] {
    plan = PrepareMenuWrite(connection.Transfers(), ProfilesDir(appDir_), connection.FirmwareId(),
                            phone, bytes, what);
  });
  if (plan.refusal) {
    phone_.ShowError(*plan.refusal);
    return done();
  }
  // When the menu read into the plan already equals these bytes, nothing is written and no
  // question is asked.
  if (plan.PhoneHas(bytes)) {
    context_.prompts.Show(context_.window,
                          {TR_NOOP("The phone's menu is this menu already: nothing was "
                                   "written to the phone."),
                           caption.toStdString(), MessageIcon::Information});
    // Only the open menu's own temporary file counts here, so restoring a backup that equals the
    // phone's menu leaves the open menu's saved state alone.
    if (file == menuTempFile_ && menu_.FromPhone()) menu_.MarkSaved();
    return done();
  }
  const QString notice = plan.notice ? QString::fromStdString(*plan.notice) : QString();
  {
    // While the question is open the phone is still looked for; what its coming and going
    // has to say waits until the question is answered.
    runner.BeginQuestion();
    // When the phone has a menu, the user reviews the changes. When it has none, there is nothing
    // to compare, so the write goes ahead unless the plan carries a notice, which asks Write or
    // Cancel; choice 0 is Write.
    const bool write =
        !plan.current.missing
            ? ReviewWrite(context_.prompts, context_.window, menu_.Document().Kinds,
                          QString::fromStdString(connection.Model()), plan.current.bytes, bytes,
                          caption, notice)
            : notice.isEmpty() ||
                  context_.prompts.Choose(context_.window,
                                          {Tr("%1\n\nWrite anyway?").arg(notice).toStdString(),
                                           caption.toStdString(), MessageIcon::Warning},
                                          {Tr("Write"), Tr("Cancel")}) == 0;
    // The question state ends before any return, so Flush can show what waited.
    runner.EndQuestion();
    if (!write) {
      done();
      // done runs before Flush, so the queued messages show after the session is set idle again.
      return runner.Flush();
    }
  }
  // The question was open for a while: the phone reviewed, whose menu was read and kept for
  // the backup, must still be the one there. One that went, even if it came back, may hold
  // another menu now.
  if (!connection.Connected() || connection.Connection() != connectionNumber) {
    // Messages that waited, such as the phone leaving, show before this error.
    runner.Flush();
    phone_.ShowError(
        TR_NOOP("The phone was disconnected while the question was open; nothing was sent "
                "to the phone"));
    return done();
  }
  // Flush runs here outside any operation, before SendMenu blocks input again.
  runner.Flush();
  phone::MenuUpload upload;
  // SendMenu is given the backups folder, where the phone's previous menu, read into the plan, is
  // kept.
  runner.Run([&] { upload = SendMenu(connection.Transfers(), plan, file, bytes, backupDir_); });
  // A problem text is shown whatever the result, so even a successful write can carry a message.
  if (!upload.problem.empty()) phone_.ShowError(upload.problem);
  // Differs clears SavedToPhone, so Closing does not offer a restart for this menu; only Sent runs
  // the caller's action.
  if (upload.result == phone::MenuUpload::Differs)
    session.SavedToPhone = false;  // what the phone holds is not this menu
  else if (upload.result == phone::MenuUpload::Sent)
    sent(upload, phone);
  done();
}

std::optional<MenuDocument> PhoneWorkflows::ReadMenuForComparison() {
  // Same guard as Open from phone: no menu needs to be open.
  if (!phone_.Indicators().OpenEnabled || phone_.Busy()) return std::nullopt;
  phone::PhoneSession& session = phone_.Session();
  session.PhoneIdle = false;
  phone::PhoneMenuRead read;
  // read is assigned inside Done's argument, so Done sees the result and read keeps the bytes.
  phone_.Runner().Run(
      [&] { phone_.Done((read = phone_.Connection().Transfers().ReadPhoneMenu()).result); });
  if (session.PhoneConnected) session.PhoneIdle = true;
  phone_.SessionChanged();
  // A failed read returns nothing here without a message of its own; its error went through Done.
  if (!read.result) return std::nullopt;
  // missing marks a read that worked but found no menu file, so it is reported separately.
  if (read.missing) {
    phone_.ShowError(TR_NOOP("The phone has no menu (/a/mobile/system/mma_ucp) to compare with"));
    return std::nullopt;
  }
  MenuDocument phoneMenu;
  // The phone's menu is parsed with the open menu's kinds, so both menus are compared on the same
  // terms.
  phoneMenu.Kinds = menu_.Document().Kinds;
  try {
    ReadAnyMenu(read.bytes, "the phone's menu", phoneMenu);
  } catch (const std::exception& e) {
    phone_.ShowError(e.what());
    return std::nullopt;
  }
  return phoneMenu;
}

void PhoneWorkflows::Restart() {
  // Restart needs an idle phone rather than the Open indicator, so it does nothing while another
  // phone step has the session.
  if (!phone_.HasBackend() || !phone_.Session().PhoneIdle) return;
  Q_EMIT Restarting(Tr("Restarting the phone..."));
  // Restarting is emitted before the command is sent.
  phone_.Runner().Run([this] { phone_.Done(phone_.Connection().Transfers().RestartPhone()); });
}

void PhoneWorkflows::DeleteTemporaryFiles() {
  std::error_code ec;
  // The error_code overloads keep a missing or locked file from throwing while the window closes.
  for (const fs::path& temp : {menuTempFile_, midletTempFile_})
    if (fs::exists(temp, ec)) fs::remove(temp, ec);  // a failing deletion is ignored
}

void PhoneWorkflows::Closing() {
  if (phone_.HasBackend()) {
    phone_.Session().PhoneFileList.clear();
    phone_.Session().PictureList.clear();
  }
  DeleteTemporaryFiles();
  // The restart question comes only after a save that left SavedToPhone set, and only while the
  // phone is still connected; declining leaves the phone as it is.
  if (phone_.HasBackend() && phone_.Session().SavedToPhone && phone_.Session().PhoneConnected &&
      context_.prompts.Ask(
          context_.window,
          {TR_NOOP("mma_ucp was stored to the phone\r\n      Should we reboot it?"), "",
           MessageIcon::Question}))
    phone_.Runner().Run([this] { phone_.Done(phone_.Connection().Transfers().RestartPhone()); });
}

}  // namespace trellune::ui
