#include "tree/menu_tree_view.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

#include "document/menu_selection.h"
#include "tree/menu_tree_model.h"

namespace trellune::ui {

MenuTreeView::MenuTreeView(QWidget* parent) : QTreeView(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  // The indicator shows where a drop lands: a line between rows, a frame around a folder the
  // item goes into (DropPoint).
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDragDropOverwriteMode(false);
  // Every row is one line with a 16-pixel icon: the view need not measure each one, which
  // keeps opening a full menu and "Expand all" quick.
  setUniformRowHeights(true);
}

void MenuTreeView::Follow(const MenuTreeModel& model, MenuSelection& selection) {
  connect(selectionModel(), &QItemSelectionModel::currentChanged, &selection,
          [&selection](const QModelIndex& current) {
            selection.Select(MenuTreeModel::NodeOf(current));
          });
  // Where the selection goes when its item is taken out: an item the view shows, as the
  // view's own current item would.
  selection.SetShownTest([this, &model](const MenuNode* node) {
    const QModelIndex at = model.IndexOf(node);
    return !isRowHidden(at.row(), at.parent());
  });
  connect(&model, &QObject::destroyed, &selection, [&selection] { selection.SetShownTest({}); });
  connect(&selection, &MenuSelection::Changed, &model, [this, &model](const MenuNode* node) {
    const QModelIndex at = model.IndexOf(node);
    if (at != currentIndex().siblingAtColumn(0) || !at.isValid()) setCurrentIndex(at);
  });
  connect(&selection, &MenuSelection::OpenRequested, &model,
          [this, &model](const MenuNode* node) { expand(model.IndexOf(node)); });
}

void MenuTreeView::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Up and Ctrl+Down move the selected item; where it cannot move (their commands are
  // off) the keys do nothing rather than move the selection, which the next press would move.
  const auto combination = event->keyCombination();
  if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Up) ||
      combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Down)) {
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void MenuTreeView::startDrag(Qt::DropActions) {
  QMimeData* data = model()->mimeData({currentIndex()});
  if (!data) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  if (runDrag_)
    runDrag_(*drag);
  else
    drag->exec(Qt::MoveAction);
  // The indicator of the drag's last place goes, whether it was dropped or not.
  viewport()->update();
}

QPoint MenuTreeView::DropPoint(const QPoint& pointer) const {
  const QModelIndex at = indexAt(pointer).siblingAtColumn(0);
  if (!at.isValid()) return pointer;
  const QRect row = visualRect(at);
  if (row.isEmpty()) return pointer;
  // Column 0, so that the indicator starts at the item's own depth.
  const int x = std::clamp(pointer.x(), row.left(), row.right());
  const int band = std::max(1, row.height() / 4);
  const bool folder = model()->flags(at) & Qt::ItemIsDropEnabled;
  const QModelIndex parent = at.parent();
  const bool hasPlaces = parent.isValid() && (model()->flags(parent) & Qt::ItemIsDropEnabled);
  if (hasPlaces && pointer.y() < row.top() + band) return {x, row.top()};  // before it
  if (pointer.y() > row.bottom() - band) {
    // Below an open folder lies its first subitem: the line there is before that one.
    const QModelIndex next = indexBelow(at);
    if (next.isValid() && next.parent() == at) {
      const QRect first = visualRect(next);
      return {std::clamp(x, first.left(), first.right()), first.top()};
    }
    if (hasPlaces) return {x, row.bottom()};  // after it
  }
  if (folder) return {x, row.center().y()};  // into it, as its last subitem
  return {x, row.top()};                     // onto an item: just before it
}

void MenuTreeView::dragMoveEvent(QDragMoveEvent* event) {
  MoveAt(DropPoint(event->position().toPoint()), event);
  if (!event->isAccepted()) return;
  // A folder hovered over opens, and is remembered to be closed again after the drop; its
  // rows now shown, the place under the pointer may be another.
  const QModelIndex at = indexAt(event->position().toPoint());
  if (model()->hasChildren(at) && !isExpanded(at)) {
    expand(at);
    expanded_.emplace_back(at);
    MoveAt(DropPoint(event->position().toPoint()), event);
  }
}

void MenuTreeView::MoveAt(const QPoint& point, QDragMoveEvent* event) {
  QDragMoveEvent moved(point, event->possibleActions(), event->mimeData(), event->buttons(),
                       event->modifiers());
  moved.setDropAction(event->dropAction());
  setDropIndicatorShown(true);
  QTreeView::dragMoveEvent(&moved);
  event->setDropAction(moved.dropAction());
  event->setAccepted(moved.isAccepted());
  // Over a place that refuses the drop Qt keeps showing the last place that took it: no
  // indicator there.
  if (!moved.isAccepted()) {
    setDropIndicatorShown(false);
    viewport()->update();
  }
}

void MenuTreeView::dropEvent(QDropEvent* event) {
  QDropEvent dropped(QPointF(DropPoint(event->position().toPoint())), event->possibleActions(),
                     event->mimeData(), event->buttons(), event->modifiers());
  dropped.setDropAction(event->dropAction());
  QTreeView::dropEvent(&dropped);
  event->setDropAction(dropped.dropAction());
  event->setAccepted(dropped.isAccepted());
  CollapseAfterDrop();
}

void MenuTreeView::CollapseAfterDrop() {
  const QModelIndex dropped = currentIndex();
  std::function<void(const QModelIndex&)> collapseAll = [&](const QModelIndex& parent) {
    for (int r = 0; r < model()->rowCount(parent); ++r) {
      const QModelIndex child = model()->index(r, 0, parent);
      collapse(child);
      collapseAll(child);
    }
  };
  for (const QPersistentModelIndex& folder : expanded_) {
    if (!folder.isValid() || !isExpanded(folder)) continue;
    bool holdsDropped = false;
    for (QModelIndex n = dropped; n.isValid() && !holdsDropped; n = n.parent())
      holdsDropped = n == folder;
    if (holdsDropped) continue;
    collapse(folder);
    collapseAll(folder);
  }
  expanded_.clear();
}

KindListBox::KindListBox(QWidget* parent) : ChoiceBox(parent) {}

void KindListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return ChoiceBox::mousePressEvent(event);
  pressed_ = true;
  pressedAt_ = event->position().toPoint();
  event->accept();
}

void KindListBox::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || currentIndex() < 0 || !dragData_ ||
      (event->position().toPoint() - pressedAt_).manhattanLength() <
          QApplication::startDragDistance())
    return ChoiceBox::mouseMoveEvent(event);
  pressed_ = false;
  auto* drag = new QDrag(this);
  drag->setMimeData(dragData_(currentIndex()));
  drag->exec(Qt::CopyAction);
}

void KindListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (pressed_ && event->button() == Qt::LeftButton) {
    pressed_ = false;
    showPopup();
    return;
  }
  ChoiceBox::mouseReleaseEvent(event);
}

}  // namespace trellune::ui
