// How the window runs a phone operation. Operations run on the window's thread; their waits
// pump the event loop (EventLoopSleeper), so the window and the progress window keep
// repainting, while an input blocker keeps the user's clicks and keys away from every window.
// One operation runs at a time, and what an operation has to say is shown once it has ended,
// when the user can answer it.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "phone_connection.h"

namespace trellune::ui {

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

class PhoneRunner {
 public:
  // `showError` shows an error of the phone (once no operation runs).
  PhoneRunner(phone::PhoneConnection& phone, std::function<void(const std::string&)> showError);

  bool Busy() const { return busy_; }
  // Runs a phone operation: no second one starts, user input is dropped, and the operation's
  // messages are shown when it has ended. Afterwards the phone is looked for once more, so a
  // phone pulled out meanwhile is known. False when one is running.
  bool Run(const std::function<void()>& operation, bool lookAfter = true);
  // Something to do once the running operation, or the open question, has ended (a message
  // to show); at once when neither is.
  void After(std::function<void()> action);
  // While a question about the phone is open, the phone is still looked for; what its coming
  // and going has to say waits until the question is answered and Flush shows it.
  void BeginQuestion() { asking_ = true; }
  void EndQuestion() { asking_ = false; }
  // Shows what waited, unless an operation or a question is still open.
  void Flush();

 private:
  phone::PhoneConnection& phone_;
  std::function<void(const std::string&)> showError_;
  bool busy_ = false;
  bool asking_ = false;
  bool traceReported_ = false;
  std::vector<std::function<void()>> pending_;
};

}  // namespace trellune::ui
