/*
 * Converts a whole menu, or one main item with its subitems, to and from a JSON form, and parses
 * the JSON text for it. Export walks the tree from the softkey container and "Menu Root", writing
 * each record's values and its attached data entries, with text fields as UTF-8 and any text that
 * UTF-8 cannot hold as hex. Import goes through Importer, which checks every key and value, builds
 * nodes in a document of its own, attaches the data blocks once the records are renumbered, and
 * then names the nodes from the kind list. ParseMenuJson bounds the size, depth and key count and
 * refuses duplicate keys before the importer sees the tree. MenuFromJson swaps the built document
 * in only when the whole form was accepted.
 */
#include "mma/menu_json.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <set>
#include <string>

#include "mma/menu_ops.h"
#include "mma/menu_writer.h"
#include "mma/record_values.h"
#include "mma/utf8.h"

namespace trellune {
namespace {

// Written as "version" on export. On import, a different value is refused and a missing one is
// read as this version.
constexpr int kJsonVersion = 1;
// The value of the "format" key. Import accepts the key being absent, but no other text.
constexpr const char* kFormatName = "trellune mma_ucp menu";

// One type of attached-data entry, paired with the name its JSON form uses under "type".
struct FrameName {
  std::uint8_t code;
  const char* name;
};
// Serves both directions: NameOfCode looks rows up by code for export and CodeOfName by name for
// import, so a row added here is both written and read.
constexpr std::array<FrameName, 17> kFrameNames = {{
    {kMenuTitles, "MenuTitles"},
    {kSoftkeyTitles, "SoftkeyTitles"},
    {kUrlLink, "UrlLink"},
    {kMidletAttribute, "MidletAttribute"},
    {kMidletName, "MidletName"},
    {kMidletVendor, "MidletVendor"},
    {kIconFile, "IconFile"},
    {kIconDrmList, "IconDrmList"},
    {kIconDrmStatic, "IconDrmStatic"},
    {kIconDrmAnimated, "IconDrmAnimated"},
    {kCallSendCode1, "CallSendCode1"},
    {kCallSendCode2, "CallSendCode2"},
    {kCallSendCode3, "CallSendCode3"},
    {kShowText, "ShowText"},
    {kSendEvent, "SendEvent"},
    {kShortcutData, "ShortcutData"},
    {kUnknownGroup, "Unknown"},
}};

const char* NameOfCode(std::uint8_t code) {
  // A linear search. A code with no row is exported under the "Unknown" name.
  for (const auto& f : kFrameNames)
    if (f.code == code) return f.name;
  return "Unknown";
}

// --- text conversions ---

// JSON strings are UTF-8 (nlohmann has already checked that they are valid).
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  // The lead byte sets the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
  // otherwise four. Each continuation byte adds six bits. Example: "é" as C3 A9 starts c at 0x03,
  // then (0x03 << 6) | 0x29 gives 0xE9.
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // The bound on i + k stops a truncated sequence at the end of the string instead of reading
    // past it.
    for (int k = 1; k <= extra && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

std::string Hex(const std::uint8_t* p, std::size_t n) {
  // Lowercase digits, high nibble first, so the byte 0x3A becomes "3a". Bytes on import accepts
  // either case.
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 15]);
  }
  return out;
}

// UTF-16 text as UTF-8, or nothing when it holds a lone surrogate (then it goes out as hex).
std::optional<std::string> Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A high surrogate must be followed by a low one, and the pair combines into one code point.
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      // A low surrogate with no high one before it has no UTF-8 form, so the whole text falls back
      // to hex.
      return std::nullopt;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf16Hex(std::u16string_view s) {
  // Each unit becomes two bytes, high byte first, so u'A' gives "0041". Utf16FromHex reads them
  // back in the same order.
  std::vector<std::uint8_t> bytes;
  for (char16_t u : s) {
    bytes.push_back(std::uint8_t(u >> 8));
    bytes.push_back(std::uint8_t(u));
  }
  return Hex(bytes.data(), bytes.size());
}

// --- export ---

Json TextOrHex16(std::u16string_view s) {
  // The object holds exactly one of "text" or "utf16". Callers merge it into a title cell or
  // rename its key for an icon path.
  Json j = Json::object();
  if (auto text = Utf16ToUtf8(s))
    j["text"] = *text;
  else
    j["utf16"] = Utf16Hex(s);
  return j;
}

