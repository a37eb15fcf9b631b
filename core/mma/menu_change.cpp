/*
 * Helpers of the undo record: counting a captured subtree, testing whether a change holds
 * anything, choosing which node to select after undo or redo, and capturing a node's values
 * together with its subtree.
 */
#include "mma/menu_change.h"

namespace trellune {

std::size_t Subtree::Count() const {
  std::size_t n = 1;
  for (const Subtree& c : Children) n += c.Count();
  return n;
}

bool MenuChange::Empty() const {
  // Options and counters count as changed only when before and after differ.
  return !Inserted && !Removed && !Moved && !MenuBefore && !MenuAfter && ItemsBefore.empty() &&
         ItemsAfter.empty() && OptionsBefore == OptionsAfter && !ProfileBefore && !ProfileAfter &&
         CountersBefore == CountersAfter;
}

std::optional<std::size_t> MenuChange::FocusBefore() const {
  if (Removed) return std::nullopt;  // chosen by the caller: the node is back at its place
  if (Moved) return Moved->NodeBefore;
  // Otherwise the first node whose values changed, at its position before the change.
  if (!ItemsBefore.empty()) return ItemsBefore.front().first;
  return std::nullopt;
}

std::optional<std::size_t> MenuChange::FocusAfter() const {
  if (Moved) return Moved->NodeAfter;
  if (!ItemsAfter.empty()) return ItemsAfter.front().first;
  return std::nullopt;
}

ItemState CaptureItem(const MenuNode& node, const ItemDataTable& data) {
  ItemState state;
  state.Text = node.Text;
  state.Item = node.Item;
  // Data is copied only when the record says the item has some.
  if (node.Item.HasData) state.Data = data[node.Item.Id];
  return state;
}

Subtree CaptureSubtree(const MenuNode& node, const ItemDataTable& data) {
  Subtree tree;
  tree.Node = CaptureItem(node, data);
  tree.Children.reserve(node.Children.size());
  for (const auto& child : node.Children) tree.Children.push_back(CaptureSubtree(*child, data));
  return tree;
}

}  // namespace trellune
