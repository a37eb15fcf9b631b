/*
 * Tests for the menu editor: its commands, the record numbering, the item data slots, and undo and
 * redo. The menus come from NewMenu, from an imported JSON fixture or from a read menu file. Each
 * command is checked against its Can… predicate: a refusal gives the same reason and leaves the
 * document equal under SameDocument. The long runs use RandomEdits to issue random commands and
 * ShapeMirror, a listener that rebuilds the tree from notifications alone. After each step they
 * check the numbering, that the mirror matches the tree, that saving leaves the document unchanged
 * and reads back the same, and that each change TakeChange returns undoes and redoes exactly.
 */
#include "mma/menu_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "core/doc_checks.h"
#include "core/menu_bytes.h"
#include "mma/menu_ops.h"
#include "mma/menu_reader.h"
#include "mma/record_values.h"

namespace trellune {
namespace {

using test::NumberingProblem;
using test::Outline;
using test::SameDocument;

// Looks up a kind index by name in the document's current kind list; tests pass the result on
// unchecked, so an unknown name reaches the command as is.
int KindIndex(const MenuEditor& e, const char* name) {
  return e.Document().Kinds.FindKindIndex(name);
}

// Adds a node of the named kind and records a non-fatal failure with the refusal text if the
// editor refuses, so the test continues and gets the outcome's node.
const MenuNode* Add(MenuEditor& e, const MenuNode* at, const char* kind, AddPlacement placement) {
  EditOutcome out = e.Add(at, placement, KindIndex(e, kind));
  EXPECT_TRUE(out.done) << kind << ": " << out.refusal;
  return out.node;
}

const MenuNode* AddLast(MenuEditor& e, const MenuNode* at, const char* kind) {
  return Add(e, at, kind, AddPlacement::SubitemLast);
}

// Starts the properties with the given entries and the node's current type, flags and attributes,
// so only the data block differs from the item as it stands.
ItemProperties WithData(const MenuNode* node, std::initializer_list<ItemDataEntry> entries) {
  ItemProperties p;
  p.data.emplace();
  p.data->Entries = entries;
  p.ItemType = node->Item.ItemType;
  p.Flags = node->Item.Flags;
  p.Attributes = node->Item.Attributes;
  return p;
}

// ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on after a
// refused ApplyItemProperties.
void Give(MenuEditor& e, const MenuNode* node, std::initializer_list<ItemDataEntry> entries) {
  EditOutcome out = e.ApplyItemProperties(node, WithData(node, entries));
  ASSERT_TRUE(out.done) << out.refusal;
}

const MenuNode* Root(const MenuEditor& e) {
  return e.Tree().MenuRoot();
}

// A new menu has 9 nodes: Softkeys, its seven softkeys and Menu Root, with no main items.
TEST(MenuEditor, NewMenuHasTheDefaultSoftkeysAndAnEmptyRoot) {
  MenuEditor e;
  e.NewMenu();
  ASSERT_EQ(e.Tree().Count(), 9u);
  const char* texts[] = {"Softkeys",           "LSK: PhoneBook",     "RSK: Message",
                         "Up: RecentCall",     "Down: Multimedia",   "Left: AlarmClock",
                         "Right: MMRingStyle", "Smart: VoiceRecord", "Menu Root"};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(e.Tree().NodeAt(i)->Text, texts[i]);
  // The fourth softkey's kind name keeps its spelling "Mutilmedia", while its shown text says
  // Multimedia; both are checked.
  EXPECT_EQ(e.Tree().NodeAt(4)->Item.Name, "Mutilmedia");
  EXPECT_EQ(e.Tree().NodeAt(4)->Item.Id, 6);
  EXPECT_EQ(e.Tree().NodeAt(8)->Item.Id, 9);
  EXPECT_EQ(e.Tree().NodeAt(8)->Item.ChildIndex, 10);
  EXPECT_EQ(StatusText(e.Document()), "Format: 0-byte  Entries: 0");
}

// The first main item gets Id 11 and points to Menu Root with parent index 9. Menu Root's child
// index becomes 10, and the new item's next and child indexes stay at 255, as for any item with no
// next sibling and no subitems.
TEST(MenuEditor, OneMainItemIsRecordTenOfTheRoot) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* item = AddLast(e, Root(e), "PhoneBook");
  EXPECT_EQ(item->Item.Id, 11);
  EXPECT_EQ(item->Item.ParentIndex, 9);
  EXPECT_EQ(item->Item.NextIndex, 255);
  EXPECT_EQ(item->Item.ChildIndex, 255);
  // Attributes 0x41 are the default a PhoneBook item gets on Add.
  EXPECT_EQ(item->Item.Attributes, 0x41);
  EXPECT_EQ(Root(e)->Item.ChildIndex, 10);
  EXPECT_EQ(StatusText(e.Document()), "Format: 0-byte  Entries: 1");
}

// Main items A, B, C; A has A1, A2 (A1 gets A1a), B has B1: records follow the writer's runs.
TEST(MenuEditor, RecordNumbersFollowTheRunOrder) {
  // Ids are given by runs: first the main items 11, 12 and 13, then A's subitems 14 and 15, then
  // B's subitem 16.
  MenuEditor e;
  e.NewMenu();
  const MenuNode* a = AddLast(e, Root(e), "Games");
  const MenuNode* b = AddLast(e, Root(e), "Tools");
  const MenuNode* c = AddLast(e, Root(e), "Settings");
  const MenuNode* a1 = AddLast(e, a, "Camera");
  const MenuNode* a2 = AddLast(e, a, "Video");
  const MenuNode* b1 = AddLast(e, b, "Calculator");
  EXPECT_EQ(
      (std::vector<int>{a->Item.Id, b->Item.Id, c->Item.Id, a1->Item.Id, a2->Item.Id, b1->Item.Id}),
      (std::vector<int>{11, 12, 13, 14, 15, 16}));
  // Adding A1a puts a new run for A1 before B's run, so A1a takes 16 and B1 moves to 17.
  const MenuNode* a1a = AddLast(e, a1, "Radio");
  EXPECT_EQ(a1a->Item.Id, 16);
  EXPECT_EQ(b1->Item.Id, 17);
  // An index field is the referenced item's Id minus one. A's next index 11 names B (Id 12), A's
  // child index 13 names A1 (Id 14), and B1's parent index 11 names B.
  EXPECT_EQ(a->Item.NextIndex, 11);  // its own Id: the next sibling's record index
  EXPECT_EQ(c->Item.NextIndex, 255);
  EXPECT_EQ(a->Item.ChildIndex, 13);
  EXPECT_EQ(a1->Item.ChildIndex, 15);
  EXPECT_EQ(a1a->Item.ParentIndex, 13);
  EXPECT_EQ(b1->Item.ParentIndex, 11);
  EXPECT_EQ(a->Item.ItemType, 1);
  // NumberingProblem returns an empty string when every index in the document is consistent; it is
  // checked after edits throughout.
  EXPECT_EQ(NumberingProblem(e.Document()), "");
}

// A folder whose last subitem is deleted goes back to item type 0 with child index 255. The
// deleted child's data slot (12, its Id) is emptied, and DataItemCount drops back to 0.
TEST(MenuEditor, DeletingTheLastChildMakesTheFolderAnItemAgain) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* folder = AddLast(e, Root(e), "Games");
  const MenuNode* child = AddLast(e, folder, "Camera");
  ASSERT_EQ(folder->Item.ItemType, 1);
  Give(e, child, {MakeTextEntry(kUrlLink, "abc")});
  ASSERT_EQ(e.Document().DataItemCount, 1);
  EXPECT_TRUE(e.Delete(child));
  EXPECT_EQ(folder->Item.ItemType, 0);
  EXPECT_EQ(folder->Item.ChildIndex, 255);
  EXPECT_EQ(e.Document().DataItemCount, 0);
  EXPECT_FALSE(e.Document().ItemData[12].has_value());
}

