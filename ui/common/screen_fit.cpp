#include "common/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace trellune::ui {
namespace {

// Windows and dialogs; menus, open lists and tooltips place themselves.
bool IsFitted(const QWidget& widget) {
  if (!widget.isWindow()) return false;
  const Qt::WindowType type = widget.windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

class ScreenFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (IsFitted(*widget)) {
        FitToScreen(*widget);
        exposing_.push_back(widget);
      }
    } else if (event->type() == QEvent::Expose) {
      // A window manager adds its frame once the window is mapped, which may take it past
      // the screen's edge again: fitted once more when the frame is known, after the events
      // that come with it.
      for (auto it = exposing_.begin(); it != exposing_.end();) {
        if (!*it) {
          it = exposing_.erase(it);
        } else if ((*it)->windowHandle() == watched) {
          QWidget* widget = *it;
          it = exposing_.erase(it);
          QTimer::singleShot(0, widget, [widget] { FitToScreen(*widget); });
        } else {
          ++it;
        }
      }
    }
    return false;
  }

 private:
  std::vector<QPointer<QWidget>> exposing_;  // shown, not yet on screen
};

}  // namespace

QRect FitFrame(const QRect& frame, const QRect& available) {
  QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
  if (fitted.right() > available.right()) fitted.moveRight(available.right());
  if (fitted.bottom() > available.bottom()) fitted.moveBottom(available.bottom());
  if (fitted.left() < available.left()) fitted.moveLeft(available.left());
  if (fitted.top() < available.top()) fitted.moveTop(available.top());
  return fitted;
}

void FitToScreen(QWidget& window) {
  if (!window.isWindow() || window.isMaximized() || window.isFullScreen()) return;
  const QRect frame = window.frameGeometry();
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = window.screen();
  if (!screen) return;
  const QRect fitted = FitFrame(frame, screen->availableGeometry());
  if (fitted == frame) return;
  // The frame around the window (title bar, borders) keeps its size; the window gives way.
  if (fitted.size() != frame.size()) window.resize(fitted.size() - (frame.size() - window.size()));
  // A window that cannot be as small as the screen keeps its top left corner, and so its
  // title bar, in sight.
  window.move(fitted.topLeft());
}

void KeepWindowsOnScreen() {
  static QPointer<ScreenFitter> installed;
  if (installed || !qApp) return;
  installed = new ScreenFitter(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace trellune::ui