Json EntryToJson(const ItemDataEntry& e) {
  Json j;
  j["type"] = NameOfCode(e.TypeCode);
  switch (e.TypeCode) {
    case kMenuTitles:
    case kSoftkeyTitles:
    case kShowText: {
      Json titles = Json::array();
      for (const TitleCell& t : e.Titles) {
        Json cell;
        cell["language"] = t.LanguageId;
        // update merges the "text" or "utf16" key into the cell next to "language".
        cell.update(TextOrHex16(t.Text));
        titles.push_back(cell);
      }
      j["titles"] = titles;
      break;
    }
    case kUrlLink:
    case kMidletAttribute:
    case kMidletName:
    case kMidletVendor:
      j["text"] = Latin1ToUtf8(e.Text);
      break;
    case kIconFile: {
      j["iconKind"] = e.Byte;
      Json path = TextOrHex16(e.Path);
      // Icon paths use "path" and "pathUtf16" in place of the "text" and "utf16" keys that
      // TextOrHex16 gives. These are the keys the importer's check for icon entries accepts.
      if (path.contains("text"))
        j["path"] = path["text"];
      else
        j["pathUtf16"] = path["utf16"];
      break;
    }
    case kIconDrmList:
    case kIconDrmStatic:
    case kIconDrmAnimated:
      j["byte"] = e.Byte;
      j["number"] = e.Value;
      break;
    case kCallSendCode1:
    case kCallSendCode2:
    case kCallSendCode3:
      j["value"] = e.Byte;
      break;
    case kSendEvent:
      j["value"] = e.Value;
      break;
    case kShortcutData: {
      std::size_t len = 0;
      while (len < kShortcutBytes && e.Shortcut[len]) ++len;
      // The field goes out as text only when every byte after the first zero is also zero.
      // Otherwise all kShortcutBytes go out as hex, so no byte is lost. Example: "ab" followed by
      // zeros gives text "ab", while "ab", a zero and then a nonzero byte gives hex.
      bool zeroTail = true;
      for (std::size_t i = len; i < kShortcutBytes; ++i) zeroTail = zeroTail && !e.Shortcut[i];
      if (zeroTail)
        j["text"] = Latin1ToUtf8(std::string(e.Shortcut.begin(), e.Shortcut.begin() + len));
      else
        j["hex"] = Hex(e.Shortcut.data(), kShortcutBytes);
      break;
    }
    case kUnknownGroup: {
      // Each unrecognised frame keeps its own type code beside its payload in hex, so import can
      // rebuild it byte for byte.
      Json frames = Json::array();
      for (const RawFrame& f : e.Frames)
        frames.push_back(
            Json{{"code", f.TypeCode}, {"hex", Hex(f.Payload.data(), f.Payload.size())}});
      j["frames"] = frames;
      break;
    }
    // Any other code gets no key but "type".
    default:
      break;
  }
  return j;
}

// `fixed`: the container or the main menu root, whose records are written as they are held.
Json NodeToJson(const MenuDocument& doc, const MenuNode& node, bool fixed) {
  const TMMAItem& item = node.Item;
  Json j;
  j["text"] = Latin1ToUtf8(node.Text);
  j["name"] = Latin1ToUtf8(item.Name);
  // The type the file gets, so that what is exported imports and writes the same bytes.
  j["itemType"] = fixed ? item.ItemType : WrittenItemType(node, doc.Options.saveAllData);
  j["flags"] = item.Flags;
  j["attributes"] = item.Attributes;
  j["group"] = item.Group;
  j["allowSubitems"] = item.AllowSubitems;
  // The record's id and links as the document holds them, in one "record" object that import
  // checks key by key.
  j["record"] = Json{{"id", item.Id},
                     {"parent", item.ParentIndex},
                     {"next", item.NextIndex},
                     {"child", item.ChildIndex}};
  // The data slot is indexed by the record id. "hasData" is true, and "data" appears, only when
  // the flag is set and the slot holds a block.
  const auto& slot = doc.ItemData[item.Id];
  j["hasData"] = item.HasData && slot.has_value();
  if (item.HasData && slot) {
    Json data = Json::array();
    for (const ItemDataEntry& e : slot->Entries) data.push_back(EntryToJson(e));
    j["data"] = data;
  }
  // A node without children gets no "items" key at all, not an empty array.
  if (node.HasChildren()) {
    Json items = Json::array();
    for (const auto& child : node.Children) items.push_back(NodeToJson(doc, *child, false));
    j["items"] = items;
  }
  return j;
}

// --- import ---

// Builds the menu of a JSON form into `doc`, a document of its own, naming node texts from
// `kinds`.
class Importer {
 public:
  // Holds references: doc must outlive the importer, and kinds must stay in place until the node
  // texts are derived.
  Importer(MenuDocument& doc, const KindList& kinds) : doc_(doc), kinds_(kinds) {}

  void Import(const Json& j) {
    // Checks run from the top: an object, only allowed keys, then format and version when they are
    // given. Every refusal throws MenuJsonError with a dotted path to the value.
    if (!j.is_object()) Fail("", "the menu must be a JSON object");
    OnlyKeys(j, "", {"format", "version", "options", "customItemCount", "softkeys", "menuRoot"});
    if (j.contains("format") && j["format"] != kFormatName)
      Fail("format", std::string("must be \"") + kFormatName + "\"");
    if (j.contains("version") && j["version"] != kJsonVersion)
      Fail("version", "only version " + std::to_string(kJsonVersion) + " is understood");
    // Options are read before any node, because the name-width and item-type checks in ReadNode
    // read doc_.Options. A missing "options" is read as an empty object, which gives 36-byte
    // records.
    ReadOptions(j.contains("options") ? j["options"] : Json::object());
    // Without the key, the counter keeps the value the document came with (MenuFromJson copies the
    // open menu's).
    if (j.contains("customItemCount"))
      doc_.CustomItemCount = Int<std::uint8_t>(j["customItemCount"], "customItemCount");

    const Json& softkeys = Member(j, "softkeys", "");
    const Json& root = Member(j, "menuRoot", "");
    // The container is read first so that its Children are the softkeys. Their count and their
    // lack of subitems are checked only after all of them are read.
    MenuNode* container = ReadNode(softkeys, nullptr, "softkeys", Role::Container);
    if (container->Children.size() != 7) Fail("softkeys.items", "a menu has exactly 7 softkeys");
    // Ids are given in order to the seven softkeys: the first gets 3 and the last 9.
    std::uint8_t id = 3;
    for (const auto& key : container->Children) {
      if (key->HasChildren()) Fail("softkeys.items", "softkeys cannot have subitems");
      key->Item.Id = id++;  // softkeys always own slots 3..9
    }
    ReadNode(root, nullptr, "menuRoot", Role::Root);
    // Renumbering runs before any data is attached, so each pending block lands in the slot of the
    // id its node ends up with, not the id given in the JSON.
    RenumberItems(doc_);
    // Attach data where each node now lives, then derive the node texts.
    for (auto& [node, block] : pending_) {
      block.OwnerId = node->Item.Id;
      doc_.ItemData[node->Item.Id] = std::move(block);
      ++doc_.DataItemCount;
    }
    // position counts nodes in ForEach order. Position 0 is the softkey container and
    // kMenuRootPosition is "Menu Root"; every other node takes its text from the kind list by its
    // name and position.
    std::size_t position = 0;
    doc_.Tree.ForEach([&](MenuNode& node) {
      if (position == 0)
        node.Text = "Softkeys";
      else if (position == kMenuRootPosition)
        node.Text = "Menu Root";
      else
        node.Text = NodeTextFor(kinds_, node.Item.Name, position);
      ++position;
    });
  }

