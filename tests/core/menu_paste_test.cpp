// Copying items: a subtree's JSON form taken back as nodes (every kind of data with it), pasted
// into the same menu or another one, with the add commands' rules, fresh custom names, undo,
// and the bytes a pasted item saves to.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "core/doc_checks.h"
#include "mma/menu_editor.h"
#include "mma/menu_json.h"

namespace trellune {
namespace {

using test::NumberingProblem;
using test::SameDocument;

// Menu Root [8]: a folder "Games" [9] holding one custom item of each function and data kind
// [10..14] and a folder [15] with a custom item [16]; "Tools" [17] (takes no subitems);
// "Settings" [18] with a URL.
const char* const kMenu = R"({
  "customItemCount": 9,
  "softkeys": {"name": "Container", "items": [
    {"name": "PhoneBook"}, {"name": "Message"}, {"name": "RecentCall"}, {"name": "Mutilmedia"},
    {"name": "AlarmClock"}, {"name": "MMRingStyle"}, {"name": "VoiceRecord"}]},
  "menuRoot": {"name": "MenuRoot", "items": [
    {"name": "Games", "itemType": 1, "data": [
       {"type": "MenuTitles", "titles": [{"language": 1, "text": "Play"}]},
       {"type": "IconDrmList", "byte": 5, "number": 12}],
     "items": [
      {"name": "~3", "itemType": 3, "flags": 8, "attributes": 96, "data": [
        {"type": "MenuTitles", "titles": [{"language": 1, "text": "Weather"},
                                          {"language": 7, "text": "Wetter"}]},
        {"type": "SoftkeyTitles", "titles": [{"language": 1, "text": "Wx"}]},
        {"type": "IconFile", "iconKind": 4, "path": "/a/mobile/picture/anim.gif"},
        {"type": "IconFile", "iconKind": 3, "path": "/a/mobile/picture/weather.gif"},
        {"type": "IconFile", "iconKind": 2, "path": "/a/mobile/picture/w16.gif"},
        {"type": "UrlLink", "text": "http:\/\/weather.example"}]},
      {"name": "~4", "itemType": 6, "flags": 24, "attributes": 96, "data": [
        {"type": "MidletAttribute", "text": "Snake, /s.png, a.Snake"},
        {"type": "MidletName", "text": "Snake"}, {"type": "MidletVendor", "text": "Ex"},
        {"type": "IconDrmAnimated", "byte": 1, "number": 300},
        {"type": "IconDrmStatic", "byte": 2, "number": 301}]},
      {"name": "~5", "itemType": 4, "attributes": 96, "data": [
        {"type": "CallSendCode1", "value": 7}, {"type": "CallSendCode2", "value": 0},
        {"type": "CallSendCode3", "value": 1}]},
      {"name": "~6", "itemType": 7, "attributes": 96, "data": [
        {"type": "ShowText", "titles": [{"language": 1, "text": "Hello"}]}]},
      {"name": "MF-Music", "itemType": 9, "data": [{"type": "ShortcutData", "text": "MF-Music"}]},
      {"name": "Tools", "itemType": 1, "items": [
        {"name": "~7", "itemType": 8, "attributes": 96,
         "data": [{"type": "SendEvent", "value": 258}]}]}]},
    {"name": "Tools", "allowSubitems": 0},
    {"name": "Settings", "itemType": 3, "attributes": 96,
     "data": [{"type": "UrlLink", "text": "http:\/\/settings.example"}]}]}})";

class MenuPaste : public testing::Test {
 protected:
  void SetUp() override {
    source_.NewMenu();
    source_.ImportJson(Json::parse(kMenu));
    target_.NewMenu();
  }
  const MenuNode* At(MenuEditor& e, std::size_t p) { return e.Tree().NodeAt(p); }
  // What the clipboard carries of a node: its subtree's JSON text, read back into `into`.
  Subtree Copy(const MenuNode* node, const MenuEditor& into) {
    const std::string text = SubtreeToJson(source_.Document(), *node).dump();
    return SubtreeFromJson(ParseMenuJson(text), into.Document());
  }
  MenuEditor source_, target_;
};

// JSON of a subtree without what the place gives (record links) and what a paste renames.
Json Portable(Json j) {
  j.erase("record");
  if (j.contains("name") && j["name"].get<std::string>().starts_with("~")) j["name"] = "~";
  if (j.contains("text") && j["text"].get<std::string>().starts_with("~")) j["text"] = "~";
  if (j.contains("items"))
    for (Json& child : j["items"]) child = Portable(child);
  return j;
}

