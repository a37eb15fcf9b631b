/*
 * Tests how a menu document moves between its file bytes and JSON. ReadMenuBytes fills a
 * MenuDocument from file bytes, MenuToJson exports it, ParseMenuJson or Json::parse reads the text
 * back, MenuFromJson imports it, and SerializeMenu writes bytes again. A round trip must reproduce
 * the file byte for byte. A refused form must throw MenuJsonError, with a message naming the JSON
 * path, and leave the target document exactly as it was. Parsing has its own limits on size,
 * nesting depth, duplicate keys and NUL bytes, and its messages stay short and carry no library
 * prefix.
 */
#include "mma/menu_json.h"

#include <gtest/gtest.h>

#include "core/doc_checks.h"
#include "core/menu_bytes.h"
#include "mma/menu_ops.h"
#include "mma/menu_reader.h"
#include "mma/menu_writer.h"

namespace trellune {
namespace {

using test::Bytes;
using test::Cat;
using test::Frame;
using test::Hex;
using test::MenuFile;

// Export then import gives a document that writes the same bytes, including texts JSON cannot
// carry as they are (a lone UTF-16 surrogate, a shortcut with bytes after its NUL).
TEST(MenuJson, ExportThenImportWritesTheSameBytes) {
  // The first title's units cannot be JSON text, so they export as "utf16" hex; the second exports
  // as "text" with its language, as the assertions below check.
  Bytes titles = Frame(
      0, Cat({Hex("02 01 00 00 04 2A 00 00 0A"), Hex("D8 00 00 00"), Hex("00 E9 00 4B 00 00")}));
  // After "AB", a NUL, "C" and 21 zero bytes, the 25 bytes cannot be read as one NUL-ended text,
  // so they export as hex: 8 digits for the first four bytes plus 42 zeros.
  Bytes shortcut = Frame(23, Cat({Hex("41 42 00 43"), Bytes(21, 0)}));
  Bytes url = Frame(5, Hex("63 61 66 E9 00"));  // "café" in an 8-bit text
  // Code 99 is no known entry type, so it comes back as a raw frame with its code kept.
  Bytes unknown = Frame(99, Hex("01 02 03"));
  Bytes data = Cat({titles, shortcut, url, unknown});
  // A 22-byte-record file with two records; the first record's last field is data.size(), so the
  // whole data block is attached to "Games".
  Bytes file = MenuFile(22,
                        {{1, 9, 255, 11, 0, 0x41, "Games", 0, std::uint16_t(data.size())},
                         {12, 10, 255, 255, 0x18, 0x41, "~3"}},
                        data, 0x03);
  // Both export modes must round-trip, since saveAllData changes what MenuToJson emits.
  for (bool saveAll : {false, true}) {
    MenuDocument read;
    ReadMenuBytes(file, read);
    read.Options.saveAllData = saveAll;
    const Json json = MenuToJson(read);
    MenuDocument imported;
    // Going through dump() and parse() means only what survives as text reaches the import, not
    // the in-memory Json.
    MenuFromJson(Json::parse(json.dump()), imported);
    EXPECT_EQ(imported.Options, read.Options);
    EXPECT_EQ(imported.CustomItemCount, read.CustomItemCount);
    WriteOutcome a = SerializeMenu(read);
    WriteOutcome b = SerializeMenu(imported);
    ASSERT_TRUE(a.ok() && b.ok());
    // Hex strings give a readable diff, and streaming saveAll shows which pass failed.
    EXPECT_EQ(test::ToHex(a.bytes), test::ToHex(b.bytes)) << saveAll;
    EXPECT_EQ(imported.Tree.NodeAt(9)->Text, "Games");
  }
  // A fresh read with default options, used to check the exported shape itself.
  MenuDocument read;
  ReadMenuBytes(file, read);
  const Json json = MenuToJson(read);
  // The four entries of the first main item's data, in the order their frames appear in the file.
  const Json& data0 = json["menuRoot"]["items"][0]["data"];
  EXPECT_EQ(data0[0]["titles"][0]["utf16"], "d800");
  EXPECT_EQ(data0[0]["titles"][1]["text"], "\xC3\xA9K");
  EXPECT_EQ(data0[0]["titles"][1]["language"], 0x2A);
  EXPECT_EQ(data0[1]["hex"], "41420043" + std::string(42, '0'));
  EXPECT_EQ(data0[2]["text"], "caf\xC3\xA9");
  EXPECT_EQ(data0[3]["frames"][0]["code"], 99);
  EXPECT_EQ(json["options"]["c698pFix"], true);
}

TEST(MenuJson, ImportRejectsWhatIsNotAMenu) {
  // The valid starting form is built once by an immediately invoked lambda, so it can be const and
  // each case edits a copy of it.
  const Json base = [] {
    MenuDocument doc;
    NewMenu(doc);
    return MenuToJson(doc);
  }();
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    const char* message;
  } cases[] = {
      {"no softkeys", [](Json& j) { j.erase("softkeys"); }, "softkeys: missing"},
      {"six softkeys", [](Json& j) { j["softkeys"]["items"].erase(0); }, "exactly 7 softkeys"},
      {"bad record length", [](Json& j) { j["options"]["recordLength"] = 30; }, "22 or 36"},
      {"fix in 36-byte mode", [](Json& j) { j["options"]["c698pFix"] = true; }, "22-byte"},
      {"unknown entry type",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::parse(R"([{"name":"Games","data":[{"type":"Nope"}]}])");
       },
       "unknown entry type"},
      {"raw frame with a known code",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::parse(
             R"([{"name":"Games","data":[{"type":"Unknown","frames":[{"code":5,"hex":"00"}]}]}])");
       },
       "known entry type"},
      {"character beyond 8 bits",
       [](Json& j) { j["menuRoot"]["items"] = Json::parse(R"([{"name":"G\u0100"}])"); }, "8-bit"},
      {"byte out of range",
       [](Json& j) { j["menuRoot"]["items"] = Json::parse(R"([{"name":"Games","flags":256}])"); },
       "between 0 and 255"},
      {"data on the main menu root",
       [](Json& j) {
         j["menuRoot"].erase("hasData");
         j["menuRoot"]["data"] = Json::parse(R"([{"type":"UrlLink","text":"x"}])");
       },
       "menuRoot.data: \"Softkeys\" and \"Menu Root\" cannot carry attached data"},
      {"data on the softkey container",
       [](Json& j) {
         j["softkeys"].erase("hasData");
         j["softkeys"]["data"] = Json::parse(R"([{"type":"SendEvent","value":1}])");
       },
       "softkeys.data: \"Softkeys\""},
      {"root claims data", [](Json& j) { j["menuRoot"]["hasData"] = true; }, "menuRoot.hasData"},
      {"misspelt key", [](Json& j) { j["menuRoot"]["itms"] = Json::array(); },
       "menuRoot.itms: is not a key here"},
      {"misspelt option", [](Json& j) { j["options"]["recordLenght"] = 22; },
       "options.recordLenght: is not a key here"},
      {"options null", [](Json& j) { j["options"] = nullptr; }, "options: must be an object"},
      {"record a string",
       [](Json& j) { j["menuRoot"]["items"] = Json::parse(R"([{"name":"Games","record":"x"}])"); },
       "menuRoot.items[0].record: must be an object"},
      {"text and utf16",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::parse(
             R"([{"name":"Games","data":[{"type":"MenuTitles","titles":[{"text":"a","utf16":"0041"}]}]}])");
       },
       "give \"text\" or \"utf16\", not both"},
      {"wrong format", [](Json& j) { j["format"] = "something else"; }, "format: must be"},
      {"name longer than a 36-byte record holds",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::array({Json{{"name", std::string(26, 'N')}}});
       },
       "is longer than the 25 characters a 36-byte record holds"},
      {"name longer than a 22-byte record holds",
       [](Json& j) {
         j["options"]["recordLength"] = 22;
         j["menuRoot"]["items"] = Json::array({Json{{"name", "ReceivedCalls"}}});
       },
       "menuRoot.items[0].name: \"ReceivedCalls\" is longer than the 12 characters"},
      {"empty name",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::array({Json{{"name", ""}}});
       },
       "must name a kind"},
      {"container renamed", [](Json& j) { j["softkeys"]["name"] = "Box"; },
       "softkeys.name: must be \"Container\""},
      {"type 12 without saveAllData",
       [](Json& j) {
         j["options"]["saveAllData"] = false;
         j["menuRoot"]["items"] = Json::array({Json{{"name", "Games"}, {"itemType", 12}}});
       },
       "type 12 is kept only with \"saveAllData\": true"},
      {"folder type without items",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::array({Json{{"name", "Games"}, {"itemType", 1}}});
       },
       "menuRoot.items[0].itemType: type 1 (folder) needs \"items\""},
      {"fixed field of the container", [](Json& j) { j["softkeys"]["flags"] = 1; },
       "softkeys.flags: is fixed for this node: 0"},
      {"fixed link of the root", [](Json& j) { j["menuRoot"]["record"]["next"] = 3; },
       "menuRoot.record.next: is fixed for this node: 255"},
      {"softkey on the main side", [](Json& j) { j["softkeys"]["items"][0]["group"] = 205; },
       "softkeys.items[0].group: is 204 on this side of the menu"},
      {"custom flags on a kind",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::array({Json{{"name", "Games"}, {"flags", 24}}});
       },
       "menuRoot.items[0].flags: 24 (0x18) marks a custom item"},
      {"hasData without data",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::array({Json{{"name", "Games"}, {"hasData", true}}});
       },
       "is true, but the item has no \"data\""},
      {"more items than 255 records hold",
       [](Json& j) {
         j["menuRoot"]["items"] = Json::array();
         for (int i = 0; i < 246; ++i) j["menuRoot"]["items"].push_back(Json{{"name", "Games"}});
       },
       "more items than an mma_ucp file holds"},
      {"twelve entries",
       [](Json& j) {
         Json data = Json::array();
         for (int i = 0; i < 12; ++i)
           data.push_back(Json::parse(R"({"type":"SendEvent","value":1})"));
         j["menuRoot"]["items"] = Json::array({Json{{"name", "Games"}, {"data", data}}});
       },
       "at most 11 entries"},
  };
  // A refused form changes nothing: not the open menu, its options or its custom counter.
  MenuDocument open;
  // The open document differs from a new one in record length, icon marker and counter, so
  // SameDocument catches any field a failed import had already overwritten.
  NewMenu(open);
  open.Options.SelectRecordLength(22);
  open.Options.iconMarker = IconMarker::k06;
  open.CustomItemCount = 7;
  for (const Case& c : cases) {
    Json j = base;
    // These edits come before the case's edit, so a case such as "type 12 without saveAllData" can
    // undo them; otherwise saveAllData is on and type 12 is not the reason for a refusal.
    j["customItemCount"] = 1;
    j["options"]["saveAllData"] = true;
    c.edit(j);
    // Each case imports into its own copy, so one case's leftovers cannot hide another's.
    MenuDocument doc = open;
    try {
      MenuFromJson(j, doc);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const MenuJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
    // This is checked on every pass, refused or not, because an import must not fill the document
    // partway and then throw.
    EXPECT_TRUE(test::SameDocument(doc, open)) << c.what;
  }
  // The largest menu a file holds is accepted.
  Json full = base;
  // 245 main items is exactly the room a file has; the "more items" case above adds 246 and is
  // refused.
  for (int i = 0; i < 245; ++i) full["menuRoot"]["items"].push_back(Json{{"name", "Games"}});
  MenuDocument doc;
  MenuFromJson(full, doc);
  EXPECT_EQ(doc.Tree.Count() + 1, kMaxRecords);
}

