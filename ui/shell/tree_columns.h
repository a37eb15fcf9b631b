// The menu tree's three columns in the room the tree has: Item fits the kind names, Title and
// Function share the rest (Title's share of it is kept as the tree widens or narrows). The
// user may drag the columns' edges; the Item width and Title's share are remembered.
#pragma once

#include <QObject>

class QTreeView;

namespace trellune::ui {

class TreeColumns : public QObject {
  Q_OBJECT
 public:
  explicit TreeColumns(QTreeView& tree);

  // Title's share of the room beside Item, 0..1.
  double TitleShare() const { return titleShare_; }
  // Sets the widths again (after the tree shows other rows, Expand all for one).
  void Lay();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The Item column's width that fits the names shown.
  void FitItem();
  void UserResized(int section, int oldSize, int newSize);

  QTreeView& tree_;
  QObject* viewport_ = nullptr;
  int itemWidth_ = 0;  // 0: fits the names
  double titleShare_ = 0.5;
  bool laying_ = false;  // our own resizes, not the user's
};

}  // namespace trellune::ui
