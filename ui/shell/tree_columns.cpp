#include "shell/tree_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QTreeView>
#include <algorithm>

namespace trellune::ui {
namespace {

constexpr int kMinimum = 40;  // no column shrinks out of sight

}  // namespace

TreeColumns::TreeColumns(QTreeView& tree) : QObject(&tree), tree_(tree) {
  QHeaderView* header = tree.header();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(true);
  header->setMinimumSectionSize(kMinimum);
  const QSettings settings;
  itemWidth_ = std::max(0, settings.value(QStringLiteral("tree/itemWidth"), 0).toInt());
  titleShare_ =
      std::clamp(settings.value(QStringLiteral("tree/titleShare"), 0.5).toDouble(), 0.1, 0.9);
  viewport_ = tree.viewport();
  viewport_->installEventFilter(this);
  connect(header, &QHeaderView::sectionResized, this, &TreeColumns::UserResized);
  // The names change with the menu: a fitted Item column follows them.
  if (QAbstractItemModel* model = tree.model()) {
    connect(model, &QAbstractItemModel::modelReset, this, &TreeColumns::Lay);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TreeColumns::Lay);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TreeColumns::Lay);
  }
  // Deeper names show as folders open: one by one, or all at once (Expand all, which says
  // nothing but changes how far the tree scrolls).
  connect(&tree, &QTreeView::expanded, this, &TreeColumns::Lay);
  connect(tree.verticalScrollBar(), &QScrollBar::rangeChanged, this, &TreeColumns::Lay);
}

bool TreeColumns::eventFilter(QObject* watched, QEvent* event) {
  // The viewport as it was when we began watching: the tree is not asked, as the viewport's
  // last events come while the tree is being destroyed.
  if (event->type() == QEvent::Resize && watched == viewport_) Lay();
  return QObject::eventFilter(watched, event);
}

void TreeColumns::FitItem() {
  tree_.resizeColumnToContents(0);
  tree_.setColumnWidth(0, std::max(kMinimum, tree_.columnWidth(0)));
}

void TreeColumns::Lay() {
  // A resize of ours may resize the viewport (a scroll bar comes or goes) and lay again.
  const QScopedValueRollback<bool> ours(laying_, true);
  const int room = tree_.viewport()->width();
  if (itemWidth_ > 0)
    tree_.setColumnWidth(0, itemWidth_);
  else
    FitItem();
  // The names stay whole, also in a narrow tree (it scrolls sideways then); Title gets its
  // share of what is left and Function (the last column, stretched) the rest.
  const int item = tree_.columnWidth(0);
  const int rest = std::max(0, room - item);
  tree_.setColumnWidth(1, std::max(kMinimum, int(rest * titleShare_)));
}

void TreeColumns::UserResized(int section, int, int newSize) {
  if (laying_ || section > 1) return;
  const int room = tree_.viewport()->width();
  QSettings settings;
  if (section == 0) {
    itemWidth_ = newSize;
    settings.setValue(QStringLiteral("tree/itemWidth"), itemWidth_);
  }
  const int rest = room - tree_.columnWidth(0);
  if (rest > 0) {
    titleShare_ = std::clamp(double(tree_.columnWidth(1)) / rest, 0.1, 0.9);
    settings.setValue(QStringLiteral("tree/titleShare"), titleShare_);
  }
}

}  // namespace trellune::ui
