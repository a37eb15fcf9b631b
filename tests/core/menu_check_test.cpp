// The check before a write: a table of edits of the demo menu, each with the problems it
// gives (and whether they block a write), and the title width estimate it rests on.
#include "mma/menu_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "mma/menu_editor.h"

namespace trellune {
namespace {

// The demo menu: Softkeys [0] and the softkeys [1..7] (LSK PhoneBook, RSK Message, ...),
// Menu Root [8], PhoneBook [9], Message [10], WebAccess [11] with Browser [12], ~1 "Weather"
// [13], Bookmarks [14]; Games [15] with ~2 "Snake" [16]; MF-Music [17], Settings [18], Tools
// [19] with Calculator [20], AlarmClock [21], Datebook [22].
void OpenDemo(MenuEditor& e) {
  // The demo menu is read from the source tree, so the positions listed above hold.
  e.Open(std::string(TRELLUNE_SOURCE_DIR) + "/demo/menus/mma_ucp_36");
}

std::vector<std::string> Lines(const std::vector<MenuProblem>& problems) {
  std::vector<std::string> lines;
  for (const MenuProblem& p : problems) lines.push_back(ProblemLine(p));
  return lines;
}

// Every title of an item replaced by `text`.
bool Retitle(MenuEditor& e, std::size_t position, const std::u16string& text) {
  // NodeAt is dereferenced, so the position must exist. The item's current data is copied, every
  // menu-titles entry is dropped and, unless text is empty, one English US (language 1) title is
  // added; type, flags and attributes carry over unchanged. The result is whether the editor
  // accepted the properties.
  const MenuNode* node = e.Tree().NodeAt(position);
  ItemProperties props;
  props.data = e.Document().ItemData[node->Item.Id];
  if (!props.data) props.data.emplace();
  props.data->Entries.erase(
      std::remove_if(props.data->Entries.begin(), props.data->Entries.end(),
                     [](const ItemDataEntry& entry) { return entry.TypeCode == kMenuTitles; }),
      props.data->Entries.end());
  if (!text.empty()) props.data->Entries.push_back(MakeTitlesEntry(kMenuTitles, {{1, text}}));
  props.ItemType = node->Item.ItemType;
  props.Flags = node->Item.Flags;
  props.Attributes = node->Item.Attributes;
  return bool(e.ApplyItemProperties(node, std::move(props)));
}

const PhoneModel& Model(const char* name) {
  // The table of built-in models is built once; FindPhoneModel's result is dereferenced, so only a
  // known model name may be asked for.
  static const PhoneModels table{BuiltinPhoneModels(), {}};
  return *FindPhoneModel(table, name);
}

TEST(MenuCheck, EachProblemIsNamed) {
  // Each case edits a freshly opened demo menu, then checks the problem lines, whether any of them
  // blocks, and that the writer agrees.
  struct Case {
    const char* what;
    std::function<bool(MenuEditor&)> make;
    const PhoneModel* model;
    std::vector<std::string> lines;
    bool blocking;
  } cases[] = {
      {"the demo menu", [](MenuEditor&) { return true; }, nullptr, {}, false},
      {"a profile without one of its kinds",
       [](MenuEditor& e) {
         // The profile lists the demo's kinds without Browser, with CRLF line ends.
         const std::string path = testing::TempDir() + "NoBrowser.prf";
         std::ofstream(path) << "[mma_ucp format]\r\n36 0C 0\r\n[mma items]\r\n"
                                "PhoneBook\r\nMessage\r\nRecentCall\r\nMutilmedia\r\n"
                                "AlarmClock\r\nMMRingStyle\r\nVoiceRecord\r\nWebAccess\r\n"
                                "Bookmarks\r\nGames\r\nMF-Music\r\nSettings\r\nTools\r\n"
                                "Calculator\r\nDatebook\r\n";
         e.LoadProfileFile(path, {});
         // The file is removed once loaded; the expected error still names the profile NoBrowser.
         std::remove(path.c_str());
         return true;
       },
       nullptr,
       {"error    Menu Root/WebAccess/Browser: the kind Browser is not in the profile NoBrowser; "
        "the menu cannot be written until it is replaced or deleted"},
       true},
      {"a custom item without a title",
       [](MenuEditor& e) { return Retitle(e, 13, u""); },
       nullptr,
       {"warning  Menu Root/WebAccess/~1: a custom item without a title: the phone shows no "
        "name for it"},
       false},
      {"a title too long for the C650",
       [](MenuEditor& e) { return Retitle(e, 10, u"Messages and more messages"); },
       &Model("C650"),
       {"warning  Menu Root/Message: the title \"Messages and more messages\" is longer than the "
        "C650 shows (about 171 of 116 pixels)"},
       false},
      {"two softkeys with the same item",
       [](MenuEditor& e) {
         // Giving RSK at position 2 the PhoneBook kind makes it match LSK at position 1.
         return bool(e.Replace(e.Tree().NodeAt(2), e.Document().Kinds.FindKindIndex("PhoneBook")));
       },
       nullptr,
       {"warning  Softkeys/RSK: PhoneBook: the same item (PhoneBook) as Softkeys/LSK: PhoneBook"},
       false},
  };
  for (const Case& c : cases) {
    MenuEditor e;
    OpenDemo(e);
    ASSERT_TRUE(c.make(e)) << c.what;
    // Only the profile name and the model are set here; with no phonePictures, the demo menu gives
    // no picture problems.
    MenuCheckContext context;
    context.profileName = e.ProfileName();
    context.model = c.model;
    const std::vector<MenuProblem> problems = CheckMenu(e.Document(), context);
    EXPECT_EQ(Lines(problems), c.lines) << c.what;
    EXPECT_EQ(AnyBlocking(problems), c.blocking) << c.what;
    // What blocks is what the writer refuses.
    EXPECT_EQ(e.Serialize().ok(), !c.blocking) << c.what;
  }
}

TEST(MenuCheck, PicturesThePhoneLacks) {
  MenuEditor e;
  OpenDemo(e);
  const std::vector<std::string> none;
  MenuCheckContext context;
  // With an empty list of pictures on the phone, every problem is a missing-picture warning at a
  // position that exists in the tree.
  context.phonePictures = &none;
  const std::vector<MenuProblem> problems = CheckMenu(e.Document(), context);
  ASSERT_FALSE(problems.empty());
  for (const MenuProblem& p : problems) {
    EXPECT_EQ(p.severity, MenuProblem::Severity::Warning);
    EXPECT_NE(p.text.find(" is not on the phone"), std::string::npos) << p.text;
    EXPECT_NE(e.Tree().NodeAt(p.position), nullptr);
  }
  // The pictures the phone has are no problem.
  std::vector<std::string> all;
  // Each picture name is cut from between the fixed prefix "the picture " and the suffix " is not
  // on the phone".
  for (const MenuProblem& p : problems)
    all.push_back(p.text.substr(std::string("the picture ").size(),
                                p.text.size() - std::string("the picture ").size() -
                                    std::string(" is not on the phone").size()));
  context.phonePictures = &all;
  // With exactly those names as the phone's pictures, nothing is left to report.
  EXPECT_TRUE(CheckMenu(e.Document(), context).empty());
}

TEST(MenuCheck, TitleWidthsFollowTheCharacters) {
  // Narrow letters measure less than wide ones at the same size, and a larger second argument
  // gives a wider estimate for the same text.
  EXPECT_LT(EstimatedTitleWidth("iiii", 12), EstimatedTitleWidth("WWWW", 12));
  EXPECT_LT(EstimatedTitleWidth("Games", 11), EstimatedTitleWidth("Games", 16));
  EXPECT_EQ(EstimatedTitleWidth("", 12), 0);
  // Cyrillic counts a character each, not a byte each.
  EXPECT_EQ(EstimatedTitleWidth("\xD0\x98\xD0\xB3", 10),
            EstimatedTitleWidth("\xD0\x81\xD0\xB6", 10));
  // The four bytes of Cyrillic still measure less than four Latin letters, since they are only two
  // characters.
  EXPECT_LT(EstimatedTitleWidth("\xD0\x98\xD0\xB3", 10), EstimatedTitleWidth("abcd", 10));
}

}  // namespace
}  // namespace trellune