 private:
  [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
    // The path is cut to 120 characters. An empty path gives the bare message, as for the
    // top-level object.
    throw MenuJsonError(where.empty() ? what : ShortenForMessage(where, 120) + ": " + what);
  }

  // Every key of the object must be one of `allowed`: a misspelt key is never ignored.
  static void OnlyKeys(const Json& j, const std::string& where,
                       std::initializer_list<std::string_view> allowed) {
    // The first key outside `allowed` fails at once, naming the key (cut to 60 characters) and
    // listing every allowed key. Example: "options.iconcode: is not a key here (the keys are
    // recordLength, iconCode, c698pFix, saveAllData)".
    for (const auto& [key, value] : j.items()) {
      if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
      std::string list;
      for (std::string_view k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
      Fail(Join(where, ShortenForMessage(key, 60)),
           "is not a key here (the keys are " + list + ")");
    }
  }

  static void Object(const Json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "must be an object");
  }

  // Of two spellings of one field, at most one.
  static void NotBoth(const Json& j, const char* a, const char* b, const std::string& where) {
    if (j.contains(a) && j.contains(b))
      Fail(where, std::string("give \"") + a + "\" or \"" + b + "\", not both");
  }

  static std::string Join(const std::string& where, const std::string& key) {
    // An empty `where` gives the bare key, so top-level paths have no leading dot.
    return where.empty() ? key : where + "." + key;
  }

  static const Json& Member(const Json& j, const char* key, const std::string& where) {
    // A value that is not an object counts as missing the key.
    if (!j.is_object() || !j.contains(key))
      Fail(where.empty() ? key : where + "." + key, "missing");
    return j[key];
  }

  template <typename T>
  static T Int(const Json& v, const std::string& where) {
    // Only JSON integers pass, so 1.0 and "3" are refused. The value is read as int64 and
    // range-checked against T: for std::uint8_t, 300 or -1 fails with "must be between 0 and 255".
    if (!v.is_number_integer()) Fail(where, "must be a whole number");
    auto n = v.get<std::int64_t>();
    if (n < 0 || n > std::int64_t(std::numeric_limits<T>::max()))
      Fail(where, "must be between 0 and " + std::to_string(std::numeric_limits<T>::max()));
    return T(n);
  }

  template <typename T>
  static T IntOr(const Json& j, const char* key, T fallback, const std::string& where) {
    // An absent key takes the fallback unchecked. A present one is checked under its full path,
    // such as "menuRoot.items[0].flags".
    return j.contains(key) ? Int<T>(j[key], where + "." + key) : fallback;
  }

  static bool Bool(const Json& v, const std::string& where) {
    if (!v.is_boolean()) Fail(where, "must be true or false");
    return v.get<bool>();
  }

  static std::string String(const Json& v, const std::string& where) {
    if (!v.is_string()) Fail(where, "must be a string");
    return v.get<std::string>();
  }

  static std::string Latin1(const Json& v, const std::string& where) {
    std::string out;
    // Each decoded code point becomes one byte, and NUL or anything above 0xFF is refused. So "é"
    // (U+00E9) becomes the single byte 0xE9.
    for (char32_t c : DecodeUtf8(String(v, where))) {
      if (c == 0) Fail(where, "must not contain a NUL character");
      if (c > 0xFF) Fail(where, "holds a character that an 8-bit text cannot store");
      out.push_back(char(c));
    }
    return out;
  }

