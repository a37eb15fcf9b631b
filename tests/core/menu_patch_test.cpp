// Menu patches: a patch of a modder's edits applied to the menu it was made on gives the
// edited menu byte for byte, applied again changes nothing, applied to a menu with other
// edits gives both; what cannot apply is a conflict with its reason; the reader refuses what
// is not a patch.
#include "mma/menu_patch.h"

#include <gtest/gtest.h>

#include <random>

#include "demo_menu.h"
#include "mma/menu_editor.h"
#include "mma/menu_formats.h"
#include "mma/menu_ops.h"
#include "mma/menu_writer.h"
#include "random_edits.h"

namespace trellune {
namespace {

using test::Kind;
using test::OpenDemo;
using test::PropsOf;
using test::SetAttributes;

std::vector<std::uint8_t> Bytes(const MenuDocument& doc) {
  WriteOutcome out = SerializeMenu(doc);
  EXPECT_FALSE(out.refusal.has_value());
  return out.bytes;
}

// The menu as JSON without the texts the kind list derives: what two menus must agree on.
std::string Form(const MenuDocument& doc) {
  Json j = MenuToJson(doc);
  std::function<void(Json&)> strip = [&](Json& n) {
    if (n.is_object() && n.contains("name")) n.erase("text");
    if (n.is_object() || n.is_array())
      for (auto& k : n) strip(k);
  };
  strip(j);
  return j.dump();
}

// A title in some language put in, changed or taken out, or a URL given.
void EditData(MenuEditor& e, const MenuNode* at, std::mt19937& rng) {
  if (!e.CanModify(at)) return;
  ItemProperties props = PropsOf(e, at);
  if (!props.data) props.data = ItemDataBlock{};
  auto& entries = props.data->Entries;
  const std::uint8_t language = std::uint8_t(1 + rng() % 3);
  const std::u16string text = u"T" + std::u16string(1, char16_t(u'a' + rng() % 26));
  auto titles = std::find_if(entries.begin(), entries.end(),
                             [](const ItemDataEntry& x) { return x.TypeCode == kMenuTitles; });
  switch (rng() % 3) {
    case 0:
      if (titles == entries.end()) {
        entries.push_back(MakeTitlesEntry(kMenuTitles, {{language, text}}));
      } else {
        bool found = false;
        for (TitleCell& cell : titles->Titles)
          if (cell.LanguageId == language) {
            cell.Text = text;
            found = true;
          }
        if (!found) titles->Titles.push_back({language, text});
        UpdateLength(*titles);
      }
      break;
    case 1:
      if (titles != entries.end() && !titles->Titles.empty()) {
        titles->Titles.erase(titles->Titles.begin());
        UpdateLength(*titles);
      }
      break;
    default:
      if (entries.size() < kMaxEntries && at->Item.ItemType != 1)
        entries.push_back(MakeTextEntry(kUrlLink, "http://x/" + std::to_string(rng() % 9)));
      break;
  }
  if (e.CanApplyItemProperties(at, props)) e.ApplyItemProperties(at, std::move(props));
}

// Random edits, all inside `within` when it is given: the editor's own, new data, and copies
// of items pasted beside them (so that folders hold items of one kind twice).
void Edit(MenuEditor& e, std::mt19937& rng, int edits, const MenuNode* within = nullptr) {
  if (!within) {
    test::EditAtRandom(e, rng, edits / 2);
    edits -= edits / 2;
  }
  for (int edit = 0; edit < edits; ++edit) {
    std::vector<const MenuNode*> nodes;
    e.Tree().ForEach([&](MenuNode& n) {
      if (!within || (&n != within && e.Tree().IsInSubtree(&n, within))) nodes.push_back(&n);
    });
    if (nodes.empty()) {
      e.Add(within, AddPlacement::SubitemLast, int(rng() % e.Document().Kinds.KnownKindCount));
      continue;
    }
    const MenuNode* at = nodes[rng() % nodes.size()];
    const MenuNode* other = nodes[rng() % nodes.size()];
    switch (rng() % 6) {
      case 0:
        e.Add(at, AddPlacement(rng() % 4), int(rng() % e.Document().Kinds.KnownKindCount));
        break;
      case 1:
        if (nodes.size() > 3) e.Delete(at);
        break;
      case 2:
        e.DropNode(at, other);
        break;
      case 3:
        if (at->Parent && at->Parent != e.Tree().SoftkeyContainer())
          e.Paste(at, PastePlacement(rng() % 3), CaptureSubtree(*at, e.Document().ItemData));
        break;
      case 4:
        e.Replace(at, int(rng() % e.Document().Kinds.KnownKindCount));
        break;
      default:
        EditData(e, at, rng);
        break;
    }
  }
  e.TakeChange();
}

MenuPatch ThroughText(const MenuPatch& patch) {
  return ParsePatch(PatchText(patch));
}

void ExpectAll(const PatchApplied& r, ChangeOutcome::Kind kind, const std::string& trace) {
  for (const ChangeOutcome& o : r.outcomes) EXPECT_EQ(o.kind, kind) << OutcomeLine(o) << trace;
}

std::vector<std::string> Lines(const PatchApplied& r) {
  std::vector<std::string> lines;
  for (const ChangeOutcome& o : r.outcomes) lines.push_back(OutcomeLine(o));
  return lines;
}

// The edits of a random round, applied by the patch to the menu they were made on, give the
// edited menu byte for byte; the same patch applied to the edited menu finds every change made.
TEST(MenuPatch, GivesTheEditedMenuAndFindsItMadeTheSecondTime) {
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    std::mt19937 rng(seed);
    MenuEditor a;
    OpenDemo(a);
    Edit(a, rng, int(rng() % 12));  // a base that is not the demo itself
    MenuEditor b(a.Document());
    Edit(b, rng, 1 + int(rng() % 20));
    const std::string trace = " (seed " + std::to_string(seed) + ")";
    const MenuPatch patch = ThroughText(CreatePatch(a.Document(), b.Document()));
    const PatchApplied once = ApplyPatch(patch, a.Document());
    ExpectAll(once, ChangeOutcome::Kind::Applied, trace);
    EXPECT_EQ(Bytes(once.menu), Bytes(b.Document())) << trace;
    const PatchApplied twice = ApplyPatch(patch, b.Document());
    ExpectAll(twice, ChangeOutcome::Kind::AlreadyApplied, trace);
    EXPECT_EQ(Form(twice.menu), Form(b.Document())) << trace;
    if (HasFailure()) {
      ADD_FAILURE() << PatchText(patch) << "\nbase: " << Form(a.Document())
                    << "\nedited: " << Form(b.Document());
      return;
    }
  }
}

// A subtree as two menus must agree on it: without texts, record numbers and custom names
// (each menu numbers its own custom items).
Json Shape(Json node) {
  node.erase("text");
  node.erase("record");
  if (IsCustomName(node.value("name", ""))) node["name"] = "~";
  if (node.contains("items"))
    for (Json& k : node["items"]) k = Shape(k);
  return node;
}

Json ShapeOf(const MenuEditor& e, std::size_t rootChild) {
  return Shape(SubtreeToJson(e.Document(), *e.Tree().MenuRoot()->Children.at(rootChild)));
}

// Edits to one folder, carried by a patch to a menu where another folder was edited, give
// both; the other way round gives the same; carried again, they change nothing.
TEST(MenuPatch, EditsToDisjointFoldersCombine) {
  int rounds = 0;
  for (std::uint32_t seed = 1; rounds < 600; ++seed) {
    std::mt19937 rng(seed);
    MenuEditor a;
    OpenDemo(a);
    Edit(a, rng, int(rng() % 8));
    std::vector<std::size_t> folders;
    const NodeList& top = a.Tree().MenuRoot()->Children;
    for (std::size_t i = 0; i < top.size(); ++i)
      if (top[i]->HasChildren()) folders.push_back(i);
    if (folders.size() < 2) continue;
    ++rounds;
    std::shuffle(folders.begin(), folders.end(), rng);
    const std::size_t f1 = folders[0], f2 = folders[1];
    MenuEditor b1(a.Document()), b2(a.Document());
    Edit(b1, rng, 1 + int(rng() % 10), b1.Tree().MenuRoot()->Children[f1].get());
    Edit(b2, rng, 1 + int(rng() % 10), b2.Tree().MenuRoot()->Children[f2].get());
    const std::string trace = " (seed " + std::to_string(seed) + ")";
    const PatchApplied one = ApplyPatch(CreatePatch(a.Document(), b1.Document()), b2.Document());
    const PatchApplied other = ApplyPatch(CreatePatch(a.Document(), b2.Document()), b1.Document());
    // Applied again to what it gave, a patch finds every change made.
    const MenuPatch patch1 = CreatePatch(a.Document(), b1.Document());
    const PatchApplied again = ApplyPatch(patch1, one.menu);
    EXPECT_EQ(again.Count(ChangeOutcome::Kind::AlreadyApplied), patch1.changes.size()) << trace;
    EXPECT_EQ(Bytes(again.menu), Bytes(one.menu)) << trace;
    for (const PatchApplied* r : {&one, &other}) {
      EXPECT_FALSE(r->Conflicts()) << DescribeOutcomes(*r) << trace;
      MenuEditor both(r->menu);
      EXPECT_EQ(ShapeOf(both, f1), ShapeOf(b1, f1)) << trace;
      EXPECT_EQ(ShapeOf(both, f2), ShapeOf(b2, f2)) << trace;
    }
    EXPECT_EQ(Shape(MenuToJson(one.menu)["menuRoot"]), Shape(MenuToJson(other.menu)["menuRoot"]))
        << trace;
    if (HasFailure()) return;
  }
}

// A patch applied to menus it was not made for, far apart from its base: every change is
// applied, found made or a conflict that says why, and what it gives is a menu.
TEST(MenuPatch, EveryChangeAnAnswerOnAnyMenu) {
  for (std::uint32_t seed = 1; seed <= 500; ++seed) {
    std::mt19937 rng(seed);
    MenuEditor a;
    OpenDemo(a);
    MenuEditor b(a.Document()), c(a.Document());
    Edit(b, rng, 1 + int(rng() % 15));
    Edit(c, rng, 1 + int(rng() % 30));
    const std::string trace = " (seed " + std::to_string(seed) + ")";
    const MenuPatch patch = CreatePatch(a.Document(), b.Document());
    const PatchApplied once = ApplyPatch(patch, c.Document());
    ASSERT_EQ(once.outcomes.size(), patch.changes.size()) << trace;
    for (const ChangeOutcome& o : once.outcomes) {
      EXPECT_FALSE(o.what.Text().empty()) << trace;
      EXPECT_EQ(o.kind == ChangeOutcome::Kind::Conflict, !o.reason.pattern.empty()) << trace;
    }
    // Whatever the menu, what the patch gives is a menu a file holds.
    EXPECT_FALSE(SerializeMenu(once.menu).refusal) << trace;
    if (HasFailure()) return;
  }
}

// What a modder does: Message's attributes, Datebook moved into Games, a Radio added to
// Games, Bookmarks deleted, a title given to PhoneBook.
MenuPatch ModderPatch() {
  MenuEditor a, b;
  OpenDemo(a);
  OpenDemo(b);
  EXPECT_TRUE(SetAttributes(b, b.Tree().NodeAt(10), 0x45));
  EXPECT_TRUE(b.DropNode(b.Tree().NodeAt(22), b.Tree().NodeAt(16)));  // before ~2
  EXPECT_TRUE(b.Add(b.Tree().NodeAt(15), AddPlacement::SubitemLast, Kind(b, "Radio")));
  EXPECT_TRUE(b.Delete(b.Tree().NodeAt(14)));
  return CreatePatch(a.Document(), b.Document());
}

TEST(MenuPatch, ReadsAsWhatItDoes) {
  const MenuPatch patch = ModderPatch();
  const Json json = PatchToJson(patch);
  std::vector<std::string> what;
  for (const Json& c : json["changes"]) what.push_back(c["what"]);
  EXPECT_EQ(what, (std::vector<std::string>{
                      "move Menu Root/Tools/Datebook first in Menu Root/Games",
                      "add Radio in Menu Root/Games, after Menu Root/Games/~ (Snake)",
                      "set Menu Root/Message: attributes: 65 -> 69",
                      "delete Menu Root/WebAccess/Bookmarks",
                  }));
}

// Each change that cannot apply is named with its reason; the others apply.
TEST(MenuPatch, ConflictsNameTheChangeAndWhy) {
  const MenuPatch patch = ModderPatch();
  struct Case {
    const char* name;
    std::function<void(MenuEditor&)> target;
    std::vector<std::string> conflicts;
  };
  const std::vector<Case> cases = {
      {"item gone",
       [](MenuEditor& t) { t.Delete(t.Tree().NodeAt(10)); },
       {"conflict: set Menu Root/Message: attributes: 65 -> 69: its item is gone"}},
      {"folder gone",
       [](MenuEditor& t) { t.Delete(t.Tree().NodeAt(15)); },
       {"conflict: move Menu Root/Tools/Datebook first in Menu Root/Games: its folder is gone",
        "conflict: add Radio in Menu Root/Games, after Menu Root/Games/~ (Snake): its folder "
        "is gone"}},
      {"field differs",
       [](MenuEditor& t) { SetAttributes(t, t.Tree().NodeAt(10), 0x47); },
       {"conflict: set Menu Root/Message: attributes: 65 -> 69: the menu has 71 there"}},
      {"deleted item changed",
       [](MenuEditor& t) { SetAttributes(t, t.Tree().NodeAt(14), 0x40); },
       {"conflict: delete Menu Root/WebAccess/Bookmarks: the item differs from the one the "
        "patch deletes"}},
  };
  for (const Case& c : cases) {
    MenuEditor target;
    OpenDemo(target);
    c.target(target);
    const PatchApplied r = ApplyPatch(patch, target.Document());
    std::vector<std::string> conflicts;
    for (const ChangeOutcome& o : r.outcomes)
      if (o.kind == ChangeOutcome::Kind::Conflict) conflicts.push_back(OutcomeLine(o));
    EXPECT_EQ(conflicts, c.conflicts) << c.name;
    // The rest apply.
    EXPECT_EQ(r.Count(ChangeOutcome::Kind::Applied), patch.changes.size() - conflicts.size())
        << c.name;
  }
}

TEST(MenuPatch, AKindTheProfileLacksIsAConflict) {
  const MenuPatch patch = ModderPatch();
  MenuEditor target;
  OpenDemo(target);
  MenuDocument doc = target.Document();
  std::vector<std::string> kinds;
  for (std::uint16_t k = 0; k + 1 < doc.Kinds.KnownKindCount; ++k)
    if (doc.Kinds.KindNames[k] != "Radio") kinds.emplace_back(doc.Kinds.KindNames[k]);
  doc.Kinds.BuildActiveKindList(kinds);
  const std::vector<std::string> lines = Lines(ApplyPatch(patch, doc));
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "conflict: add Radio in Menu Root/Games, after Menu Root/Games/~ (Snake): the "
                "kind Radio is not in the profile"),
      lines.end());
}

