// The open menu beside its stock menu, worked out again after each burst of edits (core's
// CompareWithStock): the mark of each item that differs, and the stock items the menu no
// longer has. The tree, its filter and the check dock read it.
#pragma once

#include <QObject>
#include <unordered_map>

#include "common/after_edits.h"
#include "mma/stock_menu.h"

namespace trellune::ui {

class OpenMenu;

class StockMarks : public QObject {
  Q_OBJECT
 public:
  explicit StockMarks(OpenMenu& menu, QObject* parent = nullptr);

  // The open menu has a stock menu to stand beside.
  bool Active() const;
  // The item's mark when it differs from stock; null when it is as the stock menu has it, or
  // there is no stock menu.
  const StockMark* MarkOf(const MenuNode* node) const;
  const StockComparison& Comparison() const { return comparison_; }
  // Works the comparison out now rather than at the next turn of the event loop.
  void CompareNow();

 Q_SIGNALS:
  void Updated();

 private:
  OpenMenu& menu_;
  AfterEdits* edits_;
  StockComparison comparison_;
  std::unordered_map<const MenuNode*, const StockMark*> marks_;
};

}  // namespace trellune::ui
