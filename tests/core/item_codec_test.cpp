/*
 * Tests ItemCodec, which loads an item's data block, type, flags and attributes into an editable
 * form and collects them back as ItemProperties. It also tests the language table that titles use.
 * WrittenData puts the collected properties on the one item of a new menu, serializes the menu and
 * returns the item-data bytes as hex, so form fields can be compared with exact frames. Collected
 * runs Collect and fails the test on any error. The tests cover each field's frame, the survival
 * and fixed order of entries through a load and Collect (a softkey's icons excepted), refused
 * values with their messages, and how dialog choices set type, flags and attributes.
 */
#include "itemdata/item_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/menu_bytes.h"
#include "itemdata/language_table.h"
#include "mma/menu_editor.h"
#include "mma/menu_reader.h"

namespace trellune {
namespace {

using test::ToHex;

// The frames one item's data writes to, in a 36-byte menu of its own.
std::string WrittenData(const ItemProperties& props, int recordLength = 36) {
  MenuEditor e;
  e.NewMenu();
  // The record length is set before the item is added, so the offset computed below uses the same
  // length the writer used.
  e.SelectRecordLength(recordLength);
  // A Games kind item appended under Menu Root is the only item whose data is written, so
  // everything after the record area belongs to it.
  const MenuNode* item = e.Add(e.Tree().MenuRoot(), AddPlacement::SubitemLast,
                               e.Document().Kinds.FindKindIndex("Games"))
                             .node;
  EXPECT_TRUE(e.ApplyItemProperties(item, props));
  const WriteOutcome out = e.Serialize();
  EXPECT_TRUE(out.ok());
  // The record area ends after 10 header bytes plus byte 2 times the record length: with byte 2 at
  // 20 and 36-byte records, the item data would start at offset 730.
  const std::size_t area = 10 + std::size_t(out.bytes[2]) * std::size_t(recordLength);
  return ToHex(test::Bytes(out.bytes.begin() + std::ptrdiff_t(area), out.bytes.end()));
}

ItemProperties Collected(ItemCodec& codec) {
  ItemProperties props;
  // Collect returns an empty optional on success and the error otherwise; the properties are
  // returned either way, with any failure recorded.
  EXPECT_FALSE(codec.Collect(props).has_value());
  return props;
}

TEST(LanguageTable, IdTextsAndLookups) {
  // Position 9 holds id 0A and LanguageIdText(10) gives 0A, so for these entries a position is the
  // id minus one.
  EXPECT_EQ(LanguageTable()[9].idText, "0A");
  EXPECT_EQ(LanguageTable()[6].name, "German");
  EXPECT_EQ(LanguageTable()[46].name, "Bahasa Malay");
  EXPECT_EQ(LanguageIdText(10), "0A");
  EXPECT_EQ(LanguageIdText(0x30), "30");  // outside the table: shown as its digits
  EXPECT_EQ(LanguagePosition("0A"), 9u);
  // An id text that is not in the table gives 47, one past Bahasa Malay at 46.
  EXPECT_EQ(LanguagePosition("30"), 47u);
  EXPECT_EQ(LanguagePosition("0a"), 47u);  // compared exactly
}

// The byte examples: each field, collected and written.
TEST(ItemCodec, FieldsBecomeTheirFrames) {
  // Each case edits a fresh codec's form through fill, then checks the hex of the written frames
  // and the item type that Collect derives.
  struct Case {
    const char* what;
    std::function<void(ItemCodec&)> fill;
    const char* bytes;
    std::uint8_t itemType;
  } cases[] = {
      {"title",
       [](ItemCodec& c) {
         c.Form().MenuTitles = {{1, u"Hi"}};
       },
       "00 00 0B 01 01 CD 00 06 00 48 00 69 00 00", 0},
      {"URL",
       [](ItemCodec& c) {
         c.ChooseFunction(ItemFunction::UrlLink);
         c.Form().Url = "abc";
       },
       "05 00 04 61 62 63 00", 3},
      {"DRM static icon",
       [](ItemCodec& c) {
         c.ChooseIconSource(kStaticIcon, IconSource::DRM);
         c.Form().Icons[kStaticIcon].Path = u"300";
       },
       "10 00 04 12 00 01 2C", 0},
      {"shortcut of 25 characters",
       [](ItemCodec& c) {
         c.ChooseFunction(ItemFunction::Shortcut);
         // The frame length 0x19 is exactly the 25 characters with no closing zero, whereas the
         // URL frame's length 4 counts "abc" and its zero.
         c.Form().Shortcut = std::string(25, 'S');
       },
       "17 00 19 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53 53", 9},
      {"call code 0x13 alone",
       [](ItemCodec& c) {
         // Codes[1] becomes the 0x13 frame; the refused-value test shows that Codes[0] is code
         // 0x12, so the index picks the code.
         c.ChooseFunction(ItemFunction::CallSend);
         c.Form().Codes[1] = "7";
       },
       "13 00 01 07", 4},
      {"send event",
       [](ItemCodec& c) {
         c.ChooseFunction(ItemFunction::SendEvent);
         // 513 is 0x0201, so the value bytes are 02 then 01, high byte first.
         c.Form().ActionCode = "513";
       },
       "16 00 02 02 01", 8},
  };
  for (const Case& c : cases) {
    ItemCodec codec;
    // LoadItem takes the data block, type, flags, attributes and whether the item is a softkey
    // (restricted); here it starts from an empty item with attributes 0x41.
    codec.LoadItem(std::nullopt, 0, 0, 0x41, false);
    c.fill(codec);
    const ItemProperties props = Collected(codec);
    EXPECT_EQ(WrittenData(props), c.bytes) << c.what;
    EXPECT_EQ(props.ItemType, c.itemType) << c.what;
    // A case that writes a function frame gets attributes 0x60 whatever was loaded; a title or an
    // icon alone keeps the loaded 0x41.
    EXPECT_EQ(props.Attributes, c.itemType ? 0x60 : 0x41) << c.what;
  }
}

// Every frame type decodes and encodes back to the same entry; the order is the fixed one.
TEST(ItemCodec, EveryFrameTypeSurvivesOpenAndOk) {
  ItemDataEntry unknown;
  // Frames of codes 7 and 30 have no field in the form; the unknown group carries them raw.
  unknown.TypeCode = kUnknownGroup;
  unknown.Frames = {RawFrame{7, {1, 2}}, RawFrame{30, {3}}};
  // Every unknown entry built in these tests gets UpdateLength after its frames are set.
  UpdateLength(unknown);
  ItemDataEntry shortcut = MakeShortcutEntry("AB");
  // The equality check at the end then shows that the shortcut's whole buffer is kept, not only
  // the text before its zero.
  shortcut.Shortcut[3] = 'x';  // bytes after the NUL
  const std::vector<ItemDataEntry> entries = {
      MakeTitlesEntry(kMenuTitles, {{1, u"Menu"}, {0x30, u"odd language"}}),
      MakeTitlesEntry(kSoftkeyTitles, {{7, u"Taste"}}),
      MakeIconFileEntry(4, u"/a/anim.gif"),
      MakeIconFileEntry(3, u"/a/static.gif"),
      MakeIconFileEntry(9, u"/a/list.gif"),  // any other IconKind is the list icon, kept
      MakeTextEntry(kUrlLink, "http://x"),
      MakeTextEntry(kMidletAttribute, "m1"),
      MakeTextEntry(kMidletName, "name"),
      MakeTextEntry(kMidletVendor, "vendor"),
      MakeDrmEntry(kIconDrmAnimated, 0x12, 1),
      MakeDrmEntry(kIconDrmStatic, 0x13, 65535),
      MakeSendEventEntry(9),
      shortcut,
      MakeByteEntry(kCallSendCode1, 1),
      MakeByteEntry(kCallSendCode2, 2),
      MakeByteEntry(kCallSendCode3, 255),
      MakeTitlesEntry(kShowText, {{1, u"text"}}),
      unknown,
  };
  ItemDataBlock block;
  block.Entries = entries;
  ItemCodec codec;
  // Type 5 with flags 0x18 and attributes 0x45, not restricted: the block's Call/Send codes load
  // with Send chosen.
  codec.LoadItem(block, 5, 0x18, 0x45, false);
  EXPECT_TRUE(codec.Form().Send);
  const ItemProperties props = Collected(codec);
  ASSERT_TRUE(props.data);
  // Sorting both sides by type, byte, text and path makes this comparison ignore order; the order
  // is checked on its own below.
  auto sorted = [](std::vector<ItemDataEntry> v) {
    std::sort(v.begin(), v.end(), [](const ItemDataEntry& a, const ItemDataEntry& b) {
      return std::tie(a.TypeCode, a.Byte, a.Text, a.Path) <
             std::tie(b.TypeCode, b.Byte, b.Text, b.Path);
    });
    return v;
  };
  EXPECT_EQ(sorted(props.data->Entries), sorted(entries));
  std::vector<int> order;
  for (const ItemDataEntry& e : props.data->Entries) order.push_back(e.TypeCode);
  // Titles, softkey titles and show text come first, then the three icon files, the URL, the
  // MIDlet texts, the DRM icons, send event, shortcut, the three codes, and the unknown group
  // last, whatever the input order.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 21, 12, 12, 12, 5, 9, 10, 11, 17, 16, 22, 23, 18, 19, 20,
                                     254}));
  EXPECT_EQ(props.Flags, 0x18);  // a custom item stays one
  EXPECT_EQ(props.ItemType, 5);  // the last function frame: Send
  // Function data replaces the loaded 0x45 with 0x60.
  EXPECT_EQ(props.Attributes, 0x60);

  // A softkey's icons are neither shown nor kept.
  codec.LoadItem(block, 0, 0, 0x41, true);
  // Loaded as restricted, the same block keeps its titles and other entries, so data is present
  // and can be walked.
  const ItemProperties softkey = Collected(codec);
  for (const ItemDataEntry& e : softkey.data->Entries)
    EXPECT_TRUE(e.TypeCode != kIconFile && (e.TypeCode < 15 || e.TypeCode > 17)) << int(e.TypeCode);
}

