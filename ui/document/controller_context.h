// What every controller of the window is given: the open menu, the item selected in it, the
// prompts every dialog goes through, and the window its dialogs belong to.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace trellune::ui {

class MenuSelection;
class OpenMenu;
class UserPrompts;

struct ControllerContext {
  OpenMenu& menu;
  MenuSelection& selection;
  UserPrompts& prompts;
  QWidget* window;
};

// The one rule by which a controller keeps its commands' enabled state: `update` runs now,
// and again whenever the selection moves, an edit is made, undone or redone, or another menu
// is opened; it lasts as long as `owner`.
void FollowMenuState(QObject* owner, const ControllerContext& context,
                     const std::function<void()>& update);

}  // namespace trellune::ui
