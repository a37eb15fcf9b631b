/*
 * Describes a menu node's attached data in two ways: ItemSummary gives readable lines, and
 * ItemFields gives label/value pairs for comparing two menus. Both walk the entries of the node's
 * data block in stored order and switch on each entry's type code, using the helpers here to
 * format hex numbers, language names, titles and attribute bits. ItemFields always starts with
 * type, flags and attributes. ItemSummary ends with the attributes line, except that it returns
 * nothing for the menu root and the softkey container.
 */
#include "mma/item_summary.h"

#include <cstdio>

#include "itemdata/language_table.h"
#include "mma/record_values.h"
#include "mma/utf8.h"

namespace trellune {
namespace {

// Indexed by an icon file's kind byte: 3 is static, 4 is animated, and 2 is the list icon.
const char* const kIconNames[] = {"List icon", "List icon", "List icon", "Static icon",
                                  "Animated icon"};

std::string Hex(unsigned value, int digits) {
  char text[16];
  // Width-padded uppercase hex: Hex(0x12, 2) gives "0x12" and Hex(258, 4) gives "0x0102".
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string LanguageName(std::uint8_t id) {
  // Ids 1..kLanguageCount name row id-1 of the table; 0 and larger ids fall back to "Language "
  // followed by the id's text.
  if (id >= 1 && id <= kLanguageCount) return std::string(LanguageTable()[id - 1].name);
  return "Language " + LanguageIdText(id);
}

// "  07 German: Wetter" for each title.
void AddTitles(std::vector<std::string>& lines, const ItemDataEntry& e) {
  for (const TitleCell& t : e.Titles)
    lines.push_back("  " + LanguageIdText(t.LanguageId) + " " + LanguageName(t.LanguageId) + ": " +
                    Utf16ToUtf8Lossy(t.Text.view()));
}

std::string Attributes(std::uint8_t attributes) {
  std::string named;
  // Named bits appear in this fixed order, joined by ", ". Other set bits get no name but still
  // show in the hex.
  for (auto [bit, name] : {std::pair{item_attributes::kLockable, "Lockable"},
                           std::pair{item_attributes::kProtected, "Protected"},
                           std::pair{item_attributes::kNonChangeable, "Non-changeable"}})
    if (attributes & bit) named += (named.empty() ? "" : ", ") + std::string(name);
  // With no named bit set the text reads "none", e.g. "Attributes: none (0x00)".
  return "Attributes: " + (named.empty() ? std::string("none") : named) + " (" +
         Hex(attributes, 2) + ")";
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string AttributesText(std::uint8_t attributes) {
  // The same text without its "Attributes: " prefix, since the field's name already says it.
  return Attributes(attributes).substr(std::string("Attributes: ").size());
}

}  // namespace

std::vector<ItemField> ItemFields(const MenuDocument& doc, const MenuNode& node) {
  const TMMAItem& item = node.Item;
  // These three fields come first and are returned even when the item has no data or is the menu
  // root or softkey container.
  std::vector<ItemField> fields{{"type", std::to_string(item.ItemType)},
                                {"flags", Hex(item.Flags, 2)},
                                {"attributes", AttributesText(item.Attributes)}};
  const auto& block = doc.ItemData[item.Id];
  if (!item.HasData || !block || &node == doc.Tree.MenuRoot() ||
      &node == doc.Tree.SoftkeyContainer())
    return fields;
  // One field per title. The label joins the list's name, the language id text and the language
  // name, e.g. "menu title 07 German", and the text is quoted.
  auto titles = [&](const char* list, const ItemDataEntry& e) {
    for (const TitleCell& t : e.Titles)
      fields.emplace_back(
          std::string(list) + " " + LanguageIdText(t.LanguageId) + " " + LanguageName(t.LanguageId),
          Quoted(Utf16ToUtf8Lossy(t.Text.view())));
  };
  for (const ItemDataEntry& e : block->Entries) {
    switch (e.TypeCode) {
      case kMenuTitles:
        titles("menu title", e);
        break;
      case kSoftkeyTitles:
        titles("softkey title", e);
        break;
      case kShowText:
        titles("text", e);
        break;
      case kIconFile:
        // The icon byte picks the label: 4 is animated, 3 is static, and any other value is the
        // list icon.
        fields.emplace_back(e.Byte == 4   ? "animated icon"
                            : e.Byte == 3 ? "static icon"
                                          : "list icon",
                            "file " + Quoted(Utf16ToUtf8Lossy(e.Path.view())));
        break;
      case kIconDrmList:
      case kIconDrmStatic:
      case kIconDrmAnimated:
        fields.emplace_back(e.TypeCode == kIconDrmAnimated ? "animated icon"
                            : e.TypeCode == kIconDrmStatic ? "static icon"
                                                           : "list icon",
                            "DRM " + std::to_string(e.Value));
        break;
      case kUrlLink:
        fields.emplace_back("URL", Quoted(Latin1ToUtf8(e.Text.view())));
        break;
      case kMidletAttribute:
        fields.emplace_back("MIDlet-1", Quoted(Latin1ToUtf8(e.Text.view())));
        break;
      case kMidletName:
        fields.emplace_back("MIDlet name", Quoted(Latin1ToUtf8(e.Text.view())));
        break;
      case kMidletVendor:
        fields.emplace_back("MIDlet vendor", Quoted(Latin1ToUtf8(e.Text.view())));
        break;
      case kSendEvent:
        fields.emplace_back("event", Hex(e.Value, 4));
        break;
      case kShortcutData: {
        std::string name(e.Shortcut.begin(), e.Shortcut.end());
        // Cut at the first NUL. When there is none, find gives npos and min keeps the whole
        // buffer.
        name.resize(std::min(name.size(), name.find('\0')));
        fields.emplace_back("shortcut", Quoted(Latin1ToUtf8(name)));
        break;
      }
      case kCallSendCode1:
      case kCallSendCode2:
      case kCallSendCode3:
        // The label carries the type code in hex, and the value is the stored byte in decimal.
        fields.emplace_back("code " + Hex(e.TypeCode, 2), std::to_string(e.Byte));
        break;
      default:
        for (const RawFrame& f : e.Frames) {
          std::string bytes;
          // At most the first 32 payload bytes, as lowercase hex: a 40-byte payload shows 64
          // digits, then "...".
          for (std::size_t i = 0; i < f.Payload.size() && i < 32; ++i) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", f.Payload[i]);
            bytes += two;
          }
          if (f.Payload.size() > 32) bytes += "...";
          fields.emplace_back("frame " + std::to_string(f.TypeCode),
                              std::to_string(f.Payload.size()) + " bytes " + bytes);
        }
        break;
    }
  }
  return fields;
}

std::vector<std::string> ItemSummary(const MenuDocument& doc, const MenuNode& node) {
  // Both special nodes get no summary at all, not even the attributes line.
  if (&node == doc.Tree.SoftkeyContainer() || &node == doc.Tree.MenuRoot()) return {};
  std::vector<std::string> lines{"Item summary:", ""};
  const auto& block = doc.ItemData[node.Item.Id];
  // An item without data says so. One with data but no block in the table adds nothing here, which
  // leaves the header straight above the attributes.
  if (!node.Item.HasData) {
    lines.emplace_back("[Not modified]");
  } else if (block) {
    // Each entry's line, the MIDlet, icon and phone-number lines once for their group; under
    // each, what the entry holds.
    bool midlet = false, fileIcon = false, drmIcon = false, number = false;
    // Adds a group's heading only the first time an entry of that group appears, so three MIDlet
    // entries give one "MIDlet attached" and then three value lines.
    auto once = [&lines](bool& seen, const char* line) {
      if (!seen) lines.emplace_back(line);
      seen = true;
    };
    for (const ItemDataEntry& e : block->Entries) {
      switch (e.TypeCode) {
        case kMenuTitles:
          lines.emplace_back("Name in menu modified");
          AddTitles(lines, e);
          break;
        case kSoftkeyTitles:
          lines.emplace_back("Softkey name modified");
          AddTitles(lines, e);
          break;
        case kUrlLink:
          lines.emplace_back("URL attached");
          lines.push_back("  URL: " + Latin1ToUtf8(e.Text.view()));
          break;
        case kMidletAttribute:
        case kMidletName:
        case kMidletVendor:
          once(midlet, "MIDlet attached");
          lines.push_back(std::string(e.TypeCode == kMidletAttribute ? "  MIDlet-1: "
                                      : e.TypeCode == kMidletName    ? "  MIDlet name: "
                                                                     : "  MIDlet vendor: ") +
                          Latin1ToUtf8(e.Text.view()));
          break;
        case kIconFile:
          once(fileIcon, "Icon(s) modified [source: file]");
          // A byte of 3 or 4 names itself; anything else maps to index 2, the list icon.
          lines.push_back(std::string("  ") + kIconNames[e.Byte == 3 || e.Byte == 4 ? e.Byte : 2] +
                          ": " + Utf16ToUtf8Lossy(e.Path.view()));
          break;
        case kIconDrmList:
        case kIconDrmStatic:
        case kIconDrmAnimated:
          once(drmIcon, "Icon(s) modified [source: DRM]");
          lines.push_back(std::string("  ") +
                          (e.TypeCode == kIconDrmAnimated ? "Animated icon"
                           : e.TypeCode == kIconDrmStatic ? "Static icon"
                                                          : "List icon") +
                          ": DRM " + std::to_string(e.Value));
          break;
        case kCallSendCode1:
        case kCallSendCode2:
        case kCallSendCode3:
          once(number, "Phone number attached");
          lines.push_back("  Code " + Hex(e.TypeCode, 2) + ": " + std::to_string(e.Byte));
          break;
        case kShowText:
          lines.emplace_back("Text screen attached");
          AddTitles(lines, e);
          break;
        case kSendEvent:
          lines.emplace_back("Action emulated");
          lines.push_back("  Event: " + Hex(e.Value, 4));
          break;
        case kShortcutData: {
          lines.emplace_back("Shortcut data");
          std::string name(e.Shortcut.begin(), e.Shortcut.end());
          name.resize(std::min(name.size(), name.find('\0')));
          lines.push_back("  Shortcut: " + Latin1ToUtf8(name));
          break;
        }
        default:
          lines.emplace_back("Unsupported Data");
          // Only the type and size of each raw frame are shown, not its bytes.
          for (const RawFrame& f : e.Frames)
            lines.push_back("  Frame of type " + std::to_string(f.TypeCode) + ", " +
                            std::to_string(f.Payload.size()) + " bytes");
          break;
      }
    }
  }
  // Reached for every other node, whether it has data or not.
  lines.push_back(Attributes(node.Item.Attributes));
  return lines;
}

}  // namespace trellune
