// Every menu the reader accepts, through what the window and the command line do with a menu
// once it is read: each item's titles in every language, its function, pictures, summary,
// fields and search texts, the phone's screen for every selection, the comparison (with
// itself, with its copy through the JSON form, with an edited copy, with nothing), the written
// file and the JSON form, and edits through the editor with their undo and redo. What must hold is
// checked; a violation names itself on stderr and aborts.
//
// Input: 16 control bytes, then the bytes of an mma_ucp.
//   control[0]      bit 0: "Save all data" on; bit 1: read again with a narrower kind list
//                   (the edits then run on that menu); bits 2 and 3 both: the JSON form
//                   exported, imported and exported again (the dearest check, a quarter of
//                   the inputs); bit 4: the menu compared with none; the checks left to some
//                   inputs keep the run above 1,000 inputs a second; bits 5..7: the number of
//                   edits (at most 4, each checked in full: a few keep one input cheap)
//   control[1..2]   the narrower list: which kind of the menu it leaves out (none from 128
//                   up), and which other kinds it offers
//   control[3]      the language asked for besides every language 0..48
//   control[4..15]  the edits, 3 bytes each: command, node, argument
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/doc_checks.h"
#include "itemdata/item_codec.h"
#include "mma/item_summary.h"
#include "mma/item_view.h"
#include "mma/menu_diff.h"
#include "mma/menu_editor.h"
#include "mma/menu_json.h"
#include "mma/menu_ops.h"
#include "mma/menu_reader.h"
#include "mma/menu_writer.h"
#include "mma/record_values.h"
#include "mma/utf8.h"
#include "profiles/phone_dialect.h"

using namespace trellune;
using test::NumberingProblem;
using test::SameDocument;

