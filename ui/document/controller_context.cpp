/*
 * Gives every controller one set of connections for its enabled state; `update` also runs once
 * here, so the first state is right before any signal arrives.
 */
#include "document/controller_context.h"

#include <QUndoStack>

#include "document/menu_selection.h"
#include "document/open_menu.h"

namespace trellune::ui {

void FollowMenuState(QObject* owner, const ControllerContext& context,
                     const std::function<void()>& update) {
  QObject::connect(&context.selection, &MenuSelection::Changed, owner, update);
  QObject::connect(&context.menu.History(), &QUndoStack::indexChanged, owner, update);
  QObject::connect(&context.menu, &OpenMenu::MenuReplaced, owner, update);
  QObject::connect(&context.menu, &OpenMenu::SourceChanged, owner, update);
  update();
}

}  // namespace trellune::ui
