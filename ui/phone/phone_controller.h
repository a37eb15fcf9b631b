// The window's phone: one phone connection (the link and the transfers over one backend), the
// poll timer that notices a phone arriving and leaving, switching a modem-mode phone, and the
// runner every phone operation goes through (phone_runner.h). The commands on the phone are
// PhoneWorkflows'; what the item dialog reads of the phone is PhoneServices'.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "phone/phone_runner.h"
#include "phone_connection.h"

class QWidget;

namespace trellune::ui {

class OpenMenu;
class ProgressWindow;
class UserPrompts;

class PhoneController : public QObject {
  Q_OBJECT
 public:
  // `api` may be null: no phone backend, no phone ever. `errorHint` is said after every error
  // of the phone: what the user can do to learn more (for a phone on USB, --usb-trace).
  PhoneController(std::unique_ptr<phone::P2kApi> api, phone::Sleeper& sleeper,
                  ProgressWindow& progress, OpenMenu& menu, UserPrompts& prompts, QWidget* window,
                  std::string errorHint);
  ~PhoneController() override;

  // ConnectPhone, a first look for the phone, then a look every `pollMs`.
  void Start(int pollMs = 500);
  // One look for a phone arriving or leaving (what the timer does).
  void Poll();
  // A phone in modem mode switched to command mode.
  void SwitchToCommandMode();

  bool HasBackend() const { return phone_.HasBackend(); }
  bool Busy() const { return runner_.Busy(); }
  PhoneRunner& Runner() { return runner_; }
  phone::PhoneConnection& Connection() { return phone_; }
  phone::PhoneSession& Session() { return phone_.Session(); }
  // What the window shows of the phone: its status text, the indicator and which phone
  // commands are enabled, for the menu as it is.
  phone::PhoneIndicators Indicators() const;

  // A workflow changed the session (the phone busy or idle again): the indicators follow.
  void SessionChanged() { Q_EMIT Changed(); }
  // An error of the phone, with the hint, once no operation runs.
  void ShowError(const std::string& text);
  // Shows a transfer's error when it failed; true when it was done.
  bool Done(const phone::TransferResult& result);

 Q_SIGNALS:
  // The indicators (connection, status text, enabled commands) changed.
  void Changed();
  // A phone was identified: its firmware, whose profile the window applies.
  void Identified(const std::string& firmwareId);

 private:
  // Tells the window when a modem-mode phone appears or goes.
  void NoteModemPhone();

  OpenMenu& menu_;
  UserPrompts& prompts_;
  ProgressWindow& progress_;
  QWidget* window_;
  std::string errorHint_;
  phone::PhoneConnection phone_;
  PhoneRunner runner_;
  QTimer poll_;
  bool modemWaiting_ = false;  // as last told through Changed()
};

}  // namespace trellune::ui
