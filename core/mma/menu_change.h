// What one edit changed, kept so that it can be taken back and made again: never a copy of
// the whole menu, only what the edit touched. An edit changes at most one piece of structure
// (a node put in, taken out or moved, with its subtree), a few nodes' own values (text, item
// record bytes, attached data), the save options, the profile (kind list and options) and the
// counters. Nodes are named by their pre-order position in the tree as it was before the
// edit, or as it is after it, whichever the step is applied to: the history is a line, so
// the tree is always in one of those two states when a change is applied.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mma/format_options.h"
#include "mma/item_data.h"
#include "mma/kinds.h"
#include "mma/menu_tree.h"

namespace trellune {

// A node's own values: what the numbering does not derive from its place.
struct ItemState {
  std::string Text;
  TMMAItem Item;
  std::optional<ItemDataBlock> Data;
  bool operator==(const ItemState&) const = default;
};

// A node with everything below it, taken out of a tree.
struct Subtree {
  ItemState Node;
  std::vector<Subtree> Children;
  std::size_t Count() const;  // nodes, this one included
};

// The profile in effect: what selecting a profile changes.
struct ProfileState {
  KindList Kinds;
  FormatOptions Options;
  std::string Name;  // as the selector names it: "Default", a profile's name
  bool operator==(const ProfileState&) const = default;
};

struct Counters {
  std::uint8_t CustomItemCount = 0;
  std::uint8_t DataItemCount = 0;
  bool operator==(const Counters&) const = default;
};

// A menu's items and their data: what an edit that replaces the whole menu keeps, before and
// after.
struct MenuContent {
  MenuTree Tree;
  ItemDataTable ItemData;
};

struct MenuChange {
  // The structure: a subtree inserted or removed as the last child but `Row` of the node at
  // `ParentPosition` (a parent's position is the same before and after, the subtree lying
  // after it), or a node moved.
  struct Insertion {
    std::size_t ParentPosition = 0;
    std::size_t Row = 0;
    Subtree Nodes;  // as inserted
  };
  struct Removal {
    std::size_t ParentPosition = 0;
    std::size_t Row = 0;
    Subtree Nodes;  // as it was
  };
  struct Move {
    std::size_t Size = 1;  // nodes moved, the node's subtree included
    // Before: the node's position, its parent's and its row; after: the same.
    std::size_t NodeBefore = 0, ParentBefore = 0, RowBefore = 0;
    std::size_t NodeAfter = 0, ParentAfter = 0, RowAfter = 0;
  };
  std::optional<Insertion> Inserted;
  std::optional<Removal> Removed;
  std::optional<Move> Moved;
  // The whole menu replaced (back to the stock menu): the one change that keeps copies of
  // the menu. Applied before everything else the change holds.
  std::shared_ptr<const MenuContent> MenuBefore, MenuAfter;

  // Nodes whose own values changed, by position before and after the structure changed.
  std::vector<std::pair<std::size_t, ItemState>> ItemsBefore, ItemsAfter;
  std::optional<FormatOptions> OptionsBefore, OptionsAfter;
  // A kind list is some kilobytes: held apart, by the few changes that have one.
  std::shared_ptr<const ProfileState> ProfileBefore, ProfileAfter;
  Counters CountersBefore, CountersAfter;

  bool Empty() const;
  // The node an undo or a redo is about, to select afterwards: its position then, if any.
  std::optional<std::size_t> FocusBefore() const;
  std::optional<std::size_t> FocusAfter() const;
};

// The values of a node of `data`'s tree, and its subtree.
ItemState CaptureItem(const MenuNode& node, const ItemDataTable& data);
Subtree CaptureSubtree(const MenuNode& node, const ItemDataTable& data);

}  // namespace trellune
