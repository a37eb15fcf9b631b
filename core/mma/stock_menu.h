// The open menu against the menu its phone came with: the phone's mma_dcp, which a master
// reset brings back ("the stock menu"). What each item of the menu is beside it (added, moved,
// changed, and which fields), and which of its items the menu no longer has. The edits that
// put things back as the stock menu has them are MenuEditor's (RevertToStock,
// PutBackFromStock, RevertMenuToStock).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "mma/menu_diff.h"
#include "mma/menu_document.h"

namespace trellune {

// One item of the menu beside the stock menu.
struct StockMark {
  bool added = false;               // the stock menu does not have it
  bool moved = false;               // in another folder, or another place among its items
  std::vector<FieldChange> fields;  // what differs in the item itself
  std::string fromFolder;           // a moved item's stock folder ("Menu Root/Tools")
  std::size_t fromPlace = 0;        // and its place among that folder's items (from 1)
  bool Differs() const { return added || moved || !fields.empty(); }
};

// An item of the stock menu the menu does not have, at the top of what is gone with it.
struct MissingStockItem {
  std::size_t stockPosition = 0;  // pre-order position in the stock menu
  std::string path;               // as the comparison names it, in the stock menu
  std::size_t subitems = 0;       // the items below it that are gone with it
};

struct StockComparison {
  std::vector<StockMark> marks;           // by pre-order position in the menu
  std::vector<MissingStockItem> missing;  // in the stock menu's order
  MenuPairing pairing;                    // which stock item is which item of the menu
  int differing = 0;                      // items of the menu that differ
  bool Same() const { return differing == 0 && missing.empty(); }
};

StockComparison CompareWithStock(const MenuDocument& stock, const MenuDocument& menu);

// The lines a mark's tooltip shows: "Not in the stock menu", "Moved from Menu Root/Tools
// (place 3)", then one "field: before -> after" line per changed field. Empty when the item is
// as the stock menu has it.
std::vector<std::string> StockMarkLines(const StockMark& mark);

}  // namespace trellune