// New custom items take the target's next names; the counter goes on from the target's.
TEST(MenuPatch, NewCustomItemsTakeTheTargetsNextNames) {
  MenuEditor a, b, target;
  OpenDemo(a);
  OpenDemo(b);
  OpenDemo(target);
  const int custom = Kind(b, "Custom item");
  ASSERT_TRUE(b.Add(b.Tree().NodeAt(9), AddPlacement::ItemBefore, custom));  // ~3
  ASSERT_TRUE(target.Add(target.Tree().NodeAt(20), AddPlacement::ItemBefore, custom));
  ASSERT_TRUE(target.Add(target.Tree().NodeAt(20), AddPlacement::ItemBefore, custom));  // ~4
  const PatchApplied r = ApplyPatch(CreatePatch(a.Document(), b.Document()), target.Document());
  EXPECT_FALSE(r.Conflicts());
  EXPECT_EQ(r.menu.Tree.NodeAt(9)->Item.Name, "~5");
  EXPECT_EQ(r.menu.CustomItemCount, 5);
}

// A menu read from a file counts its custom items: after one is deleted, the highest name
// is above the counter. The patch still gives the edited menu exactly.
TEST(MenuPatch, CountersBelowTheNamesStayAsTheEditedMenuHasThem) {
  MenuEditor a, b;
  OpenDemo(a);
  OpenDemo(b);
  ASSERT_TRUE(b.Delete(b.Tree().NodeAt(13)));  // ~1
  const int custom = Kind(b, "Custom item");
  ASSERT_TRUE(b.Add(b.Tree().NodeAt(9), AddPlacement::ItemBefore, custom));
  ASSERT_TRUE(b.Add(b.Tree().NodeAt(9), AddPlacement::ItemBefore, custom));
  MenuEditor read;  // read back: the counter is the number of custom items again
  read.Open(Bytes(b.Document()), "edited", MmaUcpFormat());
  const PatchApplied r = ApplyPatch(CreatePatch(a.Document(), read.Document()), a.Document());
  EXPECT_EQ(Bytes(r.menu), Bytes(read.Document()));
  EXPECT_EQ(r.menu.CustomItemCount, read.Document().CustomItemCount);
}

