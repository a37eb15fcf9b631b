/*
 * Runs phone operations one at a time, with input to every window dropped and a wait cursor shown.
 * Actions asked for through After while a run is going, or while asking_ is set, are queued and
 * run in order by Flush once it ends. EventLoopSleeper waits by spinning a nested event loop and
 * records each pause.
 */
#include "phone/phone_runner.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace trellune::ui {

namespace {

// Drops the user's input to every window while a phone operation runs.
class InputBlocker : public QObject {
 public:
  InputBlocker() { qApp->installEventFilter(this); }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

 protected:
  // Each listed event is marked ignored and eaten; all other events pass, so painting and timers
  // go on.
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
      // Close too, so no window closes during a running operation.
      case QEvent::Close:
        event->ignore();
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

EventLoopSleeper::EventLoopSleeper()
    : arm_([](int ms, std::function<void()> wake) { QTimer::singleShot(ms, std::move(wake)); }) {}

void EventLoopSleeper::Sleep(int milliseconds) {
  pauses_.push_back(milliseconds);
  QEventLoop loop;
  arm_(milliseconds, [&loop] { loop.quit(); });
  // The nested loop keeps events flowing while the caller waits.
  loop.exec();
}

PhoneRunner::PhoneRunner(phone::PhoneConnection& phone,
                         std::function<void(const std::string&)> showError)
    : phone_(phone), showError_(std::move(showError)) {}

bool PhoneRunner::Run(const std::function<void()>& operation, bool lookAfter) {
  // A Run asked for during a run returns false and does nothing, so operations do not nest.
  if (busy_) return false;
  busy_ = true;
  {
    // Scoped so the blocker is removed and the cursor restored before queued actions run.
    InputBlocker blocker;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    operation();
    if (lookAfter) phone_.Poll();
    QGuiApplication::restoreOverrideCursor();
  }
  busy_ = false;
  // A trace the user asked for that could not be written is said once.
  if (const std::string problem = phone_.TraceProblem(); !problem.empty() && !traceReported_) {
    traceReported_ = true;
    After([this, problem] { showError_(problem); });
  }
  Flush();
  return true;
}

void PhoneRunner::After(std::function<void()> action) {
  // Queued while a run is going or asking_ is set; otherwise it runs at once.
  if (busy_ || asking_)
    pending_.push_back(std::move(action));
  else
    action();
}

void PhoneRunner::Flush() {
  if (busy_ || asking_) return;
  std::vector<std::function<void()>> actions;
  // Swapped out first, so actions queued during the flush wait for a later Flush instead of
  // growing the list being walked.
  actions.swap(pending_);
  for (const auto& action : actions) action();
}

}  // namespace trellune::ui
