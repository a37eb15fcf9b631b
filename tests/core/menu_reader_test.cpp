/*
 * Tests for the menu file reader, run on byte images built with the MenuFile, Frame, Hex and Cat
 * helpers. Each image is read with ReadMenuBytes, or written to a temporary file and read with
 * ReadMenuFile or ReadMenuWithProfileCheck. The tests then check the tree, the item fields, the
 * item data blocks, the document options and the warnings returned. Damaged files must raise an
 * error and leave the document exactly as it was. Cut files must load as far as they go and report
 * what is missing.
 */
#include "mma/menu_reader.h"

#include <gtest/gtest.h>

#include "core/doc_checks.h"
#include "core/menu_bytes.h"
#include "mma/menu_ops.h"

namespace trellune {
namespace {

using test::Bytes;
using test::Cat;
using test::Frame;
using test::Hex;
using test::MenuFile;
using test::Rec;

// Writes each UTF-16 code unit high byte first and, unless told not to, ends with two zero bytes,
// so the reader sees a terminated big-endian title or path.
Bytes Utf16Be(const std::u16string& s, bool terminate = true) {
  Bytes b;
  for (char16_t u : s) {
    b.push_back(std::uint8_t(u >> 8));
    b.push_back(std::uint8_t(u));
  }
  if (terminate) b.insert(b.end(), {0, 0});
  return b;
}

// Writes the characters followed by one NUL. "abc" becomes four bytes, so Frame(5, Ansi("abc")) is
// seven bytes long.
Bytes Ansi(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// Finds an item's data block through the Item.Id of the node at that tree position. An empty slot
// throws, so a missing block fails the test instead of dereferencing nothing.
const ItemDataBlock& BlockAt(const MenuDocument& doc, std::size_t position) {
  const auto& slot = doc.ItemData[doc.Tree.NodeAt(position)->Item.Id];
  if (!slot) throw std::runtime_error("no block");
  return *slot;
}

TEST(MenuReader, ReadsAThirtySixByteMainItemWithItsData) {
  // Record 10 as it stands in a phone's file: 00 09 0B FF 08 40, "PhoneBook", CD, 00 1C, 00 28.
  Bytes record10 =
      Cat({Hex("00 09 0B FF 08 40"), Bytes{'P', 'h', 'o', 'n', 'e', 'B', 'o', 'o', 'k'},
           Bytes(16, 0), Hex("CD 00 1C 00 28")});
  // The URL is 24 characters plus a NUL, 25 bytes, and the frame is 28 bytes. The asserts below
  // pin these sizes, because the second record's data offset of 28 and length of 40 depend on
  // them.
  Bytes url = Frame(5, Ansi("http://wap.example.com/a"));                              // 28 bytes
  Bytes titles = Frame(0, Cat({Hex("01 01 CD 00 20"), Utf16Be(u"My phone book!!")}));  // 40 bytes
  ASSERT_EQ(url.size(), 28u);
  ASSERT_EQ(titles.size(), 40u);
  Bytes file = MenuFile(
      36, {{0, 9, 11, 255, 0, 0x41, "PhoneBook"}, {0, 9, 255, 255, 0, 0x41, "Message", 0, 28}},
      Cat({url, titles}));
  // With a 10-byte header and 36-byte records, record 10 starts at 10 + 10 * 36 = 370. Copying
  // there replaces the record MenuFile wrote for PhoneBook with the phone's exact bytes.
  std::copy(record10.begin(), record10.end(), file.begin() + 10 + 10 * 36);

  MenuDocument doc;
  ReadMenuBytes(file, doc);
  // The empty menu has nine fixed nodes, so the two items give 11.
  ASSERT_EQ(doc.Tree.Count(), 11u);
  const MenuNode* item = doc.Tree.NodeAt(9);
  EXPECT_EQ(item->Text, "PhoneBook");
  EXPECT_EQ(item->Parent, doc.Tree.MenuRoot());
  EXPECT_EQ(item->Item.Flags, 0x08);
  EXPECT_EQ(item->Item.Attributes, 0x40);
  EXPECT_EQ(item->Item.Group, 0xCD);
  EXPECT_EQ(item->Item.DataOffset, 28);
  EXPECT_EQ(item->Item.DataLength, 40);
  EXPECT_FALSE(item->HasChildren());
  EXPECT_EQ(doc.Tree.NodeAt(10)->Text, "Message");
  EXPECT_EQ(BlockAt(doc, 9).Entries.at(0).Titles.at(0).Text, u"My phone book!!");
  EXPECT_EQ(BlockAt(doc, 10).Entries.at(0).Text, "http://wap.example.com/a");
  EXPECT_EQ(doc.DataItemCount, 2);
  EXPECT_EQ(doc.RecordLength, 36);
  EXPECT_EQ(StatusText(doc), "Format: 36-byte  Entries: 2");
  EXPECT_EQ(doc.Options.recordLength, 36);
  EXPECT_FALSE(doc.Options.iconMarkerEnabled);
}

TEST(MenuReader, ByteFortyOneAloneDecidesTheRecordLength) {
  Bytes thirtySix = MenuFile(36, {});
  Bytes twentyTwo = MenuFile(22, {});
  struct Case {
    Bytes file;
    int expected;
  } cases[] = {{thirtySix, 36}, {twentyTwo, 22}};
  // Header bytes 6 and 7 are not consulted.
  cases[0].file[6] = cases[0].file[7] = 0xFF;
  cases[1].file[6] = 0x15;
  cases[1].file[7] = 0x02;
  // Both files must be read by their own record length, even though bytes 6 and 7 were changed in
  // ways that would mislead a reader that used them.
  for (const Case& c : cases) {
    MenuDocument doc;
    ReadMenuBytes(c.file, doc);
    EXPECT_EQ(doc.RecordLength, c.expected);
    // Only the 22-byte length switches the icon marker on.
    EXPECT_EQ(doc.Options.iconMarkerEnabled, c.expected == 22);
  }
}

TEST(MenuReader, EmptyMainMenuAndTwelveCharacterNames) {
  MenuDocument doc;
  ReadMenuBytes(MenuFile(22, {}), doc);
  // The nine nodes are the root and the softkey entries; the main menu itself has no items.
  EXPECT_EQ(doc.Tree.Count(), 9u);
  EXPECT_EQ(doc.Tree.NodeAt(1)->Text, "LSK: PhoneBook");
  EXPECT_EQ(doc.Tree.NodeAt(4)->Text, "Down: Multimedia");
  EXPECT_EQ(StatusText(doc), "Format: 22-byte  Entries: 0");
  EXPECT_EQ(doc.Tree.MenuRoot()->Item.ChildIndex, 0);

  // A 22-byte name field filled to the last byte has no NUL.
  ReadMenuBytes(MenuFile(22, {{0, 9, 255, 255, 0, 0x41, "MF-VoiceNote"}}), doc);
  EXPECT_EQ(doc.Tree.NodeAt(9)->Item.Name, "MF-VoiceNote");
  EXPECT_EQ(doc.Tree.NodeAt(9)->Text, "MF-VoiceNote [SC]");
}

TEST(MenuReader, C698pFixFollowsHeaderByteOneIn22ByteFilesOnly) {
  MenuDocument doc;
  // Header byte one set to 0x03 turns the fix on and 0x01 leaves it off. In a 36-byte file even
  // 0x03 leaves both the fix and its switch off.
  ReadMenuBytes(MenuFile(22, {}, {}, 0x03), doc);
  EXPECT_TRUE(doc.Options.c698pFix);
  ReadMenuBytes(MenuFile(22, {}, {}, 0x01), doc);
  EXPECT_FALSE(doc.Options.c698pFix);
  ReadMenuBytes(MenuFile(36, {}, {}, 0x03), doc);
  EXPECT_FALSE(doc.Options.c698pFix);
  EXPECT_FALSE(doc.Options.c698pFixEnabled);
}

TEST(MenuReader, NestedRunsBuildTheTree) {
  // Root run: A (10, child run at 12), B (11); A's run: A1 (12), A2 (13).
  Bytes file = MenuFile(36, {{1, 9, 11, 12, 0, 0x41, "Games"},
                             {0, 9, 255, 255, 0, 0x41, "Tools"},
                             {0, 10, 13, 255, 0x18, 0x41, "Camera"},
                             {0, 10, 255, 255, 0x18, 0x41, "~5"}});
  MenuDocument doc;
  ReadMenuBytes(file, doc);
  const MenuNode* a = doc.Tree.NodeAt(9);
  ASSERT_EQ(a->Children.size(), 2u);
  EXPECT_EQ(a->Children[0]->Item.Flags, 0x08);  // 0x18 becomes 0x08 for kinds
  EXPECT_EQ(a->Children[1]->Item.Flags, 0x18);  // but stays for custom items
  EXPECT_EQ(a->Children[1]->Text, "~5");
  EXPECT_EQ(doc.Tree.NodeAt(12)->Text, "Tools");
  // The counter counts the custom items read, here the single "~5", not the number in the highest
  // name.
  EXPECT_EQ(doc.CustomItemCount, 1);
}

TEST(MenuReader, TitleListsFramesAndUnknownFrames) {
  Bytes titles =
      Frame(0, Cat({Hex("02 01 00 00 0A 07 00 00 18"), Utf16Be(u"Menu"), Utf16Be(u"Mengde")}));
  Bytes data = Cat({titles, Frame(7, Hex("AA BB")), Frame(5, Ansi("u")), Frame(30, Hex("01")),
                    // 18 with a length field of 3: one byte is taken, parsing goes on 4 bytes on.
                    Hex("12 00 03 09"), Frame(22, Hex("01 02"))});
  Bytes file =
      MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "Games", 0, std::uint16_t(data.size())}}, data);
  MenuDocument doc;
  ReadMenuBytes(file, doc);
  const auto& e = BlockAt(doc, 9).Entries;
  ASSERT_EQ(e.size(), 5u);
  ASSERT_EQ(e[0].Titles.size(), 2u);
  EXPECT_EQ(e[0].Titles[0].Text, u"Menu");
  EXPECT_EQ(e[0].Titles[1].Text, u"Mengde");
  EXPECT_EQ(e[0].Titles[1].LanguageId, 7);
  EXPECT_EQ(e[1].TypeCode, kUnknownGroup);
  ASSERT_EQ(e[1].Frames.size(), 2u);
  EXPECT_EQ(e[1].Frames[1].TypeCode, 30);
  // The merged entry's length sums both frames: frame 7 is a 3-byte header plus 2 bytes and frame
  // 30 is a 3-byte header plus 1 byte, 9 in all.
  EXPECT_EQ(e[1].Length, 2 + 3 + 1 + 3);
  EXPECT_EQ(e[2].TypeCode, kUrlLink);
  EXPECT_EQ(e[3].TypeCode, kCallSendCode1);
  EXPECT_EQ(e[3].Byte, 9);
  EXPECT_EQ(e[3].Length, 1);
  // The two bytes 01 02 are read high byte first into one value.
  EXPECT_EQ(e[4].Value, 0x0102);
}

