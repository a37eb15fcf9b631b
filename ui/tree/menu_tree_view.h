// TreeView1 and ComboBox1 as drag sources and drop target. What a drag carries and what a
// drop does are the model's (MenuTreeModel); the view adds what a user sees while dragging: a
// folder hovered over opens, and closes again after the drop unless the item went into it,
// and the drop indicator shows the place the item goes to.
// The window shares the columns' width out (TreeColumns).
#pragma once

#include <QDrag>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <functional>
#include <vector>

#include "common/choice_box.h"

namespace trellune::ui {

class MenuSelection;
class MenuTreeModel;

class MenuTreeView : public QTreeView {
  Q_OBJECT
 public:
  explicit MenuTreeView(QWidget* parent);
  // The view's current item is the selection, both ways: the user's clicks and keys select,
  // and a node selected by a command becomes current (scrolled to; opened a level when asked).
  void Follow(const MenuTreeModel& model, MenuSelection& selection);
  // Runs a drag that started in the view; by default Qt's own drag loop (QDrag::exec). Tests
  // take the drag's data from here instead of waiting in that loop.
  void SetDragRunner(std::function<void(QDrag&)> runner) { runDrag_ = std::move(runner); }
  // The nodes opened by hovering during the current drag (DragExpandedNodes).
  const std::vector<QPersistentModelIndex>& DragExpandedNodes() const { return expanded_; }
  // After a drop: the folders opened while hovering close again, with all their descendants,
  // but for those the dropped item (now current) lies in.
  void CollapseAfterDrop();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Where in its row the pointer drops, as a point Qt places the same way: a row's upper
  // quarter is before the item, its lower quarter after it (or before the first subitem of
  // an open folder), its middle into a folder (the last subitem) and before any other item.
  // The fixed nodes have no places beside them: all of their row is onto them.
  QPoint DropPoint(const QPoint& pointer) const;
  // Qt's drag move at `point`, its answer given to `event`.
  void MoveAt(const QPoint& point, QDragMoveEvent* event);

  std::function<void(QDrag&)> runDrag_;
  std::vector<QPersistentModelIndex> expanded_;
};

// "Available mma items": a kind can be dragged from it onto the tree. A click without a drag
// opens its list as usual.
class KindListBox : public ChoiceBox {
  Q_OBJECT
 public:
  explicit KindListBox(QWidget* parent);
  // What a drag of the kind at a list position carries (the model's KindDragData).
  void SetDragData(std::function<QMimeData*(int index)> data) { dragData_ = std::move(data); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint pressedAt_;
  bool pressed_ = false;
  std::function<QMimeData*(int index)> dragData_;
};

}  // namespace trellune::ui
