#include "mma/menu_formats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "core/doc_checks.h"
#include "core/menu_bytes.h"
#include "mma/menu_editor.h"
#include "mma/menu_json.h"
#include "mma/menu_source.h"

namespace trellune {
namespace {

using test::Bytes;
using test::Cat;
using test::Frame;
using test::Hex;
using test::MenuFile;

Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

const Bytes kBom = Hex("EF BB BF");

// A folder with attached data holding a custom item, every field as the writer gives it.
Bytes SampleFile(int recordLength, std::uint8_t byte1 = 0x01) {
  const Bytes data = Frame(5, Hex("63 61 66 E9 00"));
  const auto end = std::uint16_t(data.size());
  return MenuFile(
      recordLength,
      {{1, 9, 255, 11, 0, 0x41, "Games", 0, end}, {0, 10, 255, 255, 0x18, 0x41, "~3", end}}, data,
      byte1);
}

// A kind list that knows the softkeys but not "Games".
void UseSoftkeyKindsOnly(MenuDocument& doc) {
  doc.Kinds.BuildActiveKindList({"PhoneBook", "Message", "RecentCall", "Mutilmedia", "AlarmClock",
                                 "MMRingStyle", "VoiceRecord"});
}

TEST(MenuFormats, ListInFixedOrderAndLookupById) {
  std::vector<std::string_view> ids;
  std::vector<std::string> names;
  for (const MenuFormat* format : MenuFormats()) {
    ids.push_back(format->Id());
    names.push_back(format->Name());
    EXPECT_EQ(FindMenuFormat(format->Id()), format);
  }
  EXPECT_EQ(ids, (std::vector<std::string_view>{"mma_ucp", "json"}));
  EXPECT_EQ(names, (std::vector<std::string>{"mma_ucp file", "JSON form of a menu"}));
  EXPECT_EQ(&MmaUcpFormat(), FindMenuFormat(kMmaUcpFormatId));
  EXPECT_EQ(&JsonMenuFormat(), FindMenuFormat(kJsonFormatId));
  for (std::string_view unknown : {"", "JSON", "mma_ucp ", "xml"})
    EXPECT_EQ(FindMenuFormat(unknown), nullptr) << unknown;

  EXPECT_EQ(MmaUcpFormat().ReadLimit(), kMenuReadLimit);
  EXPECT_EQ(JsonMenuFormat().ReadLimit(), kMaxMenuJsonBytes + 1);
  EXPECT_EQ(AnyMenuReadLimit(), std::max(kMenuReadLimit, kMaxMenuJsonBytes + 1));
  EXPECT_EQ(MenuFileDialogFilter(), "All Files (*)");
}

TEST(MenuFormats, RecognisedByTheirBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string_view id;
  };
  const Case cases[] = {
      {"22-byte records", SampleFile(22), "mma_ucp"},
      {"22-byte records with the C698p fix", SampleFile(22, 0x03), "mma_ucp"},
      {"36-byte records", SampleFile(36), "mma_ucp"},
      {"a JSON object", Text(R"({"version": 1})"), "json"},
      {"a JSON object after white space", Text(" \t\r\n\v\f{}"), "json"},
      {"a JSON object after a byte-order mark", Cat({kBom, Text("{}")}), "json"},
      {"a byte-order mark, white space, a brace", Cat({kBom, Text("\n  {")}), "json"},
      {"empty", {}, "mma_ucp"},
      {"white space only", Text(" \n"), "mma_ucp"},
      {"a byte-order mark only", kBom, "mma_ucp"},
      {"a JSON array", Text("[{}]"), "mma_ucp"},
      {"a byte-order mark after white space", Cat({Text(" "), kBom, Text("{}")}), "mma_ucp"},
      {"a NUL before the brace", Hex("00 7B 7D"), "mma_ucp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecognisedFormat(c.bytes).Id(), c.id) << c.what;
    EXPECT_EQ(JsonMenuFormat().Recognise(c.bytes),
              c.id == "json" ? Recognition::Yes : Recognition::No)
        << c.what;
    EXPECT_EQ(MmaUcpFormat().Recognise(c.bytes), Recognition::Fallback) << c.what;
    // ReadAnyMenu reads them as that format: a refusal is that format's error.
    MenuDocument doc;
    try {
      ReadAnyMenu(c.bytes, "menu", doc);
    } catch (const MenuJsonError&) {
      EXPECT_EQ(c.id, "json") << c.what;
    } catch (const MenuReadError&) {
      EXPECT_EQ(c.id, "mma_ucp") << c.what;
    }
  }
}

// Each format reads back the menu it wrote.
TEST(MenuFormats, EachFormatReadsBackWhatItWrites) {
  for (const MenuFormat* format : MenuFormats()) {
    for (int recordLength : {22, 36}) {
      SCOPED_TRACE(std::string(format->Id()) + " from " + std::to_string(recordLength));
      MenuDocument original;
      ReadMenuBytes(SampleFile(recordLength), original);
      const WriteOutcome written = format->Write(original);
      ASSERT_TRUE(written.ok()) << written.refusal->text;
      EXPECT_EQ(&RecognisedFormat(written.bytes), format);

      MenuDocument read;
      EXPECT_TRUE(format->Read(written.bytes, "menu", read).warnings.empty());
      EXPECT_EQ(read.Options, original.Options);
      EXPECT_EQ(read.CustomItemCount, original.CustomItemCount);
      // The same menu: every format writes it as it writes the original.
      for (const MenuFormat* any : MenuFormats())
        EXPECT_EQ(any->Write(read).bytes, any->Write(original).bytes) << any->Id();
    }
  }
}

// The mma_ucp file is written in the dialect the document's options select; the JSON form is
// the text MenuToJson gives, as it is printed.
TEST(MenuFormats, WritesAreTheSerialisationsOfEachForm) {
  MenuDocument doc;
  ReadMenuBytes(SampleFile(22, 0x03), doc);
  for (int recordLength : {22, 36}) {
    doc.Options.SelectRecordLength(recordLength);
    const WriteOutcome binary = MmaUcpFormat().Write(doc);
    EXPECT_EQ(binary.bytes, SerializeMenu(doc).bytes);
    EXPECT_EQ(RecordLengthOfFile(binary.bytes), recordLength);
  }
  const std::string text = MenuToJson(doc).dump(2) + "\n";
  EXPECT_EQ(JsonMenuFormat().Write(doc).bytes, Text(text));

  // A kind the profile does not know is refused as a save refuses it.
  UseSoftkeyKindsOnly(doc);
  const WriteOutcome refused = MmaUcpFormat().Write(doc);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.bytes.empty());
  EXPECT_EQ(refused.refusal->text, SerializeMenu(doc).refusal->text);
}

TEST(MenuFormats, ARefusedReadLeavesTheDocumentAsItWas) {
  struct Case {
    const char* what;
    std::string_view id;
    Bytes bytes;
  };
  const Case cases[] = {
      {"nothing", "mma_ucp", {}},
      {"a header cut short", "mma_ucp", Hex("00 01 0B")},
      {"a kind no list knows", "mma_ucp", MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "NoSuchKind"}})},
      {"a JSON form", "mma_ucp", Text("{}")},
      {"nothing", "json", {}},
      {"JSON cut short", "json", Text(R"({"menuRoot": )")},
      {"JSON that is no menu", "json", Text(R"({"menuRoot": 5})")},
      {"a menu file", "json", SampleFile(36)},
  };
  MenuDocument before;
  ReadMenuBytes(SampleFile(36), before);
  UseSoftkeyKindsOnly(before);  // a failed fallback to the built-in kinds must restore these
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + ": " + c.what);
    MenuDocument doc = before;
    const MenuFormat& format = *FindMenuFormat(c.id);
    try {
      format.Read(c.bytes, "menu", doc);
      ADD_FAILURE() << "read";
    } catch (const MenuJsonError&) {
      EXPECT_EQ(c.id, "json");
    } catch (const MenuReadError&) {
      EXPECT_EQ(c.id, "mma_ucp");
    }
    EXPECT_TRUE(test::SameDocument(doc, before));
  }
}

