// Comparing two menus: a table of edits made to the demo menu, each with the lines the
// comparison gives for it, and the counts the review before a save to the phone states.
#include "mma/menu_diff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>

#include "mma/menu_editor.h"
#include "random_edits.h"

namespace trellune {
namespace {

// The demo menu: Softkeys [0] and the softkeys [1..7], Menu Root [8], PhoneBook [9],
// Message [10], WebAccess [11] with Browser [12], ~1 "Weather" [13], Bookmarks [14]; Games [15]
// with ~2 "Snake" [16]; MF-Music [17], Settings [18], Tools [19] with Calculator [20],
// AlarmClock [21], Datebook [22].
void OpenDemo(MenuEditor& e) {
  // Every test opens its own copy from the source tree, so edits in one editor never reach the
  // base menu it is compared with.
  e.Open(std::string(TRELLUNE_SOURCE_DIR) + "/demo/menus/mma_ucp_36");
}

// Flattens the comparison into the shown lines: differences in the order CompareMenus gives them,
// and each one's lines in DifferenceLines order. The table below compares whole vectors, so both
// orders matter.
std::vector<std::string> Lines(const MenuDocument& a, const MenuDocument& b) {
  std::vector<std::string> lines;
  for (const MenuDifference& d : CompareMenus(a, b))
    for (std::string& line : DifferenceLines(d)) lines.push_back(std::move(line));
  return lines;
}

// An item's data changed as the properties dialog would change it.
EditOutcome Modify(MenuEditor& e, std::size_t position,
                   const std::function<void(ItemProperties&)>& change) {
  // The position must name a node: the pointer is dereferenced without a check.
  const MenuNode* node = e.Tree().NodeAt(position);
  ItemProperties props;
  // Starts from a copy of the item's block when the item has data and its slot holds one, and
  // otherwise from an empty block. Either way props.data is engaged, so the change callbacks may
  // always write through it.
  if (const auto& block = e.Document().ItemData[node->Item.Id]; node->Item.HasData && block)
    props.data = *block;
  else
    props.data.emplace();
  // Type, flags and attributes are carried over unchanged, so only what the callback touches
  // differs from the item as it was.
  props.ItemType = node->Item.ItemType;
  props.Flags = node->Item.Flags;
  props.Attributes = node->Item.Attributes;
  // The callback runs after the copy, so the edit works on a copy of the document's block, not on
  // the slot itself.
  change(props);
  return e.ApplyItemProperties(node, std::move(props));
}

// Returns the first entry with that type code, or nullptr. The cases dereference the result at
// once, so each case may name only an entry the demo item already holds.
ItemDataEntry* Entry(ItemProperties& p, std::uint8_t code) {
  for (ItemDataEntry& e : p.data->Entries)
    if (e.TypeCode == code) return &e;
  return nullptr;
}

// Each case edits a fresh demo menu and checks the exact lines that comparing the untouched base
// with it gives; the empty case checks that a menu compared with an identical one gives nothing.
TEST(MenuDiff, EachEditGivesItsLines) {
  MenuEditor base;
  OpenDemo(base);
  // edit labels failure messages; make returns true only when every command it ran was done; lines
  // are the expected output, in order.
  struct Case {
    const char* edit;
    std::function<bool(MenuEditor&)> make;
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing", [](MenuEditor&) { return true; }, {}},
      {"an item added",
       [](MenuEditor& e) {
         // Radio goes last into Games [15]; one item added gives one line, with the new item's
         // path.
         return bool(e.Add(e.Tree().NodeAt(15), AddPlacement::SubitemLast,
                           e.Document().Kinds.FindKindIndex("Radio")));
       },
       {"added    Menu Root/Games/Radio"}},
      {"a folder deleted",
       [](MenuEditor& e) { return bool(e.Delete(e.Tree().NodeAt(19))); },
       {"removed  Menu Root/Tools (with 3 subitems)"}},
      {"an item moved down in its folder",
       [](MenuEditor& e) { return bool(e.MoveDown(e.Tree().NodeAt(9))); },
       {"moved    Menu Root/PhoneBook (place 1 -> 2 in Menu Root)"}},
      {"an item moved into another folder",
       [](MenuEditor& e) { return bool(e.DropNode(e.Tree().NodeAt(13), e.Tree().NodeAt(16))); },
       {"moved    Menu Root/Games/~1 (Weather) (from Menu Root/WebAccess/~1 (Weather))"}},
      {"a folder moved into a new folder",
       [](MenuEditor& e) {
         // A new Games-kind folder at the end of Menu Root, with Radio put in so it has a subitem,
         // and then Tools dropped into it. The expected output names the folder as added with one
         // subitem and Tools as one move, not as removed and added again.
         const int games = e.Document().Kinds.FindKindIndex("Games");
         const MenuNode* folder = e.Add(e.Tree().MenuRoot(), AddPlacement::SubitemLast, games).node;
         const MenuNode* radio =
             e.Add(folder, AddPlacement::SubitemLast, e.Document().Kinds.FindKindIndex("Radio"))
                 .node;
         // A drop on a node puts the dragged node just before it, in the target's folder, so Tools
         // ends up inside the new folder.
         return bool(e.DropNode(e.Tree().NodeAt(19), radio));  // Tools, before Radio
       },
       {"added    Menu Root/Games (with 1 subitem)",
        "moved    Menu Root/Games/Tools (from Menu Root/Tools)"}},
      {"an item moved out of a folder that is then deleted",
       [](MenuEditor& e) {
         // After ~1 moves before PhoneBook it takes position 9, which pushes PhoneBook to 10,
         // Message to 11 and WebAccess to 12. Position 12 therefore names WebAccess, which by then
         // holds only Browser and Bookmarks, the "2 subitems" in the removed line.
         return e.DropNode(e.Tree().NodeAt(13), e.Tree().NodeAt(9)) &&  // ~1 before PhoneBook
                e.Delete(e.Tree().NodeAt(12));                          // WebAccess
       },
       {"moved    Menu Root/~1 (Weather) (from Menu Root/WebAccess/~1 (Weather))",
        "removed  Menu Root/WebAccess (with 2 subitems)"}},
      {"a title changed and one added",
       [](MenuEditor& e) {
         // Message [10]: the second title's text is changed and a title with language number 3 is
         // appended. Each gives its own line.
         return bool(Modify(e, 10, [](ItemProperties& p) {
           Entry(p, kMenuTitles)->Titles[1].Text = u"Mitteilungen";
           Entry(p, kMenuTitles)->Titles.push_back({3, u"Messages UK"});
         }));
       },
       {"changed  Menu Root/Message: menu title 07 German: \"Nachrichten\" -> \"Mitteilungen\"",
        "changed  Menu Root/Message: menu title 03 English UK: (none) -> \"Messages UK\""}},
      {"an icon file and a DRM icon",
       [](MenuEditor& e) {
         // Settings [18] is edited first and Snake [16] second, yet the expected lines list Snake
         // before Settings. The lines follow the menu's order, not the order of the edits.
         return Modify(e, 18,
                       [](ItemProperties& p) {
                         Entry(p, kIconFile)->Path = u"/a/mobile/picture/gear.gif";
                       }) &&
                Modify(e, 16, [](ItemProperties& p) { Entry(p, kIconDrmStatic)->Value = 301; });
       },
       {"changed  Menu Root/Games/~2 (Snake): static icon: DRM 300 -> DRM 301",
        "changed  Menu Root/Settings: static icon: file \"/a/mobile/picture/settings.gif\" -> "
        "file \"/a/mobile/picture/gear.gif\""}},
      {"the function's values",
       [](MenuEditor& e) {
         // The URL of ~1 [13] and the MIDlet name of ~2 [16] each give a line that shows the old
         // and the new text.
         return Modify(e, 13,
                       [](ItemProperties& p) {
                         Entry(p, kUrlLink)->Text = "http://wap.example.com/rain";
                       }) &&
                Modify(e, 16, [](ItemProperties& p) { Entry(p, kMidletName)->Text = "Snake II"; });
       },
       {"changed  Menu Root/WebAccess/~1 (Weather): URL: \"http://wap.example.com/weather\" -> "
        "\"http://wap.example.com/rain\"",
        "changed  Menu Root/Games/~2 (Snake): MIDlet name: \"Snake\" -> \"Snake II\""}},
      {"another function and the attributes",
       [](MenuEditor& e) {
         // PhoneBook [9] gains an event entry, type 0 becomes 8 and attributes 0x41 become 0x45.
         // The three lines come as type, attributes, event, and each attribute value is shown with
         // its flag names.
         return bool(Modify(e, 9, [](ItemProperties& p) {
           p.data->Entries.push_back(MakeSendEventEntry(0x0102));
           p.ItemType = 8;
           p.Attributes = 0x45;
         }));
       },
       {"changed  Menu Root/PhoneBook: type: 0 -> 8",
        "changed  Menu Root/PhoneBook: attributes: Lockable (0x41) -> Lockable, Non-changeable "
        "(0x45)",
        "changed  Menu Root/PhoneBook: event: (none) -> 0x0102"}},
      {"a softkey replaced",
       [](MenuEditor& e) {
         // A replaced softkey keeps its slot, so it is reported as changes to that slot (kind and
         // attributes) under its new text. A replaced main item, in the next case, is reported as
         // one item removed and another added.
         return bool(e.Replace(e.Tree().NodeAt(1), e.Document().Kinds.FindKindIndex("Radio")));
       },
       {"changed  Softkeys/LSK: Radio: kind: PhoneBook -> Radio",
        "changed  Softkeys/LSK: Radio: attributes: Lockable (0x41) -> none (0x40)"}},
      {"a main item replaced",
       [](MenuEditor& e) {
         return bool(e.Replace(e.Tree().NodeAt(9), e.Document().Kinds.FindKindIndex("Radio")));
       },
       {"removed  Menu Root/PhoneBook", "added    Menu Root/Radio"}},
      {"a profile with 22-byte records",
       [](MenuEditor& e) {
         // The profile is written through a temporary stream. The stream is destroyed at the end
         // of the full expression, so the file is flushed and closed before LoadProfileFile reads
         // it. Its three format values reappear in the expected lines as record length, icon
         // attribute and c698p fix.
         const std::string path = testing::TempDir() + "DiffNarrow.prf";
         std::ofstream(path) << "[mma_ucp format]\r\n22 06 1\r\n";
         e.LoadProfileFile(path, {});
         std::remove(path.c_str());
         return true;
       },
       {"changed  options: record length: 36 -> 22",
        "changed  options: custom icon attribute: 0C -> 06",
        "changed  options: c698p fix: off -> on"}},
  };
  // Each case gets a fresh editor; ASSERT_TRUE ends the whole test if a case's edit is refused,
  // since its lines would mean nothing.
  for (const Case& c : cases) {
    MenuEditor edited;
    OpenDemo(edited);
    ASSERT_TRUE(c.make(edited)) << c.edit;
    EXPECT_EQ(Lines(base.Document(), edited.Document()), c.lines) << c.edit;
    // The other way round, every difference is there still.
    EXPECT_EQ(CompareMenus(edited.Document(), base.Document()).empty(), c.lines.empty()) << c.edit;
  }
}

// After the first drop ~1 sits in Games at 15, before ~2 at 16, and WebAccess keeps Browser [12]
// and Bookmarks [13]. The second drop therefore puts ~2 before Bookmarks. Each custom item is now
// in the other's old folder, and the comparison must report two plain moves with no changed
// fields.
TEST(MenuDiff, CustomItemsAreMatchedByContentNotByNumber) {
  MenuEditor base;
  OpenDemo(base);
  MenuEditor edited;
  OpenDemo(edited);
  // ~1 and ~2 swap folders: each moved, none changed, whatever their numbers.
  ASSERT_TRUE(edited.DropNode(edited.Tree().NodeAt(13), edited.Tree().NodeAt(16)));
  ASSERT_TRUE(edited.DropNode(edited.Tree().NodeAt(16), edited.Tree().NodeAt(13)));
  const std::vector<MenuDifference> differences = CompareMenus(base.Document(), edited.Document());
  // Exactly two differences: matching by item number would instead have reported changed fields on
  // each item.
  ASSERT_EQ(differences.size(), 2u);
  for (const MenuDifference& d : differences) {
    EXPECT_EQ(d.kind, MenuDifference::Kind::Moved);
    EXPECT_TRUE(d.fields.empty());
  }
}

// The counts must agree with the kinds of differences: added, removed, changed and moved, each
// counted separately.
TEST(MenuDiff, CountsForTheReview) {
  MenuEditor base;
  OpenDemo(base);
  MenuEditor edited;
  OpenDemo(edited);
  const int radio = edited.Document().Kinds.FindKindIndex("Radio");
  // Two Radios go last into Games [15], which takes the tree from 23 to 25 nodes.
  edited.Add(edited.Tree().NodeAt(15), AddPlacement::SubitemLast, radio);
  edited.Add(edited.Tree().NodeAt(15), AddPlacement::SubitemLast, radio);
  // A Radio before PhoneBook [9] moves every later position up by one. Datebook, last, is now at
  // 25 (Count() − 1), Message at 11, and ~1 at 14 (WebAccess 12, Browser 13).
  edited.Add(edited.Tree().NodeAt(9), AddPlacement::ItemBefore, radio);
  edited.Delete(edited.Tree().NodeAt(edited.Tree().Count() - 1));      // Datebook
  Modify(edited, 11, [](ItemProperties& p) { p.Attributes = 0x45; });  // Message now at 11
  // ~1's URL, now at 14, is the second changed item; the counts come out as 3 added, 1 removed and
  // 2 changed.
  Modify(edited, 14, [](ItemProperties& p) { Entry(p, kUrlLink)->Text = "http://x"; });
  const DifferenceCounts counts =
      CountDifferences(CompareMenus(base.Document(), edited.Document()));
  EXPECT_EQ(DescribeCounts(counts), "3 items added, 1 removed, 2 changed");
  // An empty list of differences has its own wording, not zero counts.
  EXPECT_EQ(DescribeCounts(CountDifferences({})), "no differences");
  MenuEditor folder;
  OpenDemo(folder);
  // Tools with its three subitems counts as 4 items removed, although the diff prints it as one
  // line "with 3 subitems".
  folder.Delete(folder.Tree().NodeAt(19));
  EXPECT_EQ(DescribeCounts(CountDifferences(CompareMenus(base.Document(), folder.Document()))),
            "4 items removed");
  // A folder put into a new one is one move, not its items added and removed again.
  MenuEditor moved;
  OpenDemo(moved);
  // The new folder and Radio inside it are the 2 added items. Tools moved in counts once, and its
  // three subitems are not counted as moves.
  const MenuNode* newFolder = moved
                                  .Add(moved.Tree().MenuRoot(), AddPlacement::SubitemLast,
                                       moved.Document().Kinds.FindKindIndex("Games"))
                                  .node;
  const MenuNode* inside =
      moved.Add(newFolder, AddPlacement::SubitemLast, moved.Document().Kinds.FindKindIndex("Radio"))
          .node;
  ASSERT_TRUE(moved.DropNode(moved.Tree().NodeAt(19), inside));
  EXPECT_EQ(DescribeCounts(CountDifferences(CompareMenus(base.Document(), moved.Document()))),
            "2 items added, 1 moved");
}

// Menus far apart: random edits of the demo, compared both ways. A menu is the same as
// itself, the same bytes mean no difference, and every difference names places each menu has.
TEST(MenuDiff, RandomMenusCompareSoundly) {
  // A fixed seed makes the 60 random menus the same on every run, so a failure can be repeated.
  std::mt19937 rng(2026);
  MenuEditor base;
  OpenDemo(base);
  for (int round = 0; round < 60; ++round) {
    MenuEditor e;
    OpenDemo(e);
    test::EditAtRandom(e, rng, 12);
    // Each pair is compared both ways, so a position in a difference is checked against the tree
    // that difference refers to.
    for (const auto& [x, y] : {std::pair{&base, &e}, std::pair{&e, &base}}) {
      for (const MenuDifference& d : CompareMenus(x->Document(), y->Document())) {
        // positionA and positionB are optional; when set, each must lie inside the tree of its own
        // menu.
        if (d.positionA) {
          EXPECT_LT(*d.positionA, x->Tree().Count());
        }
        if (d.positionB) {
          EXPECT_LT(*d.positionB, y->Tree().Count());
        }
        EXPECT_FALSE(DifferenceLines(d).empty());
      }
    }
    // A menu compared with itself gives no differences, however it was edited.
    EXPECT_TRUE(CompareMenus(e.Document(), e.Document()).empty());
    // Menus that serialize to the same bytes must also compare equal, even when they were reached
    // by different edits.
    if (e.Serialize().bytes == base.Serialize().bytes) {
      EXPECT_TRUE(CompareMenus(base.Document(), e.Document()).empty());
    }
  }
}

}  // namespace
}  // namespace trellune
