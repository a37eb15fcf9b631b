/*
 * Edits the menu tree and keeps its record numbering and its item data table in step with it. Most
 * edits change the tree or an item and then call RenumberItems. It gives main items numbers from
 * 11 up in the order the writer emits them, rewrites their next, parent and child indices, and
 * moves each data block to its item's new slot. Slots 3 to 9 hold the seven softkeys' data and are
 * left in place. Deleting releases the data before removing the node, and a new menu is built by
 * clearing the tree and table, then appending the softkey container and the menu root.
 */
#include "mma/menu_ops.h"

#include <array>
#include <string>

#include "mma/record_values.h"

namespace trellune {
namespace {

// Kind names of the seven softkeys a new menu gets, in key order; NewKeys gives key k the number k
// + 3.
constexpr std::array<std::string_view, 7> kDefaultSoftkeys = {
    "PhoneBook", "Message", "RecentCall", "Mutilmedia", "AlarmClock", "MMRingStyle", "VoiceRecord"};

// Numbers the main items in the order the writer emits records (a sibling run whole, then
// the runs of its members' children in member order) and sets their index fields, in one
// walk. A run's parent is numbered before the run, so its number is known here. The old
// numbers are kept in walk order for the data that has to follow its item.
class Renumbering {
 public:
  // oldIds may be null when only the tree is renumbered; otherwise each item's previous number is
  // appended in visiting order.
  Renumbering(MenuNode& root, std::vector<std::uint8_t>* oldIds) : root_(root), oldIds_(oldIds) {}

  // Whether every item with data kept its number, and no two claimed one slot: then the
  // data table needs no reshuffle, only its unowned slots emptied. That is the case after
  // a read and after most edits.
  bool kept = true;
  // Indexed by old number and set for each item with data, so in the kept case it marks exactly
  // the slots to keep.
  std::array<bool, 256> owned{};

  // Example: root children A and B, with C under A. A gets 11 and B gets 12, both with ParentIndex
  // 9. A's NextIndex is 11 and root's ChildIndex is 10. Then C gets 13 with ParentIndex 10, and
  // A's ChildIndex becomes 12.
  void Run(NodeList& run) {
    for (const auto& node : run) {
      TMMAItem& item = node->Item;
      const std::uint8_t oldId = item.Id;
      item.Id = next_++;
      if (oldIds_) oldIds_->push_back(oldId);
      if (item.HasData) {
        // A number already owned means two items claim one slot, which also forces the reshuffle.
        if (oldId != item.Id || owned[oldId]) kept = false;
        owned[oldId] = true;
      }
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
      MenuNode& node = *run[i];
      TMMAItem& item = node.Item;
      // Indices are stored as record number less one, so the next sibling's number, Id + 1, is
      // stored as Id.
      item.NextIndex = i + 1 == run.size() ? kNoIndex : item.Id;
      item.ParentIndex = std::uint8_t((node.Parent == &root_ ? 10 : node.Parent->Item.Id) - 1);
      if (!node.HasChildren()) {
        item.ChildIndex = kNoIndex;
        // A node whose children are all gone stops being a folder.
        if (item.ItemType == item_type::kFolder) item.ItemType = item_type::kItem;
      }
      if (i == 0) node.Parent->Item.ChildIndex = std::uint8_t(item.Id - 1);
    }
    // The children's runs follow the whole run, in member order and depth first; DataCarrier and
    // ItemRecordNumber depend on this same order.
    for (const auto& node : run)
      if (node->HasChildren()) Run(node->Children);
  }

 private:
  MenuNode& root_;
  std::vector<std::uint8_t>* oldIds_;
  // Starts at 11 because 10 is the number this walk gives the menu root.
  std::uint8_t next_ = 11;
};

// Moves the blocks of items whose number changed to their new slots, visiting the items in
// the walk order of the numbering. Two items can only share an old slot in a damaged model;
// the second then gets a copy.
class DataCarrier {
 public:
  DataCarrier(ItemDataTable& data, ItemDataTable& fresh, const std::vector<std::uint8_t>& oldIds)
      : data_(data), fresh_(fresh), oldIds_(oldIds) {}

  void Run(const NodeList& run) {
    for (const auto& node : run) {
      // Advances for every node, with data or without, so it stays aligned with the oldIds that
      // Renumbering pushed in the same walk.
      const std::uint8_t oldId = oldIds_[at_++];
      if (node->Item.HasData) Carry(oldId, node->Item.Id);
    }
    for (const auto& node : run)
      if (node->HasChildren()) Run(node->Children);
  }

 private:
  void Carry(std::uint8_t oldId, std::uint8_t newId) {
    std::optional<ItemDataBlock> block;
    if (!moved_[oldId]) {
      block = std::move(data_.Slots[oldId]);
      moved_[oldId] = true;
      movedTo_[oldId] = newId;
    } else {
      // The original was already moved out of data_, so a second claimant copies the block from
      // its new place in fresh_.
      block = fresh_.Slots[movedTo_[oldId]];
    }
    if (block) {
      block->OwnerId = newId;
      fresh_.Slots[newId] = std::move(block);
    }
  }