  static std::u16string Utf16(const Json& v, const std::string& where) {
    std::u16string out;
    for (char32_t c : DecodeUtf8(String(v, where))) {
      if (c == 0) Fail(where, "must not contain a NUL character");
      // A code point at or above 0x10000 becomes a surrogate pair. Example: U+1F600 leaves 0xF600,
      // and 0xF600 >> 10 = 0x3D and 0xF600 & 0x3FF = 0x200 give 0xD83D 0xDE00.
      if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
      } else {
        out.push_back(char16_t(c));
      }
    }
    return out;
  }

  static std::vector<std::uint8_t> Bytes(const Json& v, const std::string& where) {
    std::string s = String(v, where);
    // An odd length is refused before any digit is read. Both cases of a-f are accepted, so "3A"
    // and "3a" both give 0x3A.
    if (s.size() % 2) Fail(where, "hex needs two digits per byte");
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
      auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        Fail(where, "is not hexadecimal");
      };
      // The high digit comes first, matching Hex.
      out.push_back(std::uint8_t(digit(s[i]) * 16 + digit(s[i + 1])));
    }
    return out;
  }

  static std::u16string Utf16FromHex(const Json& v, const std::string& where) {
    std::vector<std::uint8_t> b = Bytes(v, where);
    if (b.size() % 2) Fail(where, "UTF-16 needs two bytes per unit");
    std::u16string out;
    for (std::size_t i = 0; i < b.size(); i += 2) {
      // Units are built high byte first, matching Utf16Hex. A zero unit is refused, as NUL is in
      // text.
      char16_t u = char16_t(b[i] << 8 | b[i + 1]);
      if (u == 0) Fail(where, "must not contain a NUL unit");
      out.push_back(u);
    }
    return out;
  }

  void ReadOptions(const Json& o) {
    Object(o, "options");
    OnlyKeys(o, "options", {"recordLength", "iconCode", "c698pFix", "saveAllData"});
    FormatOptions& opt = doc_.Options;
    // recordLength defaults to 36, and only 22 or 36 is accepted. The options and the document's
    // record length both take it.
    const int length = IntOr<int>(o, "recordLength", 36, "options");
    if (length != 22 && length != 36) Fail("options.recordLength", "must be 22 or 36");
    opt.SetFromFileRecordLength(length);
    doc_.RecordLength = length;
    if (o.contains("iconCode")) {
      std::string code = String(o["iconCode"], "options.iconCode");
      // Only "06" or "0C" is accepted, case included.
      if (code != "06" && code != "0C") Fail("options.iconCode", "must be \"06\" or \"0C\"");
      opt.iconMarker = code == "06" ? IconMarker::k06 : IconMarker::k0C;
    }
    if (o.contains("c698pFix")) {
      bool fix = Bool(o["c698pFix"], "options.c698pFix");
      // This is checked against the record length of the same form, which is why recordLength is
      // read first.
      if (fix && length == 36) Fail("options.c698pFix", "the C698p fix needs 22-byte records");
      opt.c698pFix = fix;
    }
    if (o.contains("saveAllData")) opt.saveAllData = Bool(o["saveAllData"], "options.saveAllData");
  }

  enum class Role { Container, Softkey, Root, Main };

  // Names are written to a field of 12 (22-byte) or 25 (36-byte) characters; a longer one
  // would be cut and no longer name its kind.
  void CheckName(const std::string& name, Role role, const std::string& where) const {
    // The container and the root must carry their fixed names. Every name must be non-empty and
    // fit the width of the record length; with 22-byte records, for example, a 13-character name
    // is refused.
    if (role == Role::Container && name != "Container") Fail(where, "must be \"Container\"");
    if (role == Role::Root && name != "MenuRoot") Fail(where, "must be \"MenuRoot\"");
    if (name.empty()) Fail(where, "must name a kind or a custom item");
    const std::size_t width = doc_.Options.recordLength == 22 ? 12 : 25;
    if (name.size() > width)
      Fail(where, "\"" + ShortenForMessage(name, 40) + "\" is longer than the " +
                      std::to_string(width) + " characters a " +
                      std::to_string(doc_.Options.recordLength) + "-byte record holds");
  }

  // The types the written file keeps as they are: 2 and 10 and up only with "saveAllData",
  // the folder type 1 only on a main item that has items.
  void CheckItemType(std::uint8_t type, Role role, bool hasItems, const std::string& where) const {
    // Types that IsKept accepts always pass; any other type passes only when saveAllData is on. A
    // main item of the folder type also needs a non-empty "items" array.
    if (!item_type::IsKept(type) && !doc_.Options.saveAllData)
      Fail(where, "type " + std::to_string(type) +
                      " is kept only with \"saveAllData\": true (the file would get 0)");
    if (role == Role::Main && type == item_type::kFolder && !hasItems)
      Fail(where, "type 1 (folder) needs \"items\" (the file would get 0)");
  }

  // What a file read back would not hold as given. The reader rebuilds the records of
  // "Softkeys" and "Menu Root" with their fixed values, takes an item's group from its side
  // of the menu, and reads the flags 0x18 of an item that is not custom as 0x08.
  static void CheckKept(const TMMAItem& item, Role role, const std::string& where) {
    // The two fixed nodes must equal DefaultsFor their role, field by field. record.child is
    // compared only for the container.
    if (role == Role::Container || role == Role::Root) {
      const TMMAItem fixed = DefaultsFor(role);
      auto same = [&](bool equal, const char* key, int value) {
        if (!equal) Fail(where + "." + key, "is fixed for this node: " + std::to_string(value));
      };
      same(item.ItemType == fixed.ItemType, "itemType", fixed.ItemType);
      same(item.Flags == fixed.Flags, "flags", fixed.Flags);
      same(item.Attributes == fixed.Attributes, "attributes", fixed.Attributes);
      same(item.Group == fixed.Group, "group", fixed.Group);
      same(item.ParentIndex == fixed.ParentIndex, "record.parent", fixed.ParentIndex);
      same(item.NextIndex == fixed.NextIndex, "record.next", fixed.NextIndex);
      if (role == Role::Container)
        same(item.ChildIndex == fixed.ChildIndex, "record.child", fixed.ChildIndex);
      return;
    }
    // Softkeys must carry the softkey group and main items the main group. The custom flag value
    // needs a name that IsCustomName accepts.
    const std::uint8_t group = role == Role::Softkey ? kGroupSoftkeys : kGroupMain;
    if (item.Group != group)
      Fail(where + ".group", "is " + std::to_string(group) + " on this side of the menu");
    if (item.Flags == item_flags::kCustom && !IsCustomName(item.Name))
      Fail(where + ".flags", "24 (0x18) marks a custom item; a file gives this item 8");
  }

  static void CheckEntryKeys(const Json& j, std::uint8_t code, const std::string& where) {
    // Each entry type has its own set of keys. Where a field can be spelt two ways
    // (path/pathUtf16, text/hex), the two may not both appear. Any code without a case here, the
    // Unknown group among them, allows only "frames".
    switch (code) {
      case kMenuTitles:
      case kSoftkeyTitles:
      case kShowText:
        return OnlyKeys(j, where, {"type", "titles"});
      case kUrlLink:
      case kMidletAttribute:
      case kMidletName:
      case kMidletVendor:
        return OnlyKeys(j, where, {"type", "text"});
      case kIconFile:
        OnlyKeys(j, where, {"type", "iconKind", "path", "pathUtf16"});
        return NotBoth(j, "path", "pathUtf16", where);
      case kIconDrmList:
      case kIconDrmStatic:
      case kIconDrmAnimated:
        return OnlyKeys(j, where, {"type", "byte", "number"});
      case kCallSendCode1:
      case kCallSendCode2:
      case kCallSendCode3:
      case kSendEvent:
        return OnlyKeys(j, where, {"type", "value"});
      case kShortcutData:
        OnlyKeys(j, where, {"type", "text", "hex"});
        return NotBoth(j, "text", "hex", where);
      default:
        return OnlyKeys(j, where, {"type", "frames"});
    }
  }

  // What a field left out of the JSON takes: the values the editor gives such a node.
  static TMMAItem DefaultsFor(Role role) {
    TMMAItem item;
    // Softkeys may not have subitems, while main items may. The two fixed nodes start from the
    // records the editor builds for them.
    switch (role) {
      case Role::Container:
        item = SoftkeyContainerItem();
        break;
      case Role::Softkey:
        item.Attributes = item_attributes::kNewItem;
        item.Group = kGroupSoftkeys;
        item.AllowSubitems = 0;
        break;
      case Role::Root:
        item = MenuRootItem(RootOrigin::ReadFromFile);
        break;
      case Role::Main:
        item.Attributes = item_attributes::kNewItem;
        item.Group = kGroupMain;
        item.AllowSubitems = 1;
        break;
    }
    return item;
  }

  MenuNode* ReadNode(const Json& j, MenuNode* parent, const std::string& where, Role role) {
    Object(j, where);
    OnlyKeys(j, where,
             {"text", "name", "itemType", "flags", "attributes", "group", "allowSubitems", "record",
              "hasData", "data", "items"});
    // Counted on the way down, so a deeply nested file is refused before it recurses far.
    if (++nodes_ > kMaxNodes)
      Fail(where,
           "the menu has more items than an mma_ucp file holds (255 records, 245 main items)");
    // Fields start at DefaultsFor(role) and only the keys present overwrite them, so a minimal
    // node needs only "name".
    TMMAItem item = DefaultsFor(role);
    // "text" must be a string if given, but it is discarded: texts are derived later from the kind
    // list.
    if (j.contains("text")) String(j["text"], where + ".text");  // informational
    item.Name = Latin1(Member(j, "name", where), where + ".name");
    CheckName(item.Name, role, where + ".name");
    item.ItemType = IntOr<std::uint8_t>(j, "itemType", item.ItemType, where);
    item.Flags = IntOr<std::uint8_t>(j, "flags", item.Flags, where);
    item.Attributes = IntOr<std::uint8_t>(j, "attributes", item.Attributes, where);
    item.Group = IntOr<std::uint8_t>(j, "group", item.Group, where);
    item.AllowSubitems = IntOr<std::uint8_t>(j, "allowSubitems", item.AllowSubitems, where);
    if (j.contains("record")) {
      const Json& r = j["record"];
      const std::string rw = where + ".record";
      Object(r, rw);
      OnlyKeys(r, rw, {"id", "parent", "next", "child"});
      // Each record field is optional and keeps the role's default when left out.
      item.Id = IntOr<std::uint8_t>(r, "id", item.Id, rw);
      item.ParentIndex = IntOr<std::uint8_t>(r, "parent", item.ParentIndex, rw);
      item.NextIndex = IntOr<std::uint8_t>(r, "next", item.NextIndex, rw);
      item.ChildIndex = IntOr<std::uint8_t>(r, "child", item.ChildIndex, rw);
    }
    // HasData follows whether "data" is present. "hasData", if given, must agree with that.
    const bool hasBlock = j.contains("data");
    item.HasData = hasBlock;
    if (j.contains("hasData") && Bool(j["hasData"], where + ".hasData") != hasBlock)
      Fail(where + ".hasData", hasBlock ? "is false, but the item has \"data\""
                                        : "is true, but the item has no \"data\"");
    // The records of "Softkeys" and "Menu Root" have no data of their own in a menu file.
    if (item.HasData && (role == Role::Container || role == Role::Root))
      Fail(where + ".data", "\"Softkeys\" and \"Menu Root\" cannot carry attached data");
    // Only a non-empty array counts as having items. A non-array "items" passes this check and is
    // refused further down.
    const bool hasItems = j.contains("items") && j["items"].is_array() && !j["items"].empty();
    CheckItemType(item.ItemType, role, hasItems, where + ".itemType");
    CheckKept(item, role, where);

    // The node is appended with an empty text under `parent` (nullptr for the top level). Its data
    // waits in pending_, keyed by the node pointer, until its final id is known.
    MenuNode* node = doc_.Tree.Append(parent, "", item);
    if (hasBlock) pending_.emplace_back(node, ReadBlock(j["data"], where + ".data"));
    if (j.contains("items")) {
      const Json& items = j["items"];
      if (!items.is_array()) Fail(where + ".items", "must be an array");
      // Children of the container are softkeys. Children of the root or of a main item are main
      // items.
      const Role childRole = role == Role::Container ? Role::Softkey : Role::Main;
      for (std::size_t i = 0; i < items.size(); ++i)
        ReadNode(items[i], node, where + ".items[" + std::to_string(i) + "]", childRole);
    }
    return node;
  }

  ItemDataBlock ReadBlock(const Json& data, const std::string& where) {
    if (!data.is_array()) Fail(where, "must be an array");
    // The entry count is checked before any entry is read.
    if (data.size() > kMaxEntries)
      Fail(where, "an item holds at most " + std::to_string(kMaxEntries) + " entries");
    ItemDataBlock block;
    // An item may hold at most one Unknown entry. The finished block then goes through
    // CheckItemDataBlock, whose message becomes the failure.
    bool unknownSeen = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
      const std::string w = where + "[" + std::to_string(i) + "]";
      ItemDataEntry e = ReadEntry(data[i], w);
      if (e.TypeCode == kUnknownGroup) {
        if (unknownSeen) Fail(w, "an item has at most one \"Unknown\" entry");
        unknownSeen = true;
      }
      block.Entries.push_back(std::move(e));
    }
    if (auto problem = CheckItemDataBlock(block)) Fail(where, *problem);
    return block;
  }

  static std::uint8_t CodeOfName(const std::string& name, const std::string& where) {
    // Looks the name up in the same table NameOfCode uses. A name not in the table is refused.
    for (const auto& f : kFrameNames)
      if (name == f.name) return f.code;
    Fail(where, "unknown entry type \"" + name + "\"");
  }

  std::vector<TitleCell> ReadTitles(const Json& j, const std::string& where) {
    const Json& titles = Member(j, "titles", where);
    if (!titles.is_array()) Fail(where + ".titles", "must be an array");
    if (titles.size() > kMaxTitles)
      Fail(where + ".titles", "a list holds at most " + std::to_string(kMaxTitles) + " titles");
    std::vector<TitleCell> out;
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const std::string w = where + ".titles[" + std::to_string(i) + "]";
      const Json& t = titles[i];
      Object(t, w);
      OnlyKeys(t, w, {"language", "text", "utf16"});
      NotBoth(t, "text", "utf16", w);
      TitleCell cell;
      // language defaults to 1. Exactly one of "utf16" or "text" is read, and "text" is required
      // when "utf16" is absent.
      cell.LanguageId = IntOr<std::uint8_t>(t, "language", 1, w);
      if (t.contains("utf16"))
        cell.Text = Utf16FromHex(t["utf16"], w + ".utf16");
      else
        cell.Text = Utf16(Member(t, "text", w), w + ".text");
      // The limit counts one unit more than the text, so a title may hold at most kMaxTitleUnits -
      // 1 units.
      if (cell.Text.size() + 1 > kMaxTitleUnits)
        Fail(w, "a title holds at most " + std::to_string(kMaxTitleUnits - 1) + " UTF-16 units");
      out.push_back(std::move(cell));
    }
    return out;
  }

  ItemDataEntry ReadEntry(const Json& j, const std::string& where) {
    Object(j, where);
    // The type is resolved first, so the key check and the parsing that follow are those of that
    // type.
    const std::uint8_t code = CodeOfName(String(Member(j, "type", where), where + ".type"), where);
    CheckEntryKeys(j, code, where);
    switch (code) {
      case kMenuTitles:
      case kSoftkeyTitles:
      case kShowText:
        return MakeTitlesEntry(code, ReadTitles(j, where));
      case kUrlLink:
      case kMidletAttribute:
      case kMidletName:
      case kMidletVendor: {
        std::string text = Latin1(Member(j, "text", where), where + ".text");
        // The text is limited to kMaxAnsiChars bytes, one byte per character.
        if (text.size() > kMaxAnsiChars)
          Fail(where + ".text", "holds at most " + std::to_string(kMaxAnsiChars) + " characters");
        return MakeTextEntry(code, std::move(text));
      }
      case kIconFile: {
        std::u16string path = j.contains("pathUtf16")
                                  ? Utf16FromHex(j["pathUtf16"], where + ".pathUtf16")
                                  : Utf16(Member(j, "path", where), where + ".path");
        // The size counts two bytes per unit plus two: a 10-unit path counts 22 bytes against
        // kMaxIconPathBytes.
        if (2 * path.size() + 2 > kMaxIconPathBytes) Fail(where + ".path", "is too long");
        return MakeIconFileEntry(IntOr<std::uint8_t>(j, "iconKind", 3, where), std::move(path));
      }
      case kIconDrmList:
      case kIconDrmStatic:
      case kIconDrmAnimated:
        // "byte" is optional, but "number" is required and must fit in 16 bits.
        return MakeDrmEntry(code, IntOr<std::uint8_t>(j, "byte", 0x12, where),
                            Int<std::uint16_t>(Member(j, "number", where), where + ".number"));
      case kCallSendCode1:
      case kCallSendCode2:
      case kCallSendCode3:
        return MakeByteEntry(code, Int<std::uint8_t>(Member(j, "value", where), where + ".value"));
      case kSendEvent:
        return MakeSendEventEntry(Int<std::uint16_t>(Member(j, "value", where), where + ".value"));
      case kShortcutData: {
        // Starts from an empty shortcut. Hex must fill all kShortcutBytes, while text may be
        // shorter and is copied into the front.
        ItemDataEntry e = MakeShortcutEntry("");
        if (j.contains("hex")) {
          std::vector<std::uint8_t> b = Bytes(j["hex"], where + ".hex");
          if (b.size() != kShortcutBytes) Fail(where + ".hex", "must be exactly 25 bytes");
          std::copy(b.begin(), b.end(), e.Shortcut.begin());
        } else {
          std::string text = Latin1(Member(j, "text", where), where + ".text");
          if (text.size() > kShortcutBytes) Fail(where + ".text", "holds at most 25 characters");
          std::copy(text.begin(), text.end(), e.Shortcut.begin());
        }
        return e;
      }
      default: {
        const Json& frames = Member(j, "frames", where);
        if (!frames.is_array()) Fail(where + ".frames", "must be an array");
        // An Unknown entry holds 1 to kMaxRawFrames frames. A frame's code may not be one of the
        // known entry types, so a known entry cannot pass as a raw frame.
        if (frames.empty() || frames.size() > kMaxRawFrames)
          Fail(where + ".frames", "holds 1 to " + std::to_string(kMaxRawFrames) + " frames");
        ItemDataEntry e;
        e.TypeCode = kUnknownGroup;
        for (std::size_t i = 0; i < frames.size(); ++i) {
          const std::string w = where + ".frames[" + std::to_string(i) + "]";
          RawFrame f;
          Object(frames[i], w);
          OnlyKeys(frames[i], w, {"code", "hex"});
          f.TypeCode = Int<std::uint8_t>(Member(frames[i], "code", w), w + ".code");
          if (IsKnownFrameCode(f.TypeCode))
            Fail(w + ".code",
                 "type " + std::to_string(f.TypeCode) + " is a known entry type; write it as such");
          f.Payload = Bytes(Member(frames[i], "hex", w), w + ".hex");
          if (f.Payload.size() > kMaxRawFrameBytes)
            Fail(w + ".hex",
                 "a frame holds at most " + std::to_string(kMaxRawFrameBytes) + " bytes");
          e.Frames.push_back(std::move(f));
        }
        // The entry's length is worked out once all its frames are in.
        UpdateLength(e);
        return e;
      }
    }
  }

  // Every node is a record, and record 0 is the file's fixed root record.
  static constexpr std::size_t kMaxNodes = kMaxRecords - 1;

 public:
  // One main item and its subtree, taken out of the scratch document as the editor holds
  // nodes it puts in: values, texts and blocks.
  Subtree ImportItem(const Json& j) {
    // Reads one main item, with no parent, into the scratch document. Nothing is renumbered here,
    // so its data stays in pending_.
    MenuNode* node = ReadNode(j, nullptr, "item", Role::Main);
    std::function<Subtree(const MenuNode&)> take = [&](const MenuNode& n) {
      Subtree t;
      t.Node.Item = n.Item;
      // Every node of the copy is named as if it stood at the first main position, whatever its
      // depth.
      t.Node.Text = NodeTextFor(kinds_, n.Item.Name, kFirstMainPosition);
      // pending_ is searched by node pointer for each node. A node with no entry there gets no
      // block.
      for (auto& [owner, block] : pending_)
        if (owner == &n) t.Node.Data = block;
      for (const auto& child : n.Children) t.Children.push_back(take(*child));
      return t;
    };
    return take(*node);
  }

 private:
  MenuDocument& doc_;
  const KindList& kinds_;
  // Counts every node read across one import, softkeys and menu items together, against kMaxNodes.
  // It is counted on the way down.
  std::size_t nodes_ = 0;
  // Blocks waiting for their node's final id, in the order the nodes were read.
  std::vector<std::pair<MenuNode*, ItemDataBlock>> pending_;
};

}  // namespace

