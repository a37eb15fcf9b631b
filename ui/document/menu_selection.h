// The item the window's commands act on: one node of the open menu, or none. The tree view
// follows it and sets it, and every command reads it here, so no controller needs another to
// learn what is selected. It keeps pointing at a node of the menu: when its node (or a folder
// holding it) is taken out, it moves where a tree view's current item goes (the next item the
// view shows below, else the nearest above, else the folder), so Delete and Delete again go on
// deleting; when the whole menu is replaced it is cleared; after an undo or a redo it moves to
// the item the step was about.
#pragma once

#include <QObject>
#include <functional>

#include "mma/menu_editor.h"

namespace trellune::ui {

class OpenMenu;

class MenuSelection : public QObject, private MenuEditListener {
  Q_OBJECT
 public:
  explicit MenuSelection(OpenMenu& menu, QObject* parent = nullptr);
  ~MenuSelection() override;

  const MenuNode* Node() const { return node_; }
  // Selects `node` (null: nothing); Changed follows when it is another.
  void Select(const MenuNode* node);
  // Selects `node` and asks the views to open it one level: what an add or a paste shows.
  void SelectAndOpen(const MenuNode* node);
  // Which items a view shows (a filter hides some): an item taken out gives way only to one of
  // those. Without it, every item counts as shown.
  void SetShownTest(std::function<bool(const MenuNode*)> shown) { shown_ = std::move(shown); }

 Q_SIGNALS:
  void Changed(const trellune::MenuNode* node);
  void OpenRequested(const trellune::MenuNode* node);

 private:
  void BeforeRemove(const MenuNode& node) override;
  void BeforeReset() override;

  OpenMenu& menu_;
  const MenuNode* node_ = nullptr;
  std::function<bool(const MenuNode*)> shown_;
};

}  // namespace trellune::ui