// Syntax errors read as sentences with their line and column; a number no double holds is
// bad JSON too; a key given twice is named with its path; a form larger than any menu is
// refused before it is parsed.
TEST(MenuJson, ParseErrorsSayWhere) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"{\n  \"softkeys\": ,\n}", "not JSON: Parse error at line 2, column 15: syntax error"},
      {R"({"version": 1e99999})", "not JSON: Number overflow parsing '1e99999'"},
      {R"({"softkeys": {"items": [{"name": "A"}, {"name": "B", "name": "C"}]}})",
       "softkeys.items[1].name: the key is given twice"},
      {R"({"version": 1, "version": 1})", "version: the key is given twice"},
      {std::string(kMaxMenuJsonBytes + 1, ' '), "more than any menu needs"},
  };
  // Only a message fragment is matched, so wording around the path or position may change.
  for (const Case& c : cases) {
    try {
      ParseMenuJson(c.text);
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const MenuJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The underlying library's exception text must be rewritten, never passed through with its
      // "[json.exception" prefix.
      EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
    }
  }
  // A nested valid text still parses and can be indexed as usual.
  EXPECT_EQ(ParseMenuJson(R"({"a": [1, {"b": 2}]})")["a"][1]["b"], 2);

  // A place 1,000 levels deep is named shortened.
  const std::string deep = std::string(1000, '[') + R"({"k": 1, "k": 2})" + std::string(1000, ']');
  try {
    ParseMenuJson(deep);
    ADD_FAILURE() << "accepted";
  } catch (const MenuJsonError& e) {
    EXPECT_LT(std::string(e.what()).size(), 200u);
    EXPECT_NE(std::string(e.what()).find("[0].k: the key is given twice"), std::string::npos)
        << e.what();
  }
}

