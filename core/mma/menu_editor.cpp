/*
 * Keeps one open menu document, answers whether each edit is allowed, carries the allowed edits
 * out, and records each edit so it can be undone or redone. Every command first runs its matching
 * Can… check, which returns a Verdict with a reason when it refuses. It then changes the tree
 * through the menu_ops helpers and tells every registered listener before and after each change.
 * Each recorded edit starts with Begin, which notes the counters before anything moves, and ends
 * with Keep, which stores one MenuChange for TakeChange to hand out. Undo and Redo replay a
 * MenuChange by node positions, taking no new record while they do. Options and profiles go
 * through the same recording, so an undo restores them whole.
 */
#include "mma/menu_editor.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "io/file_io.h"
#include "mma/menu_formats.h"
#include "mma/menu_ops.h"
#include "mma/menu_reader.h"
#include "mma/record_values.h"

namespace trellune {
namespace {

// DataRoom measures every attached block of the menu against this ceiling.
constexpr std::uint32_t kMaxDataBytes = 0xFFFF;  // data offsets and lengths are 16-bit

// Refusal texts that several checks share.
const char* const kNoNode = "No item is selected";
const char* const kMenuFull =
    "The menu is full: a menu file holds at most 255 records (245 main items)";
const char* const kNotMainItem = "Only items of the main menu can be dragged";
const char* const kNoDropHere = "Items can only be dropped on items of the main menu";

}  // namespace

// Null pointers and listeners already registered are ignored, so a listener is held at most once.
void MenuEditor::AddListener(MenuEditListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

// Removes every copy of the pointer; a listener that was never added leaves the list unchanged.
void MenuEditor::RemoveListener(MenuEditListener* listener) {
  std::erase(listeners_, listener);
}

// Returns null for a null pointer or for a node the tree no longer holds, so every check that
// starts here refuses a stale selection.
MenuNode* MenuEditor::Find(const MenuNode* node) const {
  // A node the tree holds is one of its own, which the editor may change.
  return doc_.Tree.Contains(node) ? const_cast<MenuNode*>(node) : nullptr;
}

// --- predicates ---

Verdict MenuEditor::KindCheck(int kindIndex) const {
  // Valid indexes run from 0 to KnownKindCount - 1; -1 (nothing selected) and any index past the
  // known kinds are refused.
  if (kindIndex < 0 || kindIndex >= int(doc_.Kinds.KnownKindCount))
    return Verdict::Refuse("No kind of the list of available items is selected");
  return Verdict::Allow();
}

// The + 2 counts the root record and the new item, so a tree of kMaxRecords - 2 nodes still takes
// one more and a larger tree is refused.
Verdict MenuEditor::RoomForItem() const {
  // Records: the fixed root record, every node, and the one to come.
  if (doc_.Tree.Count() + 2 > kMaxRecords) return Verdict::Refuse(kMenuFull);
  return Verdict::Allow();
}

// Sums the length of every block attached in the tree, measured under the current saveAllData
// option, leaving out the block of left; a null left counts them all.
std::uint32_t MenuEditor::DataBytesWithout(const MenuNode* left) const {
  std::uint32_t total = 0;
  doc_.Tree.ForEach([&](MenuNode& n) {
    if (&n != left && n.Item.HasData)
      total += ComputeDataLength(doc_.ItemData[n.Item.Id], doc_.Options.saveAllData);
  });
  return total;
}

// The extra bytes are tested alone first, so a huge extra is refused before it can wrap the sum.
// The replaced node's own block is left out, because the new block takes its place.
Verdict MenuEditor::DataRoom(std::uint32_t extra, const MenuNode* replaced) const {
  if (extra > kMaxDataBytes || DataBytesWithout(replaced) + extra > kMaxDataBytes)
    return Verdict::Refuse(
        "The menu's attached data would exceed the 65,535 bytes a menu file holds");
  return Verdict::Allow();
}

// Positions below kMenuRootPosition ("Softkeys" and the softkeys) take no subitems. "Menu Root"
// and later items take them only when AllowSubitems is exactly 1. A sibling may only be placed
// from kFirstMainPosition on.
Verdict MenuEditor::PlaceCheck(const MenuNode* at, bool asSubitem) const {
  if (!Find(at)) return Verdict::Refuse(kNoNode);
  const std::size_t p = PositionOf(at);
  if (asSubitem) {
    if (p < kMenuRootPosition)
      return Verdict::Refuse("Only \"Menu Root\" and the items of the main menu take subitems");
    if (at->Item.AllowSubitems != 1) return Verdict::Refuse("This item cannot take subitems");
  } else if (p < kFirstMainPosition) {
    return Verdict::Refuse("Items can only be added beside the items of the main menu");
  }
  return Verdict::Allow();
}

// SubitemFirst and SubitemLast are checked as subitem placements, and ItemFirst and ItemBefore as
// sibling placements; then there must be room for one record.
Verdict MenuEditor::CanAdd(const MenuNode* at, AddPlacement placement) const {
  if (Verdict v = PlaceCheck(
          at, placement == AddPlacement::SubitemFirst || placement == AddPlacement::SubitemLast);
      !v)
    return v;
  return RoomForItem();
}

// Checks the place first and the kind second. A shortcut kind gets a data block when it is
// inserted, so room for that block is checked before anything changes; no block is left out,
// because the item is new.
Verdict MenuEditor::CanAdd(const MenuNode* at, AddPlacement placement, int kindIndex) const {
  if (Verdict v = CanAdd(at, placement); !v) return v;
  if (Verdict v = KindCheck(kindIndex); !v) return v;
  if (IsShortcutKind(doc_.Kinds.KindDisplayNames[std::size_t(kindIndex)]))
    return DataRoom(kShortcutBytes + 3, nullptr);
  return Verdict::Allow();
}

// Only position 0 and "Menu Root" are refused, so the softkeys between them can be replaced.
Verdict MenuEditor::CanReplace(const MenuNode* at) const {
  if (!Find(at)) return Verdict::Refuse(kNoNode);
  const std::size_t p = PositionOf(at);
  if (p == 0 || p == kMenuRootPosition)
    return Verdict::Refuse("\"Softkeys\" and \"Menu Root\" cannot be replaced");
  return Verdict::Allow();
}

// For a shortcut kind the node's current block is left out of the sum, because the new block
// replaces it.
Verdict MenuEditor::CanReplace(const MenuNode* at, int kindIndex) const {
  if (Verdict v = CanReplace(at); !v) return v;
  if (Verdict v = KindCheck(kindIndex); !v) return v;
  if (IsShortcutKind(doc_.Kinds.KindDisplayNames[std::size_t(kindIndex)]))
    return DataRoom(kShortcutBytes + 3, at);
  return Verdict::Allow();
}

// Same positions as CanReplace: the softkeys may be modified, but "Softkeys" and "Menu Root" may
// not.
Verdict MenuEditor::CanModify(const MenuNode* at) const {
  if (!Find(at)) return Verdict::Refuse(kNoNode);
  const std::size_t p = PositionOf(at);
  if (p == 0 || p == kMenuRootPosition)
    return Verdict::Refuse("\"Softkeys\" and \"Menu Root\" have no properties to modify");
  return Verdict::Allow();
}

// For main items the folder type must match whether the node has children: an item with children
// and ItemType 0 is refused, and so is a childless item set to type 1. A new block must then pass
// CheckItemDataBlock and fit beside the other blocks, with this node's old block left out.
Verdict MenuEditor::CanApplyItemProperties(const MenuNode* at, const ItemProperties& props) const {
  if (Verdict v = CanModify(at); !v) return v;
  // Type 1 marks an item with a submenu: the record's ChildIndex must then name its run.
  if (PositionOf(at) >= kFirstMainPosition &&
      (props.ItemType == item_type::kFolder) != at->HasChildren())
    return Verdict::Refuse(at->HasChildren()
                               ? "An item with subitems keeps the type of a folder (1)"
                               : "An item without subitems cannot have the type of a folder (1)");
  // No block means the item's data is removed, which always fits.
  if (!props.data) return Verdict::Allow();
  if (auto problem = CheckItemDataBlock(*props.data)) return Verdict::Refuse(*problem);
  return DataRoom(ComputeDataLength(props.data, doc_.Options.saveAllData), at);
}

// After is checked as ItemBefore, so pasting before or after an item follows the same sibling
// rules, and LastSubitem follows the subitem rules.
Verdict MenuEditor::CanPaste(const MenuNode* at, PastePlacement placement,
                             const Subtree& nodes) const {
  if (Verdict v = CanAdd(at, placement == PastePlacement::LastSubitem ? AddPlacement::SubitemLast
                                                                      : AddPlacement::ItemBefore);
      !v)
    return v;
  // Records: the fixed root record, every node, and the copy's.
  if (doc_.Tree.Count() + 1 + nodes.Count() > kMaxRecords)
    return Verdict::Refuse(nodes.Count() == 1 ? std::string(kMenuFull)
                                              : std::string(kMenuFull) + "; the copy holds " +
                                                    std::to_string(nodes.Count()) + " items");
  // Bytes of every block in the copy, added up across all of its levels.
  std::uint32_t bytes = 0;
  std::optional<std::string> problem;
  // Walks the copy depth first. Each node must have a custom name or a kind the active profile
  // knows, and each block must be well formed.
  std::function<void(const Subtree&)> check = [&](const Subtree& t) {
    // After the first problem the rest of the walk is skipped, so the reason shown is the first
    // one found.
    if (problem) return;
    const std::string& name = t.Node.Item.Name;
    // FindKindIndex gives an index at or past KnownKindCount for a name the profile does not list.
    if (!IsCustomName(name) && doc_.Kinds.FindKindIndex(name) >= doc_.Kinds.KnownKindCount) {
      problem = "The active profile does not know the kind \"" + name + "\"";
      return;
    }
    if (t.Node.Data) {
      if (auto bad = CheckItemDataBlock(*t.Node.Data)) {
        problem = std::move(bad);
        return;
      }
      bytes += ComputeDataLength(t.Node.Data, doc_.Options.saveAllData);
    }
    for (const Subtree& child : t.Children) check(child);
  };
  check(nodes);
  if (problem) return Verdict::Refuse(*problem);
  // Every copied block is new to the menu, so nothing is left out of the sum.
  return DataRoom(bytes, nullptr);
}

// Only items from kFirstMainPosition on can be deleted, subitems included.
Verdict MenuEditor::CanDelete(const MenuNode* at) const {
  if (!Find(at)) return Verdict::Refuse(kNoNode);
  if (PositionOf(at) < kFirstMainPosition)
    return Verdict::Refuse("\"Softkeys\", the softkeys and \"Menu Root\" cannot be deleted");
  return Verdict::Allow();
}

// Moving only swaps places within the node's own run, so the first sibling cannot go up.
Verdict MenuEditor::CanMoveUp(const MenuNode* at) const {
  if (!Find(at)) return Verdict::Refuse(kNoNode);
  if (PositionOf(at) < kFirstMainPosition)
    return Verdict::Refuse("Only items of the main menu can be moved");
  if (!doc_.Tree.PrevSibling(at)) return Verdict::Refuse("The item is already the first");
  return Verdict::Allow();
}

// The last sibling of a run cannot go down.
Verdict MenuEditor::CanMoveDown(const MenuNode* at) const {
  if (!Find(at)) return Verdict::Refuse(kNoNode);
  if (PositionOf(at) < kFirstMainPosition)
    return Verdict::Refuse("Only items of the main menu can be moved");
  if (!doc_.Tree.NextSibling(at)) return Verdict::Refuse("The item is already the last");
  return Verdict::Allow();
}

Verdict MenuEditor::CanDrag(const MenuNode* at) const {
  if (!Find(at)) return Verdict::Refuse(kNoNode);
  if (PositionOf(at) < kFirstMainPosition) return Verdict::Refuse(kNotMainItem);
  return Verdict::Allow();
}

Verdict MenuEditor::CanDropNode(const MenuNode* dragged, const MenuNode* target) const {
  return CanDropNode(dragged, DropPlace{target, PastePlacement::Before});
}

// A LastSubitem drop follows the subitem rules of PlaceCheck, so "Menu Root" can take a dragged
// item. Before and After drops need a target in the main menu. The subtree test refuses a drop
// onto the dragged node itself or onto any of its descendants.
Verdict MenuEditor::CanDropNode(const MenuNode* dragged, DropPlace place) const {
  if (Verdict v = CanDrag(dragged); !v) return v;
  if (!Find(place.at)) return Verdict::Refuse(kNoDropHere);
  if (place.placement == PastePlacement::LastSubitem) {
    if (Verdict v = PlaceCheck(place.at, true); !v) return v;
  } else if (PositionOf(place.at) < kFirstMainPosition) {
    return Verdict::Refuse(kNoDropHere);
  }
  if (doc_.Tree.IsInSubtree(place.at, dragged))
    return Verdict::Refuse("An item cannot be moved into itself or its subitems");
  return Verdict::Allow();
}

// Checks only the target and the record count; the kind is checked by the overloads that take one.
Verdict MenuEditor::CanDropKind(const MenuNode* target) const {
  if (!Find(target) || PositionOf(target) < kFirstMainPosition) return Verdict::Refuse(kNoDropHere);
  return RoomForItem();
}

Verdict MenuEditor::CanDropKind(int kindIndex, const MenuNode* target) const {
  return CanDropKind(kindIndex, DropPlace{target, PastePlacement::Before});
}

// A LastSubitem drop skips the main-menu target test here, because CanAdd then applies the subitem
// rules. After is checked as ItemBefore.
Verdict MenuEditor::CanDropKind(int kindIndex, DropPlace place) const {
  const bool asSubitem = place.placement == PastePlacement::LastSubitem;
  if (!asSubitem) {
    if (Verdict v = CanDropKind(place.at); !v) return v;
  } else if (!Find(place.at)) {
    return Verdict::Refuse(kNoDropHere);
  }
  return CanAdd(place.at, asSubitem ? AddPlacement::SubitemLast : AddPlacement::ItemBefore,
                kindIndex);
}

// A drop onto "Menu Root", or onto a node that has children and a parent other than the softkey
// container, goes in as that node's last subitem. Any other drop goes before the target. A node
// with no parent is never a folder here. A null or unknown target is still returned, and the drop
// checks refuse it later.
DropPlace MenuEditor::DropOnto(const MenuNode* target) const {
  const bool folder =
      Find(target) &&
      (target == doc_.Tree.MenuRoot() ||
       (target->HasChildren() && target->Parent && target->Parent != doc_.Tree.SoftkeyContainer()));
  return {target, folder ? PastePlacement::LastSubitem : PastePlacement::Before};
}

// Turns a gap between rows into a drop place. Take a parent with three children: row 1 gives
// before child 1, row 3 gives after child 2, and row 4 or an unknown parent gives an empty place.
// Under a parent with no children, row 0 gives its last subitem.
DropPlace MenuEditor::DropBetween(const MenuNode* parent, std::size_t row) const {
  if (!Find(parent)) return {};
  const NodeList& run = parent->Children;
  if (row < run.size()) return {run[row].get(), PastePlacement::Before};
  if (row > run.size()) return {};
  if (run.empty()) return {parent, PastePlacement::LastSubitem};
  return {run.back().get(), PastePlacement::After};
}

// --- commands ---

namespace {
// Carries only the refusal reason; every other field keeps its default.
EditOutcome Refused(const Verdict& v) {
  EditOutcome out;
  out.refusal = v.Reason();
  return out;
}
}  // namespace

// Callers must have run the matching checks, because kindIndex is used here without bounds checks.
EditOutcome MenuEditor::InsertFromList(MenuNode* parent, std::size_t row, int kindIndex,
                                       bool asChild) {
  const std::size_t k = std::size_t(kindIndex);
  const std::string display(doc_.Kinds.KindDisplayNames[k]);
  const bool custom = display == kCustomItemName;
  MenuChange change = Begin();  // before the custom counter moves on
  TMMAItem item;
  std::string text;
  if (custom) {
    // Custom names number on from the menu's counter: with the counter at 4, the new item is named
    // "~5".
    ++doc_.CustomItemCount;
    item.Name = "~" + std::to_string(doc_.CustomItemCount);
    text = item.Name;
  } else {
    item.Name = doc_.Kinds.KindNames[k];
    text = display;
  }
  // The kind's flag becomes AllowSubitems, which PlaceCheck later tests for the value 1.
  item.AllowSubitems = doc_.Kinds.FlagOf(std::uint8_t(k));

  const std::size_t parentPosition = PositionOf(parent);
  // Becoming a folder changes the parent's own values: its type, and its function data goes.
  if (asChild) change.ItemsBefore.emplace_back(parentPosition, CaptureItem(*parent, doc_.ItemData));
  Notify([&](MenuEditListener& l) { l.BeforeInsert(parent, row); });
  MenuNode* node = doc_.Tree.Insert(parent, row, std::move(text), std::move(item));
  // Taken after the tree insert but before InsertItem, so the comparison below notifies only when
  // InsertItem changed the parent.
  const TMMAItem parentBefore = parent->Item;
  InsertItem(doc_, custom, *node, asChild);
  Notify([&](MenuEditListener& l) { l.AfterInsert(*node); });
  // The shortcut block is made after the listeners have seen the insert, so they get a separate
  // ItemChanged for it.
  if (IsShortcutKind(display)) {
    MakeShortcutData(doc_, *node, doc_.Kinds.KindNames[k]);
    Notify([&](MenuEditListener& l) { l.ItemChanged(*node); });
  }
  if (asChild && !(parent->Item == parentBefore))
    Notify([&](MenuEditListener& l) { l.ItemChanged(*parent); });
  // The captured subtree already holds any shortcut block, so a redo inserts the finished item.
  change.Inserted = MenuChange::Insertion{parentPosition, doc_.Tree.IndexOf(node),
                                          CaptureSubtree(*node, doc_.ItemData)};
  if (asChild) change.ItemsAfter.emplace_back(parentPosition, CaptureItem(*parent, doc_.ItemData));
  Keep(std::move(change));

  EditOutcome out;
  out.done = true;
  out.node = node;
  // Tells the caller a custom item was made.
  out.openDialog = custom;
  return out;
}

// ItemBefore falls through to the insert below, at the target's own row, which pushes the target
// one row down. ItemFirst inserts at row 0 of the target's run.
EditOutcome MenuEditor::Add(const MenuNode* at, AddPlacement placement, int kindIndex) {
  if (Verdict v = CanAdd(at, placement, kindIndex); !v) return Refused(v);
  MenuNode* node = Find(at);
  switch (placement) {
    case AddPlacement::SubitemFirst:
      return InsertFromList(node, 0, kindIndex, true);
    case AddPlacement::SubitemLast:
      return InsertFromList(node, node->Children.size(), kindIndex, true);
    case AddPlacement::ItemFirst:
      return InsertFromList(node->Parent, 0, kindIndex, false);
    case AddPlacement::ItemBefore:
      break;
  }
  return InsertFromList(node->Parent, doc_.Tree.IndexOf(node), kindIndex, false);
}

// The node keeps its place in the tree, so the change records only its values before and after,
// not a removal and an insertion.
EditOutcome MenuEditor::Replace(const MenuNode* at, int kindIndex) {
  if (Verdict v = CanReplace(at, kindIndex); !v) return Refused(v);
  MenuNode* node = Find(at);
  const std::size_t k = std::size_t(kindIndex);
  const std::string display(doc_.Kinds.KindDisplayNames[k]);
  const std::string name(doc_.Kinds.KindNames[k]);
  const bool custom = display == kCustomItemName;
  MenuChange change = Begin();
  const std::size_t position = PositionOf(node);
  change.ItemsBefore.emplace_back(position, CaptureItem(*node, doc_.ItemData));
  ReplaceItemKind(doc_, *node, custom, name);
  if (IsShortcutKind(display)) MakeShortcutData(doc_, *node, name);
  Notify([&](MenuEditListener& l) { l.ItemChanged(*node); });
  change.ItemsAfter.emplace_back(position, CaptureItem(*node, doc_.ItemData));
  Keep(std::move(change));
  EditOutcome out;
  out.done = true;
  out.node = node;
  out.openDialog = custom;
  return out;
}

EditOutcome MenuEditor::ApplyItemProperties(const MenuNode* at, ItemProperties props) {
  // A block with no entries counts as no data, so such a request removes the item's block.
  if (props.data && props.data->Entries.empty()) props.data.reset();  // no frame, no data
  if (Verdict v = CanApplyItemProperties(at, props); !v) return Refused(v);
  MenuNode* node = Find(at);
  MenuChange change = Begin();
  const std::size_t position = PositionOf(node);
  change.ItemsBefore.emplace_back(position, CaptureItem(*node, doc_.ItemData));
  TMMAItem& item = node->Item;
  // Blocks are kept in doc_.ItemData under the item's Id.
  auto& slot = doc_.ItemData[item.Id];
  if (props.data) {
    // The data-item counter grows only when the slot was empty; replacing a block leaves the
    // counter unchanged.
    if (!slot) ++doc_.DataItemCount;
    // Each entry's length is brought up to date before the block is stored and attached.
    for (ItemDataEntry& e : props.data->Entries) UpdateLength(e);
    slot = std::move(*props.data);
    AttachData(doc_, *node);
  } else {
    slot.reset();
    item.HasData = false;
    item.DataLength = 0;
  }
  item.Flags = props.Flags;
  item.Attributes = props.Attributes;
  item.ItemType = props.ItemType;
  Notify([&](MenuEditListener& l) { l.ItemChanged(*node); });
  change.ItemsAfter.emplace_back(position, CaptureItem(*node, doc_.ItemData));
  Keep(std::move(change));
  EditOutcome out;
  out.done = true;
  out.node = node;
  return out;
}

// Focus goes to the parent, because the deleted node is gone.
EditOutcome MenuEditor::Delete(const MenuNode* at) {
  if (Verdict v = CanDelete(at); !v) return Refused(v);
  MenuNode* node = Find(at);
  MenuNode* parent = node->Parent;
  // Row and parent position are read before the delete, while the node still exists; the removal
  // record puts the subtree back at those positions.
  const std::size_t row = doc_.Tree.IndexOf(node);
  const std::size_t parentPosition = PositionOf(parent);
  MenuChange change = Begin();
  change.Removed = MenuChange::Removal{parentPosition, row, CaptureSubtree(*node, doc_.ItemData)};
  // The last child gone, the parent is an item again (the numbering's leaf rule).
  change.ItemsBefore.emplace_back(parentPosition, CaptureItem(*parent, doc_.ItemData));
  const TMMAItem parentBefore = parent->Item;
  Notify([&](MenuEditListener& l) { l.BeforeRemove(*node); });
  DeleteItem(doc_, *node);
  // Listeners get the parent and the row here, because the node itself no longer exists.
  Notify([&](MenuEditListener& l) { l.AfterRemove(parent, row); });
  if (!(parent->Item == parentBefore)) Notify([&](MenuEditListener& l) { l.ItemChanged(*parent); });
  change.ItemsAfter.emplace_back(parentPosition, CaptureItem(*parent, doc_.ItemData));
  Keep(std::move(change));
  EditOutcome out;
  out.done = true;
  out.node = parent;
  return out;
}

// A null change means a replayed move, called from MoveBetween. Nothing is recorded then, and no
// parent is made a folder, because the replay restores those values from ItemsBefore and
// ItemsAfter. toRow is counted before the move.
void MenuEditor::MoveNode(MenuNode* node, MenuNode* toParent, std::size_t toRow,
                          MenuChange* change) {
  MenuNode* fromParent = node->Parent;
  const TMMAItem fromBefore = fromParent->Item;
  MenuChange::Move m;
  if (change) {
    // Size counts the node and all its descendants, so MoveBetween can shift positions past the
    // moved block.
    m.Size = 1 + CountDescendants(*node);
    m.NodeBefore = PositionOf(node);
    m.ParentBefore = PositionOf(fromParent);
    m.RowBefore = doc_.Tree.IndexOf(node);
    // The old parent may become an item again (the numbering's leaf rule).
    change->ItemsBefore.emplace_back(m.ParentBefore, CaptureItem(*fromParent, doc_.ItemData));
  }
  // An item given its first subitem becomes a folder, as an added subitem makes it (its
  // function data goes). Undo and redo put its values back from the record instead.
  const bool intoItem = change && fromParent != toParent && !toParent->HasChildren() &&
                        toParent != doc_.Tree.MenuRoot();
  // Taken before MakeFolder, so the check further down notifies listeners of the target only when
  // it really changed.
  const TMMAItem toBefore = toParent->Item;
  if (intoItem) {
    change->ItemsBefore.emplace_back(PositionOf(toParent), CaptureItem(*toParent, doc_.ItemData));
    MakeFolder(doc_, *toParent);
  }
  Notify([&](MenuEditListener& l) { l.BeforeMove(*node, toParent, toRow); });
  doc_.Tree.Move(node, toParent, toRow);
  // Record numbers and links follow from each node's place, so they are renumbered after every
  // move.
  RenumberItems(doc_);
  Notify([&](MenuEditListener& l) { l.AfterMove(*node); });
  if (fromParent != toParent && !(fromParent->Item == fromBefore))
    Notify([&](MenuEditListener& l) { l.ItemChanged(*fromParent); });
  if (intoItem && !(toParent->Item == toBefore))
    Notify([&](MenuEditListener& l) { l.ItemChanged(*toParent); });
  if (change) {
    // Read after renumbering, so the after positions match the tree as the move left it.
    m.NodeAfter = PositionOf(node);
    m.ParentAfter = PositionOf(toParent);
    m.RowAfter = doc_.Tree.IndexOf(node);
    change->Moved = m;
    change->ItemsAfter.emplace_back(PositionOf(fromParent),
                                    CaptureItem(*fromParent, doc_.ItemData));
    if (intoItem)
      change->ItemsAfter.emplace_back(PositionOf(toParent), CaptureItem(*toParent, doc_.ItemData));
  }
}

EditOutcome MenuEditor::MoveUp(const MenuNode* at) {
  if (Verdict v = CanMoveUp(at); !v) return Refused(v);
  MenuNode* node = Find(at);
  MenuChange change = Begin();
  // The node goes before its previous sibling: from row 3 it moves to row 2.
  MoveNode(node, node->Parent, doc_.Tree.IndexOf(node) - 1, &change);
  Keep(std::move(change));
  EditOutcome out;
  out.done = true;
  out.node = node;
  return out;
}

EditOutcome MenuEditor::MoveDown(const MenuNode* at) {
  if (Verdict v = CanMoveDown(at); !v) return Refused(v);
  MenuNode* node = Find(at);
  // Before the sibling after next, or to the end of the run when there is none; counted
  // before the move, the row after the next sibling.
  MenuChange change = Begin();
  // A node at row 1 of four passes row 3: it goes before the old row-3 sibling and ends at row 2.
  // A node at row 1 of three also passes row 3, which equals the run's size, so it goes to the
  // end.
  MoveNode(node, node->Parent, doc_.Tree.IndexOf(node) + 2, &change);
  Keep(std::move(change));
  EditOutcome out;
  out.done = true;
  out.node = node;
  return out;
}

// A bare target means a drop before it.
EditOutcome MenuEditor::DropNode(const MenuNode* dragged, const MenuNode* target) {
  return DropNode(dragged, DropPlace{target, PastePlacement::Before});
}

// The row is counted before the move. Take a node at row 2: a drop before its sibling at row 3
// gives row 3, which is its index + 1, so nothing moves and no change is recorded.
EditOutcome MenuEditor::DropNode(const MenuNode* dragged, DropPlace place) {
  if (Verdict v = CanDropNode(dragged, place); !v) return Refused(v);
  MenuNode* node = Find(dragged);
  MenuNode* at = Find(place.at);
  const bool asSubitem = place.placement == PastePlacement::LastSubitem;
  MenuNode* parent = asSubitem ? at : at->Parent;
  // Counted before the move, as MoveNode takes it.
  const std::size_t row =
      asSubitem ? at->Children.size()
                : doc_.Tree.IndexOf(at) + (place.placement == PastePlacement::After ? 1 : 0);
  EditOutcome out;
  out.done = true;
  out.node = node;
  // Dropped just before or just after itself: it already stands there.
  if (parent == node->Parent &&
      (row == doc_.Tree.IndexOf(node) || row == doc_.Tree.IndexOf(node) + 1))
    return out;
  MenuChange change = Begin();
  MoveNode(node, parent, row, &change);
  Keep(std::move(change));
  return out;
}

EditOutcome MenuEditor::DropKind(int kindIndex, const MenuNode* target) {
  return DropKind(kindIndex, DropPlace{target, PastePlacement::Before});
}

// After inserts at the target's row + 1, and Before at the target's own row, which pushes the
// target down.
EditOutcome MenuEditor::DropKind(int kindIndex, DropPlace place) {
  if (Verdict v = CanDropKind(kindIndex, place); !v) return Refused(v);
  MenuNode* at = Find(place.at);
  switch (place.placement) {
    case PastePlacement::LastSubitem:
      return InsertFromList(at, at->Children.size(), kindIndex, true);
    case PastePlacement::After:
      return InsertFromList(at->Parent, doc_.Tree.IndexOf(at) + 1, kindIndex, false);
    case PastePlacement::Before:
      break;
  }
  return InsertFromList(at->Parent, doc_.Tree.IndexOf(at), kindIndex, false);
}

// The copy is taken by value, so renaming its custom items leaves the caller's copy alone. Every
// custom item in the copy gets a new number, parents before their children.
EditOutcome MenuEditor::Paste(const MenuNode* at, PastePlacement placement, Subtree nodes) {
  if (Verdict v = CanPaste(at, placement, nodes); !v) return Refused(v);
  MenuNode* node = Find(at);
  MenuChange change = Begin();  // before the custom counter moves on
  // The copy's custom items are new items of this menu: numbered on from its counter.
  std::function<void(Subtree&)> rename = [&](Subtree& t) {
    if (IsCustomName(t.Node.Item.Name)) {
      ++doc_.CustomItemCount;
      t.Node.Item.Name = "~" + std::to_string(doc_.CustomItemCount);
      t.Node.Text = t.Node.Item.Name;
    }
    for (Subtree& child : t.Children) rename(child);
  };
  rename(nodes);
  const bool asChild = placement == PastePlacement::LastSubitem;
  MenuNode* parent = asChild ? node : node->Parent;
  const std::size_t row =
      asChild ? node->Children.size()
              : doc_.Tree.IndexOf(node) + (placement == PastePlacement::After ? 1 : 0);
  const std::size_t parentPosition = PositionOf(parent);
  // Given a subitem, an item becomes a folder, as an added subitem makes it. The parent's
  // values are kept as an added subitem keeps them, "Menu Root" included: its first-child
  // link changes too.
  if (asChild) change.ItemsBefore.emplace_back(parentPosition, CaptureItem(*parent, doc_.ItemData));
  // "Menu Root" is recorded but never made a folder. Any other parent becomes one before the
  // subtree goes in, and listeners hear of its change first.
  if (asChild && parent != doc_.Tree.MenuRoot()) {
    const TMMAItem before = parent->Item;
    MakeFolder(doc_, *parent);
    if (!(parent->Item == before)) Notify([&](MenuEditListener& l) { l.ItemChanged(*parent); });
  }
  // InsertAt, which undo and redo also use, places the subtree and gives each node its recorded
  // values and blocks at its new number.
  MenuNode* pasted = InsertAt(parentPosition, row, nodes);
  // Each pasted node that ended up holding a block is attached and counted as one more data item.
  std::function<void(MenuNode&)> attach = [&](MenuNode& n) {
    if (n.Item.HasData && doc_.ItemData[n.Item.Id]) {
      AttachData(doc_, n);
      ++doc_.DataItemCount;
    }
    for (const auto& child : n.Children) attach(*child);
  };
  attach(*pasted);
  change.Inserted = MenuChange::Insertion{parentPosition, doc_.Tree.IndexOf(pasted),
                                          CaptureSubtree(*pasted, doc_.ItemData)};
  if (asChild) change.ItemsAfter.emplace_back(parentPosition, CaptureItem(*parent, doc_.ItemData));
  Keep(std::move(change));
  EditOutcome out;
  out.done = true;
  out.node = pasted;
  return out;
}

// --- the whole menu ---

void MenuEditor::Reset(MenuDocument doc) {
  // The last change is dropped, because its positions refer to the old menu. The options are
  // compared before the move, because doc no longer holds them afterwards.
  lastChange_.reset();
  Notify([](MenuEditListener& l) { l.BeforeReset(); });
  const bool optionsChanged = !(doc.Options == doc_.Options);
  doc_ = std::move(doc);
  Notify([](MenuEditListener& l) { l.AfterReset(); });
  if (optionsChanged) Notify([](MenuEditListener& l) { l.OptionsChanged(); });
}

// Keeps the custom counter, the save-failure flag, the record length, the options and the kinds;
// the tree, the blocks and the data-item counter start as a default MenuDocument has them.
MenuDocument MenuEditor::WithoutMenu() const {
  MenuDocument doc;
  doc.CustomItemCount = doc_.CustomItemCount;
  doc.SaveFailed = doc_.SaveFailed;
  doc.RecordLength = doc_.RecordLength;
  doc.Options = doc_.Options;
  doc.Kinds = doc_.Kinds;
  return doc;
}

// Builds the new menu on the kept settings, then replaces the current one through Reset, so
// listeners and the undo record are handled as for any whole-menu change.
void MenuEditor::NewMenu() {
  MenuDocument fresh = WithoutMenu();
  trellune::NewMenu(fresh);
  Reset(std::move(fresh));
}

void MenuEditor::Clear() {
  Reset(WithoutMenu());
}

MenuRead MenuEditor::Open(const std::filesystem::path& path) {
  const MenuFormat& format = MmaUcpFormat();
  std::vector<std::uint8_t> bytes;
  try {
    // Reads no more than the format's read limit from the start of the file.
    bytes = ReadFilePrefix(path, format.ReadLimit());
  } catch (const FileError& e) {
    throw MalformedMenuFile(e.what());  // Open's callers catch MenuReadError; it names the file
  }
  // The path's string names the menu in whatever the reader reports.
  return Open(bytes, path.string(), format);
}

MenuRead MenuEditor::Open(std::span<const std::uint8_t> bytes, const std::string& name,
                          const MenuFormat& format) {
  // The read fills a document that already carries the current profile and options. If Read
  // throws, Reset is never reached and the open menu stays as it was.
  MenuDocument read = WithoutMenu();
  MenuRead result = format.Read(bytes, name, read);
  Reset(std::move(read));
  // When the file was read with the built-in kinds, the profile name shown switches to the default
  // name and listeners reload the kinds.
  if (result.builtinKindsUsed) {
    profileName_ = std::string(kDefaultProfileName);
    Notify([](MenuEditListener& l) { l.KindsChanged(); });
  }
  return result;
}

void MenuEditor::ImportJson(const Json& json) {
  MenuDocument imported = WithoutMenu();
  // If MenuFromJson throws, the current menu is left untouched.
  MenuFromJson(json, imported);
  Reset(std::move(imported));
}

std::optional<UserMessage> MenuEditor::Save(const std::filesystem::path& path) {
  // Writes the document as it stands and passes on whatever WriteMenuFile reports; nothing is
  // recorded.
  return WriteMenuFile(path, doc_);
}

// --- options ---

void MenuEditor::SelectRecordLength(int length) {
  FormatOptions options = doc_.Options;
  // Any length other than 22 selects 36: a request for 30 gives 36.
  options.SelectRecordLength(length == 22 ? 22 : 36);
  SetOptionsRecorded(options);
}

void MenuEditor::SetOptionsRecorded(const FormatOptions& options) {
  // Options equal to the current ones record nothing and leave the last change in place.
  if (options == doc_.Options) return;
  MenuChange change = Begin();
  change.OptionsBefore = doc_.Options;
  change.OptionsAfter = options;
  SetOptions(options);
  Keep(std::move(change));
}

Verdict MenuEditor::CanSetIconMarker() const {
  // iconMarkerEnabled is a field of the options, so this check follows the selected record length.
  if (!doc_.Options.iconMarkerEnabled)
    return Verdict::Refuse("The custom icon attribute can be chosen in 22-byte mode only");
  return Verdict::Allow();
}

Verdict MenuEditor::CanSetC698pFix() const {
  if (!doc_.Options.c698pFixEnabled)
    return Verdict::Refuse("The c698p fix can be chosen in 22-byte mode only");
  return Verdict::Allow();
}

bool MenuEditor::SetIconMarker(IconMarker marker) {
  // Returns false and records nothing when the option is not available.
  if (!CanSetIconMarker()) return false;
  FormatOptions options = doc_.Options;
  options.iconMarker = marker;
  SetOptionsRecorded(options);
  return true;
}

bool MenuEditor::SetC698pFix(bool on) {
  // Returns false and records nothing when the fix is not available.
  if (!CanSetC698pFix()) return false;
  FormatOptions options = doc_.Options;
  options.c698pFix = on;
  SetOptionsRecorded(options);
  return true;
}

void MenuEditor::SetSaveAllData(bool on) {
  FormatOptions options = doc_.Options;
  // Changes how ComputeDataLength counts blocks, and so changes every later DataRoom check.
  options.saveAllData = on;
  SetOptionsRecorded(options);
}

// --- profiles ---

ProfileState MenuEditor::Profile() const {
  // A snapshot of the kinds, the options and the profile name, used for recording and for
  // comparison.
  return {doc_.Kinds, doc_.Options, profileName_};
}

// A profile is loaded onto a copy of the state and put in effect as one recorded change, so
// an undo puts the previous profile back whole.
ProfileLoad MenuEditor::LoadProfileRecorded(const std::function<ProfileLoad()>& load) {
  // The loader changes doc_ directly. Its result is taken as after, the old kinds and options are
  // put back, and SetProfile then applies the result as a single change that notifies listeners.
  const ProfileState before = Profile();
  ProfileLoad result = load();  // changes doc_.Kinds and doc_.Options in place
  ProfileState after = Profile();
  doc_.Kinds = before.Kinds;
  doc_.Options = before.Options;
  // Returns without recording, and the previous last change stays in place.
  if (after == before) return result;  // the profile in effect already: nothing changes
  MenuChange change = Begin();
  change.ProfileBefore = std::make_shared<const ProfileState>(before);
  change.ProfileAfter = std::make_shared<const ProfileState>(std::move(after));
  SetProfile(*change.ProfileAfter);
  Keep(std::move(change));
  return result;
}

namespace {
// An index within the entries gives that entry; an index past them, such as 5 with two entries,
// gives the default name; no index gives the name passed in.
std::string SelectorName(const ProfileLoad& load, const std::vector<std::string>& entries,
                         const std::string& name) {
  if (load.selectorIndex && *load.selectorIndex < entries.size())
    return entries[*load.selectorIndex];
  return load.selectorIndex ? std::string(kDefaultProfileName) : name;
}
}  // namespace

ProfileLoad MenuEditor::LoadProfile(const std::filesystem::path& appDir, const std::string& name,
                                    const std::vector<std::string>& selectorEntries) {
  return LoadProfileRecorded([&] {
    ProfileLoad load = trellune::LoadProfile(doc_, appDir, name, selectorEntries);
    // Set inside the loader, so the name becomes part of the after snapshot.
    profileName_ = SelectorName(load, selectorEntries, name);
    return load;
  });
}

ProfileLoad MenuEditor::LoadProfileFile(const std::filesystem::path& path,
                                        const std::vector<std::string>& selectorEntries) {
  return LoadProfileRecorded([&] {
    ProfileLoad load = trellune::LoadProfileFile(doc_, path, selectorEntries);
    profileName_ = SelectorName(load, selectorEntries, path.stem().string());
    return load;
  });
}

void MenuEditor::ApplyDefaultProfile() {
  LoadProfileRecorded([&] {
    trellune::ApplyDefaultProfile(doc_);
    profileName_ = std::string(kDefaultProfileName);
    // An empty load result, because no file was read.
    return ProfileLoad{};
  });
}

// --- recording, undo and redo ---

MenuChange MenuEditor::Begin() const {
  // Every command calls this before any counter changes, so an undo can put the counters back
  // exactly.
  MenuChange change;
  change.CountersBefore = {doc_.CustomItemCount, doc_.DataItemCount};
  return change;
}

void MenuEditor::Keep(MenuChange change) {
  // A change with nothing in it clears the record instead of being kept.
  change.CountersAfter = {doc_.CustomItemCount, doc_.DataItemCount};
  if (change.Empty())
    lastChange_.reset();
  else
    lastChange_ = std::move(change);
}

std::optional<MenuChange> MenuEditor::TakeChange() {
  // Hands out the last change and clears it, so each change can be taken only once.
  return std::exchange(lastChange_, std::nullopt);
}

void MenuEditor::PutValues(MenuNode& node, const ItemState& state) {
  TMMAItem item = state.Item;
  // A main item's record number and links are what its place gives: they stay as the tree
  // has them. The numbering leaves the other records alone ("Softkeys", the softkeys and
  // "Menu Root", whose first-child link an emptied main menu keeps as it was: 0 as read from
  // a file, 10 in a new menu), so theirs come back as they were.
  if (node.Parent && node.Parent != doc_.Tree.SoftkeyContainer()) {
    item.Id = node.Item.Id;
    item.ParentIndex = node.Item.ParentIndex;
    item.NextIndex = node.Item.NextIndex;
    item.ChildIndex = node.Item.ChildIndex;
  }
  node.Text = state.Text;
  node.Item = std::move(item);
  // "Softkeys" and "Menu Root" own no slot (the root's number is the smart key's slot).
  if (&node == doc_.Tree.SoftkeyContainer() || &node == doc_.Tree.MenuRoot()) return;
  // The slot is filled only when the node has data and a block was recorded; any other case
  // empties it. OwnerId is set to the number the node holds now, which can differ from the
  // recorded one.
  auto& slot = doc_.ItemData[node.Item.Id];
  if (node.Item.HasData && state.Data) {
    slot = state.Data;
    slot->OwnerId = node.Item.Id;
  } else {
    slot.reset();
  }
}

void MenuEditor::SetItem(std::size_t position, const ItemState& state) {
  // A position the tree does not have is ignored.
  MenuNode* node = doc_.Tree.NodeAt(position);
  if (!node) return;
  PutValues(*node, state);
  Notify([&](MenuEditListener& l) { l.ItemChanged(*node); });
}

void MenuEditor::RemoveAt(std::size_t parentPosition, std::size_t row) {
  MenuNode* parent = doc_.Tree.NodeAt(parentPosition);
  // An unknown parent or a row past its children leaves the tree unchanged.
  if (!parent || row >= parent->Children.size()) return;
  MenuNode* node = parent->Children[row].get();
  Notify([&](MenuEditListener& l) { l.BeforeRemove(*node); });
  // Its blocks go with it; the numbering then empties the slots nobody owns.
  std::function<void(MenuNode&)> release = [&](MenuNode& n) {
    n.Item.HasData = false;
    for (const auto& child : n.Children) release(*child);
  };
  release(*node);
  // Renumbering right after the removal closes the gap left in the record numbers.
  doc_.Tree.Remove(node);
  RenumberItems(doc_);
  Notify([&](MenuEditListener& l) { l.AfterRemove(parent, row); });
}

MenuNode* MenuEditor::InsertAt(std::size_t parentPosition, std::size_t row, const Subtree& nodes) {
  MenuNode* parent = doc_.Tree.NodeAt(parentPosition);
  if (!parent) return nullptr;
  // The row is clamped to the run: row 9 under three children becomes 3.
  row = std::min(row, parent->Children.size());
  Notify([&](MenuEditListener& l) { l.BeforeInsert(parent, row); });
  // The nodes go in without data, are numbered, then take their values and their blocks at
  // the numbers they now have.
  std::function<MenuNode*(MenuNode*, std::size_t, const Subtree&)> insert =
      [&](MenuNode* under, std::size_t at, const Subtree& t) {
        TMMAItem item = t.Node.Item;
        item.HasData = false;
        MenuNode* n = doc_.Tree.Insert(under, at, t.Node.Text, std::move(item));
        // Children are inserted in their recorded order, so n.Children[i] matches t.Children[i]
        // when the values are given below.
        for (std::size_t i = 0; i < t.Children.size(); ++i) insert(n, i, t.Children[i]);
        return n;
      };
  MenuNode* node = insert(parent, row, nodes);
  // Numbers come before values, so PutValues can keep each main item's new number and links and
  // put its block in the matching slot.
  RenumberItems(doc_);
  std::function<void(MenuNode&, const Subtree&)> give = [&](MenuNode& n, const Subtree& t) {
    PutValues(n, t.Node);
    for (std::size_t i = 0; i < t.Children.size(); ++i) give(*n.Children[i], t.Children[i]);
  };
  give(*node, nodes);
  Notify([&](MenuEditListener& l) { l.AfterInsert(*node); });
  return node;
}

// A move taken back (forward false) or made again. Positions are those of the state the move
// starts from; the tree without the moved nodes is the same in both states, so a parent's
// position there is its recorded one less the moved nodes when they came before it.
MenuNode* MenuEditor::MoveBetween(const MenuChange::Move& m, bool forward) {
  // Take a forward move with ParentAfter 8, NodeAfter 10, Size 3 and NodeBefore 2. Because 8 < 10,
  // the parent is at 8 in the tree without the moved nodes. Because 8 ≥ 2, the three nodes still
  // at 2 come before it, so it is found at 11.
  const std::size_t nodeFrom = forward ? m.NodeBefore : m.NodeAfter;
  const std::size_t nodeTo = forward ? m.NodeAfter : m.NodeBefore;
  const std::size_t parentTo = forward ? m.ParentAfter : m.ParentBefore;
  const std::size_t rowTo = forward ? m.RowAfter : m.RowBefore;
  MenuNode* node = doc_.Tree.NodeAt(nodeFrom);
  if (!node) return nullptr;
  // The destination parent's position in the tree without the moved nodes, then in the tree
  // as it is now, the nodes still at nodeFrom.
  const std::size_t without = parentTo < nodeTo ? parentTo : parentTo - m.Size;
  MenuNode* parent = doc_.Tree.NodeAt(without < nodeFrom ? without : without + m.Size);
  if (!parent) return nullptr;
  // The row is counted before the move: within one run, a later place counts the node too.
  const std::size_t row =
      parent == node->Parent && rowTo > doc_.Tree.IndexOf(node) ? rowTo + 1 : rowTo;
  // A null change: the replay records nothing and makes no folder; the recorded item values do
  // that afterwards.
  MoveNode(node, parent, row, nullptr);
  return node;
}

void MenuEditor::SetOptions(const FormatOptions& options) {
  // Notifies even when nothing changed, so Apply compares the options before calling this.
  doc_.Options = options;
  Notify([](MenuEditListener& l) { l.OptionsChanged(); });
}

void MenuEditor::SetProfile(const ProfileState& profile) {
  doc_.Kinds = profile.Kinds;
  doc_.Options = profile.Options;
  profileName_ = profile.Name;
  Notify([](MenuEditListener& l) {
    l.KindsChanged();
    l.OptionsChanged();
  });
}

const MenuNode* MenuEditor::Undo(const MenuChange& c) {
  return Apply(c, false);
}

const MenuNode* MenuEditor::Redo(const MenuChange& c) {
  return Apply(c, true);
}

// Undo and redo are one walk in opposite directions: undo takes out what the edit inserted
// and puts back what it removed, redo the reverse; values and counters take their state
// before (undo) or after (redo).
const MenuNode* MenuEditor::Apply(const MenuChange& c, bool redo) {
  // Clears the last change; the replay goes through paths that call Keep nowhere, so it leaves no
  // new record.
  lastChange_.reset();
  const MenuNode* focus = nullptr;
  // After a removal the focus moves to the parent that lost the node.
  const auto takeOut = [&](const auto& at) {
    RemoveAt(at.ParentPosition, at.Row);
    focus = doc_.Tree.NodeAt(at.ParentPosition);
  };
  const auto putIn = [&](const auto& at) { focus = InsertAt(at.ParentPosition, at.Row, at.Nodes); };
  if (redo) {
    if (c.Removed) takeOut(*c.Removed);
    if (c.Inserted) putIn(*c.Inserted);
  } else {
    if (c.Inserted) takeOut(*c.Inserted);
    if (c.Removed) putIn(*c.Removed);
  }
  // The tree is restored first: the removal or insertion, then any whole menu, then the move. The
  // item values that follow use positions in that restored tree.
  if (const auto& menu = redo ? c.MenuAfter : c.MenuBefore) TakeMenu(*menu);
  if (c.Moved) focus = MoveBetween(*c.Moved, redo);
  for (const auto& [position, state] : redo ? c.ItemsAfter : c.ItemsBefore) {
    SetItem(position, state);
    // When no structural step chose a focus, it falls on the first restored item.
    if (!focus) focus = doc_.Tree.NodeAt(position);
  }
  const std::optional<FormatOptions>& options = redo ? c.OptionsAfter : c.OptionsBefore;
  // Options are set only when they differ, which avoids a needless OptionsChanged.
  if (options && !(*options == doc_.Options)) SetOptions(*options);
  if (const auto& profile = redo ? c.ProfileAfter : c.ProfileBefore) SetProfile(*profile);
  // The counters are set last and take exactly their recorded values, whatever the steps above
  // changed.
  const Counters& counters = redo ? c.CountersAfter : c.CountersBefore;
  doc_.CustomItemCount = counters.CustomItemCount;
  doc_.DataItemCount = counters.DataItemCount;
  return focus;
}

}  // namespace trellune