  ItemDataTable& data_;
  ItemDataTable& fresh_;
  const std::vector<std::uint8_t>& oldIds_;
  std::size_t at_ = 0;
  std::array<bool, 256> moved_{};
  std::array<std::uint8_t, 256> movedTo_{};
};

// Entry types a folder may keep, titles and icons; MakeFolder erases all others.
bool KeptWhenBecomingFolder(std::uint8_t typeCode) {
  switch (typeCode) {
    case kMenuTitles:
    case kSoftkeyTitles:
    case kIconFile:
    case kIconDrmList:
    case kIconDrmStatic:
    case kIconDrmAnimated:
      return true;
    default:
      return false;
  }
}

// A number of 3 gives "~3".
std::string CustomName(std::uint8_t number) {
  return "~" + std::to_string(number);
}

}  // namespace

// Counts the records emitted before node without walking the whole tree. For each ancestor it adds
// the whole subtrees of the ancestor's earlier siblings, then its later siblings and itself, and
// finally adds 2. With NewMenu's layout (Softkeys with seven keys, then Menu Root), a first main
// item gets 0 + 8 + 1 + 2 = 11, which matches Renumbering.
std::uint8_t ItemRecordNumber(const MenuTree& tree, const MenuNode& node) {
  if (&node == tree.MenuRoot()) return 10;
  std::uint8_t n = static_cast<std::uint8_t>(tree.IndexOf(&node));
  for (const MenuNode* a = node.Parent; a; a = a->Parent) {
    const NodeList& run = tree.SiblingsOf(a);
    std::size_t at = tree.IndexOf(a);
    for (std::size_t i = 0; i < at; ++i) n = std::uint8_t(n + 1 + CountDescendants(*run[i]));
    n = std::uint8_t(n + (run.size() - at - 1) + 1);
  }
  return std::uint8_t(n + 2);
}

void RenumberItems(MenuDocument& doc) {
  RenumberItems(doc.Tree, doc.ItemData);
}

// Without a menu root nothing is numbered, and every slot outside 3 to 9 is emptied.
void RenumberItems(MenuTree& tree, ItemDataTable& data) {
  MenuNode* root = tree.MenuRoot();
  std::vector<std::uint8_t> oldIds;
  std::array<bool, 256> owned{};
  bool kept = true;
  if (root) {
    oldIds.reserve(kMaxRecords);
    Renumbering numbering(*root, &oldIds);
    numbering.Run(root->Children);
    kept = numbering.kept;
    owned = numbering.owned;
  }
  if (kept) {
    // The softkeys' slots stay; a main slot stays only with its item.
    for (std::size_t slot = 0; slot < data.Slots.size(); ++slot) {
      if (slot >= 3 && slot <= 9) continue;
      if (!owned[slot])
        data.Slots[slot].reset();
      else if (data.Slots[slot])
        data.Slots[slot]->OwnerId = std::uint8_t(slot);
    }
    return;
  }
  // The softkey blocks move across first. Each main block is then carried from its old slot, and
  // slots that no item claims are dropped with the old table.
  ItemDataTable fresh;
  for (int slot = 3; slot <= 9; ++slot) fresh.Slots[slot] = std::move(data.Slots[slot]);
  DataCarrier(data, fresh, oldIds).Run(root->Children);
  data = std::move(fresh);
}

void RenumberTree(MenuTree& tree) {
  if (MenuNode* root = tree.MenuRoot()) Renumbering(*root, nullptr).Run(root->Children);
}

void AttachData(MenuDocument& doc, MenuNode& node) {
  TMMAItem& item = node.Item;
  auto& slot = doc.ItemData[item.Id];
  item.HasData = true;
  if (slot) slot->OwnerId = item.Id;
  item.DataLength = static_cast<std::uint16_t>(ComputeDataLength(slot, doc.Options.saveAllData));
}

// node must already hang under its parent. Its fields are reset to a plain new item, and
// RenumberItems then gives it its number and final indices.
void InsertItem(MenuDocument& doc, bool isCustom, MenuNode& node, bool asChild) {
  MenuNode* parent = node.Parent;
  TMMAItem& item = node.Item;
  item.NextIndex = kNoIndex;
  item.ParentIndex = std::uint8_t(ItemRecordNumber(doc.Tree, *parent) - 1);
  item.ChildIndex = kNoIndex;
  item.ItemType = item_type::kItem;
  item.Flags = isCustom ? item_flags::kCustom : item_flags::kNone;
  item.HasData = false;
  item.DataOffset = 0;
  item.DataLength = 0;
  item.Group = kGroupMain;
  item.Attributes = item_attributes::kNewItem;

  // Inserting as a child turns the parent into a folder, which may strip the parent's data, before
  // numbering.
  if (asChild) MakeFolder(doc, *parent);
  RenumberItems(doc);
}

void MakeFolder(MenuDocument& doc, MenuNode& node) {
  TMMAItem& folder = node.Item;
  if (folder.ItemType != item_type::kFolder) {
    folder.ItemType = item_type::kFolder;
    folder.ChildIndex = kNoIndex;
  }
  auto& slot = doc.ItemData[folder.Id];
  if (folder.HasData && slot) {
    std::erase_if(slot->Entries,
                  [](const ItemDataEntry& e) { return !KeptWhenBecomingFolder(e.TypeCode); });
    if (!slot->Entries.empty()) {
      folder.DataLength =
          static_cast<std::uint16_t>(ComputeDataLength(slot, doc.Options.saveAllData));
    } else {
      slot.reset();
      folder.HasData = false;
      folder.DataLength = 0;
    }
  }
}

// Drops the item's data block. A custom kind is named from the incremented counter, so a counter
// at 4 gives "~5". Returns isCustom.
bool ReplaceItemKind(MenuDocument& doc, MenuNode& node, bool isCustom, std::string_view kindName) {
  const std::uint8_t k = doc.Kinds.FindKindIndex(kindName);
  TMMAItem& item = node.Item;
  doc.ItemData[item.Id].reset();
  item.DataLength = 0;
  item.HasData = false;
  const std::size_t position = doc.Tree.PositionOf(&node);
  if (isCustom) {
    ++doc.CustomItemCount;
    item.Name = CustomName(doc.CustomItemCount);
    node.Text = NodeTextFor(doc.Kinds, item.Name, position);
  } else {
    item.Name = std::string(kindName);
    node.Text = doc.Kinds.KindDisplayText(k, position);
  }
  item.AllowSubitems = doc.Kinds.FlagOf(k);
  item.ItemType = node.HasChildren() ? item_type::kFolder : item_type::kItem;
  item.Flags = item_flags::kNone;
  item.Attributes = item_attributes::kReplaced;
  RenumberItems(doc);
  if (isCustom) item.Flags = item_flags::kCustom;
  return isCustom;
}

void MakeShortcutData(MenuDocument& doc, MenuNode& node, std::string_view kindName) {
  ItemDataBlock block;
  block.OwnerId = node.Item.Id;
  block.Entries.push_back(MakeShortcutEntry(kindName));
  ++doc.DataItemCount;
  // The new block replaces whatever the item's slot held.
  doc.ItemData[node.Item.Id] = std::move(block);
  node.Item.HasData = true;
  node.Item.DataLength = static_cast<std::uint16_t>(
      ComputeDataLength(doc.ItemData[node.Item.Id], doc.Options.saveAllData));
}

void EmptyMenu(MenuDocument& doc) {
  doc.Tree.Clear();
  ClearDataTable(doc.ItemData);
  doc.DataItemCount = 0;
}

void NewKeys(MenuDocument& doc) {
  MenuNode* softkeys = doc.Tree.Append(nullptr, "Softkeys", SoftkeyContainerItem());
  for (int k = 0; k < 7; ++k) {
    TMMAItem key;
    key.Name = std::string(kDefaultSoftkeys[k]);
    // Numbers 3 to 9, the slots RenumberItems never touches.
    key.Id = std::uint8_t(k + 3);
    key.Attributes = item_attributes::kNewItem;
    key.Group = kGroupSoftkeys;
    key.AllowSubitems = 0;
    std::string text = std::string(SoftkeyPrefix(k)) +
                       std::string(BuiltinKindRow(FindBuiltinKindIndex(key.Name)).display);
    doc.Tree.Append(softkeys, std::move(text), std::move(key));
  }
}

void NewMenu(MenuDocument& doc) {
  EmptyMenu(doc);
  NewKeys(doc);
  doc.Tree.Append(nullptr, "Menu Root", MenuRootItem(RootOrigin::NewMenu));
}

std::string StatusText(const MenuDocument& doc) {
  return "Format: " + std::to_string(doc.RecordLength) +
         "-byte  Entries: " + std::to_string(static_cast<long>(doc.Tree.Count()) - 9);
}

namespace {
void ReleaseData(MenuDocument& doc, MenuNode& node) {
  // Children go first, and only those marked HasData are visited.
  for (const auto& child : node.Children)
    if (child->Item.HasData) ReleaseData(doc, *child);
  auto& slot = doc.ItemData[node.Item.Id];
  if (slot) {
    slot.reset();
    // The count drops only for a slot that actually held a block.
    --doc.DataItemCount;
    node.Item.HasData = false;
    node.Item.DataLength = 0;
  }
}
}  // namespace

void DeleteItem(MenuDocument& doc, MenuNode& node) {
  // Data is released while the node is still in the tree; renumbering then closes the gap it
  // leaves.
  ReleaseData(doc, node);
  doc.Tree.Remove(&node);
  RenumberItems(doc);
}

}  // namespace trellune
