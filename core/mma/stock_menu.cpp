#include "mma/stock_menu.h"

namespace trellune {

StockComparison CompareWithStock(const MenuDocument& stock, const MenuDocument& menu) {
  StockComparison out;
  const std::vector<MenuDifference> differences = CompareMenus(stock, menu, &out.pairing);
  out.marks.resize(menu.Tree.Count());
  for (const MenuDifference& d : differences) {
    switch (d.kind) {
      case MenuDifference::Kind::Options:
        break;
      case MenuDifference::Kind::Removed:
        out.missing.push_back({*d.positionA, d.path, d.subitems});
        break;
      case MenuDifference::Kind::Added: {
        // An added folder's items are added too, but for those that moved into it.
        const MenuNode* top = menu.Tree.NodeAt(*d.positionB);
        std::size_t position = *d.positionB;
        const std::size_t end = position + 1 + (top ? CountDescendants(*top) : 0);
        for (; position < end && position < out.marks.size(); ++position)
          if (!out.pairing.inA[position]) out.marks[position].added = true;
        break;
      }
      case MenuDifference::Kind::Moved:
      case MenuDifference::Kind::Changed: {
        StockMark& mark = out.marks.at(*d.positionB);
        mark.moved = d.kind == MenuDifference::Kind::Moved;
        mark.fields = d.fields;
        // A type that went from item to folder, or back, with the subitems is what they
        // made of it (their own marks say what changed), not a change to revert.
        const MenuNode* node = menu.Tree.NodeAt(*d.positionB);
        std::erase_if(mark.fields, [&](const FieldChange& f) {
          return f.field == "type" && node &&
                 ((f.before == "0" && f.after == "1" && !node->Children.empty()) ||
                  (f.before == "1" && f.after == "0" && node->Children.empty()));
        });
        mark.fromFolder = d.fromFolder;
        mark.fromPlace = d.fromPlace;
        break;
      }
    }
  }
  for (const StockMark& mark : out.marks) out.differing += mark.Differs() ? 1 : 0;
  return out;
}

std::vector<std::string> StockMarkLines(const StockMark& mark) {
  std::vector<std::string> lines;
  if (mark.added) lines.emplace_back("Not in the stock menu");
  if (mark.moved)
    lines.push_back("Moved from " + mark.fromFolder + " (place " + std::to_string(mark.fromPlace) +
                    ")");
  for (const FieldChange& f : mark.fields)
    lines.push_back(f.field + ": " + f.before + " -> " + f.after);
  return lines;
}

}  // namespace trellune