// Adding a subitem keeps only the new folder's titles from its data; the URL goes. Its data length
// becomes the title entry's length plus 3.
TEST(MenuEditor, AddingASubitemKeepsOnlyTitlesAndIconsOfTheNewFolder) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* withTitle = AddLast(e, Root(e), "Games");
  const MenuNode* urlOnly = AddLast(e, Root(e), "Tools");
  const ItemDataEntry title = MakeTitlesEntry(kMenuTitles, {{1, u"Play"}});
  Give(e, withTitle, {title, MakeTextEntry(kUrlLink, "http://x")});
  Give(e, urlOnly, {MakeTextEntry(kUrlLink, "http://y")});

  Add(e, withTitle, "Camera", AddPlacement::SubitemFirst);
  const auto& kept = e.Document().ItemData[withTitle->Item.Id];
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->Entries.size(), 1u);
  EXPECT_EQ(kept->Entries[0], title);
  EXPECT_EQ(withTitle->Item.DataLength, title.Length + 3);

  // With only a URL, nothing is kept: HasData is cleared, the length becomes 0 and the slot is
  // emptied.
  AddLast(e, urlOnly, "Camera");
  EXPECT_FALSE(urlOnly->Item.HasData);
  EXPECT_EQ(urlOnly->Item.DataLength, 0);
  EXPECT_FALSE(e.Document().ItemData[urlOnly->Item.Id]);
}

// MoveUp swaps the two main items' Ids. Their data moves with them: B's block goes to slot 11 with
// OwnerId updated, slot 12 stays empty because A had none, and B1 keeps 13 because subitem runs
// follow the main items.
TEST(MenuEditor, MovingASubtreeCarriesItsDataToTheNewSlots) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* a = AddLast(e, Root(e), "Games");
  const MenuNode* b = AddLast(e, Root(e), "Tools");
  const MenuNode* b1 = AddLast(e, b, "Camera");
  Give(e, b, {MakeTextEntry(kUrlLink, "b")});
  Give(e, b1, {MakeTextEntry(kUrlLink, "b1")});
  ASSERT_EQ(b->Item.Id, 12);
  ASSERT_EQ(b1->Item.Id, 13);

  EXPECT_TRUE(e.MoveUp(b));
  const ItemDataTable& data = e.Document().ItemData;
  EXPECT_EQ(b->Item.Id, 11);
  EXPECT_EQ(a->Item.Id, 12);
  EXPECT_EQ(b1->Item.Id, 13);
  EXPECT_EQ(data[11]->Entries[0].Text, "b");
  EXPECT_EQ(data[11]->OwnerId, 11);
  EXPECT_FALSE(data[12]);
  EXPECT_EQ(data[13]->Entries[0].Text, "b1");

  // Moving B back down gives it Id 12 again, and its data follows it to slot 12.
  EXPECT_TRUE(e.MoveDown(b));
  EXPECT_EQ(e.Tree().IndexOf(b), 1u);
  EXPECT_EQ(data[12]->Entries[0].Text, "b");
}

// Moving the second of three items down makes it last: it and the third item swap, and its next
// index becomes 255, after which MoveDown is no longer allowed.
TEST(MenuEditor, MoveDownOnTheSecondToLastMakesItLast) {
  MenuEditor e;
  e.NewMenu();
  AddLast(e, Root(e), "Games");
  const MenuNode* b = AddLast(e, Root(e), "Tools");
  const MenuNode* c = AddLast(e, Root(e), "Camera");
  EXPECT_TRUE(e.MoveDown(b));
  EXPECT_EQ(e.Tree().IndexOf(b), 2u);
  EXPECT_EQ(e.Tree().IndexOf(c), 1u);
  EXPECT_EQ(b->Item.NextIndex, 255);
  EXPECT_FALSE(e.CanMoveDown(b));
}

// Replace changes the kind: the new name and text, no data and the kind's attributes (0x40 here),
// while the node keeps its place.
TEST(MenuEditor, ReplacingAKindDiscardsItsData) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* item = AddLast(e, Root(e), "Games");
  Give(e, item, {MakeTitlesEntry(kMenuTitles, {{1, u"x"}})});
  EXPECT_TRUE(e.Replace(item, KindIndex(e, "AirplaneMod")));
  EXPECT_EQ(item->Item.Name, "AirplaneMod");
  EXPECT_EQ(item->Text, "AirplnMode [A630]");
  EXPECT_FALSE(item->Item.HasData);
  EXPECT_FALSE(e.Document().ItemData[item->Item.Id]);
  EXPECT_EQ(item->Item.Attributes, 0x40);

  // A softkey's slot is emptied too, and its text keeps the softkey prefix.
  const MenuNode* smart = e.Tree().NodeAt(7);
  Give(e, smart, {MakeTitlesEntry(kSoftkeyTitles, {{1, u"x"}})});
  EXPECT_TRUE(e.Replace(smart, KindIndex(e, "Mutilmedia")));
  EXPECT_EQ(smart->Text, "Smart: Multimedia");
  EXPECT_FALSE(e.Document().ItemData[9]);
}

// The custom counter is kept by the editor, not by the menu. NewMenu does not reset it, so the
// third custom item is ~3, and replacing it with a custom kind takes ~4. Each custom item asks for
// the dialog and gets flags 0x18.
TEST(MenuEditor, CustomItemsAreNumberedAcrossNewMenus) {
  MenuEditor e;
  e.NewMenu();
  const int custom = KindIndex(e, "Custom item");
  EditOutcome first = e.Add(Root(e), AddPlacement::SubitemLast, custom);
  EditOutcome second = e.Add(Root(e), AddPlacement::SubitemLast, custom);
  EXPECT_TRUE(first.openDialog);
  EXPECT_EQ(first.node->Item.Name, "~1");
  EXPECT_EQ(second.node->Text, "~2");
  EXPECT_EQ(second.node->Item.Flags, 0x18);
  e.NewMenu();
  EditOutcome third = e.Add(Root(e), AddPlacement::SubitemLast, custom);
  EXPECT_EQ(third.node->Item.Name, "~3");

  EditOutcome replaced = e.Replace(third.node, custom);
  EXPECT_TRUE(replaced.openDialog);
  EXPECT_EQ(third.node->Item.Name, "~4");
  EXPECT_EQ(third.node->Item.Flags, 0x18);
}

// Both paths, Add and DropKind, give a shortcut kind its shortcut entry. On the second pass node 9
// is the first MF-Music, and the drop goes before it.
TEST(MenuEditor, ShortcutKindsGetTheirShortcutEntry) {
  MenuEditor e;
  e.NewMenu();
  for (bool dropped : {false, true}) {
    const MenuNode* item = dropped ? e.DropKind(KindIndex(e, "MF-Music"), e.Tree().NodeAt(9)).node
                                   : AddLast(e, Root(e), "MF-Music");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Item.Name, "MF-Music");
    EXPECT_EQ(item->Text, "MF-Music [SC]");
    ASSERT_TRUE(e.Document().ItemData[item->Item.Id]);
    const ItemDataEntry& entry = e.Document().ItemData[item->Item.Id]->Entries.at(0);
    EXPECT_EQ(entry.TypeCode, kShortcutData);
    // The item's data length 28 is the entry's length 25 plus 3, the same plus-3 rule as for
    // titles.
    EXPECT_EQ(entry.Length, 25);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.Shortcut.data())), "MF-Music");
    EXPECT_EQ(item->Item.DataLength, 28);
  }
  // Each shortcut item carries a data block, so two adds give a count of 2.
  EXPECT_EQ(e.Document().DataItemCount, 2);
}

// ItemFirst relative to B goes to the start of B's folder, which is Menu Root here; ItemBefore
// goes just before B.
TEST(MenuEditor, AddItemPlacementsAndDrops) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* b = AddLast(e, Root(e), "Tools");
  const MenuNode* a = Add(e, b, "Games", AddPlacement::ItemFirst);
  const MenuNode* between = Add(e, b, "Camera", AddPlacement::ItemBefore);
  EXPECT_EQ(e.Tree().IndexOf(a), 0u);
  EXPECT_EQ(e.Tree().IndexOf(between), 1u);
  EXPECT_EQ(e.Tree().IndexOf(b), 2u);
  EXPECT_EQ(a->Parent, Root(e));

  // A dropped node goes just before the target, into the target's folder.
  const MenuNode* inside = AddLast(e, b, "Radio");
  // A dropped on Radio, which is inside B, goes just before Radio and so becomes B's first
  // subitem.
  EXPECT_TRUE(e.DropNode(a, inside));
  EXPECT_EQ(a->Parent, b);
  EXPECT_EQ(e.Tree().IndexOf(a), 0u);
  // Dropped on the sibling after it, or on itself, it stays where it is.
  EXPECT_TRUE(e.DropNode(a, inside));
  EXPECT_EQ(e.Tree().IndexOf(a), 0u);
  // Refused because A is now inside B, so the drop would put B into its own subtree.
  EXPECT_FALSE(e.DropNode(b, a));  // into its own subtree
  EXPECT_EQ(NumberingProblem(e.Document()), "");
}