Json SubtreeToJson(const MenuDocument& doc, const MenuNode& node) {
  // Exported as a non-fixed node, so its item type is the one the file would get.
  return NodeToJson(doc, node, false);
}

Subtree SubtreeFromJson(const Json& item, const MenuDocument& doc) {
  // The scratch document takes the target's options, so name widths and saveAllData checks match
  // the menu the copy goes into. Node texts come from that menu's kinds.
  MenuDocument scratch;
  scratch.Options = doc.Options;
  return Importer(scratch, doc.Kinds).ImportItem(item);
}

Json MenuToJson(const MenuDocument& doc) {
  Json j;
  j["format"] = kFormatName;
  j["version"] = kJsonVersion;
  // All four options are always written, so a re-import gets them as they were rather than from
  // defaults.
  j["options"] = Json{{"recordLength", doc.Options.recordLength},
                      {"iconCode", std::string(IconMarkerText(doc.Options.iconMarker))},
                      {"c698pFix", doc.Options.c698pFix},
                      {"saveAllData", doc.Options.saveAllData}};
  j["customItemCount"] = doc.CustomItemCount;
  // The key for a node the tree lacks is left out.
  if (MenuNode* container = doc.Tree.SoftkeyContainer())
    j["softkeys"] = NodeToJson(doc, *container, true);
  if (MenuNode* root = doc.Tree.MenuRoot()) j["menuRoot"] = NodeToJson(doc, *root, true);
  return j;
}

