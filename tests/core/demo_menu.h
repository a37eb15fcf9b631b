// The demo menu the core tests edit, and the small edits they make on it.
#pragma once

#include <cstdint>
#include <string>

#include "mma/menu_editor.h"

namespace trellune::test {

// The demo menu: Softkeys [0] and the softkeys [1..7], Menu Root [8], PhoneBook [9],
// Message [10], WebAccess [11] with Browser [12], ~1 "Weather" [13], Bookmarks [14]; Games [15]
// with ~2 "Snake" [16]; MF-Music [17], Settings [18], Tools [19] with Calculator [20],
// AlarmClock [21], Datebook [22].
inline void OpenDemo(MenuEditor& e) {
  e.Open(std::string(TRELLUNE_SOURCE_DIR) + "/demo/menus/mma_ucp_36");
}

inline int Kind(const MenuEditor& e, const char* name) {
  return e.Document().Kinds.FindKindIndex(name);
}

// What the item properties dialog hands back for the item as it is.
inline ItemProperties PropsOf(const MenuEditor& e, const MenuNode* node) {
  ItemProperties props;
  if (const auto& block = e.Document().ItemData[node->Item.Id]; node->Item.HasData && block)
    props.data = *block;
  props.ItemType = node->Item.ItemType;
  props.Flags = node->Item.Flags;
  props.Attributes = node->Item.Attributes;
  return props;
}

inline EditOutcome SetAttributes(MenuEditor& e, const MenuNode* node, std::uint8_t attributes) {
  ItemProperties props = PropsOf(e, node);
  props.Attributes = attributes;
  return e.ApplyItemProperties(node, std::move(props));
}

}  // namespace trellune::test