// Drops at every kind of place, of a moved item and of a new item of a kind, on the fixture
//   Menu Root [8]: Games [9] (Camera [10], Video [11], Radio [12]), Tools [13] (takes no
//   subitems), Settings [14]
// Each made drop is one change that undo takes back whole; each refused one says why.
TEST(MenuEditor, DropsGoToTheirPlaces) {
  // The positions are those in the test's heading comment. Tools refuses subitems, and Video and
  // Settings carry URL data, so moves and undo both carry data.
  const char* const fixture = R"({
    "softkeys": {"name": "Container", "items": [
      {"name": "PhoneBook"}, {"name": "Message"}, {"name": "RecentCall"}, {"name": "Mutilmedia"},
      {"name": "AlarmClock"}, {"name": "MMRingStyle"}, {"name": "VoiceRecord"}]},
    "menuRoot": {"name": "MenuRoot", "items": [
      {"name": "Games", "itemType": 1, "items": [{"name": "Camera"},
        {"name": "Video", "data": [{"type": "UrlLink", "text": "v"}]}, {"name": "Radio"}]},
      {"name": "Tools", "allowSubitems": 0},
      {"name": "Settings", "data": [{"type": "UrlLink", "text": "s"}]}]}})";
  const char* const noDrop = "Items can only be dropped on items of the main menu";
  const char* const intoItself = "An item cannot be moved into itself or its subitems";
  const char* const noSubitems = "This item cannot take subitems";
  MenuEditor e;
  using Place = std::function<DropPlace()>;
  // A lookup by position, not a stored pointer, because every import replaces all nodes.
  const auto at = [&](std::size_t position) { return e.Tree().NodeAt(position); };
  // What Qt's views give: a row among a parent's subitems, or the node dropped onto.
  const auto between = [&](std::size_t parent, std::size_t row) -> Place {
    return [&, parent, row] { return e.DropBetween(at(parent), row); };
  };
  const auto onto = [&](std::size_t node) -> Place {
    return [&, node] { return e.DropOnto(at(node)); };
  };
  // A row runs twice: once moving the node at moved, once dropping a new Calculator. afterMove and
  // afterKind hold either the expected outline or the expected refusal text.
  struct Row {
    const char* what;
    Place place;
    std::size_t moved;  // the position of the item dragged
    const char* afterMove;
    const char* afterKind;  // "Calculator" dropped
  } rows[] = {
      {"before an item", between(9, 1), 14, "Games(Camera Settings Video Radio) Tools",
       "Games(Camera Calculator Video Radio) Tools Settings"},
      {"onto an item: before it", onto(11), 14, "Games(Camera Settings Video Radio) Tools",
       "Games(Camera Calculator Video Radio) Tools Settings"},
      {"before the first main item", between(8, 0), 14, "Settings Games(Camera Video Radio) Tools",
       "Calculator Games(Camera Video Radio) Tools Settings"},
      {"after the last item of a folder", between(9, 3), 14,
       "Games(Camera Video Radio Settings) Tools",
       "Games(Camera Video Radio Calculator) Tools Settings"},
      {"onto a folder: its last item", onto(9), 13, "Games(Camera Video Radio Tools) Settings",
       "Games(Camera Video Radio Calculator) Tools Settings"},
      {"onto Menu Root: its last item", onto(8), 10, "Games(Video Radio) Tools Settings Camera",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      {"after the last main item", between(8, 3), 11, "Games(Camera Radio) Tools Settings Video",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      {"into an item: it becomes a folder", between(14, 0), 11,
       "Games(Camera Radio) Tools Settings(Video)",
       "Games(Camera Video Radio) Tools Settings(Calculator)"},
      {"a folder's last item into Menu Root", onto(8), 12,
       "Games(Camera Video) Tools Settings Radio",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      {"the last item of a folder out of it", between(8, 1), 12,
       "Games(Camera Video) Radio Tools Settings",
       "Games(Camera Video Radio) Calculator Tools Settings"},
      // Where it stands already: done, nothing changed.
      {"just before its next item", between(9, 2), 11, "Games(Camera Video Radio) Tools Settings",
       "Games(Camera Video Calculator Radio) Tools Settings"},
      {"onto Menu Root, already its last", onto(8), 14, "Games(Camera Video Radio) Tools Settings",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      // Refused.
      {"onto itself, a folder", onto(9), 9, intoItself,
       "Games(Camera Video Radio Calculator) Tools Settings"},
      {"onto its own subitem", onto(11), 9, intoItself,
       "Games(Camera Calculator Video Radio) Tools Settings"},
      {"after its own last subitem", between(9, 3), 9, intoItself,
       "Games(Camera Video Radio Calculator) Tools Settings"},
      {"into an item that takes no subitems", between(13, 0), 14, noSubitems, noSubitems},
      {"onto a softkey", onto(3), 14, noDrop, noDrop},
      {"onto \"Softkeys\"", onto(0), 14, noDrop, noDrop},
      {"after the last softkey", between(0, 7), 14, noDrop, noDrop},
      {"before Menu Root, at the top level", between(std::size_t(-1), 1), 14, noDrop, noDrop},
      {"past the end of a folder", between(9, 4), 14, noDrop, noDrop},
  };
  // Each row and mode starts from a fresh import, so a move made by one row never shifts the
  // positions the next one uses.
  for (const Row& r : rows) {
    for (const bool kind : {false, true}) {
      e.ImportJson(Json::parse(fixture));
      ASSERT_EQ(Outline(*Root(e)), "Games(Camera Video Radio) Tools Settings");
      const std::string what = std::string(r.what) + (kind ? ", kind" : ", moved");
      const DropPlace place = r.place();
      const MenuNode* moved = at(r.moved);
      const int calculator = KindIndex(e, "Calculator");
      // The predicate is asked on the same document the command then sees; whether it allows the
      // drop must match whether the command is done.
      const Verdict allowed = kind ? e.CanDropKind(calculator, place) : e.CanDropNode(moved, place);
      // A full copy of the document, so a refusal, an undo or an in-place drop can be checked
      // against it.
      const MenuDocument before = e.Document();
      const EditOutcome out = kind ? e.DropKind(calculator, place) : e.DropNode(moved, place);
      const std::string expected = kind ? r.afterKind : r.afterMove;
      EXPECT_EQ(out.done, bool(allowed)) << what;
      if (!out.done) {
        EXPECT_EQ(out.refusal, expected) << what;
        EXPECT_EQ(allowed.Reason(), expected) << what;
        EXPECT_TRUE(SameDocument(before, e.Document())) << what;
        continue;
      }
      EXPECT_EQ(Outline(*Root(e)), expected) << what;
      ASSERT_TRUE(out.node) << what;
      // The outcome's node is the moved node itself, or the new Calculator item.
      EXPECT_EQ(out.node->Text, kind ? "Calculator" : moved->Text) << what;
      EXPECT_EQ(NumberingProblem(e.Document()), "") << what;
      // One change, which undo takes back to the menu as it was, and redo makes again.
      std::optional<MenuChange> change = e.TakeChange();
      // A drop done where the node already stands records no change, and the document must then
      // equal the copy.
      if (!change) {
        EXPECT_TRUE(SameDocument(before, e.Document())) << what;
        continue;
      }
      const MenuDocument after = e.Document();
      e.Undo(*change);
      EXPECT_TRUE(SameDocument(before, e.Document())) << what;
      e.Redo(*change);
      EXPECT_TRUE(SameDocument(after, e.Document())) << what;
    }
  }
  // Given its first subitem, an item becomes a folder and its function data goes, as "Add
  // subitem" does it; undo gives both back.
  e.ImportJson(Json::parse(fixture));
  // Settings [14] holds a URL, and Camera [10] dropped as its first subitem turns it into a
  // folder. The same rule Add uses for a new subitem then removes the URL.
  const MenuNode* settings = at(14);
  ASSERT_TRUE(e.Document().ItemData[settings->Item.Id]);
  const MenuDocument before = e.Document();
  ASSERT_TRUE(e.DropNode(at(10), e.DropBetween(settings, 0)));
  EXPECT_EQ(settings->Item.ItemType, item_type::kFolder);
  EXPECT_FALSE(settings->Item.HasData);
  e.Undo(*e.TakeChange());
  EXPECT_TRUE(SameDocument(before, e.Document()));
  EXPECT_TRUE(e.Document().ItemData[settings->Item.Id]);
}

// An empty main menu takes a new item dropped onto "Menu Root" or between its (no) items.
TEST(MenuEditor, AKindDropsIntoAnEmptyMainMenu) {
  // An empty main menu has no rows, so dropping onto Menu Root and dropping between its items at
  // row 0 both resolve to the last subitem of Menu Root.
  MenuEditor e;
  for (const bool onto : {true, false}) {
    e.NewMenu();
    const MenuDocument before = e.Document();
    const DropPlace place = onto ? e.DropOnto(Root(e)) : e.DropBetween(Root(e), 0);
    EXPECT_EQ(place.at, Root(e));
    EXPECT_EQ(place.placement, PastePlacement::LastSubitem);
    EditOutcome out = e.DropKind(KindIndex(e, "Games"), place);
    ASSERT_TRUE(out.done) << out.refusal;
    EXPECT_EQ(Outline(*Root(e)), "Games");
    EXPECT_EQ(NumberingProblem(e.Document()), "");
    e.Undo(*e.TakeChange());
    EXPECT_TRUE(SameDocument(before, e.Document()));
    // Row 1 is past the end of a root with no items, so that drop is refused.
    EXPECT_FALSE(e.DropKind(KindIndex(e, "Games"), e.DropBetween(Root(e), 1)));
  }
}

// The predicates over node positions. The fixture (positions in brackets):
//   Softkeys [0], softkeys [1..7], Menu Root [8]:
//     A [9] folder: A1 [10], A2 [11], A3 [12]; B [13] (takes no subitems); C [14]
TEST(MenuEditor, PredicatesFollowTheEnabledRules) {
  // Softkeys [0], the seven softkeys [1..7] and Menu Root [8], then A [9] with A1 to A3 [10..12],
  // B [13], which takes no subitems, and C [14].
  MenuEditor e;
  e.ImportJson(Json::parse(R"({
    "softkeys": {"name": "Container", "items": [
      {"name": "PhoneBook"}, {"name": "Message"}, {"name": "RecentCall"}, {"name": "Mutilmedia"},
      {"name": "AlarmClock"}, {"name": "MMRingStyle"}, {"name": "VoiceRecord"}]},
    "menuRoot": {"name": "MenuRoot", "items": [
      {"name": "Games", "items": [{"name": "Camera"}, {"name": "Video"}, {"name": "Radio"}]},
      {"name": "Tools", "allowSubitems": 0},
      {"name": "Settings"}]}})"));
  // 15 nodes: the nine fixed ones plus Games with three subitems, Tools and Settings.
  ASSERT_EQ(e.Tree().Count(), 15u);
  const int kind = KindIndex(e, "Calculator");
  // Columns: add subitem, add item, replace, modify, delete, move up, move down, drop a node
  // here, drop a kind here, drag this node.
  struct Row {
    std::size_t position;
    const char* what;
    // X means the predicate allows the command. For example, a softkey allows only replace and
    // modify, Menu Root only adding a subitem, and the first item of a run cannot move up.
    const char* allowed;
  } rows[] = {
      {0, "Softkeys", "----------"},           {1, "first softkey", "--XX------"},
      {7, "last softkey", "--XX------"},       {8, "Menu Root", "X---------"},
      {9, "folder, first", "XXXXX-XXXX"},      {10, "first child", "XXXXX-XXXX"},
      {11, "middle child", "XXXXXXXXXX"},      {12, "last child", "XXXXXX-XXX"},
      {13, "takes no subitems", "-XXXXXXXXX"}, {14, "last main item", "XXXXXX-XXX"},
  };
  for (const Row& r : rows) {
    const MenuNode* n = e.Tree().NodeAt(r.position);
    // Nodes are dropped on C [14], or on B [13] when C itself is under test, so a node is never
    // asked to drop onto itself. A node target means just before that node, which is why the
    // column for dropping on Menu Root stays "-".
    const MenuNode* mover = e.Tree().NodeAt(r.position == 14 ? 13 : 14);
    const bool got[] = {
        bool(e.CanAdd(n, AddPlacement::SubitemFirst, kind)),
        bool(e.CanAdd(n, AddPlacement::ItemBefore, kind)),
        bool(e.CanReplace(n, kind)),
        bool(e.CanModify(n)),
        bool(e.CanDelete(n)),
        bool(e.CanMoveUp(n)),
        bool(e.CanMoveDown(n)),
        bool(e.CanDropNode(mover, n)),
        bool(e.CanDropKind(kind, n)),
        bool(e.CanDropNode(n, mover)),
    };
    std::string shown;
    for (bool g : got) shown += g ? 'X' : '-';
    EXPECT_EQ(shown, r.allowed) << r.what;
    // The node-only overloads agree, and the two subitem and two item placements agree.
    EXPECT_EQ(bool(e.CanAdd(n, AddPlacement::SubitemLast)), got[0]) << r.what;
    EXPECT_EQ(bool(e.CanAdd(n, AddPlacement::ItemFirst)), got[1]) << r.what;
    EXPECT_EQ(bool(e.CanReplace(n)), got[2]) << r.what;
    EXPECT_EQ(bool(e.CanDrag(n)), r.position >= 9) << r.what;  // a drag starts on main items
  }
  // Nothing is allowed without a node, on a node of another menu, or with a kind that is
  // not in the list.
  MenuEditor elsewhere;
  elsewhere.NewMenu();
  // A null node and a node of another editor's tree are both refused by every predicate.
  for (const MenuNode* n : std::vector<const MenuNode*>{nullptr, elsewhere.Tree().NodeAt(8)}) {
    EXPECT_FALSE(e.CanAdd(n, AddPlacement::SubitemLast));
    EXPECT_FALSE(e.CanModify(n));
    EXPECT_FALSE(e.CanDelete(n));
    EXPECT_FALSE(e.CanDrag(n));
    EXPECT_FALSE(e.CanDropNode(n, e.Tree().NodeAt(9)));
    EXPECT_FALSE(e.CanDropNode(e.Tree().NodeAt(9), n));
  }
  // -1 and KnownKindCount are the first indexes outside the kind list on either side; 1000 is far
  // out.
  for (int bad : {-1, int(e.Document().Kinds.KnownKindCount), 1000}) {
    EXPECT_FALSE(e.CanAdd(Root(e), AddPlacement::SubitemLast, bad));
    EXPECT_FALSE(e.CanReplace(e.Tree().NodeAt(9), bad));
    EXPECT_FALSE(e.CanDropKind(bad, e.Tree().NodeAt(9)));
  }
}

// 251 additions would need 261 records: the numbering would wrap and ids collide with the
// softkeys' slots. Additions past 255 records are refused, deletions after them leave every
// item with its own data, and the menu saves and reads back whole.
TEST(MenuEditor, AFullMenuRefusesMoreItemsAndStaysConsistent) {
  // The softkeys are given titles first, so the test can check that deletions in a full menu never
  // shift other data into their slots.
  MenuEditor e;
  e.NewMenu();
  const int shortcut = KindIndex(e, "DialedCalls");
  const int plain = KindIndex(e, "Games");
  for (int k = 0; k < 7; ++k)
    Give(e, e.Tree().NodeAt(1 + k), {MakeTitlesEntry(kSoftkeyTitles, {{1, u"key"}})});
  int added = 0, refused = 0;
  for (int i = 0; i < 251; ++i) {
    // Plain and shortcut kinds alternate; shortcut items carry a data block, so full data slots
    // are exercised too.
    EditOutcome out = e.Add(Root(e), AddPlacement::SubitemFirst, i % 2 ? shortcut : plain);
    if (out.done) {
      ++added;
    } else {
      ++refused;
      EXPECT_EQ(out.refusal,
                "The menu is full: a menu file holds at most 255 records (245 main items)");
    }
  }
  // 245 additions bring the tree to 254 nodes, with Count() + 1 equal to kMaxRecords. The
  // remaining 6 additions are refused with the "menu is full" text.
  EXPECT_EQ(added, 245);
  EXPECT_EQ(refused, 6);
  EXPECT_EQ(e.Tree().Count() + 1, kMaxRecords);
  // Any kind drop adds a record and is refused. Moving, deleting and reordering add none, so they
  // stay allowed in a full menu.
  EXPECT_FALSE(e.CanDropKind(plain, e.Tree().NodeAt(9)));
  EXPECT_EQ(e.CanDropKind(plain, e.DropOnto(Root(e))).Reason(),
            "The menu is full: a menu file holds at most 255 records (245 main items)");
  EXPECT_TRUE(e.CanDropNode(e.Tree().NodeAt(9), e.DropOnto(Root(e))));  // a move adds no record
  EXPECT_TRUE(e.CanDelete(e.Tree().NodeAt(9)));
  EXPECT_TRUE(e.CanMoveDown(e.Tree().NodeAt(9)));
  // Deleting ten items at position 9 frees records. Afterwards the softkeys' slots 3 to 9 must
  // still hold their titles, and the numbering must still hold.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(e.Delete(e.Tree().NodeAt(9)));
  EXPECT_EQ(NumberingProblem(e.Document()), "");
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(e.Document().ItemData[3 + k]->Entries.at(0).TypeCode, kSoftkeyTitles) << k;

  // A full menu must still serialize and read back with the same node count and the same data
  // slots.
  WriteOutcome out = e.Serialize();
  ASSERT_TRUE(out.ok()) << out.refusal->text;
  MenuDocument back;
  ReadMenuBytes(out.bytes, back);
  EXPECT_EQ(back.Tree.Count(), e.Tree().Count());
  EXPECT_EQ(back.ItemData.Slots, e.Document().ItemData.Slots);
}

// A refused command changes nothing, whatever node or kind index it is given, and says why;
// its predicate and the command agree.
TEST(MenuEditor, RefusedCommandsChangeNothing) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* a = AddLast(e, Root(e), "Games");
  AddLast(e, a, "Camera");
  AddLast(e, Root(e), "Tools");
  // A narrower profile leaves stale names beyond its kinds; those indexes must be refused.
  const auto profile = std::filesystem::path(::testing::TempDir()) / "Narrow_refused.prf";
  // The profile lists only Games in its kinds. Names from the previous profile stay behind at
  // higher indexes, and commands must refuse those indexes rather than use them.
  std::ofstream(profile) << "[mma_ucp format]\r\n36 0C 0\r\n[mma items]\r\nGames\r\n";
  e.LoadProfileFile(profile, {});
  std::filesystem::remove(profile);
  ASSERT_EQ(e.Document().Kinds.KnownKindCount, 2);

  MenuEditor elsewhere;
  elsewhere.NewMenu();
  // The nodes tried are null, Menu Root of another editor and every node of this menu.
  std::vector<const MenuNode*> nodes{nullptr, elsewhere.Tree().NodeAt(9 - 1)};
  for (std::size_t p = 0; p < e.Tree().Count(); ++p) nodes.push_back(e.Tree().NodeAt(p));
  // Kinds inside the list, just past it and far outside it, with indexes from the old profile
  // among them.
  const int kinds[] = {-1, 0, 1, 2, 146, 147, 100000};
  using Node = const MenuNode*;
  struct Command {
    const char* name;
    std::function<Verdict(Node, int)> allowed;
    std::function<EditOutcome(Node, int)> run;
  };
  // The target for "drop node" is the first main item, fixed for the whole loop; every refusal
  // leaves the tree as it was, so the pointer stays valid.
  const MenuNode* first = e.Tree().NodeAt(9);
  const Command commands[] = {
      {"add subitem", [&](Node n, int k) { return e.CanAdd(n, AddPlacement::SubitemFirst, k); },
       [&](Node n, int k) { return e.Add(n, AddPlacement::SubitemFirst, k); }},
      {"add item", [&](Node n, int k) { return e.CanAdd(n, AddPlacement::ItemBefore, k); },
       [&](Node n, int k) { return e.Add(n, AddPlacement::ItemBefore, k); }},
      {"replace", [&](Node n, int k) { return e.CanReplace(n, k); },
       [&](Node n, int k) { return e.Replace(n, k); }},
      {"drop kind", [&](Node n, int k) { return e.CanDropKind(k, n); },
       [&](Node n, int k) { return e.DropKind(k, n); }},
      {"delete", [&](Node n, int) { return e.CanDelete(n); },
       [&](Node n, int) { return e.Delete(n); }},
      {"move up", [&](Node n, int) { return e.CanMoveUp(n); },
       [&](Node n, int) { return e.MoveUp(n); }},
      {"move down", [&](Node n, int) { return e.CanMoveDown(n); },
       [&](Node n, int) { return e.MoveDown(n); }},
      {"drop node", [&](Node n, int) { return e.CanDropNode(n, first); },
       [&](Node n, int) { return e.DropNode(n, first); }},
      {"modify", [&](Node n, int) { return e.CanModify(n); },
       [&](Node n, int) { return e.ApplyItemProperties(n, ItemProperties{}); }},
  };
  int refusals = 0;
  for (const MenuNode* n : nodes) {
    for (int kind : kinds) {
      for (const Command& c : commands) {
        const Verdict allowed = c.allowed(n, kind);
        if (allowed) continue;  // the commands that run are the other tests' business
        ++refusals;
        const MenuDocument before = e.Document();
        const EditOutcome out = c.run(n, kind);
        EXPECT_FALSE(out.done) << c.name;
        // The refusal text must be the very reason the predicate gave, and it must not be empty.
        EXPECT_EQ(out.refusal, allowed.Reason()) << c.name;
        EXPECT_FALSE(out.refusal.empty()) << c.name;
        EXPECT_TRUE(SameDocument(before, e.Document())) << c.name << " kind " << kind;
      }
    }
  }
  // Over 100 refusals must have been tried, so the loop cannot pass by allowing everything.
  EXPECT_GT(refusals, 100);
}

// Each case is refused as a whole and leaves the document equal to the copy taken before it:
// nothing is half-applied.
TEST(MenuEditor, ItemPropertiesThatCannotBeWrittenAreRefused) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* item = AddLast(e, Root(e), "Games");
  ItemDataEntry twoUnknown;
  twoUnknown.TypeCode = kUnknownGroup;
  twoUnknown.Frames = {RawFrame{7, {1}}};
  // A frame under the unknown group whose type code is a known one, here kUrlLink.
  ItemDataEntry knownAsRaw = twoUnknown;
  knownAsRaw.Frames[0].TypeCode = kUrlLink;
  // An icon entry built normally but relabelled with kIconFileCode6.
  ItemDataEntry heldAs6 = MakeIconFileEntry(3, u"/a/x.gif");
  heldAs6.TypeCode = kIconFileCode6;
  std::vector<TitleCell> many(29, TitleCell{1, u"t"});
  struct Case {
    const char* what;
    std::vector<ItemDataEntry> entries;
  } cases[] = {
      {"twelve entries", std::vector<ItemDataEntry>(12, MakeSendEventEntry(1))},
      {"29 titles", {MakeTitlesEntry(kMenuTitles, many)}},
      {"a title of 400 characters",
       {MakeTitlesEntry(kMenuTitles, {{1, std::u16string(400, u'x')}})}},
      {"a NUL in a URL", {MakeTextEntry(kUrlLink, std::string("a\0b", 3))}},
      {"a 256-character URL", {MakeTextEntry(kUrlLink, std::string(256, 'u'))}},
      {"two unknown-frame entries", {twoUnknown, twoUnknown}},
      {"a known frame kept as unknown", {knownAsRaw}},
      {"an icon held as code 6", {heldAs6}},
      {"type 7 as an entry", {MakeByteEntry(7, 1)}},
  };
  for (const Case& c : cases) {
    const MenuDocument before = e.Document();
    ItemProperties props = WithData(item, {});
    props.data->Entries = c.entries;
    EditOutcome out = e.ApplyItemProperties(item, props);
    EXPECT_FALSE(out.done) << c.what;
    EXPECT_FALSE(out.refusal.empty()) << c.what;
    EXPECT_TRUE(SameDocument(before, e.Document())) << c.what;
  }
  // An empty block is no data at all.
  Give(e, item, {MakeTextEntry(kUrlLink, "x")});
  // Applying properties with an engaged but empty block is done, and it empties the slot and
  // clears HasData, the same as having no data at all.
  EXPECT_TRUE(e.ApplyItemProperties(item, WithData(item, {})));
  EXPECT_FALSE(item->Item.HasData);
  EXPECT_FALSE(e.Document().ItemData[item->Item.Id]);
}

// The dialog's type, flags and attributes are stored as given, and the data block gets the item's
// Id as its owner.
TEST(MenuEditor, ModifyItemStoresTheDialogsBytesAndData) {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* item = AddLast(e, Root(e), "Games");
  ItemProperties props = WithData(item, {MakeTextEntry(kUrlLink, "http://x")});
  props.ItemType = 3;
  props.Flags = 8;
  props.Attributes = 0x60;
  ASSERT_TRUE(e.ApplyItemProperties(item, props));
  EXPECT_EQ(item->Item.ItemType, 3);
  EXPECT_EQ(item->Item.Flags, 8);
  EXPECT_EQ(item->Item.Attributes, 0x60);
  EXPECT_TRUE(item->Item.HasData);
  // The data length is again the entry's length (9) plus 3.
  EXPECT_EQ(item->Item.DataLength, 3 + 9);
  EXPECT_EQ(e.Document().ItemData[item->Item.Id]->OwnerId, item->Item.Id);
  EXPECT_EQ(e.Document().DataItemCount, 1);

  // "[Not modified]": no data empties the slot; the data counter is not changed.
  props.data.reset();
  ASSERT_TRUE(e.ApplyItemProperties(item, props));
  EXPECT_FALSE(item->Item.HasData);
  EXPECT_EQ(item->Item.DataLength, 0);
  EXPECT_FALSE(e.Document().ItemData[item->Item.Id]);
  // Clearing the slot does not lower DataItemCount; a deletion, in the earlier test, does.
  EXPECT_EQ(e.Document().DataItemCount, 1);
}

// Saving with "Save all data" off writes types 2 and 10 and up as 0, but the document keeps
// them: turning the option on again writes them back. A refused save changes nothing either.
TEST(MenuEditor, SavingNeverChangesTheDocument) {
  // An item of type 12, plus a folder, gives the record bytes and the data something to check on
  // save.
  MenuEditor e;
  e.NewMenu();
  const MenuNode* twelve = AddLast(e, Root(e), "Games");
  ItemProperties props = WithData(twelve, {MakeTextEntry(kUrlLink, "x")});
  props.ItemType = 12;
  ASSERT_TRUE(e.ApplyItemProperties(twelve, props));
  const MenuNode* folder = AddLast(e, Root(e), "Tools");
  AddLast(e, folder, "Camera");

  const MenuDocument before = e.Document();
  WriteOutcome off = e.Serialize();
  ASSERT_TRUE(off.ok());
  // Offset 10 + 10 × 36 = 370 is the byte where the first main item's type appears in the file: 0
  // with the option off, 12 with it on.
  const std::size_t record = 10 + 10 * 36;  // the first main item
  EXPECT_EQ(off.bytes[record], 0);
  // The written type is 0, yet the document still says 12, so the option changes only the file.
  EXPECT_TRUE(SameDocument(before, e.Document()));
  e.SetSaveAllData(true);
  WriteOutcome on = e.Serialize();
  EXPECT_EQ(on.bytes[record], 12);

  // A kind the profile does not know stops the save; nothing written before it changed.
  const auto profile = std::filesystem::path(::testing::TempDir()) / "Narrow_save.prf";
  // Under this profile Tools is no longer a known kind, so the save is refused before any file is
  // created.
  std::ofstream(profile) << "[mma_ucp format]\r\n36 0C 0\r\n[mma items]\r\nGames\r\n";
  e.LoadProfileFile(profile, {});
  std::filesystem::remove(profile);
  e.SetSaveAllData(false);
  const MenuDocument narrow = e.Document();
  const auto path = std::filesystem::path(::testing::TempDir()) / "refused_save";
  auto refusal = e.Save(path);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "mma_ucp doesn't match current profile");
  // SaveFailed is the one field a refused save sets; the comparison below expects it and nothing
  // else to differ.
  EXPECT_TRUE(e.Document().SaveFailed);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(twelve->Item.ItemType, 12);
  MenuDocument expected = narrow;
  expected.SaveFailed = true;
  EXPECT_TRUE(SameDocument(expected, e.Document()));
}

