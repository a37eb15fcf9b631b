// The icons of the commands that no style draws: Undo and Redo as turning arrows (not a
// browser's back and forward), and one picture per phone command. The desktop's icon theme
// wins where it has the icon; these are drawn when it has none (a bare window manager).
#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

namespace trellune::ui {

enum class CommandPicture { Undo, Redo, ReadPhone, WritePhone, RestartPhone, ConnectPhone };

// The theme's icon named `themeName`, else the drawn picture.
QIcon CommandIcon(const char* themeName, CommandPicture fallback);

// An icon of the desktop's theme by its usual name, else the style's own.
QIcon ThemeIcon(const QWidget& widget, const char* name, QStyle::StandardPixmap fallback);

// The drawn picture alone.
QIcon DrawnCommandIcon(CommandPicture picture);

}  // namespace trellune::ui
