/*
 * Makes the menu tree a drag source and a drop target, and lets the kind list feed it. A tree drag
 * carries the node's position from the handler, and a kind drag carries the kind's index and
 * display name. Both carry the tree's token, and Allowed refuses any drag whose token differs. The
 * DropHandler callbacks set by the owner decide which node an index is, whether a drop may happen
 * and what it does. Folders opened by hovering are kept in expanded_ and closed after the drop,
 * except those holding the dropped item.
 */
#include "menu_tree_view.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUuid>

#include "mma/menu_tree.h"

namespace trellune::ui {

// The kind travels as "index\nname" in UTF-8, so a reader takes the index from the first line;
// index 3 named "Games" gives "3\nGames". The caller owns the returned data until a QDrag takes
// it.
QMimeData* KindDragData(int index, const QString& displayName, const QByteArray& token) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kKindMime),
                (QString::number(index) + QLatin1Char('\n') + displayName).toUtf8());
  data->setData(QString::fromLatin1(kDragSourceMime), token);
  return data;
}

MenuTreeView::MenuTreeView(QWidget* parent)
    : QTreeView(parent), token_(QUuid::createUuid().toByteArray(QUuid::WithoutBraces)) {
  setDragEnabled(true);
  setAcceptDrops(true);
  // The drop goes onto the item under the pointer, as Allowed reads it, so the between-rows
  // indicator is not drawn.
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
}

// Replaces QTreeView's own drag: the offered actions are ignored and the drag is always a move.
// Nothing starts without nodeOf or without a node at the current index.
void MenuTreeView::startDrag(Qt::DropActions) {
  const MenuNode* node = handler_.nodeOf ? handler_.nodeOf(currentIndex()) : nullptr;
  if (!node) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kNodeMime),
                QByteArray::number(qulonglong(handler_.positionOf(node))));
  data->setData(QString::fromLatin1(kDragSourceMime), token_);
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // A runner set through SetDragRunner takes the place of exec and its blocking drag loop.
  if (runDrag_)
    runDrag_(*drag);
  else
    drag->exec(Qt::MoveAction);
}

bool MenuTreeView::IsOwnDrag(const QMimeData* data) const {
  return data && data->data(QString::fromLatin1(kDragSourceMime)) == token_;
}

// Writes the node under the pointer to *target in every case, then asks the handler about it. Node
// data is checked before kind data, so data carrying both counts as a node drag.
bool MenuTreeView::Allowed(const QDropEvent& event, const MenuNode** target) const {
  const QMimeData* data = event.mimeData();
  *target = handler_.nodeOf ? handler_.nodeOf(indexAt(event.position().toPoint())) : nullptr;
  // A position or a kind index means something only in the window it came from.
  if (!*target || !IsOwnDrag(data)) return false;
  if (data->hasFormat(QString::fromLatin1(kNodeMime))) {
    // Text that is not a number reads as 0.
    const std::size_t position = data->data(QString::fromLatin1(kNodeMime)).toULongLong();
    return handler_.canDropNode(handler_.nodeAt(position), *target);
  }
  if (data->hasFormat(QString::fromLatin1(kKindMime))) {
    const QString kind = QString::fromUtf8(data->data(QString::fromLatin1(kKindMime)));
    // Only the first line, the index, is used; the display name is not read here. A first line
    // that is not a number reads as 0.
    return handler_.canDropKind(kind.section(QLatin1Char('\n'), 0, 0).toInt(), *target);
  }
  return false;
}

// On entry only the token and the format are checked, because no target is known yet;
// dragMoveEvent decides item by item.
void MenuTreeView::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (IsOwnDrag(data) && (data->hasFormat(QString::fromLatin1(kNodeMime)) ||
                          data->hasFormat(QString::fromLatin1(kKindMime))))
    event->acceptProposedAction();
  else
    event->ignore();  // files and the like go to the window
}