// Builds the tree's shape from the notifications alone; it must always match the tree.
class ShapeMirror : public MenuEditListener {
 public:
  // A mirrored node and its subitems in order, keyed by the editor's node pointer.
  struct Node {
    const MenuNode* node;
    std::vector<Node> children;
  };
  // Copies the tree as it is at construction. The editor is held by reference, so it must outlive
  // the mirror.
  explicit ShapeMirror(const MenuEditor& e) : e_(e) { Rebuild(); }

  // Stores where the insert will happen, for AfterInsert to use; the row may equal the run's size,
  // which means appending.
  void BeforeInsert(const MenuNode* parent, std::size_t row) override {
    pendingParent_ = parent;
    pendingRow_ = row;
    EXPECT_LE(row, Run(parent).size());
  }
  // The copy is taken after the insert, so it includes the node's whole subtree, as an undo that
  // puts back a deleted folder needs.
  void AfterInsert(const MenuNode& node) override {
    EXPECT_EQ(node.Parent, pendingParent_);
    auto& run = Run(pendingParent_);
    // A node put back by an undo comes with its subtree.
    run.insert(run.begin() + std::ptrdiff_t(pendingRow_), Copy(node));
    ++events;
  }
  // The node is removed from the mirror before the tree changes, while node.Parent still names its
  // old parent. The row and parent are kept for AfterRemove to confirm.
  void BeforeRemove(const MenuNode& node) override {
    auto& run = Run(node.Parent);
    const std::size_t row = RowOf(run, &node);
    run.erase(run.begin() + std::ptrdiff_t(row));
    removedRow_ = row;
    removedParent_ = node.Parent;
  }
  void AfterRemove(const MenuNode* parent, std::size_t row) override {
    EXPECT_EQ(parent, removedParent_);
    EXPECT_EQ(row, removedRow_);
    ++events;
  }
  // toRow counts positions before the node is taken out. When a node moves later in the same run,
  // the target index drops by one: moving row 0 to toRow 3 lands at index 2 once row 0 is gone.
  void BeforeMove(const MenuNode& node, const MenuNode* toParent, std::size_t toRow) override {
    auto& from = Run(node.Parent);
    const std::size_t at = RowOf(from, &node);
    Node moved = std::move(from[at]);
    from.erase(from.begin() + std::ptrdiff_t(at));
    auto& to = Run(toParent);
    if (&from == &to && toRow > at) --toRow;
    ASSERT_LE(toRow, to.size());
    to.insert(to.begin() + std::ptrdiff_t(toRow), std::move(moved));
  }
  // events counts completed notifications; the random test expects over a thousand, so the mirror
  // was really fed.
  void AfterMove(const MenuNode&) override { ++events; }
  // A reset, for example from NewMenu or an import, rebuilds the mirror from the tree.
  void AfterReset() override { Rebuild(); }