TEST(MenuPatch, ReaderRefusesWhatIsNotAPatch) {
  const std::string good = PatchText(ModderPatch());
  EXPECT_EQ(PatchText(ParsePatch(good)), good);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "patch: must be an object"},
      {R"({"format":"trellune mma_ucp menu","version":1,"customItemCountBase":0,"changes":[]})",
       "format: must be \"trellune mma_ucp patch\""},
      {R"({"format":"trellune mma_ucp patch","version":2,"customItemCountBase":0,"changes":[]})",
       "version: only version 1 is understood"},
      {R"({"format":"trellune mma_ucp patch","version":1,"customItemCountBase":300,"changes":[]})",
       "customItemCountBase: must be a whole number from 0 to 255"},
      {R"({"format":"trellune mma_ucp patch","version":1,"customItemCountBase":0,"changes":[{"op":"rename"}]})",
       "changes[0].op: \"rename\" is not a change this program knows"},
      {R"({"format":"trellune mma_ucp patch","version":1,"customItemCountBase":0,"changes":[{"op":"delete","item":{"path":[]}}]})",
       "changes[0].item.path: must be a list of steps"},
      {R"({"format":"trellune mma_ucp patch","version":1,"customItemCountBase":0,"changes":[{"op":"set","item":{"path":[{"kind":"MenuRoot"}]},"field":"colour","before":1,"after":2}]})",
       "changes[0].field: is not a field of an item"},
      {R"({"format":"trellune mma_ucp patch","version":1,"customItemCountBase":0,"changes":[{"op":"add","id":1,"in":{"path":[{"kind":"MenuRoot"}]},"after":null,"node":{"items":[]}}]})",
       "changes[0].node: an item is an object with a \"name\""},
      {"{\"format\":1,\"format\":2}", "format: the key is given twice"},
      {R"({"format":"trellune mma_ucp patch","version":1,"customItemCountBase":0,"changes":[{"op":"set","item":{"path":[{"kind":"MenuRoot"}]},"field":"itemType","before":0,"after":null}]})",
       "changes[0].after: is not a value of the field itemType"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParsePatch(text);
      ADD_FAILURE() << text;
    } catch (const PatchError& e) {
      EXPECT_EQ(std::string(e.what()), message) << text;
    }
  }
}

}  // namespace
}  // namespace trellune