// Each move asks Allowed again for the item under the pointer, so the drag is refused over items
// that may not take it.
void MenuTreeView::dragMoveEvent(QDragMoveEvent* event) {
  const MenuNode* target = nullptr;
  if (!Allowed(*event, &target)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // A folder hovered over opens, and is remembered to be closed again after the drop.
  const QModelIndex at = indexAt(event->position().toPoint());
  // Only folders this drag opens are recorded; folders already open stay as the user left them.
  if (model()->hasChildren(at) && !isExpanded(at)) {
    expand(at);
    // A persistent index follows its row as the model changes, so the folder can still be found
    // after the drop moves rows.
    expanded_.emplace_back(at);
  }
}

void MenuTreeView::dropEvent(QDropEvent* event) {
  const MenuNode* target = nullptr;
  const QMimeData* data = event->mimeData();
  if (!Allowed(*event, &target)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  const MenuNode* dropped = nullptr;
  if (data->hasFormat(QString::fromLatin1(kNodeMime))) {
    // The dragged node is looked up from its position before dropNode changes the tree.
    dropped = handler_.nodeAt(data->data(QString::fromLatin1(kNodeMime)).toULongLong());
    handler_.dropNode(dropped, target);
  } else {
    const QString kind = QString::fromUtf8(data->data(QString::fromLatin1(kKindMime)));
    handler_.dropKind(kind.section(QLatin1Char('\n'), 0, 0).toInt(), target);
    // A kind drop has no node until dropKind makes one, so the new node is found through the
    // current index afterwards.
    dropped = handler_.nodeOf(currentIndex());  // the new item is selected
  }
  CollapseAfterDrop(dropped);
}

// The folders opened while hovering close again, with all their descendants, but for those
// the dropped item lies in.
void MenuTreeView::CollapseAfterDrop(const MenuNode* dropped) {
  // Goes through std::function because a lambda cannot name itself. It collapses every row below
  // parent, depth first, in column 0.
  std::function<void(const QModelIndex&)> collapseAll = [&](const QModelIndex& parent) {
    for (int r = 0; r < model()->rowCount(parent); ++r) {
      const QModelIndex child = model()->index(r, 0, parent);
      collapse(child);
      collapseAll(child);
    }
  };
  for (const QPersistentModelIndex& folder : expanded_) {
    // Folders whose rows are gone after the drop, or that are already closed, are skipped.
    if (!folder.isValid() || !isExpanded(folder)) continue;
    const MenuNode* node = handler_.nodeOf(folder);
    bool holdsDropped = false;
    // Walks up from the dropped node by Parent, and a folder on that chain stays open. With C
    // under B under A, a drop into C keeps hovered A and B open, while a hovered D closes.
    for (const MenuNode* n = dropped; n && !holdsDropped; n = n->Parent) holdsDropped = n == node;
    if (holdsDropped) continue;
    collapse(folder);
    collapseAll(folder);
  }
  // Cleared so the next drop starts from only the folders its own drag opens.
  expanded_.clear();
}

KindListBox::KindListBox(QWidget* parent) : ChoiceBox(parent) {}

// A left press is held back from ChoiceBox, so the popup does not open yet; the press point is
// kept to measure a drag.
void KindListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return ChoiceBox::mousePressEvent(event);
  pressed_ = true;
  pressedAt_ = event->position().toPoint();
  event->accept();
}

void KindListBox::mouseMoveEvent(QMouseEvent* event) {
  // A drag starts once an item is chosen and the pointer has moved the platform's start-drag
  // distance, measured as Manhattan length. With a distance of 10, a move of 6 right and 5 down
  // (11) starts one; every other move goes to ChoiceBox.
  if (!pressed_ || currentIndex() < 0 ||
      (event->position().toPoint() - pressedAt_).manhattanLength() <
          QApplication::startDragDistance())
    return ChoiceBox::mouseMoveEvent(event);
  // Cleared before the drag so the release that ends it does not open the popup.
  pressed_ = false;
  auto* drag = new QDrag(this);
  drag->setMimeData(KindDragData(currentIndex(), currentText(), token_));
  // A copy, so the kind stays in the list; exec returns when the drag ends.
  drag->exec(Qt::CopyAction);
}

void KindListBox::mouseReleaseEvent(QMouseEvent* event) {
  // A press that never became a drag opens the popup here, on release.
  if (pressed_ && event->button() == Qt::LeftButton) {
    pressed_ = false;
    showPopup();
    return;
  }
  ChoiceBox::mouseReleaseEvent(event);
}

}  // namespace trellune::ui
