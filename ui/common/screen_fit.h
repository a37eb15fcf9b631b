// Windows and dialogs within their screen. A window opens with the size and place it was made
// with or left with last time; on a smaller screen, or at a larger scale, that may reach past
// the screen's edge, with its title bar or its buttons out of reach. Every window and dialog
// of the program is fitted to the available area of the screen it lands on when it is shown:
// moved in, and shrunk where it is larger (their content scrolls where it cannot shrink).
#pragma once

#include <QRect>

class QWidget;

namespace trellune::ui {

// A window's frame moved (and shrunk) into `available`.
QRect FitFrame(const QRect& frame, const QRect& available);

// Fits a top-level window to the screen its frame's middle is on (else its own screen) now.
void FitToScreen(QWidget& window);

// From now on every window and dialog of the program is fitted when it is shown, and again
// once it is on screen with its window manager's frame, whose size is known only then.
// Installed once, however often it is called.
void KeepWindowsOnScreen();

}  // namespace trellune::ui
