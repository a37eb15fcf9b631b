// The menu beside its stock menu: the marks and the missing items a set of edits gives, the
// edits that go back to stock (each undoable), and, over random edits, that going back item
// by item ends at the stock menu.
#include "mma/stock_menu.h"

#include <gtest/gtest.h>

#include <random>

#include "demo_menu.h"
#include "mma/menu_editor.h"
#include "random_edits.h"

namespace trellune {
namespace {

using test::Kind;
using test::OpenDemo;
using test::PropsOf;
using test::SetAttributes;

// What a modder does to the demo: Tools deleted, ~1 "Weather" moved into Games, Message's
// attributes changed, a Radio added to Games, the left softkey replaced.
void Modded(MenuEditor& e) {
  OpenDemo(e);
  ASSERT_TRUE(e.Delete(e.Tree().NodeAt(19)));
  ASSERT_TRUE(e.DropNode(e.Tree().NodeAt(13), e.Tree().NodeAt(16)));  // before ~2
  ASSERT_TRUE(SetAttributes(e, e.Tree().NodeAt(10), 0x45));
  ASSERT_TRUE(e.Add(e.Tree().NodeAt(14), AddPlacement::SubitemLast, Kind(e, "Radio")));
  ASSERT_TRUE(e.Replace(e.Tree().NodeAt(1), Kind(e, "Radio")));
}

std::string PathAt(const MenuEditor& e, std::size_t position) {
  return MenuPathOf(e.Document(), e.Tree().NodeAt(position));
}

TEST(StockMenu, MarksWhatDiffersAndListsWhatIsGone) {
  MenuEditor stock, menu;
  OpenDemo(stock);
  Modded(menu);
  const StockComparison c = CompareWithStock(stock.Document(), menu.Document());
  std::vector<std::string> marked;
  for (std::size_t p = 0; p < c.marks.size(); ++p)
    if (c.marks[p].Differs())
      marked.push_back(PathAt(menu, p) + (c.marks[p].added ? " added" : "") +
                       (c.marks[p].moved ? " moved" : "") +
                       (c.marks[p].fields.empty() ? "" : " changed"));
  EXPECT_EQ(marked, (std::vector<std::string>{
                        "Softkeys/LSK: Radio changed", "Menu Root/Message changed",
                        "Menu Root/Games/~1 (Weather) moved", "Menu Root/Games/Radio added"}));
  EXPECT_EQ(c.differing, 4);
  ASSERT_EQ(c.missing.size(), 1u);
  EXPECT_EQ(c.missing[0].path, "Menu Root/Tools");
  EXPECT_EQ(c.missing[0].subitems, 3u);
  EXPECT_EQ(c.missing[0].stockPosition, 19u);
  EXPECT_FALSE(c.Same());

  const std::size_t weather = 15;  // in the modded menu: Games [14], ~1, ~2, Radio [17]
  ASSERT_EQ(PathAt(menu, weather), "Menu Root/Games/~1 (Weather)");
  EXPECT_EQ(StockMarkLines(c.marks[weather]),
            std::vector<std::string>{"Moved from Menu Root/WebAccess (place 2)"});
  EXPECT_EQ(
      StockMarkLines(c.marks[10]),
      std::vector<std::string>{"attributes: Lockable (0x41) -> Lockable, Non-changeable (0x45)"});
  EXPECT_EQ(StockMarkLines(c.marks[17]), std::vector<std::string>{"Not in the stock menu"});
  EXPECT_TRUE(CompareWithStock(stock.Document(), stock.Document()).Same());

  // An item given a subitem is a folder now: the subitem is what changed, not the item.
  MenuEditor folder;
  OpenDemo(folder);
  ASSERT_TRUE(
      folder.Add(folder.Tree().NodeAt(9), AddPlacement::SubitemLast, Kind(folder, "Radio")));
  ASSERT_EQ(PathAt(folder, 10), "Menu Root/PhoneBook/Radio");
  const StockComparison f = CompareWithStock(stock.Document(), folder.Document());
  EXPECT_EQ(f.differing, 1);
  EXPECT_TRUE(f.marks[10].added);
  EXPECT_FALSE(f.marks[9].Differs());
}

TEST(StockMenu, EachRevertIsOneStepAndUndoes) {
  MenuEditor stock, menu;
  OpenDemo(stock);
  Modded(menu);
  const auto modded = menu.Serialize().bytes;
  std::vector<MenuChange> steps;
  auto step = [&](const EditOutcome& out) {
    ASSERT_TRUE(out) << out.refusal;
    std::optional<MenuChange> change = menu.TakeChange();
    ASSERT_TRUE(change);
    steps.push_back(std::move(*change));
  };
  // The moved custom item goes back to WebAccess between Browser and Bookmarks, with its name.
  step(menu.RevertToStock(menu.Tree().NodeAt(15), stock.Document()));
  EXPECT_EQ(PathAt(menu, 13), "Menu Root/WebAccess/~1 (Weather)");
  // The softkey takes its stock kind and values again; Message its attributes.
  step(menu.RevertToStock(menu.Tree().NodeAt(1), stock.Document()));
  EXPECT_EQ(menu.Tree().NodeAt(1)->Text, "LSK: PhoneBook");
  step(menu.RevertToStock(menu.Tree().NodeAt(10), stock.Document()));
  // Tools comes back whole, after Settings.
  step(menu.PutBackFromStock(19, stock.Document()));
  const StockComparison c = CompareWithStock(stock.Document(), menu.Document());
  EXPECT_EQ(c.differing, 1);  // the Radio the modder added
  EXPECT_TRUE(c.missing.empty());
  EXPECT_EQ(PathAt(menu, 20), "Menu Root/Tools");
  // Undone in turn, the steps give the modded menu back, byte for byte.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) menu.Undo(*it);
  EXPECT_EQ(menu.Serialize().bytes, modded);
  for (const MenuChange& change : steps) menu.Redo(change);
  EXPECT_EQ(CompareWithStock(stock.Document(), menu.Document()).differing, 1);

  // A custom softkey in the stock menu comes back with the softkey's prefix.
  MenuEditor custom;
  OpenDemo(custom);
  ASSERT_TRUE(custom.Replace(custom.Tree().NodeAt(1),
                             custom.Document().Kinds.FindKindIndex(kCustomItemName)));
  MenuEditor plain;
  OpenDemo(plain);
  ASSERT_TRUE(plain.RevertToStock(plain.Tree().NodeAt(1), custom.Document()));
  EXPECT_TRUE(plain.Tree().NodeAt(1)->Text.starts_with("LSK: ~")) << plain.Tree().NodeAt(1)->Text;

  // The whole menu: the stock menu's bytes, and one undo back.
  MenuEditor whole;
  Modded(whole);
  whole.RevertMenuToStock(stock.Document());
  EXPECT_EQ(whole.Serialize().bytes, stock.Serialize().bytes);
  const std::optional<MenuChange> change = whole.TakeChange();
  ASSERT_TRUE(change);
  whole.Undo(*change);
  EXPECT_EQ(whole.Serialize().bytes, modded);
}

TEST(StockMenu, RefusesWhatCannotGoBack) {
  MenuEditor stock, menu;
  OpenDemo(stock);
  Modded(menu);
  const MenuDocument& s = stock.Document();
  struct Case {
    const char* what;
    Verdict verdict;
    const char* reason;
  } cases[] = {
      {"Menu Root", menu.CanRevertToStock(menu.Tree().MenuRoot(), s),
       "\"Softkeys\" and \"Menu Root\" go back to stock with the whole menu"},
      {"an added item", menu.CanRevertToStock(menu.Tree().NodeAt(17), s),
       "The stock menu does not have this item"},
      {"no item", menu.CanRevertToStock(nullptr, s), "No item is selected"},
      {"an item the menu has", menu.CanPutBackFromStock(9, s),
       "The menu has this item of the stock menu"},
      {"an item of a missing folder", menu.CanPutBackFromStock(20, s),
       "The stock folder of this item is not in the menu"},
      {"a softkey", menu.CanPutBackFromStock(1, s), "The menu has this item of the stock menu"},
      {"past the end", menu.CanPutBackFromStock(999, s),
       "The menu has this item of the stock menu"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.verdict) << c.what;
    EXPECT_EQ(c.verdict.Reason(), c.reason) << c.what;
  }
  // A moved item whose stock folder is gone has nothing to go back to; nor a kind the
  // profile lacks (a softkey's).
  MenuEditor moved;
  OpenDemo(moved);
  ASSERT_TRUE(moved.DropNode(moved.Tree().NodeAt(20), moved.Tree().NodeAt(9)));  // Calculator
  ASSERT_TRUE(moved.Delete(moved.Tree().NodeAt(20)));                            // Tools
  ASSERT_EQ(PathAt(moved, 9), "Menu Root/Calculator");
  EXPECT_EQ(moved.CanRevertToStock(moved.Tree().NodeAt(9), s).Reason(),
            "The stock folder of this item is not in the menu");
  MenuEditor web;
  OpenDemo(web);
  ASSERT_TRUE(web.Replace(web.Tree().NodeAt(1), Kind(web, "WebAccess")));
  MenuEditor narrow;
  OpenDemo(narrow);
  narrow.LoadProfileFile(std::string(TRELLUNE_SOURCE_DIR) + "/demo/Profiles/Narrow.prf", {});
  EXPECT_EQ(narrow.CanRevertToStock(narrow.Tree().NodeAt(1), web.Document()).Reason(),
            "The active profile does not know the kind \"WebAccess\"");
  // The whole menu, as the stock menu has it already: no step.
  EXPECT_FALSE(stock.RevertMenuToStock(s));
  EXPECT_FALSE(stock.TakeChange());

  menu.TakeChange();
  const auto before = menu.Serialize().bytes;
  EXPECT_FALSE(menu.RevertToStock(menu.Tree().NodeAt(17), s));
  EXPECT_FALSE(menu.PutBackFromStock(20, s));
  EXPECT_EQ(menu.Serialize().bytes, before);
  EXPECT_FALSE(menu.TakeChange());
}

// Random edits of the demo, then back to stock one item at a time: what the stock menu lacks
// deleted, every other differing item reverted, every missing one put back. That ends at the
// stock menu, and undoing it all ends at the edited menu.
TEST(StockMenu, GoingBackItemByItemEndsAtTheStockMenu) {
  std::mt19937 rng(2026'12'14);
  MenuEditor stock;
  OpenDemo(stock);
  const MenuDocument& s = stock.Document();
  for (int round = 0; round < 200; ++round) {
    MenuEditor e;
    OpenDemo(e);
    test::EditAtRandom(e, rng, 10);
    const auto edited = e.Serialize().bytes;
    std::vector<MenuChange> steps;
    auto keep = [&] {
      if (auto change = e.TakeChange()) steps.push_back(std::move(*change));
    };
    for (int turn = 0; turn < 300; ++turn) {
      const StockComparison c = CompareWithStock(s, e.Document());
      if (c.Same()) break;
      bool acted = false;
      // What is gone first (a folder before what was in it), then the items that differ.
      for (const MissingStockItem& m : c.missing) {
        if (!e.CanPutBackFromStock(m.stockPosition, s)) continue;
        ASSERT_TRUE(e.PutBackFromStock(m.stockPosition, s)) << round;
        acted = true;
        break;
      }
      // What the stock menu lacks goes first: a folder's type follows its subitems.
      for (std::size_t p = 0; !acted && p < c.marks.size(); ++p) {
        const MenuNode* node = e.Tree().NodeAt(p);
        if (c.marks[p].added && !c.marks[e.Tree().PositionOf(node->Parent)].added)
          acted = bool(e.Delete(node));
      }
      for (std::size_t p = 0; !acted && p < c.marks.size(); ++p) {
        const MenuNode* node = e.Tree().NodeAt(p);
        if (!c.marks[p].Differs() || c.marks[p].added || !e.CanRevertToStock(node, s)) continue;
        const EditOutcome out = e.RevertToStock(node, s);
        ASSERT_TRUE(out) << out.refusal;
        // A revert that changes nothing (a folder's type, while it has subitems) is no step.
        if (auto change = e.TakeChange()) {
          steps.push_back(std::move(*change));
          acted = true;
        }
      }
      ASSERT_TRUE(acted) << "round " << round << ": nothing can go back";
      keep();
    }
    const StockComparison end = CompareWithStock(s, e.Document());
    std::string left;
    for (std::size_t p = 0; p < end.marks.size(); ++p)
      if (end.marks[p].Differs()) left += " " + PathAt(e, p);
    EXPECT_TRUE(end.Same()) << "round " << round << ": still differ:" << left << "; "
                            << end.missing.size() << " missing";
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) e.Undo(*it);
    EXPECT_EQ(e.Serialize().bytes, edited) << "round " << round;
  }
}

}  // namespace
}  // namespace trellune