  // Compares pointer by pointer at every level, so a node in the wrong place or in the wrong
  // folder fails, not just a wrong count.
  bool Matches() const { return Same(top_, e_.Tree().TopNodes()); }
  int events = 0;

 private:
  static Node Copy(const MenuNode& n) {
    Node out{&n, {}};
    for (const auto& c : n.Children) out.children.push_back(Copy(*c));
    return out;
  }
  void Rebuild() {
    top_.clear();
    for (const auto& n : e_.Tree().TopNodes()) top_.push_back(Copy(*n));
  }
  // Equal only when both lists have the same length and, at each index, the same node with equal
  // subtrees.
  static bool Same(const std::vector<Node>& mine, const NodeList& real) {
    if (mine.size() != real.size()) return false;
    for (std::size_t i = 0; i < mine.size(); ++i)
      if (mine[i].node != real[i].get() || !Same(mine[i].children, real[i]->Children)) return false;
    return true;
  }
  // A missing node records a failure and returns 0, so the test keeps going and reports later
  // mismatches as well.
  static std::size_t RowOf(const std::vector<Node>& run, const MenuNode* node) {
    for (std::size_t i = 0; i < run.size(); ++i)
      if (run[i].node == node) return i;
    ADD_FAILURE() << "node not in its parent's run";
    return 0;
  }
  // Depth-first search of the whole mirror, because any node can be a parent.
  Node* FindNode(std::vector<Node>& run, const MenuNode* node) {
    for (Node& n : run) {
      if (n.node == node) return &n;
      if (Node* found = FindNode(n.children, node)) return found;
    }
    return nullptr;
  }
  // A null parent means the top-level list, Softkeys and Menu Root. An unmirrored parent records a
  // failure and falls back to the top list.
  std::vector<Node>& Run(const MenuNode* parent) {
    if (!parent) return top_;
    Node* n = FindNode(top_, parent);
    if (!n) {
      ADD_FAILURE() << "parent not mirrored";
      return top_;
    }
    return n->children;
  }