TEST(MenuReader, IconCodeSixSetsTheMarkerEvenIn36ByteFiles) {
  Bytes data = Frame(6, Cat({Hex("03"), Utf16Be(u"/a/x.gif")}));
  Bytes file =
      MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "Games", 0, std::uint16_t(data.size())}}, data);
  MenuDocument doc;
  ReadMenuBytes(file, doc);
  // Code 6 in the data chooses the marker, but in a 36-byte file the marker stays disabled.
  EXPECT_EQ(doc.Options.iconMarker, IconMarker::k06);
  EXPECT_FALSE(doc.Options.iconMarkerEnabled);
  EXPECT_EQ(BlockAt(doc, 9).Entries.at(0).TypeCode, kIconFile);
  EXPECT_EQ(BlockAt(doc, 9).Entries.at(0).Path, u"/a/x.gif");
}

TEST(MenuReader, DataIsReadOnlyWhenTheFileHasADataArea) {
  // The record announces 40 bytes of data, but the file has no data area.
  Bytes file = MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "Games", 0, 40}});
  MenuDocument doc;
  ReadMenuBytes(file, doc);
  // The item keeps its HasData mark, yet no block is stored and no data item is counted.
  EXPECT_TRUE(doc.Tree.NodeAt(9)->Item.HasData);
  EXPECT_FALSE(doc.ItemData[11]);
  EXPECT_EQ(doc.DataItemCount, 0);
}

