/*
 * Turns an item's record and data block into what it shows: a title, a function label and value,
 * icon paths, search texts and the phone screen for a selection. BlockOf and EntryOf find the
 * data, and EntryOf always returns the first entry of a type code. FunctionOf ranks entries to
 * pick one function, which ItemFunctionParts then formats. The menu root and the softkey container
 * never get a block, so they have no titles, icons or function values.
 */
#include "mma/item_view.h"

#include <cstdio>

#include "mma/record_values.h"
#include "mma/utf8.h"

namespace trellune {
namespace {

const ItemDataBlock* BlockOf(const MenuDocument& doc, const MenuNode& node) {
  // Null for the two special nodes, for an item without data and for an empty table slot.
  if (!node.Item.HasData || &node == doc.Tree.MenuRoot() || &node == doc.Tree.SoftkeyContainer())
    return nullptr;
  const auto& slot = doc.ItemData[node.Item.Id];
  return slot ? &*slot : nullptr;
}

// An item with two entries of a type answers with the first.
const ItemDataEntry* EntryOf(const ItemDataBlock* block, std::uint8_t typeCode) {
  if (!block) return nullptr;
  for (const ItemDataEntry& e : block->Entries)
    if (e.TypeCode == typeCode) return &e;
  return nullptr;
}

// The title of a list in the language, else its first.
const TitleCell* TitleIn(const ItemDataEntry* list, std::uint8_t languageId) {
  if (!list || list->Titles.empty()) return nullptr;
  for (const TitleCell& t : list->Titles)
    if (t.LanguageId == languageId) return &t;
  return &list->Titles.front();
}

bool IsSoftkey(const MenuDocument& doc, const MenuNode& node) {
  // Only direct children of the softkey container count; deeper nodes do not.
  return node.Parent && node.Parent == doc.Tree.SoftkeyContainer();
}

std::string Codes(const ItemDataBlock* block) {
  std::string codes;
  // Present codes in the order 1, 2, 3, as decimal bytes: codes 1 and 3 holding 7 and 1 give "7,
  // 1".
  for (std::uint8_t code : {kCallSendCode1, kCallSendCode2, kCallSendCode3})
    if (const ItemDataEntry* e = EntryOf(block, code))
      codes += (codes.empty() ? "" : ", ") + std::to_string(e->Byte);
  return codes;
}

}  // namespace

ItemFunctionKind FunctionOf(const MenuDocument& doc, const MenuNode& node) {
  // A node with children is a folder whatever data it holds. After that, the first kind found in
  // this order wins, so an item with both a URL and a text is a URL.
  if (node.HasChildren()) return ItemFunctionKind::Folder;
  const ItemDataBlock* block = BlockOf(doc, node);
  if (EntryOf(block, kUrlLink)) return ItemFunctionKind::Url;
  if (EntryOf(block, kMidletName) || EntryOf(block, kMidletAttribute) ||
      EntryOf(block, kMidletVendor))
    return ItemFunctionKind::Midlet;
  if (EntryOf(block, kSendEvent)) return ItemFunctionKind::SendEvent;
  if (EntryOf(block, kShortcutData)) return ItemFunctionKind::Shortcut;
  if (EntryOf(block, kCallSendCode1) || EntryOf(block, kCallSendCode2) ||
      EntryOf(block, kCallSendCode3))
    return node.Item.ItemType == item_type::kSend ? ItemFunctionKind::Send : ItemFunctionKind::Call;
  if (EntryOf(block, kShowText)) return ItemFunctionKind::ShowText;
  return ItemFunctionKind::None;
}

std::string ItemTitle(const MenuDocument& doc, const MenuNode& node, std::uint8_t languageId) {
  const ItemDataBlock* block = BlockOf(doc, node);
  const ItemDataEntry* menu = EntryOf(block, kMenuTitles);
  const ItemDataEntry* softkey = EntryOf(block, kSoftkeyTitles);
  // Asking for language 7 on a softkey whose softkey titles are in 1 and 2 and whose menu title is
  // in 7 gives the menu title: an exact match outranks list order.
  const ItemDataEntry* first = IsSoftkey(doc, node) ? softkey : menu;
  const ItemDataEntry* second = IsSoftkey(doc, node) ? menu : softkey;
  // The language asked for in either list comes before any other language.
  for (const ItemDataEntry* list : {first, second})
    if (list)
      for (const TitleCell& t : list->Titles)
        if (t.LanguageId == languageId) return Utf16ToUtf8Lossy(t.Text.view());
  // Reached only when no list has the language: the first title of the preferred list, else of the
  // other.
  for (const ItemDataEntry* list : {first, second})
    if (const TitleCell* t = TitleIn(list, languageId)) return Utf16ToUtf8Lossy(t->Text.view());
  return {};
}

ItemFunctionWords ItemFunctionParts(const MenuDocument& doc, const MenuNode& node,
                                    std::uint8_t languageId) {
  const ItemDataBlock* block = BlockOf(doc, node);
  switch (FunctionOf(doc, node)) {
    case ItemFunctionKind::Url:
      // The arrow dereferences rely on FunctionOf having just found that entry in the same block.
      return {"URL", Latin1ToUtf8(EntryOf(block, kUrlLink)->Text.view())};
    case ItemFunctionKind::Midlet: {
      // The name, else the MIDlet-1 value, else the vendor: a menu may hold any one of them.
      const ItemDataEntry* shown = EntryOf(block, kMidletName);
      if (!shown) shown = EntryOf(block, kMidletAttribute);
      if (!shown) shown = EntryOf(block, kMidletVendor);
      return {"MIDlet", Latin1ToUtf8(shown->Text.view())};
    }
    case ItemFunctionKind::SendEvent: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%04X", EntryOf(block, kSendEvent)->Value);
      return {"Send event", text};
    }
    case ItemFunctionKind::Shortcut: {
      const auto& bytes = EntryOf(block, kShortcutData)->Shortcut;
      std::string name(bytes.begin(), bytes.end());
      name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
      return {"Shortcut", Latin1ToUtf8(name)};
    }
    case ItemFunctionKind::Call:
      return {"Call", Codes(block)};
    case ItemFunctionKind::Send:
      return {"Send", Codes(block)};
    case ItemFunctionKind::ShowText: {
      const TitleCell* text = TitleIn(EntryOf(block, kShowText), languageId);
      // A text entry with no titles gives the label with an empty value.
      return {"Text", text ? Utf16ToUtf8Lossy(text->Text.view()) : std::string()};
    }
    case ItemFunctionKind::None:
    case ItemFunctionKind::Folder:
      break;
  }
  return {};
}

