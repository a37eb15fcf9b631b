/*
 * Owns the window's phone connection and the runner that every operation goes through, and turns
 * the connection's callbacks into signals and error messages. Start runs a first look and starts
 * the poll timer. Each tick polls unless the runner is busy, and after each look the modem-mode
 * state is compared with the last one told, so Changed fires only on a change. Errors are shown
 * once no operation runs.
 */
#include "phone/phone_controller.h"

#include "common/progress_window.h"
#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "document/open_menu.h"

namespace trellune::ui {

PhoneController::PhoneController(std::unique_ptr<phone::P2kApi> api, phone::Sleeper& sleeper,
                                 ProgressWindow& progress, OpenMenu& menu, UserPrompts& prompts,
                                 QWidget* window, std::string errorHint)
    : QObject(window),
      menu_(menu),
      prompts_(prompts),
      progress_(progress),
      window_(window),
      errorHint_(std::move(errorHint)),
      phone_(std::move(api), sleeper, progress,
             {[this](const std::string& id) { Q_EMIT Identified(id); },
              [this](const phone::PhoneMessage& m) {
                // A phone message waits until the running operation ends.
                runner_.After([this, m] { ShowError(m.text); });
              },
              [this] { Q_EMIT Changed(); }}),
      runner_(phone_, [this](const std::string& text) { ShowError(text); }) {
  connect(&poll_, &QTimer::timeout, this, &PhoneController::Poll);
}

PhoneController::~PhoneController() = default;

phone::PhoneIndicators PhoneController::Indicators() const {
  return phone_.Indicators(menu_.Loaded());
}

void PhoneController::ShowError(const std::string& text) {
  // The hint follows the error after a blank line; with no hint the error stands alone.
  prompts_.Show(window_, {errorHint_.empty() ? text : text + "\r\n\r\n" + errorHint_, "",
                          MessageIcon::Error});
}

bool PhoneController::Done(const phone::TransferResult& result) {
  // Returns at once; the error itself waits until the runner is idle.
  if (!result) runner_.After([this, error = result.error] { ShowError(error); });
  return bool(result);
}

void PhoneController::Start(int pollMs) {
  if (!HasBackend()) return;
  // The false means no extra look after the operation; the operation looks only when the start
  // succeeded.
  runner_.Run(
      [this] {
        if (phone_.Start()) phone_.Poll();
      },
      false);
  NoteModemPhone();
  poll_.start(pollMs);
}

void PhoneController::Poll() {
  // A tick during a running operation is skipped, not queued.
  if (!HasBackend() || Busy()) return;
  runner_.Run([this] { phone_.Poll(); }, false);
  NoteModemPhone();
}

void PhoneController::NoteModemPhone() {
  // Flipping the flag makes it equal to what was just read, so Changed fires once for each
  // appearance or departure.
  if (phone_.ModemPhoneWaiting() == modemWaiting_) return;
  modemWaiting_ = !modemWaiting_;
  Q_EMIT Changed();
}

void PhoneController::SwitchToCommandMode() {
  if (!phone_.ModemPhoneWaiting()) return;
  runner_.Run([this] {
    progress_.SetCaption(TR_NOOP("Switching the phone to command mode"));
    progress_.SetPercent(0);
    progress_.Show();
    std::string why;
    const bool switched = phone_.SwitchToCommandMode(
        [this](const std::string& caption) { progress_.SetCaption(caption); }, why);
    progress_.Close();
    // The progress window is closed first, and the error waits until the run ends.
    if (!switched)
      runner_.After([this, why] {
        ShowError(Tr("The phone could not be switched to command mode: %1")
                      .arg(QString::fromStdString(why))
                      .toStdString());
      });
  });
  NoteModemPhone();
}

}  // namespace trellune::ui