class KindsHeard : public MenuEditListener {
 public:
  void KindsChanged() override { ++count; }
  int count = 0;
};

// Open reads the mma_ucp format: with the built-in kinds when the profile's do not cover the
// file, which listeners hear of; a file that cannot be read is a MenuReadError naming it.
TEST(MenuFormats, EditorOpensThroughAFormat) {
  const std::string path = testing::TempDir() + "formats_mma_ucp";
  {
    const Bytes bytes = SampleFile(22);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  MenuDocument narrow;
  UseSoftkeyKindsOnly(narrow);
  MenuEditor editor(narrow);
  KindsHeard heard;
  editor.AddListener(&heard);
  EXPECT_TRUE(editor.Open(path).builtinKindsUsed);
  EXPECT_EQ(heard.count, 1);
  EXPECT_EQ(editor.Document().Kinds.KnownKindCount, 147);
  EXPECT_EQ(editor.Document().RecordLength, 22);

  // The JSON form of that menu, opened by another editor, writes the same file.
  MenuEditor other;
  other.AddListener(&heard);
  const WriteOutcome json = JsonMenuFormat().Write(editor.Document());
  other.SelectRecordLength(36);  // the form's own options replace these
  EXPECT_FALSE(other.Open(json.bytes, "menu", JsonMenuFormat()).builtinKindsUsed);
  EXPECT_EQ(heard.count, 1);
  ASSERT_TRUE(editor.Serialize().ok());
  EXPECT_EQ(other.Serialize().bytes, editor.Serialize().bytes);

  // Refused: nothing changes, nobody hears of it.
  const MenuDocument kept = editor.Document();
  const std::uint64_t revision = editor.Revision();
  EXPECT_THROW(editor.Open(Text("{"), "menu", JsonMenuFormat()), MenuJsonError);
  try {
    editor.Open(path + "_missing");
    ADD_FAILURE() << "opened a missing file";
  } catch (const MenuReadError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open " + path + "_missing: No such file or directory");
  }
  EXPECT_EQ(editor.Revision(), revision);
  EXPECT_TRUE(test::SameDocument(editor.Document(), kept));
  editor.RemoveListener(&heard);
  other.RemoveListener(&heard);
}

}  // namespace
}  // namespace trellune
