// MenuEditor's edits back to the stock menu, and the whole menu taken from another (a patch
// applied). Which stock item is which item of the menu is the comparison's pairing
// (mma/menu_diff.h), worked out afresh for each edit: the menu changes between them.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "mma/item_data.h"
#include "mma/kinds.h"
#include "mma/menu_editor.h"
#include "mma/menu_json.h"
#include "mma/menu_ops.h"
#include "mma/record_values.h"
#include "mma/stock_menu.h"

namespace trellune {
namespace {

const char* const kNoItem = "No item is selected";
const char* const kFixedNodes =
    "\"Softkeys\" and \"Menu Root\" go back to stock with the whole menu";
const char* const kNotInStock = "The stock menu does not have this item";
const char* const kNotMissing = "The menu has this item of the stock menu";
const char* const kFolderGone = "The stock folder of this item is not in the menu";
const char* const kFolderBelow =
    "The stock folder of this item is one of its subitems now: revert that folder first";

EditOutcome Refused(const Verdict& v) {
  EditOutcome out;
  out.refusal = v.Reason();
  return out;
}

// Where a stock item goes back in `menu`: after the nearest item before it in its stock folder
// that the menu's counterpart of that folder holds; else first in that folder.
struct StockPlace {
  const MenuNode* at = nullptr;  // null: the stock folder is not in the menu
  PastePlacement placement = PastePlacement::LastSubitem;
};

StockPlace PlaceOf(const MenuNode& original, const MenuDocument& stock, const MenuDocument& menu,
                   const MenuPairing& pairing, const MenuNode* skip) {
  const MenuNode* stockFolder = original.Parent;
  if (!stockFolder) return {};
  const auto folderAt = pairing.inB[stock.Tree.PositionOf(stockFolder)];
  if (!folderAt) return {};
  const MenuNode* folder = menu.Tree.NodeAt(*folderAt);
  const NodeList& run = stockFolder->Children;
  for (std::size_t i = stock.Tree.IndexOf(&original); i-- > 0;) {
    const auto at = pairing.inB[stock.Tree.PositionOf(run[i].get())];
    if (!at) continue;
    const MenuNode* before = menu.Tree.NodeAt(*at);
    if (before->Parent == folder && before != skip) return {before, PastePlacement::After};
  }
  for (const auto& child : folder->Children)
    if (child.get() != skip) return {child.get(), PastePlacement::Before};
  return {folder, PastePlacement::LastSubitem};
}

// The stock item and what is gone below it (the items below it the menu has elsewhere stay
// where they are).
Subtree MissingPart(const MenuNode& node, const MenuDocument& stock, const MenuPairing& pairing) {
  Subtree t;
  t.Node = CaptureItem(node, stock.ItemData);
  for (const auto& child : node.Children)
    if (!pairing.inB[stock.Tree.PositionOf(child.get())])
      t.Children.push_back(MissingPart(*child, stock, pairing));
  // What lost all its subitems is an item, by the numbering's leaf rule.
  if (t.Children.empty() && t.Node.Item.ItemType == item_type::kFolder)
    t.Node.Item.ItemType = item_type::kItem;
  return t;
}

}  // namespace

Verdict MenuEditor::CanRevertToStock(const MenuNode* at, const MenuDocument& stock) const {
  const MenuNode* node = Find(at);
  if (!node) return Verdict::Refuse(kNoItem);
  if (!node->Parent) return Verdict::Refuse(kFixedNodes);
  const StockComparison c = CompareWithStock(stock, doc_);
  const std::size_t position = PositionOf(node);
  const auto original = c.pairing.inA[position];
  if (!original) return Verdict::Refuse(kNotInStock);
  const MenuNode& stockNode = *stock.Tree.NodeAt(*original);
  const MenuNode* stockFolder = stockNode.Parent;
  const auto folder =
      stockFolder ? c.pairing.inB[stock.Tree.PositionOf(stockFolder)] : std::nullopt;
  if (folder && doc_.Tree.IsInSubtree(doc_.Tree.NodeAt(*folder), node))
    return Verdict::Refuse(kFolderBelow);
  // A moved item whose stock folder is gone, and that differs in nothing else, has nothing
  // to go back to until the folder is back.
  if (!folder && c.marks[position].moved && c.marks[position].fields.empty())
    return Verdict::Refuse(kFolderGone);
  // What the stock item brings must fit the menu as Paste's copies must: a kind the profile
  // knows, and data within the file's bytes.
  const std::string& name = stockNode.Item.Name;
  if (!IsCustomName(name) && doc_.Kinds.FindKindIndex(name) >= doc_.Kinds.KnownKindCount)
    return Verdict::Refuse("The active profile does not know the kind \"" + name + "\"");
  const auto& block = stock.ItemData[stockNode.Item.Id];
  if (stockNode.Item.HasData && block)
    if (Verdict v = DataRoom(ComputeDataLength(block, doc_.Options.saveAllData), node); !v)
      return v;
  return Verdict::Allow();
}

EditOutcome MenuEditor::RevertToStock(const MenuNode* at, const MenuDocument& stock) {
  if (Verdict v = CanRevertToStock(at, stock); !v) return Refused(v);
  MenuNode* node = Find(at);
  const StockComparison comparison = CompareWithStock(stock, doc_);
  const std::size_t positionBefore = PositionOf(node);
  const MenuNode& original = *stock.Tree.NodeAt(*comparison.pairing.inA[positionBefore]);
  const StockMark& mark = comparison.marks[positionBefore];
  MenuChange change = Begin();
  const ItemState stateBefore = CaptureItem(*node, doc_.ItemData);

  // Its place, when it moved and its stock folder is in the menu.
  if (mark.moved) {
    const StockPlace place = PlaceOf(original, stock, doc_, comparison.pairing, node);
    MenuNode* target = Find(place.at);
    MenuNode* folder = !target                                          ? nullptr
                       : place.placement == PastePlacement::LastSubitem ? target
                                                                        : target->Parent;
    if (folder) {
      const std::size_t row = place.placement == PastePlacement::LastSubitem ? 0
                              : place.placement == PastePlacement::After
                                  ? doc_.Tree.IndexOf(target) + 1
                                  : doc_.Tree.IndexOf(target);
      const bool inPlace = folder == node->Parent &&
                           (row == doc_.Tree.IndexOf(node) || row == doc_.Tree.IndexOf(node) + 1);
      // A folder that had lost all its items is one again, as Paste makes it.
      const bool becomesFolder = folder->Children.empty() && folder != doc_.Tree.MenuRoot();
      const std::size_t folderBefore = PositionOf(folder);
      const ItemState folderState = CaptureItem(*folder, doc_.ItemData);
      if (becomesFolder) MakeFolder(doc_, *folder);
      if (!inPlace) MoveNode(node, folder, row, &change);
      if (becomesFolder) {
        change.ItemsBefore.emplace_back(folderBefore, folderState);
        change.ItemsAfter.emplace_back(PositionOf(folder), CaptureItem(*folder, doc_.ItemData));
        Notify([&](MenuEditListener& l) { l.ItemChanged(*folder); });
      }
    }
  }

  // Its values: a custom item keeps its own "~N" name, which its data slot goes by.
  ItemState next = CaptureItem(original, stock.ItemData);
  if (IsCustomName(next.Item.Name)) {
    if (IsCustomName(node->Item.Name)) {
      next.Item.Name = node->Item.Name;
    } else {
      ++doc_.CustomItemCount;
      next.Item.Name = "~" + std::to_string(doc_.CustomItemCount);
    }
  }
  // The text the tree shows goes with the name, the softkeys' prefix included.
  next.Text = NodeTextFor(doc_.Kinds, next.Item.Name, positionBefore);
  const bool main = node->Parent != doc_.Tree.SoftkeyContainer();
  // The type follows the item's subitems, which stay.
  if (main)
    next.Item.ItemType =
        node->Children.empty()
            ? (next.Item.ItemType == item_type::kFolder ? item_type::kItem : next.Item.ItemType)
            : item_type::kFolder;
  const bool hadBlock = node->Item.HasData && doc_.ItemData[node->Item.Id];
  PutValues(*node, next);
  if (main && !node->Children.empty()) MakeFolder(doc_, *node);
  if (node->Item.HasData && doc_.ItemData[node->Item.Id]) {
    if (!hadBlock) ++doc_.DataItemCount;
    AttachData(doc_, *node);
  } else {
    node->Item.HasData = false;
    node->Item.DataLength = 0;
  }
  ItemState stateAfter = CaptureItem(*node, doc_.ItemData);
  // An item as the stock menu has it but for what its place gives it (a folder's type while
  // it has subitems) has nothing to take back: no step.
  if (!(stateAfter == stateBefore)) {
    Notify([&](MenuEditListener& l) { l.ItemChanged(*node); });
    change.ItemsBefore.emplace_back(positionBefore, stateBefore);
    change.ItemsAfter.emplace_back(PositionOf(node), std::move(stateAfter));
  }
  Keep(std::move(change));
  EditOutcome out;
  out.done = true;
  out.node = node;
  return out;
}

Verdict MenuEditor::CanPutBackFromStock(std::size_t stockPosition,
                                        const MenuDocument& stock) const {
  const MenuNode* original = stock.Tree.NodeAt(stockPosition);
  if (!original || !original->Parent || original->Parent == stock.Tree.SoftkeyContainer())
    return Verdict::Refuse(kNotMissing);
  MenuPairing pairing;
  CompareMenus(stock, doc_, &pairing);
  if (pairing.inB[stockPosition]) return Verdict::Refuse(kNotMissing);
  const StockPlace place = PlaceOf(*original, stock, doc_, pairing, nullptr);
  if (!place.at) return Verdict::Refuse(kFolderGone);
  return CanPaste(place.at, place.placement, MissingPart(*original, stock, pairing));
}

EditOutcome MenuEditor::PutBackFromStock(std::size_t stockPosition, const MenuDocument& stock) {
  if (Verdict v = CanPutBackFromStock(stockPosition, stock); !v) return Refused(v);
  const MenuNode& original = *stock.Tree.NodeAt(stockPosition);
  MenuPairing pairing;
  CompareMenus(stock, doc_, &pairing);
  const StockPlace place = PlaceOf(original, stock, doc_, pairing, nullptr);
  return Paste(place.at, place.placement, MissingPart(original, stock, pairing));
}

bool MenuEditor::RevertMenuToStock(const MenuDocument& stock) {
  // A menu as the stock menu has it has nothing to go back to: no step.
  if (CompareWithStock(stock, doc_).Same()) return false;
  MenuChange change = Begin();
  change.MenuBefore = std::make_shared<const MenuContent>(MenuContent{doc_.Tree, doc_.ItemData});
  change.MenuAfter = std::make_shared<const MenuContent>(MenuContent{stock.Tree, stock.ItemData});
  TakeMenu(*change.MenuAfter);
  // New custom items must not take a name the stock menu's use.
  std::uint8_t highest = std::max(doc_.CustomItemCount, stock.CustomItemCount);
  stock.Tree.ForEach([&](MenuNode& n) {
    if (IsCustomName(n.Item.Name))
      highest = std::uint8_t(std::clamp(std::atoi(n.Item.Name.c_str() + 1), int(highest), 255));
  });
  doc_.CustomItemCount = highest;
  doc_.DataItemCount = stock.DataItemCount;
  Keep(std::move(change));
  return true;
}

bool MenuEditor::TakeWholeMenu(const MenuDocument& menu) {
  if (MenuToJson(menu) == MenuToJson(doc_)) return false;
  MenuChange change = Begin();
  change.MenuBefore = std::make_shared<const MenuContent>(MenuContent{doc_.Tree, doc_.ItemData});
  change.MenuAfter = std::make_shared<const MenuContent>(MenuContent{menu.Tree, menu.ItemData});
  TakeMenu(*change.MenuAfter);
  if (!(menu.Options == doc_.Options)) {
    change.OptionsBefore = doc_.Options;
    change.OptionsAfter = menu.Options;
    SetOptions(menu.Options);
  }
  doc_.CustomItemCount = menu.CustomItemCount;
  doc_.DataItemCount = menu.DataItemCount;
  Keep(std::move(change));
  return true;
}

void MenuEditor::TakeMenu(const MenuContent& menu) {
  Notify([](MenuEditListener& l) { l.BeforeReset(); });
  doc_.Tree = menu.Tree;
  doc_.ItemData = menu.ItemData;
  Notify([](MenuEditListener& l) { l.AfterReset(); });
}

}  // namespace trellune