// Only names are given, with no ids, records or texts; the importer derives them from each node's
// place in the tree and from the kind list.
TEST(MenuJson, HandWrittenMenuGetsIdsAndTextsFromItsShape) {
  const Json j = Json::parse(R"({
    "softkeys": {"name": "Container", "items": [
      {"name": "PhoneBook"}, {"name": "Message"}, {"name": "RecentCall"}, {"name": "Mutilmedia"},
      {"name": "AlarmClock"}, {"name": "MMRingStyle"}, {"name": "~4"}]},
    "menuRoot": {"name": "MenuRoot", "itemType": 1, "items": [
      {"name": "Games", "items": [{"name": "Camera",
         "data": [{"type": "UrlLink", "text": "x"}]}]},
      {"name": "DialedCalls"}]}
  })");
  MenuDocument doc;
  MenuFromJson(j, doc);
  // The shown text comes from the softkey's position and the kind list, not from the name as spelt
  // in the JSON.
  EXPECT_EQ(doc.Tree.NodeAt(4)->Text, "Down: Multimedia");
  EXPECT_EQ(doc.Tree.NodeAt(7)->Text, "Smart: ~4");
  EXPECT_EQ(doc.Tree.NodeAt(11)->Text, "DialedCalls [SC]");
  const MenuNode* camera = doc.Tree.NodeAt(10);
  // Camera sits at tree position 10 but takes item id 13, and ItemData is indexed by that id.
  EXPECT_EQ(camera->Item.Id, 13);
  ASSERT_TRUE(doc.ItemData[13]);
  // The entry's length is computed on import; the JSON gives only the text.
  EXPECT_EQ(doc.ItemData[13]->Entries[0].Length, 2);
  EXPECT_EQ(doc.Tree.NodeAt(7)->Item.Id, 9);
  EXPECT_EQ(doc.Tree.NodeAt(1)->Item.Attributes, 0x41);
  EXPECT_EQ(doc.Tree.NodeAt(1)->Item.AllowSubitems, 0);
  // The fixed nodes are written as a file read from a phone has them.
  WriteOutcome out = SerializeMenu(doc);
  ASSERT_TRUE(out.ok());
  MenuDocument read;
  ReadMenuBytes(out.bytes, read);
  EXPECT_EQ(read.Tree.SoftkeyContainer()->Item, doc.Tree.SoftkeyContainer()->Item);
  // The slice skips 10 bytes and nine 36-byte records (offset 334) and takes 6 bytes of that
  // record.
  EXPECT_EQ(
      test::ToHex(Bytes(out.bytes.begin() + 10 + 9 * 36, out.bytes.begin() + 10 + 9 * 36 + 6)),
      "01 FF FF 0A 00 00");  // the main menu root: a folder whose first item is record 10
}