  const MenuEditor& e_;
  std::vector<Node> top_;
  // Set by BeforeInsert and read by AfterInsert, so every insert must be announced before it is
  // made.
  const MenuNode* pendingParent_ = nullptr;
  std::size_t pendingRow_ = 0;
  const MenuNode* removedParent_ = nullptr;
  std::size_t removedRow_ = 0;
};

// What a menu read back from its own file must equal: the written bytes of each record and
// the data, not the editor's bookkeeping (custom counter, offsets of the last read).
void ExpectReadsBackTheSame(const MenuDocument& doc, const MenuDocument& back) {
  // Compares node by node at each position, so the reader must rebuild the same order as well as
  // the same contents.
  ASSERT_EQ(back.Tree.Count(), doc.Tree.Count());
  for (std::size_t p = 0; p < doc.Tree.Count(); ++p) {
    const MenuNode& a = *doc.Tree.NodeAt(p);
    const MenuNode& b = *back.Tree.NodeAt(p);
    EXPECT_EQ(b.Text, a.Text) << p;
    if (p == 0 || p == kMenuRootPosition) continue;  // fixed records the reader rebuilds
    std::uint8_t type = a.Item.ItemType;
    // The file does not keep some types. A main item of type 1 with no subitems reads back as 0,
    // and types 2 and from 10 up read back as 0 when "Save all data" is off.
    if (type == 1 && !a.HasChildren() && a.Item.Group != kGroupSoftkeys) type = 0;
    if ((type == 2 || type >= 10) && !doc.Options.saveAllData) type = 0;
    EXPECT_EQ(b.Item.Name, a.Item.Name) << p;
    EXPECT_EQ(b.Item.ItemType, type) << p;
    EXPECT_EQ(b.Item.Id, a.Item.Id) << p;
    EXPECT_EQ(b.Item.ParentIndex, a.Item.ParentIndex) << p;
    EXPECT_EQ(b.Item.NextIndex, a.Item.NextIndex) << p;
    EXPECT_EQ(b.Item.ChildIndex, a.Item.ChildIndex) << p;
    EXPECT_EQ(b.Item.Flags, a.Item.Flags) << p;
    EXPECT_EQ(b.Item.Attributes, a.Item.Attributes) << p;
  }
  // Without "Save all data" the unknown frames are not written.
  for (int id = 0; id < 256; ++id) {
    std::optional<ItemDataBlock> expected = doc.ItemData.Slots[id];
    // Without that option, unknown-group entries are expected to be gone, and a block that held
    // nothing else is expected absent altogether.
    if (expected && !doc.Options.saveAllData) {
      std::erase_if(expected->Entries,
                    [](const ItemDataEntry& e) { return e.TypeCode == kUnknownGroup; });
      if (expected->Entries.empty()) expected.reset();
    }
    EXPECT_EQ(back.ItemData.Slots[id].has_value(), expected.has_value()) << "slot " << id;
    if (expected && back.ItemData.Slots[id]) {
      EXPECT_TRUE(*back.ItemData.Slots[id] == *expected) << "slot " << id;
    }
  }
}

