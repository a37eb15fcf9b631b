/*
 * Turns an item's data block into the fields of the item properties dialog and back. LoadItem
 * clears the panel, decodes each entry into a form field or sets it aside (extra_, unknown_,
 * loadedFunction_), and snapshots the form in loadedForm_. The Choose and Set methods then edit
 * the form and the three record bytes. Collect runs ApplyDataChange, which checks every field and
 * builds frames into collected_, then GetItemData, which sorts them into the fixed order and
 * derives type, flags and attributes from the frames. A refused field makes Collect return before
 * it touches its output.
 */
#include "itemdata/item_codec.h"

#include <algorithm>
#include <cstdlib>

#include "mma/record_values.h"

namespace trellune {
namespace {

// IconKind, the first byte of an icon file frame, for each slot.
constexpr std::array<std::uint8_t, 3> kIconKinds = {4, 3, 2};
// The DRM frame type of each slot.
constexpr std::array<std::uint8_t, 3> kDrmCodes = {kIconDrmAnimated, kIconDrmStatic, kIconDrmList};

// Kinds 4 and 3 map to the animated and static slots; every other kind, 2 or not, lands in the
// list slot, so an icon file frame always has a slot.
IconSlot SlotOfIconKind(std::uint8_t kind) {
  return kind == 4 ? kAnimatedIcon : kind == 3 ? kStaticIcon : kListIcon;
}

// Widens the ASCII digits one to one into UTF-16, as the DRM field shows its number: 300 becomes
// u"300".
std::u16string Digits(unsigned value) {
  const std::string s = std::to_string(value);
  return {s.begin(), s.end()};
}

// The place of an entry in the file's fixed order.
int Rank(const ItemDataEntry& e) {
  // An icon file frame ranks by its slot (3 animated, 4 static, 5 list), between show text and URL
  // link; any type not named ranks 19, after the unknown group. Equal ranks keep their order
  // because GetItemData sorts stably.
  switch (e.TypeCode) {
    case kMenuTitles:
      return 0;
    case kSoftkeyTitles:
      return 1;
    case kShowText:
      return 2;
    case kIconFile:
      return 3 + SlotOfIconKind(e.Byte);
    case kUrlLink:
      return 6;
    case kMidletAttribute:
      return 7;
    case kMidletName:
      return 8;
    case kMidletVendor:
      return 9;
    case kIconDrmAnimated:
      return 10;
    case kIconDrmStatic:
      return 11;
    case kIconDrmList:
      return 12;
    case kSendEvent:
      return 13;
    case kShortcutData:
      return 14;
    case kCallSendCode1:
      return 15;
    case kCallSendCode2:
      return 16;
    case kCallSendCode3:
      return 17;
    case kUnknownGroup:
      return 18;
    default:
      return 19;
  }
}

// When loaded, every frame of these types is kept verbatim in loadedFunction_, and in GetItemData
// none of them changes a folder's type; show text counts although its frame holds title rows.
bool IsFunctionCode(std::uint8_t code) {
  switch (code) {
    case kUrlLink:
    case kMidletAttribute:
    case kMidletName:
    case kMidletVendor:
    case kSendEvent:
    case kShortcutData:
    case kCallSendCode1:
    case kCallSendCode2:
    case kCallSendCode3:
    case kShowText:
      return true;
    default:
      return false;
  }
}

std::vector<TitleRow> RowsOf(const ItemDataEntry& e) {
  std::vector<TitleRow> rows;
  for (const TitleCell& c : e.Titles) rows.push_back({c.LanguageId, c.Text.str()});
  return rows;
}

// Builds a titles frame of the given code from the dialog rows, each row's language id carried
// over unchanged.
ItemDataEntry TitlesOf(std::uint8_t code, const std::vector<TitleRow>& rows) {
  std::vector<TitleCell> cells;
  for (const TitleRow& r : rows) cells.push_back({r.LanguageId, r.Text});
  return MakeTitlesEntry(code, std::move(cells));
}

// Every field message carries the dialog's caption and the error icon.
UserMessage FieldError(const std::string& text) {
  return {text, "Item properties", MessageIcon::Error};
}

// A decimal field: "'%s' is not a valid integer value" for what is no number, and a message
// naming the field for a number its frame cannot carry.
std::optional<UserMessage> ParseNumber(const std::string& text, long max, const char* field,
                                       long& value) {
  std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  // One leading sign is allowed and at most nine digits follow, so strtol cannot overflow a long
  // and the range check sees the true value; "+" alone or "12a" is not a valid integer.
  bool digits = i < text.size() && text.size() - i <= 9;
  for (std::size_t k = i; digits && k < text.size(); ++k) digits = text[k] >= '0' && text[k] <= '9';
  if (!digits) return FieldError("'" + text + "' is not a valid integer value");
  value = std::strtol(text.c_str(), nullptr, 10);
  // A sign passes the digit test, so "-5" is refused here; "70000" against 65535 gives "Action
  // code (dec) [?]: 70000 is not between 0 and 65535".
  if (value < 0 || value > max)
    return FieldError(std::string(field) + ": " + text + " is not between 0 and " +
                      std::to_string(max));
  return std::nullopt;
}

std::optional<UserMessage> CheckText(const std::string& text, std::size_t max, const char* field) {
  // Counts bytes, one per character of an 8-bit text.
  if (text.size() > max)
    return FieldError(std::string(field) + ": the text holds at most " + std::to_string(max) +
                      " characters");
  return std::nullopt;
}

std::optional<UserMessage> CheckRows(const std::vector<TitleRow>& rows, const char* list) {
  // Rows are measured in UTF-16 units, and only the first row that is too long is reported.
  for (const TitleRow& r : rows)
    if (r.Text.size() > kMaxRowUnits)
      return FieldError(std::string(list) + ": a text holds at most " +
                        std::to_string(kMaxRowUnits) + " characters");
  return std::nullopt;
}

}  // namespace

void ItemCodec::LoadItem(const std::optional<ItemDataBlock>& block, std::uint8_t itemType,
                         std::uint8_t flags, std::uint8_t attributes, bool restricted) {
  // ClearPanel reads itemType_ and flags_, so they are set before it; the attributes are assigned
  // after it because ClearPanel clears the three check-box bits.
  restricted_ = restricted;
  itemType_ = itemType;
  flags_ = flags;
  ClearPanel();
  // The check boxes show the item's own bits: loading is no click on them.
  attributes_ = attributes;
  if (block)
    for (const ItemDataEntry& e : block->Entries) Decode(e);
  // "Call" or "Send" follows the item's type as it was.
  if (form_.Function == ItemFunction::CallSend) form_.Send = itemType == item_type::kSend;
  // The snapshot that FunctionUnchanged compares the edited fields against.
  loadedForm_ = form_;
}

void ItemCodec::ClearPanel() {
  // Read before the type is turned into item or folder below, so an item of the send type keeps
  // Send on.
  const bool send = itemType_ == item_type::kSend;
  form_ = ItemForm{};
  form_.Send = send;
  unknown_.reset();
  loadedFunction_.clear();
  extra_.clear();
  collected_.clear();
  // Only the three check-box bits are cleared; the others stay until GetItemData assigns the byte.
  attributes_ &= std::uint8_t(~(kLockableBit | kProtectedBit | kNonChangeableBit));
  // Every type but folder becomes a plain item; GetItemData sets a function's type again from the
  // frames.
  itemType_ = itemType_ == item_type::kFolder ? item_type::kFolder : item_type::kItem;
  // A custom item's flags stay what they are; any other item's follow its titles.
  flags_ = flags_ == item_flags::kCustom ? item_flags::kCustom : 0;
  // With loadedFunction_ emptied, FunctionUnchanged is false after a reset, so the function is
  // built from the fields.
  loadedForm_ = form_;
}

void ItemCodec::Decode(const ItemDataEntry& e) {
  // Pushed before the switch, so every function frame is kept, even one whose field a later frame
  // of its type overwrites.
  if (IsFunctionCode(e.TypeCode)) loadedFunction_.push_back(e);
  switch (e.TypeCode) {
    case kMenuTitles:
    case kSoftkeyTitles: {
      auto& rows = e.TypeCode == kMenuTitles ? form_.MenuTitles : form_.SoftkeyTitles;
      // A second list, or one without rows, has no place in the dialog: it is kept as it is.
      if (!rows.empty() || e.Titles.empty())
        extra_.push_back(e);
      else
        rows = RowsOf(e);
      return;
    }
    case kShowText:
      // Only the first show-text list fills the rows; a later one lives on only in
      // loadedFunction_.
      if (form_.ShowText.empty()) form_.ShowText = RowsOf(e);
      form_.Function = ItemFunction::ShowText;
      return;
    case kIconFile:
    case kIconDrmList:
    case kIconDrmStatic:
    case kIconDrmAnimated: {
      // Dropped rather than put in extra_, so Collect writes no icon frame for such an item.
      if (restricted_) return;  // a softkey's icons are neither shown nor kept
      const bool file = e.TypeCode == kIconFile;
      const IconSlot slot = file                             ? SlotOfIconKind(e.Byte)
                            : e.TypeCode == kIconDrmAnimated ? kAnimatedIcon
                            : e.TypeCode == kIconDrmStatic   ? kStaticIcon
                                                             : kListIcon;
      IconField& icon = form_.Icons[slot];
      // A second frame for a filled slot goes to extra_ and is written back unchanged.
      if (!icon.Path.empty()) {
        extra_.push_back(e);
        return;
      }
      icon.Source = file ? IconSource::FS : IconSource::DRM;
      // A DRM frame's value becomes decimal text (42 gives u"42"); the first byte is kept so
      // ApplyDataChange writes it back instead of a default.
      icon.Path = file ? e.Path.str() : Digits(e.Value);
      icon.FromDrm = !file;
      icon.Byte = e.Byte;
      return;
    }
    case kUrlLink:
      form_.Url = e.Text;
      form_.Function = ItemFunction::UrlLink;
      return;
    case kMidletAttribute:
    case kMidletName:
    case kMidletVendor:
      (e.TypeCode == kMidletAttribute ? form_.Midlet1
       : e.TypeCode == kMidletName    ? form_.MidletName
                                      : form_.MidletVendor) = e.Text;
      form_.Function = ItemFunction::ApplicationStart;
      return;
    case kSendEvent:
      form_.ActionCode = std::to_string(e.Value);
      form_.Function = ItemFunction::SendEvent;
      return;
    case kShortcutData:
      // The bytes up to the first zero; a frame without a zero is taken whole.
      form_.Shortcut = std::string(
          e.Shortcut.begin(), std::find(e.Shortcut.begin(), e.Shortcut.end(), std::uint8_t(0)));
      form_.Function = ItemFunction::Shortcut;
      return;
    case kCallSendCode1:
    case kCallSendCode2:
    case kCallSendCode3:
      // The offset from kCallSendCode1 picks Codes[0..2]; the byte is kept as decimal text, so 18
      // gives "18".
      form_.Codes[e.TypeCode - kCallSendCode1] = std::to_string(e.Byte);
      form_.Function = ItemFunction::CallSend;
      return;
    case kUnknownGroup:
      // The first unknown group keeps its own place; any further one goes to extra_.
      if (unknown_)
        extra_.push_back(e);
      else
        unknown_ = e;
      return;
    default:
      extra_.push_back(e);
      return;
  }
}

void ItemCodec::ChooseFunction(ItemFunction function) {
  // Send is on again only while the type is the send type.
  form_.Send = itemType_ == item_type::kSend;
  form_.Url.clear();
  form_.Midlet1.clear();
  form_.MidletName.clear();
  form_.MidletVendor.clear();
  form_.ActionCode.clear();
  form_.Shortcut.clear();
  form_.Codes = {};
  form_.ShowText.clear();
  // Clearing this makes FunctionUnchanged false even when the same function is chosen again, so
  // its frames come from the emptied fields.
  loadedFunction_.clear();
  if (function == ItemFunction::None) unknown_.reset();
  form_.Function = function;
  itemType_ = itemType_ == item_type::kFolder ? item_type::kFolder : item_type::kItem;
}

void ItemCodec::ChooseSend(bool send) {
  form_.Send = send;
  itemType_ = send ? 5 : 4;
}

void ItemCodec::SetAttribute(std::uint8_t bit, bool on) {
  // The cast brings the result, promoted to int by ~ and |, back to a byte.
  attributes_ = on ? std::uint8_t(attributes_ | bit) : std::uint8_t(attributes_ & ~bit);
}

void ItemCodec::ChooseIconSource(IconSlot slot, IconSource source) {
  IconField& icon = form_.Icons[slot];
  icon.Source = source;
  icon.Path.clear();
  // Dropping the loaded byte makes a new path take the slot's default kind, or 0x12 for DRM.
  icon.Byte.reset();
  icon.FromDrm = false;
}

bool ItemCodec::FunctionUnchanged() const {
  const ItemForm& a = form_;
  const ItemForm& b = loadedForm_;
  // Only the function fields are compared, and at least one function frame must have been loaded;
  // titles and icons may change while the loaded function frames are still written verbatim.
  return !loadedFunction_.empty() && a.Function == b.Function && a.Url == b.Url &&
         a.Midlet1 == b.Midlet1 && a.MidletName == b.MidletName &&
         a.MidletVendor == b.MidletVendor && a.ActionCode == b.ActionCode &&
         a.Shortcut == b.Shortcut && a.Send == b.Send && a.Codes == b.Codes &&
         a.ShowText == b.ShowText;
}

std::optional<UserMessage> ItemCodec::ApplyDataChange() {
  // Emptied first, so a refused field leaves nothing collected.
  collected_.clear();
  std::vector<ItemDataEntry> out;
  if (auto e = CheckRows(form_.MenuTitles, "Menu title")) return e;
  if (auto e = CheckRows(form_.SoftkeyTitles, "Softkey title")) return e;
  if (!form_.MenuTitles.empty()) out.push_back(TitlesOf(kMenuTitles, form_.MenuTitles));
  if (!form_.SoftkeyTitles.empty()) out.push_back(TitlesOf(kSoftkeyTitles, form_.SoftkeyTitles));

  for (int slot = 0; slot < 3; ++slot) {
    const IconField& icon = form_.Icons[std::size_t(slot)];
    if (icon.Path.empty()) continue;
    if (icon.Source == IconSource::FS) {
      // The path as UTF-16 with its terminator: a 10-unit path needs 22 bytes.
      if (2 * icon.Path.size() + 2 > kMaxIconPathBytes)
        return FieldError(std::string(kIconLabels[std::size_t(slot)]) + ": the path is too long");
      out.push_back(
          MakeIconFileEntry(icon.Byte.value_or(kIconKinds[std::size_t(slot)]), icon.Path));
      continue;
    }
    // A DRM number is decimal digits up to 65535; anything else is said, not mis-summed.
    long number = 0;
    // "65535" passes; "70000" has five digits but is too large; "123456" is too long; after a
    // non-digit the number stops growing.
    bool digits = icon.Path.size() <= 5;
    for (char16_t c : icon.Path) {
      digits = digits && c >= u'0' && c <= u'9';
      if (digits) number = number * 10 + (c - u'0');
    }
    if (!digits || number > 0xFFFF) {
      std::string shown;
      // Units outside ASCII show as '?' in the message.
      for (char16_t c : icon.Path) shown.push_back(c < 0x80 ? char(c) : '?');
      return FieldError(std::string(kIconLabels[std::size_t(slot)]) + ": '" + shown +
                        "' is not a DRM number (0 to 65535)");
    }
    out.push_back(MakeDrmEntry(kDrmCodes[std::size_t(slot)], icon.Byte.value_or(0x12),
                               std::uint16_t(number)));
  }

  if (FunctionUnchanged()) {
    // Inserted verbatim, a second function's frames and duplicates included.
    out.insert(out.end(), loadedFunction_.begin(), loadedFunction_.end());
  } else {
    switch (form_.Function) {
      case ItemFunction::None:
        break;
      case ItemFunction::UrlLink:
        if (auto e = CheckText(form_.Url, kMaxAnsiChars, "URL link")) return e;
        // An empty text writes no frame, though the function stays chosen.
        if (!form_.Url.empty()) out.push_back(MakeTextEntry(kUrlLink, form_.Url));
        break;
      case ItemFunction::ApplicationStart: {
        const std::pair<std::uint8_t, const std::string*> fields[] = {
            {kMidletAttribute, &form_.Midlet1},
            {kMidletName, &form_.MidletName},
            {kMidletVendor, &form_.MidletVendor}};
        for (const auto& [code, text] : fields) {
          // Each field is checked before its frame is added; the first too-long one stops the
          // collection.
          if (auto e = CheckText(*text, kMaxAnsiChars, "Application start")) return e;
          if (!text->empty()) out.push_back(MakeTextEntry(code, *text));
        }
        break;
      }
      case ItemFunction::SendEvent:
        if (!form_.ActionCode.empty()) {
          long value = 0;
          if (auto e = ParseNumber(form_.ActionCode, 0xFFFF, "Action code (dec) [?]", value))
            return e;
          out.push_back(MakeSendEventEntry(std::uint16_t(value)));
        }
        break;
      case ItemFunction::Shortcut:
        if (auto e = CheckText(form_.Shortcut, kShortcutBytes, "Shortcut data [?]")) return e;
        if (!form_.Shortcut.empty()) out.push_back(MakeShortcutEntry(form_.Shortcut));
        break;
      case ItemFunction::CallSend:
        for (int i = 0; i < 3; ++i) {
          const std::string& code = form_.Codes[std::size_t(i)];
          if (code.empty()) continue;
          long value = 0;
          // Codes go up to 255; code i is written with type kCallSendCode1 + i.
          if (auto e = ParseNumber(code, 0xFF, kCodeLabels[std::size_t(i)], value)) return e;
          out.push_back(MakeByteEntry(std::uint8_t(kCallSendCode1 + i), std::uint8_t(value)));
        }
        break;
      case ItemFunction::ShowText:
        if (auto e = CheckRows(form_.ShowText, "Show text")) return e;
        if (!form_.ShowText.empty()) out.push_back(TitlesOf(kShowText, form_.ShowText));
        break;
    }
  }
  // Kept frames go last; GetItemData sorts them into place.
  if (unknown_) out.push_back(*unknown_);
  out.insert(out.end(), extra_.begin(), extra_.end());
  collected_ = std::move(out);
  return std::nullopt;
}

ItemDataBlock ItemCodec::GetItemData() {
  // Stable, so equal ranks keep their order: a form's menu titles stay ahead of a second list kept
  // in extra_.
  std::stable_sort(
      collected_.begin(), collected_.end(),
      [](const ItemDataEntry& a, const ItemDataEntry& b) { return Rank(a) < Rank(b); });
  for (ItemDataEntry& e : collected_) {
    // Runs on every entry, a folder's function frames included, before the folder check.
    UpdateLength(e);
    // An item with a submenu stays a folder: what function frames it holds are kept, but
    // they are no function of it.
    if (itemType_ == item_type::kFolder && IsFunctionCode(e.TypeCode)) continue;
    switch (e.TypeCode) {
      case kMenuTitles:
      case kSoftkeyTitles:
        // Custom flags stay custom; otherwise any title list gives kOwnTitles.
        if (flags_ != item_flags::kCustom) flags_ = item_flags::kOwnTitles;
        break;
      case kUrlLink:
        // The whole attribute byte is assigned, replacing the check-box bits. The sort makes the
        // highest-ranked function frame decide the type: with a URL link (6) and a send event (13)
        // the type ends as kSendEvent.
        itemType_ = item_type::kUrlLink, attributes_ = item_attributes::kWithFunction;
        break;
      case kMidletAttribute:
      case kMidletName:
      case kMidletVendor:
        itemType_ = item_type::kMidletStart, attributes_ = item_attributes::kWithFunction;
        break;
      case kSendEvent:
        itemType_ = item_type::kSendEvent, attributes_ = item_attributes::kWithFunction;
        break;
      case kShortcutData:
        itemType_ = item_type::kShortcut, attributes_ = item_attributes::kWithFunction;
        break;
      case kCallSendCode1:
      case kCallSendCode2:
      case kCallSendCode3:
        // Call or Send follows the dialog's choice, not the frame.
        itemType_ = form_.Send ? item_type::kSend : item_type::kCall,
        attributes_ = item_attributes::kWithFunction;
        break;
      case kShowText:
        itemType_ = item_type::kShowText, attributes_ = item_attributes::kWithFunction;
        break;
      default:
        break;
    }
  }
  ItemDataBlock block;
  block.Entries = collected_;
  return block;
}

std::optional<UserMessage> ItemCodec::Collect(ItemProperties& out) {
  if (auto error = ApplyDataChange()) return error;
  // Reset so that an item without frames stores no block; the three bytes are written either way.
  out.data.reset();
  // Without frames GetItemData does not run, and type, flags and attributes stay as the dialog
  // left them.
  if (HasItemData()) out.data = GetItemData();
  out.ItemType = itemType_;
  out.Flags = flags_;
  out.Attributes = attributes_;
  return std::nullopt;
}

}  // namespace trellune
