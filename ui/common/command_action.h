// A controller's command as the window shows it: an action owned by the controller, named (the
// tests and the user guide find it by its objectName), with the status tip the status bar shows
// while it is highlighted, running `handler` (a member function of the owner, or a lambda).
#pragma once

#include <QAction>
#include <QIcon>
#include <QObject>
#include <QString>

namespace trellune::ui {

template <typename Owner, typename Handler>
QAction* MakeCommand(Owner* owner, const char* name, const QString& text, const QString& tip,
                     Handler handler, const QIcon& icon = QIcon()) {
  auto* action = new QAction(icon, text, owner);
  action->setObjectName(QString::fromLatin1(name));
  action->setStatusTip(tip);
  QObject::connect(action, &QAction::triggered, owner, handler);
  return action;
}

}  // namespace trellune::ui