// Opening and closing with OK keeps every entry of every item of the demo menus and of
// random menus written by the project's writer.
TEST(ItemCodec, OpenAndOkKeepsEveryEntry) {
  std::vector<std::vector<std::uint8_t>> files;
  for (const char* name : {"/demo/menus/mma_ucp_36", "/demo/menus/mma_ucp_22"}) {
    // Both demo menus come from the source tree; each is read into a 70000-byte buffer, which is
    // then shrunk to the count fread returned.
    std::FILE* f = std::fopen((std::string(TRELLUNE_SOURCE_DIR) + name).c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<std::uint8_t> bytes(70000);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    files.push_back(bytes);
  }
  // A fixed seed makes the twenty random menus the same on each run.
  std::mt19937 rng(5);
  // pick(n) draws evenly from 0 to n - 1.
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  // Code 44 has no branch of its own, so it falls to the unknown-group branch.
  const std::uint8_t codes[] = {0, 1, 5, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23, 44};
  for (int menu = 0; menu < 20; ++menu) {
    MenuEditor e;
    e.NewMenu();
    for (int i = 0; i < 15; ++i) {
      // Any of 146 kind indices is tried; an add that yields no node is skipped.
      const MenuNode* node = e.Add(e.Tree().MenuRoot(), AddPlacement::SubitemLast, pick(146)).node;
      if (!node) continue;
      ItemProperties props;
      props.data.emplace();
      for (std::uint8_t code : codes) {
        // pick(3) is nonzero two times in three, so each code is included with a chance of one
        // third.
        if (pick(3)) continue;
        ItemDataEntry entry;
        if (code == 0 || code == 1 || code == 21)
          entry = MakeTitlesEntry(
              code, {{std::uint8_t(pick(60)), u"t" + std::u16string(std::size_t(pick(5)), u'x')}});
        else if (code >= 5 && code <= 11)
          entry = MakeTextEntry(code, std::string(std::size_t(pick(30)), 'a'));
        else if (code == 12)
          entry = MakeIconFileEntry(std::uint8_t(pick(6)), u"/a/i.gif");
        else if (code >= 15 && code <= 17)
          entry = MakeDrmEntry(code, std::uint8_t(pick(256)), std::uint16_t(pick(65536)));
        else if (code >= 18 && code <= 20)
          entry = MakeByteEntry(code, std::uint8_t(pick(256)));
        else if (code == 22)
          entry = MakeSendEventEntry(std::uint16_t(pick(65536)));
        else if (code == 23)
          entry = MakeShortcutEntry("Camera");
        else {
          entry.TypeCode = kUnknownGroup;
          entry.Frames = {RawFrame{code, {1, 2, 3}}};
          UpdateLength(entry);
        }
        // Only the first icon-file entry of an item is kept.
        if (code == 12 && std::any_of(props.data->Entries.begin(), props.data->Entries.end(),
                                      [](const ItemDataEntry& x) { return x.TypeCode == 12; }))
          continue;
        props.data->Entries.push_back(entry);
      }
      props.ItemType = 0;
      e.ApplyItemProperties(node, props);
    }
    // Save-all-data is set here on the writing side and again below as the reading option.
    e.SetSaveAllData(true);
    files.push_back(e.Serialize().bytes);
  }

  int items = 0;
  for (const auto& file : files) {
    MenuDocument doc;
    doc.Options.saveAllData = true;
    ReadMenuBytes(file, doc);
    // position numbers the nodes in the order ForEach visits them.
    std::size_t position = 0;
    doc.Tree.ForEach([&](MenuNode& node) {
      const std::size_t p = position++;
      const auto& block = doc.ItemData[node.Item.Id];
      // The softkeys' container at 0, Menu Root, and items without a data block have nothing to
      // check.
      if (p == 0 || p == kMenuRootPosition || !block) return;
      ItemCodec codec;
      // Positions 1 to 7 are the softkeys, loaded as restricted, so their icon entries are
      // expected to be dropped.
      const bool restricted = p < 8;
      codec.LoadItem(block, node.Item.ItemType, node.Item.Flags, node.Item.Attributes, restricted);
      ItemProperties props;
      ASSERT_FALSE(codec.Collect(props).has_value());
      std::vector<ItemDataEntry> expected;
      for (const ItemDataEntry& x : block->Entries) {
        const bool icon = x.TypeCode == kIconFile || (x.TypeCode >= 15 && x.TypeCode <= 17);
        if (!(restricted && icon)) expected.push_back(x);
      }
      std::vector<ItemDataEntry> got =
          props.data ? props.data->Entries : std::vector<ItemDataEntry>{};
      // The key only fixes an order for sorting; the vectors are then compared entry by entry.
      auto key = [](const ItemDataEntry& x) {
        return std::tie(x.TypeCode, x.Byte, x.Value, x.Text);
      };
      auto less = [&](const ItemDataEntry& a, const ItemDataEntry& b) { return key(a) < key(b); };
      std::sort(expected.begin(), expected.end(), less);
      std::sort(got.begin(), got.end(), less);
      EXPECT_EQ(got, expected) << "item " << node.Text;
      ++items;
    });
  }
  // More than 100 checked items shows that the loop did not pass with nothing to check.
  EXPECT_GT(items, 100);
}

TEST(ItemCodec, FieldsThatCannotBeWrittenAreRefused) {
  // Each case sets one value that cannot be written; Collect must return exactly the given
  // message.
  struct Case {
    std::function<void(ItemCodec&)> fill;
    const char* message;
  } cases[] = {
      {[](ItemCodec& c) {
         c.ChooseFunction(ItemFunction::SendEvent);
         c.Form().ActionCode = "12a";
       },
       "'12a' is not a valid integer value"},
      {[](ItemCodec& c) {
         c.ChooseFunction(ItemFunction::SendEvent);
         c.Form().ActionCode = "70000";
       },
       "Action code (dec) [?]: 70000 is not between 0 and 65535"},
      {[](ItemCodec& c) {
         c.ChooseFunction(ItemFunction::CallSend);
         // Code 0x12 is a single byte, so 300 is out of range.
         c.Form().Codes[0] = "300";
       },
       "Code 0x12 [?]: 300 is not between 0 and 255"},
      {[](ItemCodec& c) {
         c.ChooseIconSource(kStaticIcon, IconSource::DRM);
         c.Form().Icons[kStaticIcon].Path = u"12a";
       },
       "Static icon: '12a' is not a DRM number (0 to 65535)"},
      {[](ItemCodec& c) {
         // 400 characters is one more than the 399 a title text may hold.
         c.Form().MenuTitles = {{1, std::u16string(400, u'x')}};
       },
       "Menu title: a text holds at most 399 characters"},
  };
  for (const Case& c : cases) {
    ItemCodec codec;
    codec.LoadItem(std::nullopt, 0, 0, 0, false);
    c.fill(codec);
    ItemProperties props;
    const auto error = codec.Collect(props);
    ASSERT_TRUE(error) << c.message;
    EXPECT_EQ(error->text, c.message);
  }
}

TEST(ItemCodec, TheDialogsRulesOnTheBytes) {
  ItemCodec codec;
  // Without function data the attributes stay; titles give the flags 8 (custom: 0x18).
  codec.LoadItem(std::nullopt, 0, 0x01, 0x45, false);
  // The loaded 0x45 carries both the lockable and the non-changeable bits.
  EXPECT_TRUE(codec.Attribute(kLockableBit) && codec.Attribute(kNonChangeableBit));
  codec.Form().MenuTitles = {{1, u"a"}};
  ItemProperties props = Collected(codec);
  EXPECT_EQ(props.Attributes, 0x45);
  EXPECT_EQ(props.Flags, 0x08);
  codec.LoadItem(std::nullopt, 0, 0x05, 0x45, false);
  EXPECT_EQ(Collected(codec).Flags, 0);  // no titles: no flags
  codec.SetAttribute(kProtectedBit, true);
  // The protected bit is 0x20: 0x45 becomes 0x65, since without function data the attributes are
  // otherwise kept.
  EXPECT_EQ(Collected(codec).Attributes, 0x65);

  // An item with a submenu keeps type 1.
  codec.LoadItem(std::nullopt, 1, 0, 0, false);
  EXPECT_TRUE(codec.HasSubmenu());
  EXPECT_EQ(Collected(codec).ItemType, 1);

  // Changing "URL link" to "Shortcut" and back empties the URL.
  ItemDataBlock url;
  url.Entries = {MakeTextEntry(kUrlLink, "http://x")};
  codec.LoadItem(url, 3, 0, 0x60, false);
  EXPECT_EQ(codec.Form().Function, ItemFunction::UrlLink);
  // Leaving URL link for Shortcut and coming back empties the URL; with neither a URL nor shortcut
  // text there is no data, and the type falls back to 0.
  codec.ChooseFunction(ItemFunction::Shortcut);
  codec.ChooseFunction(ItemFunction::UrlLink);
  EXPECT_TRUE(codec.Form().Url.empty());
  props = Collected(codec);
  EXPECT_FALSE(props.data);
  EXPECT_EQ(props.ItemType, 0);

  // The unknown frames stay through OK and a function choice; "[None]" and a reset drop them.
  ItemDataEntry unknown;
  unknown.TypeCode = kUnknownGroup;
  unknown.Frames = {RawFrame{40, {1}}};
  UpdateLength(unknown);
  ItemDataBlock withUnknown;
  withUnknown.Entries = {MakeTextEntry(kUrlLink, "u"), unknown};
  codec.LoadItem(withUnknown, 3, 0, 0x60, false);
  codec.ChooseFunction(ItemFunction::Shortcut);
  // The shortcut has no text, so the unknown entry is all that is left.
  EXPECT_EQ(Collected(codec).data->Entries, std::vector<ItemDataEntry>{unknown});
  codec.ChooseFunction(ItemFunction::None);
  EXPECT_FALSE(Collected(codec).data);
  codec.LoadItem(withUnknown, 3, 0, 0x60, false);
  codec.ClearPanel();
  EXPECT_FALSE(Collected(codec).data);

  // "Send" chosen: type 5; the frames of a Call/Send item follow the choice.
  codec.LoadItem(std::nullopt, 0, 0, 0, false);
  codec.ChooseFunction(ItemFunction::CallSend);
  codec.ChooseSend(true);
  // Codes[2] is the third code; with Send chosen, it becomes the first entry and the type is 5.
  codec.Form().Codes[2] = "9";
  props = Collected(codec);
  EXPECT_EQ(props.ItemType, 5);
  EXPECT_EQ(props.data->Entries.at(0).TypeCode, kCallSendCode3);
}

}  // namespace
}  // namespace trellune