namespace {

// Follows the parser's events to know where it is, and refuses a key given twice in one
// object (the parser would silently keep the last).
class KeyTracker {
 public:
  // Called for each parse event. It always returns true, so no value is dropped; a refusal throws
  // instead.
  bool operator()(int, nlohmann::detail::parse_event_t event, Json& parsed) {
    using Event = nlohmann::detail::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        StartValue();
        // The depth check runs before the new frame is pushed. A container inside an array has
        // just been counted there by StartValue.
        if (frames_.size() >= kMaxMenuJsonDepth)
          throw MenuJsonError(ShortenForMessage(Path(), 120) + ": values nested more than " +
                              std::to_string(kMaxMenuJsonDepth) + " levels deep");
        frames_.push_back({event == Event::array_start, {}, 0, {}});
        break;
      case Event::object_end:
      case Event::array_end:
        frames_.pop_back();
        break;
      case Event::key: {
        Frame& f = frames_.back();
        // Duplicates are checked per object, against that object's own key set.
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second)
          throw MenuJsonError(ShortenForMessage(Path(), 120) + ": the key is given twice");
        // Each key is looked for among those before it as the object is built: an object
        // of a hundred thousand keys would take minutes. No object of a menu or a patch has
        // more than a few dozen.
        if (f.keys.size() > kMaxJsonObjectKeys)
          throw MenuJsonError(ShortenForMessage(Path(), 120) + ": more than " +
                              std::to_string(kMaxJsonObjectKeys) + " keys in one object");
        break;
      }
      case Event::value:
        StartValue();
        break;
    }
    return true;
  }

 private:
  // In an array frame, elements counts the values begun so far, so Path's elements - 1 is the
  // current index. In an object frame, key is the last key seen.
  struct Frame {
    bool isArray;
    std::string key;
    std::size_t elements;
    std::set<std::string> keys;
  };
  void StartValue() {
    if (!frames_.empty() && frames_.back().isArray) ++frames_.back().elements;
  }
  // Builds a path such as "softkeys.items[2].name" from the open frames.
  std::string Path() const {
    std::string path;
    for (const Frame& f : frames_) {
      if (f.isArray)
        path += "[" + std::to_string(f.elements - 1) + "]";
      else
        path += (path.empty() ? "" : ".") + f.key;
    }
    return path;
  }
  std::vector<Frame> frames_;
};

}  // namespace