TEST(MenuJson, DeeplyNestedInputIsRefusedWithoutExhaustingTheStack) {
  std::string deep = R"({"name":"Games")";
  std::string tail = "}";
  for (int i = 0; i < 100000; ++i) {
    deep += R"(,"items":[{"name":"Games")";
    tail += "]}";
  }
  // Json::parse is used directly, not ParseMenuJson, so its depth limit does not stop the text
  // first; MenuFromJson itself must refuse 100,000 levels without deep recursion.
  Json j = Json::parse(
      R"({"softkeys":{"name":"Container","items":[{"name":"PhoneBook"},{"name":"Message"},)"
      R"({"name":"RecentCall"},{"name":"Mutilmedia"},{"name":"AlarmClock"},)"
      R"({"name":"MMRingStyle"},{"name":"VoiceRecord"}]},"menuRoot":{"name":"MenuRoot","items":[)" +
      deep + tail + "]}}");
  MenuDocument doc;
  EXPECT_THROW(MenuFromJson(j, doc), MenuJsonError);
  // The refusal left the document empty, the state it started in.
  EXPECT_TRUE(doc.Tree.Empty());
}

// A value nested deeper than any menu's form is refused as it is parsed, before the value is
// built (growing an object copies its deep members level by level); the deepest menu, a chain
// of 245 folders, is far from the limit and goes through export and import.
TEST(MenuJson, NestingIsLimitedWellAboveTheDeepestMenu) {
  // The object plus levels-1 arrays nests exactly `levels` deep; for example nested(3) is
  // {"x":[[]],"y":1}, three levels.
  auto nested = [](std::size_t levels) {
    return R"({"x":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + R"(,"y":1})";
  };
  // Exactly at the limit is accepted, and the key after the deep part still reads.
  EXPECT_EQ(ParseMenuJson(nested(kMaxMenuJsonDepth))["y"], 1);
  // One level past the limit and a million levels must both fail with the same short message,
  // refused while parsing.
  for (std::size_t levels : {kMaxMenuJsonDepth + 1, std::size_t(1000000)}) {
    try {
      ParseMenuJson(nested(levels));
      ADD_FAILURE() << levels << " levels accepted";
    } catch (const MenuJsonError& e) {
      EXPECT_NE(std::string(e.what()).find("nested more than 1024 levels deep"), std::string::npos)
          << e.what();
      EXPECT_LT(std::string(e.what()).size(), 200u);
    }
  }

  // An empty 36-byte menu gives a main root to hang the chain on.
  MenuDocument chain;
  ReadMenuBytes(MenuFile(36, {}), chain);
  MenuNode* folder = chain.Tree.MenuRoot();
  // Each folder is appended under the previous one, making a chain 245 levels deep.
  for (int i = 0; i < 245; ++i) {
    TMMAItem item;
    item.Name = "Games";
    item.AllowSubitems = 1;
    folder = chain.Tree.Append(folder, "Games", item);
  }
  // Appending straight to the tree bypasses the editor, so ids and records are assigned here
  // before export.
  RenumberItems(chain);
  ASSERT_EQ(chain.Tree.Count() + 1, kMaxRecords);
  const std::string text = MenuToJson(chain).dump();
  MenuDocument imported;
  MenuFromJson(ParseMenuJson(text), imported);
  // Exporting the imported chain again must give the same text.
  EXPECT_EQ(MenuToJson(imported).dump(), text);
}

// Bytes a JSON text cannot hold are refused, not read as the end of the text; a UTF-8
// byte-order mark may lead it.
TEST(MenuJson, NulBytesAreRefusedAndAByteOrderMarkIsAllowed) {
  try {
    ParseMenuJson(std::string("{\"version\": 1}\n", 15) + std::string(1, '\0') + "garbage");
    ADD_FAILURE() << "accepted";
  } catch (const MenuJsonError& e) {
    EXPECT_STREQ(e.what(), "not JSON: a NUL byte at line 2, column 1");
  }
  // The three bytes are the UTF-8 byte-order mark, skipped before parsing.
  EXPECT_EQ(ParseMenuJson("\xEF\xBB\xBF {\"version\": 1}")["version"], 1);
}

}  // namespace
}  // namespace trellune
