/*
 * Runs phone operations for the window, along with the menu workflows built on them. Run sets a
 * busy flag, installs an application-wide input blocker and a wait cursor, and runs the operation
 * synchronously. It may poll the phone once more, then shows the messages queued through After.
 * Messages raised during an operation or an open question wait in pending_ until Flush finds
 * neither running. After Start a QTimer polls the phone, skipping ticks while busy.
 */
#include "phone_controller.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>

#include "compare_window.h"
#include "io/file_io.h"
#include "menu_upload.h"
#include "menu_write.h"
#include "mma/menu_diff.h"
#include "mma/menu_source.h"
#include "open_menu.h"
#include "profiles/phone_dialect.h"
#include "profiles/profiles.h"
#include "progress_window.h"
#include "qt_text.h"
#include "user_prompts.h"

namespace trellune::ui {
namespace fs = std::filesystem;

namespace {

// Drops the user's input to every window while a phone operation runs.
class InputBlocker : public QObject {
 public:
  // The filter is installed on the application, so it sees input for every object, the progress
  // window included.
  InputBlocker() { qApp->installEventFilter(this); }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

 protected:
  // Returning true with the event ignored swallows it. Close is on the list, so no window closes
  // during an operation, while paint and timer events fall to default and pass through.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Drop:
      case QEvent::Close:
        event->ignore();
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

// The default arm uses a real single-shot timer; the Arm constructor lets tests end each wait at
// once.
EventLoopSleeper::EventLoopSleeper()
    : arm_([](int ms, std::function<void()> wake) { QTimer::singleShot(ms, std::move(wake)); }) {}

void EventLoopSleeper::Sleep(int milliseconds) {
  // Every pause is recorded before the wait, so Pauses lists the requested waits in order.
  pauses_.push_back(milliseconds);
  QEventLoop loop;
  // The nested loop keeps timers and paints going until wake quits it; wake holds loop by
  // reference, so it must not run after Sleep has returned.
  arm_(milliseconds, [&loop] { loop.quit(); });
  loop.exec();
}

PhoneController::PhoneController(std::unique_ptr<phone::P2kApi> api, phone::Sleeper& sleeper,
                                 ProgressWindow& progress, OpenMenu& menu, UserPrompts& prompts,
                                 const fs::path& appDir, QWidget* window, Hooks hooks)
    : QObject(window),
      menu_(menu),
      prompts_(prompts),
      progress_(progress),
      window_(window),
      hooks_(std::move(hooks)),
      appDir_(appDir),
      menuTempFile_(appDir / "mma_temp"),
      midletTempFile_(appDir / "j2mest_temp"),
      phone_(std::move(api), sleeper, progress,
             {[this](const std::string& id) {
                // The phone's profile id goes to the hook only when one is set.
                if (hooks_.applyProfile) hooks_.applyProfile(id);
              },
              [this](const phone::PhoneMessage& m) { After([this, m] { ShowError(m.text); }); },
              [this] {
                // A disconnect drops the cached pictures before Changed goes out, so listeners see
                // no pictures of a phone that has gone.
                if (!phone_.Connected()) pictures_.clear();
                Q_EMIT Changed();
              }}) {
  // The timer is only started in Start, so there is no polling before then.
  connect(&poll_, &QTimer::timeout, this, &PhoneController::Poll);
}

PhoneController::~PhoneController() = default;

phone::PhoneIndicators PhoneController::Indicators() const {
  return phone_.Indicators(menu_.Loaded());
}

void PhoneController::ShowError(const std::string& text) {
  // The hint, when set, follows the error after a blank line with CRLF line breaks; the title is
  // empty.
  prompts_.Show(window_, {hooks_.errorHint.empty() ? text : text + "\r\n\r\n" + hooks_.errorHint,
                          "", MessageIcon::Error});
}

bool PhoneController::Done(const phone::TransferResult& result) {
  // The error is queued with After, so during Run it shows only once the operation has ended; the
  // returned bool lets callers branch on success.
  if (!result) After([this, error = result.error] { ShowError(error); });
  return bool(result);
}

void PhoneController::Start(int pollMs) {
  // Without a backend there is nothing to poll, and the timer never starts.
  if (!HasBackend()) return;
  // lookAfter is false because the lambda polls by itself, and only when Start succeeds.
  Run(
      [this] {
        if (phone_.Start()) phone_.Poll();
      },
      false);
  NoteModemPhone();
  // pollMs becomes the timer's interval, so the first tick comes one interval after Start.
  poll_.start(pollMs);
}

void PhoneController::Poll() {
  // Timer ticks still arrive inside an operation's nested event loops, so busy_ is checked before
  // anything else.
  if (!HasBackend() || busy_) return;
  Run([this] { phone_.Poll(); }, false);
  NoteModemPhone();
}

void PhoneController::NoteModemPhone() {
  // Changed is emitted only when the waiting state flips, not on every poll.
  if (phone_.ModemPhoneWaiting() == modemWaiting_) return;
  modemWaiting_ = !modemWaiting_;
  Q_EMIT Changed();
}

void PhoneController::SwitchToCommandMode() {
  if (!phone_.ModemPhoneWaiting()) return;
  Run([this] {
    // The progress window is shown and closed inside the operation, so it does not outlive the
    // time input is blocked.
    progress_.SetCaption(TR_NOOP("Switching the phone to command mode"));
    progress_.SetPercent(0);
    progress_.Show();
    std::string why;
    // why receives the failure text, and the caption callback relays each step to the progress
    // window.
    const bool switched = phone_.SwitchToCommandMode(
        [this](const std::string& caption) { progress_.SetCaption(caption); }, why);
    progress_.Close();
    // The error is queued and shows once Run has ended.
    if (!switched)
      After([this, why] {
        ShowError(Tr("The phone could not be switched to command mode: %1")
                      .arg(QString::fromStdString(why))
                      .toStdString());
      });
  });
  // Checked again afterwards, so the connect command hides once the phone has left modem mode.
  NoteModemPhone();
}

bool PhoneController::Run(const std::function<void()>& operation, bool lookAfter) {
  // A Run while another is active returns false without running anything.
  if (busy_) return false;
  busy_ = true;
  {
    // The blocker's scope ends before busy_ clears and before Flush, so the messages shown
    // afterwards can take input.
    InputBlocker blocker;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    operation();
    // The extra poll notices a phone that was unplugged during the operation.
    if (lookAfter) phone_.Poll();
    QGuiApplication::restoreOverrideCursor();
  }
  busy_ = false;
  // A trace the user asked for that could not be written is said once.
  if (const std::string problem = phone_.TraceProblem(); !problem.empty() && !traceReported_) {
    traceReported_ = true;
    After([this, problem] { ShowError(problem); });
  }
  // Shows what the operation queued, unless a question is still open.
  Flush();
  return true;
}

void PhoneController::After(std::function<void()> action) {
  // With nothing running and no question open, the action runs at once, inside this call.
  if (busy_ || asking_)
    pending_.push_back(std::move(action));
  else
    action();
}

void PhoneController::Flush() {
  if (busy_ || asking_) return;
  std::vector<std::function<void()>> actions;
  // The queue is swapped out before the actions run, so an action that queues more or calls Run
  // does not change the vector being walked.
  actions.swap(pending_);
  for (const auto& action : actions) action();
}

// --- the workflows ---

void PhoneController::LoadMidletList() {
  // Reset first, so a load that throws leaves an empty list marked not loaded.
  midlets_ = {};
  midletListLoaded_ = false;
  try {
    JavaSlotsLoad load = LoadJavaSlots(midletTempFile_);
    midlets_ = load.slots;
    midletListLoaded_ = load.supported;
    if (load.message) prompts_.Show(window_, *load.message);
  } catch (const FileError& e) {
    ShowError(e.what());
  }
}

void PhoneController::OpenFromPhone() {
  // The hook is optional; when it is set and returns false, the open menu stays.
  if (!Indicators().OpenEnabled || busy_ || (hooks_.mayReplaceMenu && !hooks_.mayReplaceMenu()))
    return;
  phone::PhoneSession& session = Session();
  session.PhoneIdle = false;
  phone::PhoneFilesRead read;
  // Each part goes through Done, so every part that fails queues its own error.
  Run([&] {
    read = phone_.Transfers().ReadPhoneFiles(menuTempFile_, midletTempFile_);
    Done(read.menu);
    Done(read.midlets);
  });
  if (session.PhoneConnected) session.PhoneIdle = true;
  // The open menu gives way only to a menu that was read whole.
  if (read.menu) menu_.Open(menuTempFile_, Tr("mma_ucp (phone)"), prompts_, window_, true);
  std::error_code ec;
  // The MIDlet list is loaded whenever its temporary file exists, even when the menu read failed.
  if (fs::exists(midletTempFile_, ec)) LoadMidletList();
  Q_EMIT Changed();
}

void PhoneController::SaveToPhone() {
  if (!Indicators().SaveEnabled || busy_) return;
  std::vector<std::uint8_t> sent;
  try {
    // The menu is saved to menuTempFile_ first; a refusal stops the command before the phone is
    // touched.
    if (auto refusal = menu_.Editor().Save(menuTempFile_)) {
      prompts_.Show(window_, *refusal);
      return;
    }
    // The bytes sent are read back from that file, so the phone gets what Save wrote.
    sent = ReadWholeFile(menuTempFile_);
  } catch (const FileError& e) {
    ShowError(e.what());
    return;
  }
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

void PhoneController::RestoreBackup(const fs::path& backup) {
  if (!Indicators().OpenEnabled || busy_) return;  // as reading: no open menu needed
  std::vector<std::uint8_t> bytes;
  try {
    // A backup that cannot be read stops here, before WriteStarted is emitted.
    bytes = ReadWholeFile(backup);
  } catch (const FileError& e) {
    ShowError(e.what());
    return;
  }
  // Only the file name appears in the messages.
  const std::string name = backup.filename().string();
  WriteToPhone(bytes, backup, "The backup " + name, Tr("Restore phone backup"),
               [this, name](const phone::MenuUpload& upload, const phone::BackupLabel& phone) {
                 Report(Tr("Restored %1 to phone %2: read back identical; %3")
                            .arg(QString::fromStdString(name), QString::fromStdString(phone.phone),
                                 QString::fromStdString(upload.PreviousMenu())),
                        upload.backup);
               });
}

void PhoneController::Report(const QString& text, const fs::path& backup) {
  // The report reaches the window only through the optional written hook.
  if (hooks_.written)
    hooks_.written(text, backup.empty() ? QString() : QString::fromStdString(backup.string()));
}

void PhoneController::WriteToPhone(const std::vector<std::uint8_t>& bytes, const fs::path& file,
                                   const std::string& what, const QString& caption,
                                   const SentAction& sent) {
  // Emitted before any check, so even a refused write is announced.
  Q_EMIT WriteStarted();
  phone::PhoneSession& session = Session();
  session.PhoneIdle = false;
  // done sets PhoneIdle again only while the phone is connected, then emits Changed; every exit
  // below goes through it.
  auto done = [&] {
    if (session.PhoneConnected) session.PhoneIdle = true;
    Q_EMIT Changed();
  };
  // Without identification the phone's dialect is unknown, so nothing is read or sent.
  if (!phone_.Identified()) {
    ShowError("The phone could not be identified, so the menus it reads are unknown" +
              std::string(kNothingSent));
    return done();
  }
  // The phone's menu is read (for the backup and the comparison) and the bytes are checked
  // against the phone's dialect; nothing is written yet.
  MenuWritePlan plan;
  // Taken before the question, so the report names the phone as it was identified before the
  // write.
  const phone::BackupLabel phone{phone_.Model(), phone_.Firmware()};
  // Compared again after the question, to tell a phone that was replugged from the one that was
  // reviewed.
  const unsigned connection = phone_.Connection();
  Run([&] {
    // PrepareMenuWrite reads the phone's menu into the plan and checks the bytes against the
    // profiles for this firmware.
    plan = PrepareMenuWrite(phone_.Transfers(), ProfilesDir(appDir_), phone_.FirmwareId(), phone,
                            bytes, what);
  });
  if (plan.refusal) {
    ShowError(*plan.refusal);
    return done();
  }
  // When the phone already holds these bytes, no question is asked and nothing is written.
  if (plan.PhoneHas(bytes)) {
    prompts_.Show(window_, {TR_NOOP("The phone's menu is this menu already: nothing was "
                                    "written to the phone."),
                            caption.toStdString(), MessageIcon::Information});
    // Only the open menu's own temporary file counts here, so a backup that equals the phone's
    // menu leaves the open menu's state alone.
    if (file == menuTempFile_ && menu_.FromPhone()) menu_.MarkSaved();
    return done();
  }
  const QString notice = plan.notice ? QString::fromStdString(*plan.notice) : QString();
  {
    // While the question is open the phone is still looked for; what its coming and going
    // has to say waits until the question is answered.
    asking_ = true;
    // With no menu on the phone there is nothing to review: the write goes ahead unless a notice
    // asks Write or Cancel, where 0 is Write.
    const bool write =
        !plan.current.missing
            ? Review(plan.current.bytes, bytes, caption, notice)
            : notice.isEmpty() ||
                  prompts_.Choose(window_,
                                  {Tr("%1\n\nWrite anyway?").arg(notice).toStdString(),
                                   caption.toStdString(), MessageIcon::Warning},
                                  {Tr("Write"), Tr("Cancel")}) == 0;
    // asking_ clears before any exit, so Flush can run.
    asking_ = false;
    if (!write) {
      done();
      // done runs first, then the queued messages show.
      return Flush();
    }
  }
  // The question was open for a while: the phone reviewed, whose menu was read and kept for
  // the backup, must still be the one there. One that went, even if it came back, may hold
  // another menu now.
  if (!phone_.Connected() || phone_.Connection() != connection) {
    // Messages that waited, such as the phone leaving, show before this error.
    Flush();
    ShowError(
        TR_NOOP("The phone was disconnected while the question was open; nothing was sent "
                "to the phone"));
    return done();
  }
  Flush();
  phone::MenuUpload upload;
  // The previous menu read into the plan is kept under appDir/backups.
  Run([&] { upload = SendMenu(phone_.Transfers(), plan, file, bytes, appDir_ / "backups"); });
  // A problem text is shown whatever the result.
  if (!upload.problem.empty()) ShowError(upload.problem);
  // Differs clears SavedToPhone, so Closing does not offer a restart for this menu; only Sent
  // calls sent.
  if (upload.result == phone::MenuUpload::Differs)
    session.SavedToPhone = false;  // what the phone holds is not this menu
  else if (upload.result == phone::MenuUpload::Sent)
    sent(upload, phone);
  done();
}

bool PhoneController::Review(const std::vector<std::uint8_t>& now,
                             const std::vector<std::uint8_t>& next, const QString& caption,
                             const QString& notice) {
  // The phone's model names it in every question.
  const QString phone = QString::fromStdString(phone_.Model());
  // What the check could not learn comes first.
  const QString before = notice.isEmpty() ? QString() : notice + QStringLiteral("\n\n");
  MenuDocument phoneMenu, written;
  // Both menus are parsed with the open menu's kinds, so the counts compare like with like.
  phoneMenu.Kinds = written.Kinds = menu_.Document().Kinds;
  QString question;
  try {
    // The menu to write is parsed first, so its error is the one reported when neither menu can be
    // read.
    ReadAnyMenu(next, "the menu to write", written);
    ReadAnyMenu(now, "the phone's menu", phoneMenu);
    const DifferenceCounts counts = CountDifferences(CompareMenus(phoneMenu, written));
    question = counts.Any() ? Tr("Writing to the phone %1 changes its menu: %2.")
                                  .arg(phone, DescribeCountsText(counts))
                            : Tr("Writing to the phone %1 changes none of its items, but its "
                                 "menu file differs from this one.")
                                  .arg(phone);
  } catch (const std::exception& e) {
    // A phone menu this program cannot read is no reason to keep the user from replacing it.
    question = Tr("The menu of the phone %1 cannot be compared with this one:\n%2\nWrite anyway?")
                   .arg(phone, QString::fromStdString(e.what()));
    // A menu that cannot be read gets a two-button question with a warning icon; 0 is Write.
    return prompts_.Choose(
               window_,
               {(before + question).toStdString(), caption.toStdString(), MessageIcon::Warning},
               {Tr("Write"), Tr("Cancel")}) == 0;
  }
  // The question is asked again after each details window; only Write or Cancel leaves the loop.
  for (;;) {
    switch (prompts_.Choose(window_,
                            {(before + question).toStdString(), caption.toStdString(),
                             notice.isEmpty() ? MessageIcon::Question : MessageIcon::Warning},
                            {Tr("Write"), Tr("Show details"), Tr("Cancel")})) {
      case 0:
        return true;
      case 1: {
        // The compare window lives only for this case.
        CompareWindow details(phoneMenu, Tr("The phone's menu"), written, Tr("After the write"),
                              window_);
        prompts_.Exec(details);
        break;
      }
      default:
        // Any index other than 0 or 1 is treated as Cancel.
        return false;
    }
  }
}

std::optional<MenuDocument> PhoneController::ReadMenuForComparison() {
  // Same guard as Open from phone: no menu needs to be open.
  if (!Indicators().OpenEnabled || busy_) return std::nullopt;
  phone::PhoneSession& session = Session();
  session.PhoneIdle = false;
  phone::PhoneMenuRead read;
  // read is assigned inside Done's argument, so Done sees the result and read keeps the bytes.
  Run([&] { Done((read = phone_.Transfers().ReadPhoneMenu()).result); });
  if (session.PhoneConnected) session.PhoneIdle = true;
  Q_EMIT Changed();
  // A failed read already queued its error through Done, so no second message is shown.
  if (!read.result) return std::nullopt;
  // A read that worked but found no menu file is reported here.
  if (read.missing) {
    ShowError(TR_NOOP("The phone has no menu (/a/mobile/system/mma_ucp) to compare with"));
    return std::nullopt;
  }
  MenuDocument phoneMenu;
  phoneMenu.Kinds = menu_.Document().Kinds;
  try {
    ReadAnyMenu(read.bytes, "the phone's menu", phoneMenu);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return std::nullopt;
  }
  return phoneMenu;
}

void PhoneController::Restart() {
  // Restart needs an idle phone, so it does nothing while another phone step has the session.
  if (!HasBackend() || !Session().PhoneIdle) return;
  Run([this] { Done(phone_.Transfers().RestartPhone()); });
}

void PhoneController::DeleteTemporaryFiles() {
  std::error_code ec;
  // The error_code overloads keep a missing or locked file from throwing while the window closes.
  for (const fs::path& temp : {menuTempFile_, midletTempFile_})
    if (fs::exists(temp, ec)) fs::remove(temp, ec);  // a failing deletion is ignored
}

void PhoneController::Closing() {
  if (HasBackend()) {
    Session().PhoneFileList.clear();
    Session().PictureList.clear();
  }
  DeleteTemporaryFiles();
  // The restart question follows only a save that left SavedToPhone set, with the phone still
  // connected; answering no leaves the phone as it is.
  if (HasBackend() && Session().SavedToPhone && Session().PhoneConnected &&
      prompts_.Ask(window_, {"mma_ucp was stored to the phone\r\n      Should we reboot it?", "",
                             MessageIcon::Question}))
    Run([this] { Done(phone_.Transfers().RestartPhone()); });
}

std::optional<QByteArray> PhoneController::ReadPicture(const QString& path) {
  if (!phone_.Connected()) return std::nullopt;
  // Failed reads are cached as nullopt, so they are not tried again during this connection.
  if (auto cached = pictures_.find(path); cached != pictures_.end()) return cached->second;
  std::optional<std::vector<std::uint8_t>> bytes;
  Run([&] { bytes = phone_.Transfers().ReadFileQuietly(path.toStdString()); });
  std::optional<QByteArray> picture;
  if (bytes)
    picture = QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
  pictures_[path] = picture;
  return picture;
}

ItemDialogContext PhoneController::DialogContext() {
  ItemDialogContext context;
  context.phoneConnected = phone_.Connected();
  context.midletListLoaded = midletListLoaded_;
  context.midlets = midlets_;
  context.pictureList = [this]() -> const std::vector<phone::P2kFileEntry>& {
    static const std::vector<phone::P2kFileEntry> none;
    // Without a backend a static empty list is returned, which stays valid after the call.
    if (!HasBackend()) return none;
    // The window may do without a volume's pictures: only what could be listed shows.
    if (Session().PictureList.empty()) Run([this] { phone_.Transfers().RetrievePictureList(); });
    return Session().PictureList;
  };
  context.readPicture = [this](const QString& path) { return ReadPicture(path); };
  return context;
}

}  // namespace trellune::ui