Json ParseMenuJson(std::string_view text) {
  // The size check comes before any scan of the text.
  if (text.size() > kMaxMenuJsonBytes)
    throw MenuJsonError("the JSON is " + std::to_string(text.size()) +
                        " bytes long, more than any menu needs (at most 16 MiB are read)");
  // The parser takes a NUL byte for the end of the text and would leave what follows unread;
  // JSON has no place for one.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    const std::string_view before = text.substr(0, nul);
    const std::size_t line = std::size_t(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t lineStart =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    throw MenuJsonError("not JSON: a NUL byte at line " + std::to_string(line) + ", column " +
                        std::to_string(nul - lineStart + 1));
  }
  try {
    return Json::parse(text, KeyTracker());
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 7: ..." without the tag.
    // A number too large for a double is the parser's out_of_range.406, and is bad JSON too.
    std::string what = e.what();
    // Drops everything up to and including "] " when the message starts with the library's tag,
    // then capitalises the first letter.
    if (const std::size_t tag = what.find("] ");
        what.starts_with("[json.exception") && tag != std::string::npos)
      what.erase(0, tag + 2);
    if (!what.empty()) what[0] = char(std::toupper(static_cast<unsigned char>(what[0])));
    throw MenuJsonError("not JSON: " + ShortenForMessage(what, 300));
  }
}

void MenuFromJson(const Json& json, MenuDocument& doc) {
  // Built aside and taken over whole, so a refused form changes nothing: not the menu, not
  // the options, not the custom counter.
  MenuDocument imported;
  // imported copies the options, the counter and SaveFailed, so any value the form leaves out
  // keeps the open menu's.
  imported.Options = doc.Options;
  imported.CustomItemCount = doc.CustomItemCount;
  imported.SaveFailed = doc.SaveFailed;
  Importer(imported, doc.Kinds).Import(json);
  // Kinds are moved only after Import, because the Importer names texts through a reference to
  // doc.Kinds. If Import throws, doc is untouched.
  imported.Kinds = std::move(doc.Kinds);
  doc = std::move(imported);
}

}  // namespace trellune