TEST(MenuReader, UnknownKindAbortsAndTheOpenFallsBackToTheBuiltInList) {
  Bytes file =
      MenuFile(36, {{0, 9, 11, 255, 0, 0x41, "~7"}, {0, 9, 255, 255, 0, 0x41, "WebAccess"}});
  MenuDocument doc;
  // This profile lacks WebAccess, so the read must fail on record 11.
  doc.Kinds.BuildActiveKindList({"PhoneBook", "Message", "RecentCall", "Mutilmedia", "AlarmClock",
                                 "MMRingStyle", "VoiceRecord"});
  EXPECT_THROW(ReadMenuBytes(file, doc), ProfileMismatch);
  // The failed read leaves no partial tree behind.
  EXPECT_TRUE(doc.Tree.Empty());

  const std::string path = testing::TempDir() + "mismatch_ucp";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  const std::uint8_t before = doc.CustomItemCount;
  // Read from disk, the same file falls back to the built-in list of 147 kinds. It returns one
  // warning and loads both items, the fixed nodes plus two.
  const MenuRead read = ReadMenuWithProfileCheck(path, doc);
  EXPECT_TRUE(read.builtinKindsUsed);
  const std::vector<UserMessage>& warnings = read.warnings;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text,
            "Selected profile doesn't match mma_ucp\r\n    Default profile will be applied");
  EXPECT_EQ(warnings[0].caption, "Profile error");
  EXPECT_EQ(doc.Kinds.KnownKindCount, 147);
  EXPECT_EQ(doc.Tree.Count(), 11u);
  // Loading "~7" through the fallback raises the custom item counter above its old value.
  EXPECT_GT(doc.CustomItemCount, before);

  // "~7" alone is fine with any profile.
  MenuDocument narrow;
  narrow.Kinds = doc.Kinds;
  narrow.Kinds.BuildActiveKindList({"PhoneBook", "Message", "RecentCall", "Mutilmedia",
                                    "AlarmClock", "MMRingStyle", "VoiceRecord"});
  // A custom name needs no kind in the list, so the narrow profile reads it.
  ReadMenuBytes(MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "~7"}}), narrow);
  EXPECT_EQ(narrow.Tree.NodeAt(9)->Text, "~7");

  // A file the profile covers reads in one pass; one that no kind list matches, or that is
  // not there, is one error type naming the file, and the document stays.
  MenuDocument covered;
  EXPECT_FALSE(ReadMenuWithProfileCheck(path, covered).builtinKindsUsed);
  const std::string noise = testing::TempDir() + "noise_ucp";
  {
    Bytes bytes = MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "NoSuchKind"}});
    std::FILE* f = std::fopen(noise.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  for (const auto& [file, message] :
       {std::pair{noise, "Cannot open " + noise +
                             ": record 10 holds the item kind "
                             "\"NoSuchKind\", which no profile knows"},
        std::pair{path + "_missing",
                  "Cannot open " + path + "_missing: No such file or directory"}}) {
    // The reader gets a copy of a loaded document. Comparing it to the original afterwards shows
    // that a failed open changes nothing.
    MenuDocument kept = narrow;
    try {
      ReadMenuWithProfileCheck(file, kept);
      ADD_FAILURE() << file;
    } catch (const MenuReadError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_TRUE(test::SameDocument(kept, narrow)) << file;
  }
}

struct MalformedCase {
  const char* what;
  Bytes file;
};

std::vector<MalformedCase> MalformedCases() {
  // Builds a one-item file whose data is the given bytes. A nonzero claimed value overrides the
  // length the record announces, which lets a record point past the file's end.
  auto withData = [](const Bytes& data, std::uint16_t claimed = 0) {
    return MenuFile(
        36, {{0, 9, 255, 255, 0, 0x41, "Games", 0, claimed ? claimed : std::uint16_t(data.size())}},
        data);
  };
  std::vector<MalformedCase> cases;
  cases.push_back({"too short", Bytes(30, 0)});
  Bytes fewRecords = MenuFile(36, {});
  // Header byte 2 is lowered to 5, which the case name says makes the file declare fewer than ten
  // records.
  fewRecords[2] = 5;
  cases.push_back({"fewer than ten records", fewRecords});
  Bytes cut = MenuFile(36, {});
  // The file is cut at 10 + 5 * 36 = 190 bytes, part way through the fixed records.
  cut.resize(10 + 5 * 36);
  cases.push_back({"ends inside the softkeys", cut});
  // Index 40 lies past the records the file holds.
  cases.push_back({"child index outside", MenuFile(36, {{1, 9, 255, 40, 0, 0x41, "Games"}})});
  cases.push_back(
      {"child index into fixed records", MenuFile(36, {{1, 9, 255, 3, 0, 0x41, "Games"}})});
  // The first item record is record 10, so a child index of 10 makes the item its own child.
  cases.push_back({"cycle", MenuFile(36, {{1, 9, 255, 10, 0, 0x41, "Games"}})});
  cases.push_back({"data past end of file", withData(Frame(5, Ansi("abc")), 200)});
  cases.push_back({"frame past data length", withData(Hex("05 00 09 61 62 00"))});
  cases.push_back({"frame header cut", withData(Cat({Frame(5, Ansi("a")), Hex("05 00")}))});
  cases.push_back({"fixed-size frame cut", withData(Hex("17 00 19 41 42"))});
  Bytes twelve;
  // Twelve code-18 frames give a block of twelve entries, which the reader must refuse.
  for (int i = 0; i < 12; ++i) twelve = Cat({twelve, Frame(18, Hex("01"))});
  cases.push_back({"twelfth entry", withData(twelve)});
  Bytes many = Hex("1D");
  for (int i = 0; i < 29; ++i) many = Cat({many, Hex("01 00 00 02")});
  for (int i = 0; i < 29; ++i) many = Cat({many, Hex("00 00")});
  cases.push_back({"29 titles", withData(Frame(0, many))});
  cases.push_back(
      {"title over 400 units",
       withData(Frame(0, Cat({Hex("01 01 00 03 22"), Utf16Be(std::u16string(400, u'x'))})))});
  cases.push_back({"title offsets backwards",
                   withData(Frame(0, Cat({Hex("02 01 00 00 04 01 00 00 02"), Utf16Be(u"a")})))});
  cases.push_back(
      {"title past frame", withData(Frame(0, Cat({Hex("01 01 00 00 10"), Utf16Be(u"a")})))});
  cases.push_back({"title cells past frame", withData(Frame(0, Hex("05 01 00")))});
  // 2049 bytes is one more than the 2048 allowed for a raw frame.
  cases.push_back({"raw frame over 2048", withData(Frame(30, Bytes(2049, 1)))});
  Bytes raw;
  for (int i = 0; i < 12; ++i) raw = Cat({raw, Frame(30, Hex("01"))});
  cases.push_back({"twelfth raw frame", withData(raw)});
  // 256 characters is one more than the 255 allowed for a text.
  cases.push_back({"text over 255", withData(Frame(5, Ansi(std::string(256, 'a'))))});
  cases.push_back({"short DRM frame", withData(Frame(16, Hex("12 00")))});
  return cases;
}

TEST(MenuReader, RejectsMalformedFilesAndLeavesTheMenuAsItWas) {
  for (const MalformedCase& c : MalformedCases()) {
    MenuDocument doc;
    // The document starts in a state unlike any default: a 22-byte length, marker k06 and counter
    // 3. That way SameDocument catches any field a refused read overwrote.
    NewMenu(doc);
    doc.Options.SelectRecordLength(22);
    doc.Options.iconMarker = IconMarker::k06;
    doc.CustomItemCount = 3;
    const MenuDocument before = doc;
    try {
      ReadMenuBytes(c.file, doc);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const MalformedMenuFile& e) {
      EXPECT_NE(std::string(e.what()).find("mma_ucp is damaged"), std::string::npos) << c.what;
    }
    EXPECT_TRUE(test::SameDocument(doc, before)) << c.what;
  }
}

TEST(MenuReader, BytesPastWhatAMenuCanUseAreNotRead) {
  Bytes data = Frame(5, Ansi("abc"));
  Bytes file =
      MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "Games", 0, std::uint16_t(data.size())}}, data);
  file.resize(4 << 20, 0xAB);  // 4 MiB of anything after the menu
  const std::string path = testing::TempDir() + "long_ucp";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  MenuDocument doc;
  // ReadMenuFile must stop at what the menu uses. The only check here is that the data before the
  // padding reads correctly.
  ReadMenuFile(path, doc);
  EXPECT_EQ(BlockAt(doc, 9).Entries.at(0).Text, "abc");
  std::remove(path.c_str());
}

