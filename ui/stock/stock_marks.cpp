#include "stock/stock_marks.h"

#include "document/open_menu.h"

namespace trellune::ui {

StockMarks::StockMarks(OpenMenu& menu, QObject* parent)
    : QObject(parent),
      menu_(menu),
      edits_(new AfterEdits(
          menu.Editor(), [this] { CompareNow(); }, this)) {
  connect(&menu_, &OpenMenu::StockChanged, this, &StockMarks::CompareNow);
}

bool StockMarks::Active() const {
  return menu_.Stock() && menu_.Loaded();
}

const StockMark* StockMarks::MarkOf(const MenuNode* node) const {
  // Until the comparison after an edit, a node may be new at a freed node's address: the
  // lookup goes by address only and never reads the node.
  const auto found = marks_.find(node);
  return found == marks_.end() ? nullptr : found->second;
}

void StockMarks::CompareNow() {
  edits_->Done();
  marks_.clear();
  comparison_ = {};
  if (Active()) {
    comparison_ = CompareWithStock(*menu_.Stock(), menu_.Document());
    const MenuTree& tree = menu_.Document().Tree;
    std::size_t position = 0;
    tree.ForEach([&](MenuNode& node) {
      if (position < comparison_.marks.size() && comparison_.marks[position].Differs())
        marks_.emplace(&node, &comparison_.marks[position]);
      ++position;
    });
  }
  Q_EMIT Updated();
}

}  // namespace trellune::ui