std::string ItemFunctionText(const MenuDocument& doc, const MenuNode& node,
                             std::uint8_t languageId) {
  const ItemFunctionWords words = ItemFunctionParts(doc, node, languageId);
  // No label means no function, so the whole text is empty; otherwise label and value are joined
  // by one space.
  return words.label.empty() ? std::string() : words.label + " " + words.value;
}

std::optional<std::string> ItemPicture(const MenuDocument& doc, const MenuNode& node,
                                       std::initializer_list<std::uint8_t> kinds) {
  const ItemDataBlock* block = BlockOf(doc, node);
  if (!block) return std::nullopt;
  // The kinds loop is outermost, so the order of `kinds` wins over entry order: {4, 2} gives an
  // animated icon's path when one has a path, else a list icon's. Entries with an empty path are
  // passed over.
  for (std::uint8_t kind : kinds)
    for (const ItemDataEntry& e : block->Entries) {
      // The file icon's first byte is its kind; the reader takes 4 and 3 as they are and
      // every other value as the list icon.
      const std::uint8_t of = e.Byte == 4 || e.Byte == 3 ? e.Byte : 2;
      if (e.TypeCode == kIconFile && of == kind && !e.Path.empty())
        return Utf16ToUtf8Lossy(e.Path.view());
    }
  return std::nullopt;
}

std::vector<std::string> ItemSearchTexts(const MenuDocument& doc, const MenuNode& node) {
  // Texts come in a fixed order: node text, item name, titles by list kind, the 8-bit texts, then
  // the function text. Duplicates are kept.
  std::vector<std::string> texts{Latin1ToUtf8(node.Text), Latin1ToUtf8(node.Item.Name)};
  // Every entry of each kind: a file may give an item two title lists (the summary and a
  // comparison show both), and what it shows should be found.
  if (const ItemDataBlock* block = BlockOf(doc, node)) {
    for (std::uint8_t list : {kMenuTitles, kSoftkeyTitles, kShowText})
      for (const ItemDataEntry& e : block->Entries)
        if (e.TypeCode == list)
          for (const TitleCell& t : e.Titles) texts.push_back(Utf16ToUtf8Lossy(t.Text.view()));
    for (std::uint8_t text : {kUrlLink, kMidletAttribute, kMidletName, kMidletVendor})
      for (const ItemDataEntry& e : block->Entries)
        if (e.TypeCode == text) texts.push_back(Latin1ToUtf8(e.Text.view()));
  }
  if (std::string function = ItemFunctionText(doc, node, 1); !function.empty())
    texts.push_back(std::move(function));
  return texts;
}

PhoneScreen ScreenFor(const MenuDocument& doc, const MenuNode* selected) {
  PhoneScreen screen;
  const MenuTree& tree = doc.Tree;
  if (tree.Empty()) return screen;
  // Softkeys are filled only when the container has at least two children, taken from its first
  // two.
  if (const MenuNode* keys = tree.SoftkeyContainer(); keys && keys->Children.size() >= 2) {
    screen.leftSoftkey = keys->Children[0].get();
    screen.rightSoftkey = keys->Children[1].get();
  }
  const MenuNode* folder = tree.MenuRoot();
  // A selection outside the tree or before kFirstMainPosition keeps the main menu.
  if (selected && tree.Contains(selected) && tree.PositionOf(selected) >= kFirstMainPosition)
    // An item shows the folder it lies in; a folder shows its own items.
    folder = selected->HasChildren() ? selected : selected->Parent;
  screen.folder = folder;
  if (folder)
    for (const auto& child : folder->Children) screen.entries.push_back(child.get());
  return screen;
}

}  // namespace trellune