TEST(MenuReader, TruncatedRecordArrayIsReadAsFarAsItGoesWithAWarning) {
  Bytes file =
      MenuFile(36, {{0, 9, 11, 255, 0, 0x41, "Games"}, {0, 9, 255, 255, 0, 0x41, "Tools"}});
  MenuDocument doc;
  // The whole file reads without warnings, which shows that the warning below comes from the cut
  // alone.
  EXPECT_TRUE(ReadMenuBytes(file, doc).empty());
  file.resize(file.size() - 10);  // record 11 is cut short
  const std::vector<UserMessage> warnings = ReadMenuBytes(file, doc);
  // Removing 10 bytes cuts record 11, so only the fixed nodes and Games remain.
  EXPECT_EQ(doc.Tree.Count(), 10u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text,
            "mma_ucp ends inside its item records; the items after the last whole record are "
            "missing");
}

// A file cut exactly where its data begins has whole records: it loads without data, but says
// how many items lost theirs; one whose items announce none has lost nothing.
TEST(MenuReader, AFileEndingWhereItsDataBeginsSaysItsDataIsMissing) {
  Bytes data = Frame(5, Ansi("abc"));
  Bytes withData = MenuFile(
      36,
      {{0, 9, 11, 255, 0, 0x41, "Games", 0, std::uint16_t(data.size())},
       {0, 9, 255, 255, 0, 0x41, "Tools", std::uint16_t(data.size()), std::uint16_t(data.size())}},
      Cat({data, data}));
  // The file is cut at 10 + 12 * 36 = 442 bytes, the end of record 11, so every record is whole
  // and all the data is gone.
  withData.resize(10 + 12 * 36);
  MenuDocument doc;
  const std::vector<UserMessage> warnings = ReadMenuBytes(withData, doc);
  // Both items load without data, and the warning counts the 2 items that announced data.
  EXPECT_EQ(doc.Tree.Count(), 11u);
  EXPECT_EQ(doc.DataItemCount, 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text,
            "mma_ucp ends where its item data begins; the titles, icons and functions of 2 items "
            "are missing");
  // An item that announces no data loses nothing, so a file ending after its records gives no
  // warning.
  EXPECT_TRUE(ReadMenuBytes(MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "Games"}}), doc).empty());
}

}  // namespace
}  // namespace trellune
