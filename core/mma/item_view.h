// What an item shows of itself, read from its record and its data: its title in a language,
// its function in a few words, the phone pictures of its icons, and what a phone's screen
// shows for a selection. Texts are UTF-8 (titles are UTF-16 in the file, 8-bit texts one
// character a byte).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mma/menu_document.h"

namespace trellune {

// The function an item has, by the data it carries (a folder: by its subitems).
enum class ItemFunctionKind {
  None,
  Folder,
  Url,
  Midlet,
  SendEvent,
  Shortcut,
  Call,
  Send,
  ShowText
};
ItemFunctionKind FunctionOf(const MenuDocument& doc, const MenuNode& node);

// The item's title as the phone shows it in `languageId`: for a softkey its softkey title,
// else its menu title; the first title it has in another language when none is in that one,
// then the other list's. Empty when it has none.
std::string ItemTitle(const MenuDocument& doc, const MenuNode& node, std::uint8_t languageId);

// The item's function in a few words: "URL http://...", "MIDlet Snake", "Shortcut MF-Music",
// "Call 7, 0, 1", "Send 1", "Send event 0x0102", "Text Hello" (the first text in the
// language); empty for an item without one. ItemFunctionParts gives its two parts, the fixed
// label ("URL", "MIDlet", "Send event", "Shortcut", "Call", "Send", "Text"; empty for none)
// and the value, so that a window can show the label in its own language.
struct ItemFunctionWords {
  std::string label;
  std::string value;
};
ItemFunctionWords ItemFunctionParts(const MenuDocument& doc, const MenuNode& node,
                                    std::uint8_t languageId);
std::string ItemFunctionText(const MenuDocument& doc, const MenuNode& node,
                             std::uint8_t languageId);

// The phone path of one of the item's file icons, the kinds in the order given (2 list,
// 3 static, 4 animated); nullopt when it has none of them (a DRM icon has no file).
std::optional<std::string> ItemPicture(const MenuDocument& doc, const MenuNode& node,
                                       std::initializer_list<std::uint8_t> kinds);

// The texts a search looks in: the node's text, the kind's name, every title, the function's
// text (URL, MIDlet, ...).
std::vector<std::string> ItemSearchTexts(const MenuDocument& doc, const MenuNode& node);

// What the phone's screen shows for the node selected: the folder whose items it lists (the
// selected folder; the main menu for "Menu Root", "Softkeys", a softkey or nothing), the items
// in their order, and the two softkeys' items of the bar below.
struct PhoneScreen {
  const MenuNode* folder = nullptr;
  std::vector<const MenuNode*> entries;
  const MenuNode* leftSoftkey = nullptr;
  const MenuNode* rightSoftkey = nullptr;
};
PhoneScreen ScreenFor(const MenuDocument& doc, const MenuNode* selected);

}  // namespace trellune