// Commands at random nodes with random kinds and data, refused ones included.
class RandomEdits {
 public:
  // Every command goes to the editor given here; the seed makes a run repeatable.
  RandomEdits(MenuEditor& e, std::uint32_t seed) : e_(e), rng_(seed) {}

  // Uniform in 0 to n − 1, so n must be at least 1.
  int Pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }

  // One command; `command` says which (10: an option, 11: nothing or, rarely, a new menu
  // when `allowNew`).
  EditOutcome Step(int& command, bool allowNew = true) {
    EditOutcome out;
    // Pick(13) gives 0 to 12. 0 to 9 are edits, 10 sets an option, 11 pastes a copy, and 12, the
    // default, does nothing or sometimes makes a new menu.
    command = Pick(13);
    switch (command) {
      case 0:
        // Any of the four add placements, with a kind that is often out of range.
        return e_.Add(Node(), AddPlacement(Pick(4)), Kind());
      case 1:
      case 2:
        return e_.Add(Node(), Pick(2) ? AddPlacement::SubitemLast : AddPlacement::ItemBefore,
                      KindIndex(e_, Pick(2) ? "Games" : "Custom item"));
      case 3:
        return e_.Replace(Node(), Kind());
      case 4: {
        const MenuNode* n = Node();
        ItemProperties props;
        // One in four properties carry no data at all, the "[Not modified]" path; the rest get a
        // random block.
        if (Pick(4)) {
          props.data.emplace();
          props.data->Entries = Data();
        }
        props.ItemType = std::uint8_t(Pick(13));
        // Often the type is matched to the node's children, so edits get past type checks and
        // reach the data checks; Contains guards the case where the node is null.
        if (n && Pick(4) && e_.Tree().Contains(n)) props.ItemType = n->HasChildren() ? 1 : 0;
        props.Flags = Pick(2) ? 0 : 8;
        // Any attribute byte, so every flag combination is tried.
        props.Attributes = std::uint8_t(Pick(256));
        return e_.ApplyItemProperties(n, std::move(props));
      }
      case 5:
        // Deleting takes whole folders: rarer than adding, so the menu also fills up.
        return Pick(3) ? e_.Add(Node(), AddPlacement::SubitemLast, Kind()) : e_.Delete(Node());
      case 6:
        return e_.MoveUp(Node());
      case 7:
        return e_.MoveDown(Node());
      case 8:
        return Pick(2) ? e_.DropNode(Node(), Node()) : e_.DropNode(Node(), Place());
      case 9:
        return Pick(2) ? e_.DropKind(Kind(), Node()) : e_.DropKind(Kind(), Place());
      case 10:
        switch (Pick(8)) {
          case 0:
            // Options 0 to 3 switch record length, saving of all data, the icon marker and the
            // c698p fix. Picks 4 to 7 change nothing, so option steps are mostly no-ops.
            e_.SelectRecordLength(Pick(2) ? 22 : 36);
            break;
          case 1:
            e_.SetSaveAllData(Pick(2));
            break;
          case 2:
            e_.SetIconMarker(Pick(2) ? IconMarker::k06 : IconMarker::k0C);
            break;
          case 3:
            e_.SetC698pFix(Pick(2));
            break;
          default:
            break;
        }
        return out;
      case 11: {
        // A copy of a node pasted somewhere, through its JSON form as the clipboard has it.
        const MenuNode* from = Node();
        // Only nodes from the first main position on are copied: softkeys and the root are not
        // pasted.
        if (!from || e_.Tree().PositionOf(from) < kFirstMainPosition) return out;
        try {
          // A round trip through the dumped text and the parser, as the clipboard has it. A
          // refused parse becomes a refused outcome with the parser's message.
          Subtree copy = SubtreeFromJson(ParseMenuJson(SubtreeToJson(e_.Document(), *from).dump()),
                                         e_.Document());
          return e_.Paste(Node(), PastePlacement(Pick(3)), std::move(copy));
        } catch (const MenuJsonError& error) {  // e.g. a long kind name in a 22-byte menu
          out.refusal = error.what();
          return out;
        }
      }
      default:
        // About one step in a hundred of this branch starts a new menu, unless the caller passes
        // false.
        if (allowNew && Pick(100) == 0) e_.NewMenu();
        return out;
    }
  }

 private:
  // One pick in twenty is null, to exercise the null checks; otherwise a node at a uniform
  // position.
  const MenuNode* Node() {
    const int count = int(e_.Tree().Count());
    return Pick(20) == 0 ? nullptr : e_.Tree().NodeAt(std::size_t(Pick(count)));
  }
  // One pick in ten is in −100 to 299, often outside the kind list; otherwise 0 to 146.
  int Kind() { return Pick(10) == 0 ? Pick(400) - 100 : Pick(147); }
  // A possibly null node with one of the three paste placements.
  DropPlace Place() {
    const MenuNode* at = Node();
    return {at, PastePlacement(Pick(3))};
  }
  std::vector<ItemDataEntry> Data() {
    std::vector<ItemDataEntry> entries;
    if (Pick(3) == 0)
      entries.push_back(MakeTitlesEntry(kMenuTitles, {{std::uint8_t(1 + Pick(47)), u"T"}}));
    if (Pick(3) == 0) entries.push_back(MakeIconFileEntry(std::uint8_t(2 + Pick(3)), u"/a/i.gif"));
    // At most one of a URL up to 199 characters, a send event, an unknown frame, or nothing; the
    // list may end up empty.
    switch (Pick(4)) {
      case 0:
        entries.push_back(MakeTextEntry(kUrlLink, std::string(std::size_t(Pick(200)), 'u')));
        break;
      case 1:
        entries.push_back(MakeSendEventEntry(std::uint16_t(Pick(65536))));
        break;
      case 2: {
        ItemDataEntry raw;
        raw.TypeCode = kUnknownGroup;
        raw.Frames = {RawFrame{30, std::vector<std::uint8_t>(std::size_t(Pick(40)), 7)}};
        // The frames are set after construction, so the entry's length is computed again before
        // the entry is used.
        UpdateLength(raw);
        entries.push_back(raw);
        break;
      }
      default:
        break;
    }
    return entries;
  }

  MenuEditor& e_;
  std::mt19937 rng_;
};

