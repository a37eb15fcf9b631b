// TreeView1 and ComboBox1 as drag sources and drop target. A drag carries data of the
// program's own types: a node of the tree (its position) or a kind of the list (its index and
// display name). Both mean something only in the window they came from, so a drag that did
// not start in this window's own tree or kind list (another window, another program) is
// refused. Whether a drop may happen, and what it does, is asked of the window, which asks the
// editing layer.
#pragma once

#include <QDrag>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <functional>
#include <vector>

#include "choice_box.h"

namespace trellune {
struct MenuNode;
}

namespace trellune::ui {

inline constexpr const char* kNodeMime = "application/x-trellune-menu-node";
inline constexpr const char* kKindMime = "application/x-trellune-menu-kind";
// Which window's tree a drag belongs to: a token of that window's tree, unique to it.
inline constexpr const char* kDragSourceMime = "application/x-trellune-drag-source";

// What the view asks of its owner during a drag.
struct DropHandler {
  std::function<const MenuNode*(const QModelIndex&)> nodeOf;
  std::function<const MenuNode*(std::size_t position)> nodeAt;
  std::function<std::size_t(const MenuNode*)> positionOf;
  std::function<bool(const MenuNode* dragged, const MenuNode* target)> canDropNode;
  std::function<bool(int kind, const MenuNode* target)> canDropKind;
  std::function<void(const MenuNode* dragged, const MenuNode* target)> dropNode;
  std::function<void(int kind, const MenuNode* target)> dropKind;
};

class MenuTreeView : public QTreeView {
  Q_OBJECT
 public:
  explicit MenuTreeView(QWidget* parent);
  void SetDropHandler(DropHandler handler) { handler_ = std::move(handler); }
  // Runs a drag that started in the view; by default Qt's own drag loop (QDrag::exec). Tests
  // take the drag's data from here instead of waiting in that loop.
  void SetDragRunner(std::function<void(QDrag&)> runner) { runDrag_ = std::move(runner); }
  // The nodes opened by hovering during the current drag (DragExpandedNodes).
  const std::vector<QPersistentModelIndex>& DragExpandedNodes() const { return expanded_; }
  // What this window's drags carry to say they are its own.
  const QByteArray& DragToken() const { return token_; }
  // Whether a drag's data came from this window's tree or kind list.
  bool IsOwnDrag(const QMimeData* data) const;

 protected:
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The node under the pointer, and whether what is dragged may be dropped on it.
  bool Allowed(const QDropEvent& event, const MenuNode** target) const;
  void CollapseAfterDrop(const MenuNode* dropped);

  DropHandler handler_;
  std::function<void(QDrag&)> runDrag_;
  std::vector<QPersistentModelIndex> expanded_;
  QByteArray token_;
};

// "Available mma items": a kind can be dragged from it onto the tree. A click without a drag
// opens its list as usual.
class KindListBox : public ChoiceBox {
  Q_OBJECT
 public:
  explicit KindListBox(QWidget* parent);
  // The token of the tree the kinds are dragged to (MenuTreeView::DragToken).
  void SetDragToken(const QByteArray& token) { token_ = token; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint pressedAt_;
  bool pressed_ = false;
  QByteArray token_;
};

// The data a drag of a kind carries, from the window whose tree has `token`.
QMimeData* KindDragData(int index, const QString& displayName, const QByteArray& token);

}  // namespace trellune::ui