namespace {

constexpr std::size_t kControlBytes = 16;
constexpr std::size_t kMaxEdits = 4;

void Check(bool ok, const char* what, const char* detail = nullptr) {
  if (ok) return;
  std::fprintf(stderr, "menu_view_fuzz: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
  std::abort();
}

bool IsFixed(const MenuDocument& doc, const MenuNode& node) {
  return &node == doc.Tree.SoftkeyContainer() || &node == doc.Tree.MenuRoot();
}

const ItemDataBlock* BlockOf(const MenuDocument& doc, const MenuNode& node) {
  if (!node.Item.HasData || IsFixed(doc, node)) return nullptr;
  const auto& slot = doc.ItemData[node.Item.Id];
  return slot ? &*slot : nullptr;
}

const char* LabelOf(ItemFunctionKind kind) {
  switch (kind) {
    case ItemFunctionKind::Url:
      return "URL";
    case ItemFunctionKind::Midlet:
      return "MIDlet";
    case ItemFunctionKind::SendEvent:
      return "Send event";
    case ItemFunctionKind::Shortcut:
      return "Shortcut";
    case ItemFunctionKind::Call:
      return "Call";
    case ItemFunctionKind::Send:
      return "Send";
    case ItemFunctionKind::ShowText:
      return "Text";
    case ItemFunctionKind::None:
    case ItemFunctionKind::Folder:
      break;
  }
  return "";
}

// --- what one item shows of itself ---

void CheckItem(const MenuDocument& doc, const MenuNode& node, std::size_t position,
               std::uint8_t language) {
  const ItemDataBlock* block = BlockOf(doc, node);
  // What the item holds: its titles (and none), the texts it shows, its 8-bit texts, its
  // icons' paths.
  std::set<std::string> titles{""}, texts, eightBit, paths;
  if (block)
    for (const ItemDataEntry& e : block->Entries) {
      for (const TitleCell& t : e.Titles) {
        const std::string text = Utf16ToUtf8Lossy(t.Text.view());
        if (e.TypeCode == kMenuTitles || e.TypeCode == kSoftkeyTitles) titles.insert(text);
        if (e.TypeCode == kShowText) texts.insert(text);
      }
      if (e.TypeCode == kUrlLink || e.TypeCode == kMidletAttribute || e.TypeCode == kMidletName ||
          e.TypeCode == kMidletVendor)
        eightBit.insert(Latin1ToUtf8(e.Text.view()));
      if (e.TypeCode == kIconFile) paths.insert(Utf16ToUtf8Lossy(e.Path.view()));
    }

  // Titles and the function in every language, as the tree and the preview ask for them. An
  // item without data has no title in any, and only a text shown depends on the language.
  const ItemFunctionKind kind = FunctionOf(doc, node);
  const std::string label = LabelOf(kind);
  auto inLanguage = [&](std::uint8_t id) {
    Check(titles.count(ItemTitle(doc, node, id)) == 1, "a title that is none of the item's");
    if (kind != ItemFunctionKind::ShowText && id != 1) return;
    const ItemFunctionWords words = ItemFunctionParts(doc, node, id);
    Check(words.label == label, "the function's label is not its kind's");
    const std::string text = ItemFunctionText(doc, node, id);
    Check(text == (label.empty() ? std::string() : label + " " + words.value),
          "the function's text is not its label and value");
    if (kind == ItemFunctionKind::ShowText)
      Check(words.value.empty() || texts.count(words.value) == 1,
            "a text shown that the item does not have");
  };
  if (block)
    for (int id = 0; id <= 48; ++id) inLanguage(std::uint8_t(id));
  inLanguage(1);
  inLanguage(language);
  inLanguage(255);

  for (auto kinds : {std::initializer_list<std::uint8_t>{2, 3, 4}, {3, 4, 2}, {4}, {3}, {2}, {}}) {
    const std::optional<std::string> picture = ItemPicture(doc, node, kinds);
    Check(!picture || paths.count(*picture) == 1, "a picture that is none of the item's icons");
    Check(!picture || !picture->empty(), "an empty picture path");
  }

  const std::vector<std::string> search = ItemSearchTexts(doc, node);
  Check(search.size() >= 2 && search[0] == Latin1ToUtf8(node.Text) &&
            search[1] == Latin1ToUtf8(node.Item.Name),
        "the search texts do not start with the node's text and kind");
  const std::set<std::string> searched(search.begin(), search.end());
  for (const auto* held : {&titles, &texts, &eightBit})
    for (const std::string& t : *held)
      Check(t.empty() || searched.count(t) == 1, "a text of the item the search does not look in");
  if (const std::string f = ItemFunctionText(doc, node, 1); !f.empty())
    Check(searched.count(f) == 1, "the function's text is not searched");

  const std::vector<std::string> summary = ItemSummary(doc, node);
  if (IsFixed(doc, node)) {
    Check(summary.empty(), "a summary for \"Softkeys\" or \"Menu Root\"");
  } else {
    Check(summary.size() >= 3 && summary[0] == "Item summary:" && summary[1].empty() &&
              summary.back().starts_with("Attributes: "),
          "the summary's heading or attributes line");
    Check(node.Item.HasData || summary[2] == "[Not modified]",
          "an item without data not shown as not modified");
  }
  const std::vector<ItemField> fields = ItemFields(doc, node);
  Check(fields.size() >= 3 && fields[0].first == "type" && fields[1].first == "flags" &&
            fields[2].first == "attributes",
        "the fields do not start with type, flags and attributes");

  // The phone's screen with this node selected.
  const MenuTree& tree = doc.Tree;
  const PhoneScreen screen = ScreenFor(doc, &node);
  const MenuNode* folder = tree.MenuRoot();
  if (position >= kFirstMainPosition) folder = node.HasChildren() ? &node : node.Parent;
  Check(screen.folder == folder, "the phone shows another folder than the selection's");
  Check(folder && screen.entries.size() == folder->Children.size(),
        "the phone's entries are not the folder's items");
  for (std::size_t i = 0; i < screen.entries.size(); ++i)
    Check(screen.entries[i] == folder->Children[i].get(), "the phone's entries out of order");
  const NodeList& keys = tree.SoftkeyContainer()->Children;
  Check(screen.leftSoftkey == keys[0].get() && screen.rightSoftkey == keys[1].get(),
        "the softkey bar does not show the left and right softkeys");
}

// --- comparisons ---

void CheckDifferences(const std::vector<MenuDifference>& differences, const MenuDocument& a,
                      const MenuDocument& b) {
  const std::size_t countA = a.Tree.Count(), countB = b.Tree.Count();
  for (const MenuDifference& d : differences) {
    using Kind = MenuDifference::Kind;
    switch (d.kind) {
      case Kind::Added:
        Check(!d.positionA && d.positionB && *d.positionB < countB, "an added item's places");
        break;
      case Kind::Removed:
        Check(d.positionA && !d.positionB && *d.positionA < countA, "a removed item's places");
        break;
      case Kind::Moved:
      case Kind::Changed:
        Check(d.positionA && d.positionB && *d.positionA < countA && *d.positionB < countB,
              "a moved or changed item's places");
        Check(d.kind == Kind::Moved || !d.fields.empty(), "a change without a changed field");
        break;
      case Kind::Options:
        Check(!d.fields.empty(), "an options difference without a field");
        break;
    }
    const std::vector<std::string> lines = DifferenceLines(d);
    Check(!lines.empty(), "a difference the command line prints no line for");
    for (const std::string& line : lines)
      Check(line.starts_with("added    ") || line.starts_with("removed  ") ||
                line.starts_with("moved    ") || line.starts_with("changed  "),
            "a difference line of no known kind");
  }
  const DifferenceCounts counts = CountDifferences(differences);
  Check(counts.Any() == !differences.empty(), "the counts disagree with the differences");
  Check((DescribeCounts(counts) == "no differences") == !counts.Any(),
        "the described counts disagree with the differences");
}

std::vector<MenuDifference> Compare(const MenuDocument& a, const MenuDocument& b) {
  std::vector<MenuDifference> differences = CompareMenus(a, b);
  CheckDifferences(differences, a, b);
  return differences;
}

bool OnlyOptions(const std::vector<MenuDifference>& differences) {
  for (const MenuDifference& d : differences)
    if (d.kind != MenuDifference::Kind::Options) return false;
  return true;
}

// --- the whole menu ---

// The menu written: it reads back (with the same kind list) into the same items, and writes
// the same bytes again. Returns the bytes, or nothing when the writer refused.
std::optional<std::vector<std::uint8_t>> CheckWritten(const MenuDocument& doc) {
  WriteOutcome written = SerializeMenu(doc);
  if (!written.ok()) return std::nullopt;
  MenuDocument back;
  back.Kinds = doc.Kinds;
  try {
    Check(ReadMenuBytes(written.bytes, back).empty(), "a written menu reads with warnings");
  } catch (const MenuReadError& e) {
    Check(false, "a written menu does not read back", e.what());
  }
  back.Options.saveAllData = doc.Options.saveAllData;
  const WriteOutcome again = SerializeMenu(back);
  Check(again.ok() && again.bytes == written.bytes, "a written menu read back writes other bytes");
  Check(back.Options.recordLength == doc.Options.recordLength &&
            back.Options.c698pFix == doc.Options.c698pFix,
        "a written menu reads back with another record length or fix");
  // Without "Save all data" the file leaves out unknown frames and types; with it, every
  // item's values come back.
  if (doc.Options.saveAllData)
    Check(OnlyOptions(Compare(doc, back)), "a written menu reads back with other items");
  Check(!MenuProblemForPhone(written.bytes, "the menu", nullptr),
        "a written menu may not go to a phone without a profile");
  return std::move(written.bytes);
}

// Export, import, export: the same JSON, and the imported menu writes the same bytes.
void CheckJson(const MenuDocument& doc, const std::optional<std::vector<std::uint8_t>>& written) {
  const std::string text = MenuToJson(doc).dump();
  MenuDocument imported;
  imported.Kinds = doc.Kinds;
  try {
    MenuFromJson(ParseMenuJson(text), imported);
  } catch (const MenuJsonError& e) {
    // The JSON form takes only what a file can hold: a menu the writer refuses (switched to
    // 22-byte records with a kind name longer than such a record holds) may be refused too.
    Check(!written, "an exported menu does not import", e.what());
    return;
  }
  Check(MenuToJson(imported).dump() == text, "export, import, export is not stable");
  const MenuNode* foreign = imported.Tree.NodeAt(imported.Tree.Count() - 1);
  Check(ScreenFor(doc, foreign).folder == doc.Tree.MenuRoot(),
        "another menu's node shows something of this one");
  const WriteOutcome again = SerializeMenu(imported);
  Check(again.ok() == written.has_value() && (!written || again.bytes == *written),
        "an imported menu writes other bytes than its original");
}

void CheckMenu(const MenuDocument& doc, std::uint8_t language, bool json, bool againstNothing) {
  Check(NumberingProblem(doc).empty(), "the numbering does not hold");
  std::size_t position = 0;
  doc.Tree.ForEach([&](MenuNode& node) { CheckItem(doc, node, position++, language); });
  const PhoneScreen none = ScreenFor(doc, nullptr);
  Check(none.folder == doc.Tree.MenuRoot(), "no selection does not show the main menu");
  Check(StatusText(doc).starts_with("Format: "), "the status text");

  // Compared with itself and with nothing (a copy is compared through the JSON form below).
  Check(Compare(doc, doc).empty(), "a menu differs from itself");
  Check(DescribeCounts(CountDifferences({})) == "no differences", "no differences described");
  if (againstNothing) {
    const MenuDocument nothing;
    const int mainItems = int(doc.Tree.Count()) - int(kFirstMainPosition);
    const DifferenceCounts added = CountDifferences(Compare(nothing, doc));
    const DifferenceCounts removed = CountDifferences(Compare(doc, nothing));
    Check(added.added == mainItems && added.removed == 0 && removed.removed == mainItems &&
              removed.added == 0,
          "a menu compared with none does not add or remove every main item");
  }

  const auto written = CheckWritten(doc);
  if (json) CheckJson(doc, written);
}

// --- the narrower kind list ---

KindList NarrowerKinds(const MenuDocument& doc, std::uint8_t leaveOut, std::uint8_t others) {
  std::vector<std::string> names;
  auto add = [&](std::string_view name) {
    for (const std::string& n : names)
      if (n == name) return;
    names.emplace_back(name);
  };
  std::size_t position = 0;
  doc.Tree.ForEach([&](MenuNode& node) {
    const std::size_t p = position++;
    if (p != 0 && p != kMenuRootPosition && !IsCustomName(node.Item.Name)) add(node.Item.Name);
  });
  if (leaveOut < 128 && !names.empty()) names.erase(names.begin() + leaveOut % names.size());
  for (int row = 0; row < kBuiltinKindCount - 1; ++row)
    if ((row * 7 + others) % 5 == 0) add(BuiltinKindRow(row).plain);
  KindList kinds;
  kinds.BuildActiveKindList(names);
  return kinds;
}

// The same bytes read as the window opens them with the narrower list in effect: read with
// it when it knows every kind of the menu, else with the built-in list after the mismatch.
// Either way the same menu.
MenuDocument ReadNarrower(std::span<const std::uint8_t> bytes, const MenuDocument& builtin,
                          std::uint8_t leaveOut, std::uint8_t others) {
  MenuDocument doc;
  doc.Kinds = NarrowerKinds(builtin, leaveOut, others);
  bool allKnown = true;
  std::size_t position = 0;
  builtin.Tree.ForEach([&](MenuNode& node) {
    const std::size_t p = position++;
    if (p != 0 && p != kMenuRootPosition)
      allKnown = allKnown && doc.Kinds.IsKnownName(node.Item.Name);
  });
  MenuRead read;
  try {
    read = ReadMenuBytesWithProfileCheck(bytes, "menu", doc);
  } catch (const MenuReadError&) {
    Check(false, "a menu the built-in list reads is refused after a profile mismatch");
  }
  Check(read.builtinKindsUsed == !allKnown,
        "the narrower list's mismatch does not follow the kinds it knows");
  Check(!read.builtinKindsUsed || doc.Kinds == KindList(),
        "the built-in list is not in effect after a mismatch");
  Check(test::SameRun(builtin.Tree.TopNodes(), doc.Tree.TopNodes()) &&
            builtin.ItemData.Slots == doc.ItemData.Slots,
        "a narrower kind list reads another menu");
  return doc;
}

// --- edits ---

// Follows the editor's notifications as the window's tree model does, and checks that they
// describe the tree as it is.
class ShapeMirror : public MenuEditListener {
 public:
  explicit ShapeMirror(const MenuEditor& e) : e_(e) { Rebuild(); }

  void BeforeInsert(const MenuNode* parent, std::size_t row) override {
    Check(row <= Run(parent).size(), "an insertion past the end of its run");
    pendingParent_ = parent;
    pendingRow_ = row;
  }
  void AfterInsert(const MenuNode& node) override {
    Check(node.Parent == pendingParent_, "an insertion under another parent than announced");
    auto& run = Run(pendingParent_);
    run.insert(run.begin() + std::ptrdiff_t(pendingRow_), Copy(node));
  }
  void BeforeRemove(const MenuNode& node) override {
    auto& run = Run(node.Parent);
    const std::size_t row = RowOf(run, &node);
    run.erase(run.begin() + std::ptrdiff_t(row));
    removedRow_ = row;
    removedParent_ = node.Parent;
  }
  void AfterRemove(const MenuNode* parent, std::size_t row) override {
    Check(parent == removedParent_ && row == removedRow_, "a removal other than announced");
  }
  void BeforeMove(const MenuNode& node, const MenuNode* toParent, std::size_t toRow) override {
    auto& from = Run(node.Parent);
    const std::size_t at = RowOf(from, &node);
    Node moved = std::move(from[at]);
    from.erase(from.begin() + std::ptrdiff_t(at));
    auto& to = Run(toParent);
    if (&from == &to && toRow > at) --toRow;
    Check(toRow <= to.size(), "a move past the end of its run");
    to.insert(to.begin() + std::ptrdiff_t(toRow), std::move(moved));
  }
  void AfterReset() override { Rebuild(); }

  bool Matches() const { return Same(top_, e_.Tree().TopNodes()); }

 private:
  struct Node {
    const MenuNode* node;
    std::vector<Node> children;
  };
  static Node Copy(const MenuNode& n) {
    Node out{&n, {}};
    for (const auto& c : n.Children) out.children.push_back(Copy(*c));
    return out;
  }
  void Rebuild() {
    top_.clear();
    for (const auto& n : e_.Tree().TopNodes()) top_.push_back(Copy(*n));
  }
  static bool Same(const std::vector<Node>& mine, const NodeList& real) {
    if (mine.size() != real.size()) return false;
    for (std::size_t i = 0; i < mine.size(); ++i)
      if (mine[i].node != real[i].get() || !Same(mine[i].children, real[i]->Children)) return false;
    return true;
  }
  static std::size_t RowOf(const std::vector<Node>& run, const MenuNode* node) {
    for (std::size_t i = 0; i < run.size(); ++i)
      if (run[i].node == node) return i;
    Check(false, "a node not in its parent's run");
    return 0;
  }
  Node* Find(std::vector<Node>& run, const MenuNode* node) {
    for (Node& n : run) {
      if (n.node == node) return &n;
      if (Node* below = Find(n.children, node)) return below;
    }
    return nullptr;
  }
  std::vector<Node>& Run(const MenuNode* parent) {
    if (!parent) return top_;
    Node* n = Find(top_, parent);
    Check(n != nullptr, "a parent the mirror does not know");
    return n->children;
  }

  const MenuEditor& e_;
  std::vector<Node> top_;
  const MenuNode* pendingParent_ = nullptr;
  std::size_t pendingRow_ = 0;
  const MenuNode* removedParent_ = nullptr;
  std::size_t removedRow_ = 0;
};

// A node of the open menu by a byte; past the last node, none.
const MenuNode* PickNode(const MenuEditor& e, std::uint8_t b) {
  const std::size_t count = e.Tree().Count();
  const std::size_t at = b % (count + 1);
  return at == count ? nullptr : e.Tree().NodeAt(at);
}

// A kind of the list by a byte; one past the list stands for no kind chosen.
int PickKind(const MenuEditor& e, std::uint8_t b) {
  return int(b % (e.Document().Kinds.KnownKindCount + 1));
}

// A subtree's items as a copy of it must hold them: kind (custom items are renamed) and
// values; a copy through the JSON form has the types the file gets.
using Outline = std::vector<std::pair<std::string, std::vector<ItemField>>>;
Outline OutlineOf(const MenuDocument& doc, const MenuNode& node, bool writtenTypes) {
  Outline out;
  std::function<void(const MenuNode&)> walk = [&](const MenuNode& n) {
    std::vector<ItemField> fields = ItemFields(doc, n);
    if (writtenTypes)
      fields[0].second = std::to_string(WrittenItemType(n, doc.Options.saveAllData));
    out.emplace_back(IsCustomName(n.Item.Name) ? "~" : n.Item.Name, std::move(fields));
    for (const auto& c : n.Children) walk(*c);
  };
  walk(node);
  return out;
}

// "Modify item": the dialog loaded with the item, one change made (or none), OK.
EditOutcome Modify(MenuEditor& e, const MenuNode* node, std::uint8_t b) {
  if (!e.CanModify(node)) return e.ApplyItemProperties(node, ItemProperties{});
  const MenuDocument& doc = e.Document();
  const TMMAItem& item = node->Item;
  const bool restricted = doc.Tree.PositionOf(node) < kMenuRootPosition;
  ItemCodec codec;
  codec.LoadItem(doc.ItemData[item.Id], item.ItemType, item.Flags, item.Attributes, restricted);
  ItemForm& form = codec.Form();
  const std::uint8_t detail = b / 6;
  switch (b % 6) {
    case 0: {  // a menu title in a language, new or changed
      const std::uint8_t language = std::uint8_t(1 + detail % 47);
      bool changed = false;
      for (TitleRow& row : form.MenuTitles)
        if (row.LanguageId == language) row.Text = u"Changed", changed = true;
      if (!changed && form.MenuTitles.size() < kMaxListRows)
        form.MenuTitles.push_back({language, u"New"});
      break;
    }
    case 1: {  // an attribute's check box clicked
      const std::uint8_t bit =
          std::array{kLockableBit, kProtectedBit, kNonChangeableBit}[detail % 3];
      codec.SetAttribute(bit, !codec.Attribute(bit));
      break;
    }
    case 2: {  // another function, filled in
      const ItemFunction function = ItemFunction(detail % 7);
      codec.ChooseFunction(function);
      form.Url = function == ItemFunction::UrlLink ? "http://example.org" : "";
      if (function == ItemFunction::ApplicationStart) form.MidletVendor = "Vendor";
      if (function == ItemFunction::SendEvent) form.ActionCode = "258";
      if (function == ItemFunction::Shortcut) form.Shortcut = "MF-Music";
      if (function == ItemFunction::CallSend) form.Codes[1] = "7";
      if (function == ItemFunction::ShowText) form.ShowText = {{7, u"Hallo"}};
      break;
    }
    case 3:
      codec.ClearPanel();
      break;
    case 4:
      if (!form.SoftkeyTitles.empty()) form.SoftkeyTitles.pop_back();
      if (!form.MenuTitles.empty()) form.MenuTitles.erase(form.MenuTitles.begin());
      break;
    default:
      break;
  }
  ItemProperties props;
  if (codec.Collect(props)) return {};  // a field the dialog refuses: nothing is applied
  const bool allowed = bool(e.CanApplyItemProperties(node, props));
  EditOutcome out = e.ApplyItemProperties(node, std::move(props));
  Check(out.done == allowed, "Modify item ran against its predicate");
  return out;
}

// Copy and Paste (through the clipboard's JSON), or Duplicate (a copy taken directly), of a
// main item, as the window offers them.
EditOutcome Paste(MenuEditor& e, const MenuNode* source, const MenuNode* target,
                  std::uint8_t variant) {
  if (!e.CanDrag(source)) return {};
  const MenuDocument& doc = e.Document();
  const bool duplicate = variant % 4 == 3;
  const PastePlacement placement = duplicate ? PastePlacement::After : PastePlacement(variant % 3);
  const Outline outline = OutlineOf(doc, *source, !duplicate);
  Subtree nodes;
  if (duplicate) {
    nodes = CaptureSubtree(*source, doc.ItemData);
  } else {
    try {
      nodes = SubtreeFromJson(ParseMenuJson(SubtreeToJson(doc, *source).dump()), doc);
    } catch (const MenuJsonError& e) {
      // A menu that cannot be written (a kind name too long for 22-byte records, more data
      // than a file holds) may hold items whose copy is refused too.
      Check(!SerializeMenu(doc).ok(), "a copy of a main item cannot be pasted back", e.what());
      return {};
    }
  }
  const bool allowed = bool(e.CanPaste(target, placement, nodes));
  EditOutcome out = e.Paste(target, placement, std::move(nodes));
  Check(out.done == allowed, "Paste ran against its predicate");
  if (out.done)
    Check(OutlineOf(e.Document(), *out.node, !duplicate) == outline,
          "a pasted copy differs from its original");
  return out;
}

EditOutcome SetOption(MenuEditor& e, std::uint8_t b) {
  const bool on = (b >> 2) & 1;
  switch (b % 4) {
    case 0:
      e.SelectRecordLength(on ? 22 : 36);
      break;
    case 1: {
      const bool allowed = bool(e.CanSetIconMarker());
      Check(e.SetIconMarker(on ? IconMarker::k06 : IconMarker::k0C) == allowed,
            "the icon attribute set against its predicate");
      break;
    }
    case 2: {
      const bool allowed = bool(e.CanSetC698pFix());
      Check(e.SetC698pFix(on) == allowed, "the c698p fix set against its predicate");
      break;
    }
    default:
      e.SetSaveAllData(on);
      break;
  }
  EditOutcome out;
  out.done = true;
  return out;
}

// One edit chosen by three bytes, checked against its predicate; what it changed must undo
// and redo exactly, and the numbering hold throughout.
void Edit(MenuEditor& e, ShapeMirror& mirror, std::uint8_t command, std::uint8_t a,
          std::uint8_t b) {
  const MenuDocument before = e.Document();
  const MenuNode* node = PickNode(e, a);
  const std::uint8_t variant = command / 10;
  EditOutcome out;
  // The predicate is asked first, on the menu as the command finds it: the command must run
  // exactly when it allows it.
  auto run = [&](auto predicate, auto command, const char* what) {
    const bool allowed = bool(predicate());
    out = command();
    Check(out.done == allowed, what);
  };
  switch (command % 10) {
    case 0: {
      const AddPlacement placement = AddPlacement(variant % 4);
      const int kind = PickKind(e, b);
      run([&] { return e.CanAdd(node, placement, kind); },
          [&] { return e.Add(node, placement, kind); }, "Add ran against its predicate");
      break;
    }
    case 1: {
      const int kind = PickKind(e, b);
      run([&] { return e.CanReplace(node, kind); }, [&] { return e.Replace(node, kind); },
          "Replace ran against its predicate");
      break;
    }
    case 2:
      run([&] { return e.CanDelete(node); }, [&] { return e.Delete(node); },
          "Delete ran against its predicate");
      break;
    case 3:
      if (variant % 2)
        run([&] { return e.CanMoveDown(node); }, [&] { return e.MoveDown(node); },
            "Move down ran against its predicate");
      else
        run([&] { return e.CanMoveUp(node); }, [&] { return e.MoveUp(node); },
            "Move up ran against its predicate");
      break;
    case 4: {
      const MenuNode* target = PickNode(e, b);
      run([&] { return e.CanDropNode(node, target); }, [&] { return e.DropNode(node, target); },
          "a drop of a node ran against its predicate");
      break;
    }
    case 5: {
      const int kind = PickKind(e, b);
      run([&] { return e.CanDropKind(kind, node); }, [&] { return e.DropKind(kind, node); },
          "a drop of a kind ran against its predicate");
      break;
    }
    case 6:
      out = Paste(e, node, PickNode(e, b), variant);
      break;
    case 7:
      out = Modify(e, node, b);
      break;
    case 8:
      out = SetOption(e, b);
      break;
    default:
      e.ApplyDefaultProfile();
      break;
  }
  Check(mirror.Matches(), "the notifications do not describe the tree");
  Check(NumberingProblem(e.Document()).empty(), "an edit broke the numbering");
  std::optional<MenuChange> change = e.TakeChange();
  if (!change) {
    Check(SameDocument(before, e.Document()), "an edit that recorded nothing changed the menu");
    return;
  }
  const MenuDocument after = e.Document();
  e.Undo(*change);
  Check(SameDocument(before, e.Document()), "undo does not give the menu as it was");
  Check(mirror.Matches(), "the notifications of an undo do not describe the tree");
  e.Redo(*change);
  Check(SameDocument(after, e.Document()), "redo does not give the edited menu");
  Check(mirror.Matches(), "the notifications of a redo do not describe the tree");
  Check(!e.TakeChange(), "undo or redo recorded a change");

  // The dialog opened again on an item it just changed, and closed with OK: nothing changes.
  if (command % 10 == 7 && out.done) {
    const MenuDocument once = e.Document();
    Modify(e, out.node, 5);
    e.TakeChange();
    Check(SameDocument(once, e.Document()), "an item changes when its dialog is closed again");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kControlBytes) return 0;
  const std::span<const std::uint8_t> control(data, kControlBytes);
  const std::span<const std::uint8_t> bytes(data + kControlBytes, size - kControlBytes);

  MenuDocument doc;
  try {
    ReadMenuBytes(bytes, doc);
  } catch (const MenuReadError&) {
    return 0;
  }
  doc.Options.saveAllData = control[0] & 1;
  if (control[0] & 2) {
    MenuDocument narrower = ReadNarrower(bytes, doc, control[1], control[2]);
    narrower.Options.saveAllData = doc.Options.saveAllData;
    doc = std::move(narrower);
  }

  // The menu as the edits left it (as read, when there are none) goes through everything; the
  // menu as read before edits only through the comparison with it, so one input stays cheap.
  MenuEditor editor(doc);
  ShapeMirror mirror(editor);
  editor.AddListener(&mirror);
  const std::size_t edits = std::min<std::size_t>(control[0] >> 5, kMaxEdits);
  for (std::size_t i = 0; i < edits; ++i)
    Edit(editor, mirror, control[4 + 3 * i], control[5 + 3 * i], control[6 + 3 * i]);
  editor.RemoveListener(&mirror);
  const MenuDocument& edited = editor.Document();
  CheckMenu(edited, control[3], (control[0] & 0x0C) == 0x0C, control[0] & 0x10);
  if (!edits) return 0;

  // The edited menu compared with the one read, as the compare window and `diff` show it.
  const std::vector<MenuDifference> forward = Compare(doc, edited);
  const std::vector<MenuDifference> backward = Compare(edited, doc);
  Check(forward.empty() == backward.empty(), "two menus differ in one direction only");
  if (SameDocument(doc, edited)) Check(forward.empty(), "an unchanged menu differs");
  return 0;
}