// A few thousand commands at random nodes with random kinds, refused ones included. After
// every one the numbering holds and the notifications described the change exactly; at
// intervals the menu saves without changing and reads back the same.
TEST(MenuEditor, RandomEditingKeepsTheMenuWhole) {
  MenuEditor e;
  e.NewMenu();
  // The mirror is built after NewMenu and then registered, so it starts from the tree the
  // notifications will change.
  ShapeMirror mirror(e);
  e.AddListener(&mirror);
  RandomEdits edits(e, 20261210);

  int done = 0, refused = 0, saves = 0, full = 0;
  std::size_t largest = 0;
  for (int step = 0; step < 4000; ++step) {
    int command = 0;
    const EditOutcome out = edits.Step(command);
    // Option steps are left out of the counts and checks.
    if (command == 10) continue;
    (out.done ? done : refused)++;
    // Counts refusals of a full menu, so the run is known to have reached the record limit.
    if (out.refusal.starts_with("The menu is full")) ++full;
    largest = std::max(largest, e.Tree().Count());
    ASSERT_EQ(NumberingProblem(e.Document()), "") << "step " << step << " command " << command;
    ASSERT_TRUE(mirror.Matches()) << "step " << step << " command " << command;
    // The record limit must hold after every step, refused ones included.
    ASSERT_LE(e.Tree().Count() + 1, kMaxRecords);

    // Every 25th step, the menu is saved, checked to be unchanged, read back and compared.
    if (step % 25 == 0) {
      const MenuDocument before = e.Document();
      WriteOutcome written = e.Serialize();
      ASSERT_TRUE(SameDocument(before, e.Document())) << "step " << step;
      // The one refusal an edited menu may meet: a kind name too long for 22-byte records.
      if (!written.ok()) {
        // With 22-byte records a long kind name cannot be written. That is the only refusal
        // accepted here, and the round trip is skipped for it.
        ASSERT_NE(written.refusal->text.find("\"ReceivedCalls\" is longer"), std::string::npos)
            << "step " << step << ": " << written.refusal->text;
        continue;
      }
      MenuDocument back;
      // The reader is given the same option before reading, because ExpectReadsBackTheSame decides
      // from the document's option which data should come back.
      back.Options.saveAllData = e.Document().Options.saveAllData;
      ReadMenuBytes(written.bytes, back);
      ExpectReadsBackTheSame(e.Document(), back);
      ++saves;
      // Stops at the first failed round trip, so the failing step is the one reported.
      if (HasFailure()) FAIL() << "step " << step;
    }
  }
  EXPECT_GT(done, 1000);
  EXPECT_GT(refused, 500);
  // The largest tree reached Count() + 1 == kMaxRecords, so the run did fill the menu.
  EXPECT_EQ(largest + 1, kMaxRecords);
  EXPECT_GT(full, 0);
  EXPECT_GT(mirror.events, 1000);
  EXPECT_GT(saves, 100);
}

// Every change a command records takes the menu back exactly (tree, items, data slots,
// counters, options, profile) and makes it again, with notifications a view can follow; a
// long run undone step by step ends at the first menu, and redone at the last.
// The numbering leaves the main menu root's record alone: read from a file, an empty main
// menu's root names record 0 as its first child, and an item put into it and taken out again
// by an undo must give that back too (not the 10 the item's numbering gave it).
TEST(MenuEditor, UndoGivesAnEmptyMainMenuItsRootAsRead) {
  MenuDocument read;
  // An empty 36-byte menu file read back, whose root names record 0 as its first child, unlike the
  // 10 NewMenu gives it.
  ReadMenuBytes(test::MenuFile(36, {}), read);
  ASSERT_EQ(read.Tree.MenuRoot()->Item.ChildIndex, 0);
  MenuEditor e(read);
  MenuEditor source;
  source.NewMenu();
  const MenuNode* games = AddLast(source, Root(source), "Games");
  // A Games item captured from another editor with its data, to be pasted into this one.
  const Subtree copy = CaptureSubtree(*games, source.Document().ItemData);
  const std::function<EditOutcome()> edits[] = {
      [&] { return e.Add(Root(e), AddPlacement::SubitemFirst, KindIndex(e, "Radio")); },
      [&] { return e.Add(Root(e), AddPlacement::SubitemLast, KindIndex(e, "Radio")); },
      [&] { return e.Paste(Root(e), PastePlacement::LastSubitem, copy); },
  };
  for (const auto& edit : edits) {
    ASSERT_TRUE(edit().done);
    std::optional<MenuChange> change = e.TakeChange();
    ASSERT_TRUE(change);
    const MenuDocument after = e.Document();
    e.Undo(*change);
    // After undo, the document must equal the one read from the file, including the root's child
    // index 0.
    EXPECT_TRUE(SameDocument(read, e.Document()));
    e.Redo(*change);
    EXPECT_TRUE(SameDocument(after, e.Document()));
    // A second undo puts the empty menu back, so each edit starts from the menu as read.
    e.Undo(*change);
  }
}

TEST(MenuEditor, EveryChangeUndoesAndRedoesExactly) {
  MenuEditor e;
  e.NewMenu();
  ShapeMirror mirror(e);
  e.AddListener(&mirror);
  RandomEdits edits(e, 77);
  const std::string dir = testing::TempDir();
  const std::string narrow = dir + "UndoNarrow.prf";
  // A profile with 22-byte records that knows only Games and Radio, so loading it changes record
  // length and kinds together.
  std::ofstream(narrow) << "[mma_ucp format]\r\n22 06 1\r\n[mma items]\r\nGames\r\nRadio\r\n";
  // Removes the profile when the test ends, also when an ASSERT leaves it early.
  struct Removed {
    const std::string& path;
    ~Removed() { std::remove(path.c_str()); }
  } removed{narrow};
  const MenuDocument first = e.Document();
  std::vector<MenuChange> history;
  int profiles = 0;
  for (int step = 0; step < 1500; ++step) {
    const MenuDocument before = e.Document();
    const std::string profileBefore = e.ProfileName();
    int command = 0;
    // One step in forty loads a profile, the narrow one or the default, counted as command 12, so
    // undo is checked on profile changes too.
    if (edits.Pick(40) == 0) {
      command = 12;
      if (edits.Pick(2))
        e.LoadProfileFile(narrow, {});
      else
        e.ApplyDefaultProfile();
    } else {
      // Passing false keeps the random steps from starting a new menu.
      edits.Step(command, false);
    }
    // A step that records no change must leave the document exactly as it was.
    std::optional<MenuChange> change = e.TakeChange();
    if (!change) {
      ASSERT_TRUE(SameDocument(before, e.Document())) << "step " << step << " command " << command;
      continue;
    }
    profiles += command == 12;
    const MenuDocument after = e.Document();
    const std::string profileAfter = e.ProfileName();
    // Undo must restore the document and the profile name, keep the numbering whole, and send
    // notifications the mirror can follow.
    e.Undo(*change);
    ASSERT_TRUE(SameDocument(before, e.Document()))
        << "undo, step " << step << " command " << command;
    ASSERT_EQ(e.ProfileName(), profileBefore);
    ASSERT_TRUE(mirror.Matches()) << "undo, step " << step;
    ASSERT_EQ(NumberingProblem(e.Document()), "") << "undo, step " << step;
    e.Redo(*change);
    ASSERT_TRUE(SameDocument(after, e.Document()))
        << "redo, step " << step << " command " << command;
    ASSERT_EQ(e.ProfileName(), profileAfter);
    ASSERT_TRUE(mirror.Matches()) << "redo, step " << step;
    ASSERT_FALSE(e.TakeChange());  // undo and redo record nothing themselves
    history.push_back(std::move(*change));
  }
  EXPECT_GT(history.size(), 500u);
  EXPECT_GT(profiles, 5);
  const MenuDocument last = e.Document();
  // All changes undone newest first must end at the first menu, and all redone oldest first at the
  // last one.
  for (auto it = history.rbegin(); it != history.rend(); ++it) e.Undo(*it);
  EXPECT_TRUE(SameDocument(first, e.Document()));
  for (const MenuChange& c : history) e.Redo(c);
  EXPECT_TRUE(SameDocument(last, e.Document()));
  EXPECT_TRUE(mirror.Matches());
}

}  // namespace
}  // namespace trellune