TEST_F(MenuPaste, ASubtreeCarriesEveryKindOfData) {
  const MenuNode* games = At(source_, 9);
  const EditOutcome pasted =
      target_.Paste(target_.Tree().MenuRoot(), PastePlacement::LastSubitem, Copy(games, target_));
  ASSERT_TRUE(pasted) << pasted.refusal;
  EXPECT_EQ(Portable(SubtreeToJson(target_.Document(), *pasted.node)),
            Portable(SubtreeToJson(source_.Document(), *games)));
  EXPECT_EQ(NumberingProblem(target_.Document()), "");
  // The target saves and reads back with the copy whole.
  const WriteOutcome saved = target_.Serialize();
  ASSERT_FALSE(saved.refusal);
  EXPECT_EQ(pasted.node->Children.size(), 6u);
  EXPECT_EQ(target_.Document().DataItemCount, 7);  // Games and its six items with data
}

// The issue's test of the whole: a custom item made and filled by hand in one menu, copied
// into another, saves to the same bytes as the same item made there by hand.
TEST_F(MenuPaste, APastedItemSavesAsOneMadeByHand) {
  auto makeByHand = [](MenuEditor& e) {
    const int custom = e.Document().Kinds.FindKindIndex("Custom item");
    const MenuNode* item = e.Add(e.Tree().MenuRoot(), AddPlacement::SubitemLast, custom).node;
    ItemProperties props;
    props.data.emplace();
    props.data->Entries = {MakeTitlesEntry(kMenuTitles, {{1, u"Weather"}, {7, u"Wetter"}}),
                           MakeIconFileEntry(3, u"/a/mobile/picture/weather.gif"),
                           MakeTextEntry(kUrlLink, "http://weather.example")};
    props.ItemType = 3;
    props.Flags = item->Item.Flags;
    props.Attributes = 0x60;
    return e.ApplyItemProperties(item, std::move(props)).node;
  };
  MenuEditor byHand, pasted;
  for (MenuEditor* e : {&source_, &byHand, &pasted}) {
    e->NewMenu();
    e->SelectRecordLength(22);
  }
  const MenuNode* made = makeByHand(source_);
  ASSERT_TRUE(made);
  makeByHand(byHand);
  ASSERT_TRUE(
      pasted.Paste(pasted.Tree().MenuRoot(), PastePlacement::LastSubitem, Copy(made, pasted)));
  EXPECT_EQ(pasted.Serialize().bytes, byHand.Serialize().bytes);
}

TEST_F(MenuPaste, CustomItemsTakeTheNextNames) {
  target_.ImportJson(Json::parse(kMenu));  // its counter is at 9
  const MenuNode* games = At(target_, 9);
  const EditOutcome twice =
      target_.Paste(At(target_, 17), PastePlacement::Before,
                    SubtreeFromJson(SubtreeToJson(target_.Document(), *games), target_.Document()));
  ASSERT_TRUE(twice);
  std::vector<std::string> names;
  std::function<void(const MenuNode&)> collect = [&](const MenuNode& n) {
    names.push_back(n.Text);
    for (const auto& c : n.Children) collect(*c);
  };
  collect(*twice.node);
  EXPECT_EQ(names, (std::vector<std::string>{"Games", "~10", "~11", "~12", "~13", "MF-Music [SC]",
                                             "Tools", "~14"}));
  EXPECT_EQ(target_.Document().CustomItemCount, 14);
  // The originals keep theirs.
  EXPECT_EQ(At(target_, 10)->Text, "~3");
}

