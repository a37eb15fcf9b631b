// The values an item record's bytes take, named: its type (byte 0), flags (byte 4) and
// attributes (byte 5). The file stores bare numbers; code uses these names.
#pragma once

#include <cstdint>

namespace trellune {

// ItemType, record byte 0: what the item does when chosen.
namespace item_type {
constexpr std::uint8_t kItem = 0;         // a menu entry of its kind, no function of its own
constexpr std::uint8_t kFolder = 1;       // it opens a sub-menu: its ChildIndex names the run
constexpr std::uint8_t kUrlLink = 3;      // opens the URL of its UrlLink frame
constexpr std::uint8_t kCall = 4;         // calls the codes of its CallSend frames
constexpr std::uint8_t kSend = 5;         // sends them instead
constexpr std::uint8_t kMidletStart = 6;  // starts the MIDlet its frames name
constexpr std::uint8_t kShowText = 7;     // shows its ShowText texts
constexpr std::uint8_t kSendEvent = 8;    // sends the event of its SendEvent frame
constexpr std::uint8_t kShortcut = 9;     // a shortcut to the kind its ShortcutData names
// Types the program does not know (2, and 10 and up) are written only with "Save all data".
constexpr bool IsKept(std::uint8_t type) {
  return type != 2 && type < 10;
}
}  // namespace item_type

// Flags, record byte 4.
namespace item_flags {
constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kCustom = 0x18;     // a custom item ("~N") as it is made
constexpr std::uint8_t kOwnTitles = 0x08;  // an item with titles of its own; also what 0x18
                                           // becomes when a known kind is read
}  // namespace item_flags

// Attributes, record byte 5: bits the item properties dialog edits, and the values the
// editor gives.
namespace item_attributes {
constexpr std::uint8_t kLockable = 0x01;
constexpr std::uint8_t kNonChangeable = 0x04;
constexpr std::uint8_t kProtected = 0x20;
constexpr std::uint8_t kNewItem = 0x41;       // a new item (and a new menu's softkeys)
constexpr std::uint8_t kReplaced = 0x40;      // an item whose kind was replaced
constexpr std::uint8_t kWithFunction = 0x60;  // an item the dialog gave a function
}  // namespace item_attributes

}  // namespace trellune
