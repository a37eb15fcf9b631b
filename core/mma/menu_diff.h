// Comparing two menus: the items one has and the other has not, the items that moved, and
// what changed in the items both have, field by field; the save options too. Items are
// matched by their place and their kind: within each pair of matched folders the children
// are lined up by kind (the longest common run, so that one item put in or taken out shifts
// none of the others), custom items by their content, and a custom item left over in a
// folder faces the one left over at its side; an item taken out in one place and put in at
// another is a move, also when it went into a folder that is new or came out of one that is
// gone (it is looked for inside what is left over on each side).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "mma/item_summary.h"
#include "mma/menu_document.h"

namespace trellune {

struct FieldChange {
  std::string field;   // as ItemFields names it, or an option, or "kind" for a softkey
  std::string before;  // "(none)" when the first menu does not have it
  std::string after;   // "(none)" when the second does not
  bool operator==(const FieldChange&) const = default;
};

struct MenuDifference {
  enum class Kind { Added, Removed, Moved, Changed, Options };
  Kind kind = Kind::Changed;
  // The item as the menu that has it names it ("Menu Root/Games/~2 (Snake)"): the second menu
  // for added, moved and changed items, the first for removed ones. Empty for the options.
  std::string path;
  std::string fromPath;  // a moved item's place in the first menu
  // A moved item's folders in each menu and its place among the folder's items (from 1).
  std::string fromFolder, folder;
  std::size_t fromPlace = 0, place = 0;
  // Pre-order positions of the item in each menu, where it is in it.
  std::optional<std::size_t> positionA, positionB;
  std::size_t subitems = 0;         // an added or removed folder's nodes below it
  std::vector<FieldChange> fields;  // what differs (a moved item may have changed too)
};

// The items two menus share as the comparison lines them up, the seven softkeys and the two
// fixed nodes included: for each pre-order position of one menu, the other's position of the
// same item, when it has it.
struct MenuPairing {
  std::vector<std::optional<std::size_t>> inB;  // by position in a
  std::vector<std::optional<std::size_t>> inA;  // by position in b
};

// The differences that make `b` of `a`: options first, then the items in the order of `b`'s
// tree (a removed item where it stood). Empty when the menus hold the same. `pairing`, when
// given, receives which item of one is which of the other.
std::vector<MenuDifference> CompareMenus(const MenuDocument& a, const MenuDocument& b,
                                         MenuPairing* pairing = nullptr);

// How the comparison names an item: its path of node texts from the top, a custom item with
// its title ("Menu Root/WebAccess/~1 (Weather)").
std::string MenuPathOf(const MenuDocument& doc, const MenuNode* node);

// The lines a difference prints, one per changed field:
//   added    Menu Root/Games/Radio
//   removed  Menu Root/Tools (with 3 subitems)
//   moved    Menu Root/Settings (from Menu Root/Tools/Settings)
//   moved    Menu Root/Settings (place 6 -> 1 in Menu Root)
//   changed  Menu Root/~1 (Weather): URL: "http://a" -> "http://b"
//   changed  options: record length: 36 -> 22
std::vector<std::string> DifferenceLines(const MenuDifference& difference);

struct DifferenceCounts {
  int added = 0, removed = 0, moved = 0, changed = 0;
  bool options = false;
  bool Any() const { return added || removed || moved || changed || options; }
};
DifferenceCounts CountDifferences(const std::vector<MenuDifference>& differences);
// "3 items added, 1 removed, 2 changed, 1 moved, the options changed"; "no differences".
std::string DescribeCounts(const DifferenceCounts& counts);

}  // namespace trellune