// Where a copy may go and what it may hold: each refusal says why and changes nothing.
TEST_F(MenuPaste, RefusalsChangeNothing) {
  target_.ImportJson(Json::parse(kMenu));
  const Subtree settings = Copy(At(source_, 18), target_);
  const Subtree games = Copy(At(source_, 9), target_);
  struct Case {
    const char* what;
    std::size_t at;
    PastePlacement placement;
    const Subtree* nodes;
    const char* reason;  // a part of the refusal
  } cases[] = {
      {"before a softkey", 3, PastePlacement::Before, &settings, "beside the items of the main"},
      {"into the softkeys", 0, PastePlacement::LastSubitem, &settings, "take subitems"},
      {"before Menu Root", 8, PastePlacement::Before, &settings, "beside the items of the main"},
      {"into an item without subitems", 17, PastePlacement::LastSubitem, &settings,
       "cannot take subitems"},
  };
  for (const Case& c : cases) {
    const MenuDocument before = target_.Document();
    const EditOutcome out = target_.Paste(At(target_, c.at), c.placement, *c.nodes);
    EXPECT_FALSE(out) << c.what;
    EXPECT_NE(out.refusal.find(c.reason), std::string::npos) << c.what << ": " << out.refusal;
    EXPECT_TRUE(SameDocument(before, target_.Document())) << c.what;
    EXPECT_FALSE(target_.TakeChange()) << c.what;
  }

  // A profile that does not know a kind of the copy: refused, the kind named.
  MenuEditor narrow;
  narrow.NewMenu();
  const std::string profile = testing::TempDir() + "PasteNarrow.prf";
  std::ofstream(profile) << "[mma_ucp format]\r\n36 0C 0\r\n[mma items]\r\nGames\r\nRadio\r\n";
  narrow.LoadProfileFile(profile, {});
  std::remove(profile.c_str());
  const EditOutcome unknown = narrow.Paste(narrow.Tree().MenuRoot(), PastePlacement::LastSubitem,
                                           Copy(At(source_, 9), narrow));
  EXPECT_EQ(unknown.refusal, "The active profile does not know the kind \"MF-Music\"");
  // What it knows pastes, its texts from its own list.
  const EditOutcome known = narrow.Paste(narrow.Tree().MenuRoot(), PastePlacement::LastSubitem,
                                         Copy(At(source_, 10), narrow));
  ASSERT_TRUE(known) << known.refusal;
  EXPECT_EQ(known.node->Text, "~1");

  // A full menu: room for one item more, not for a folder of seven.
  MenuEditor full;
  full.NewMenu();
  const int radio = full.Document().Kinds.FindKindIndex("Radio");
  while (full.Add(full.Tree().MenuRoot(), AddPlacement::SubitemLast, radio)) {
    if (full.Tree().Count() == kMaxRecords - 2) break;
  }
  const MenuNode* last = full.Tree().MenuRoot()->Children.back().get();
  const EditOutcome folder = full.Paste(last, PastePlacement::Before, Copy(At(source_, 9), full));
  EXPECT_EQ(folder.refusal,
            "The menu is full: a menu file holds at most 255 records (245 main items); the copy "
            "holds 8 items");
  EXPECT_TRUE(full.Paste(last, PastePlacement::Before, Copy(At(source_, 18), full)));

  // The data: a copy that would take the menu past the 65,535 bytes of a file.
  MenuEditor heavy;
  heavy.NewMenu();
  const int custom = heavy.Document().Kinds.FindKindIndex("Custom item");
  ItemProperties big;
  big.data.emplace();
  big.data->Entries.push_back(MakeTitlesEntry(
      kMenuTitles, std::vector<TitleCell>(28, TitleCell{1, std::u16string(90, u'x')})));
  int items = 0;
  while (true) {
    const MenuNode* item =
        heavy.Add(heavy.Tree().MenuRoot(), AddPlacement::SubitemLast, custom).node;
    big.Flags = item->Item.Flags;
    if (!heavy.ApplyItemProperties(item, big)) break;
    ++items;
  }
  ASSERT_GT(items, 5);
  const MenuNode* first = heavy.Tree().MenuRoot()->Children.front().get();
  const Subtree copy = SubtreeFromJson(SubtreeToJson(heavy.Document(), *first), heavy.Document());
  EXPECT_EQ(heavy.Paste(first, PastePlacement::After, copy).refusal,
            "The menu's attached data would exceed the 65,535 bytes a menu file holds");
}

TEST_F(MenuPaste, WhatIsNoItemIsRefusedAsJson) {
  MenuEditor e;
  e.NewMenu();
  e.SelectRecordLength(22);
  const char* const bad[] = {
      R"([1, 2])",                                             // not an item
      R"({"name": "Games", "group": 204})",                    // a softkey's group
      R"({"name": "Games", "itemType": 1})",                   // a folder without items
      R"({"name": "AVeryLongKindNameIndeed"})",                // longer than a 22-byte record
      R"({"name": "Games", "data": [{"type": "Nonsense"}]})",  // no such frame
  };
  for (const char* text : bad)
    EXPECT_THROW(SubtreeFromJson(ParseMenuJson(text), e.Document()), MenuJsonError) << text;
}

TEST_F(MenuPaste, APasteIsOneStepUndoneAndRedoneExactly) {
  target_.ImportJson(Json::parse(kMenu));
  target_.TakeChange();
  for (PastePlacement placement :
       {PastePlacement::Before, PastePlacement::After, PastePlacement::LastSubitem}) {
    // Into "Settings": an item with a URL, which as a folder loses it.
    const MenuDocument before = target_.Document();
    const EditOutcome out =
        target_.Paste(At(target_, 18), placement, Copy(At(source_, 9), target_));
    ASSERT_TRUE(out) << out.refusal;
    const MenuDocument after = target_.Document();
    if (placement == PastePlacement::LastSubitem) {
      EXPECT_EQ(At(target_, 18)->Item.ItemType, 1);
      EXPECT_FALSE(At(target_, 18)->Item.HasData);
    }
    std::optional<MenuChange> change = target_.TakeChange();
    ASSERT_TRUE(change);
    target_.Undo(*change);
    EXPECT_TRUE(SameDocument(before, target_.Document()));
    target_.Redo(*change);
    EXPECT_TRUE(SameDocument(after, target_.Document()));
    EXPECT_EQ(NumberingProblem(target_.Document()), "");
    target_.Undo(*change);
  }
}

}  // namespace
}  // namespace trellune
