#include "mma/menu_diff.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "mma/item_view.h"
#include "mma/kinds.h"

namespace trellune {
namespace {

constexpr const char* kNone = "(none)";

// An item's fields with a field named twice (two frames of one unknown type) told apart.
std::vector<ItemField> NamedFields(const MenuDocument& doc, const MenuNode& node) {
  std::vector<ItemField> fields = ItemFields(doc, node);
  std::map<std::string, int> seen;
  for (ItemField& f : fields)
    if (int n = ++seen[f.first]; n > 1) f.first += " #" + std::to_string(n);
  return fields;
}

std::vector<FieldChange> FieldDiff(const std::vector<ItemField>& a,
                                   const std::vector<ItemField>& b) {
  std::vector<FieldChange> changes;
  auto find = [](const std::vector<ItemField>& in, const std::string& name) {
    return std::find_if(in.begin(), in.end(), [&](const ItemField& f) { return f.first == name; });
  };
  for (const ItemField& f : a) {
    const auto other = find(b, f.first);
    if (other == b.end())
      changes.push_back({f.first, f.second, kNone});
    else if (other->second != f.second)
      changes.push_back({f.first, f.second, other->second});
  }
  for (const ItemField& f : b)
    if (find(a, f.first) == a.end()) changes.push_back({f.first, kNone, f.second});
  return changes;
}

class Comparison {
 public:
  Comparison(const MenuDocument& a, const MenuDocument& b) : a_(a), b_(b) {
    Positions(a_, positionsA_);
    Positions(b_, positionsB_);
  }

  std::vector<MenuDifference> Run(MenuPairing* pairing) {
    Options();
    if (pairing) {
      pairing->inB.assign(positionsA_.size(), std::nullopt);
      pairing->inA.assign(positionsB_.size(), std::nullopt);
    }
    std::vector<MenuDifference> all = Differences();
    if (pairing)
      for (const auto& [x, y] : pairs_) {
        const std::size_t px = positionsA_.at(x), py = positionsB_.at(y);
        pairing->inB[px] = py;
        pairing->inA[py] = px;
      }
    return all;
  }

 private:
  std::vector<MenuDifference> Differences() {
    const MenuTree& ta = a_.Tree;
    const MenuTree& tb = b_.Tree;
    if (ta.Empty() || tb.Empty()) {
      // A menu without a tree (nothing read yet) has nothing to line up: all of the other's
      // items are its difference.
      if (!ta.Empty()) Whole(ta.MenuRoot(), MenuDifference::Kind::Removed);
      if (!tb.Empty()) Whole(tb.MenuRoot(), MenuDifference::Kind::Added);
      return Sorted();
    }
    // The seven softkeys face each other by their place; their kind may differ.
    const NodeList& keysA = ta.SoftkeyContainer()->Children;
    const NodeList& keysB = tb.SoftkeyContainer()->Children;
    pairs_.emplace_back(ta.SoftkeyContainer(), tb.SoftkeyContainer());
    pairs_.emplace_back(ta.MenuRoot(), tb.MenuRoot());
    for (std::size_t i = 0; i < std::min(keysA.size(), keysB.size()); ++i) {
      pairs_.emplace_back(keysA[i].get(), keysB[i].get());
      std::vector<FieldChange> fields;
      if (keysA[i]->Item.Name != keysB[i]->Item.Name)
        fields.push_back({"kind", keysA[i]->Item.Name, keysB[i]->Item.Name});
      for (FieldChange& f : FieldDiff(NamedFields(a_, *keysA[i]), NamedFields(b_, *keysB[i])))
        fields.push_back(std::move(f));
      if (!fields.empty())
        Report(MenuDifference::Kind::Changed, keysA[i].get(), keysB[i].get(), std::move(fields));
    }
    MatchFolder(*ta.MenuRoot(), *tb.MenuRoot());
    // Pairs found here line up more below them, until no pair is left to find.
    for (bool found = true; found;) {
      found = false;
      // What was taken out in one place and put in at another moved.
      for (std::size_t r = 0; r < removed_.size(); ++r) {
        if (!removed_[r]) continue;
        const std::string& key = KeyA(*removed_[r]);
        for (std::size_t x = 0; x < added_.size(); ++x) {
          if (!added_[x] || KeyB(*added_[x]) != key) continue;
          const MenuNode* to = std::exchange(added_[x], nullptr);
          Pair(*std::exchange(removed_[r], nullptr), *to, true);
          found = true;
          break;
        }
      }
      // An item moved into a folder that is new, or out of one that is gone, is left over
      // inside that folder: it is looked for through all that is left over on each side.
      if (!found) found = PairInsideLeftOvers();
      // A custom item still left over in a folder faces the one left over at its side: the
      // same item changed.
      for (std::size_t g = 0; g < folders_.size(); ++g) {
        const LeftOver group = folders_[g];  // pairs below add groups
        for (std::size_t r : group.removed) {
          if (!removed_[r] || !IsCustomName(removed_[r]->Item.Name)) continue;
          for (std::size_t x : group.added) {
            if (!added_[x] || !IsCustomName(added_[x]->Item.Name)) continue;
            const MenuNode* to = std::exchange(added_[x], nullptr);
            Pair(*std::exchange(removed_[r], nullptr), *to, false);
            found = true;
            break;
          }
        }
      }
    }
    for (const MenuNode* n : removed_)
      if (n) Report(MenuDifference::Kind::Removed, n, nullptr, {});
    for (const MenuNode* n : added_)
      if (n) Report(MenuDifference::Kind::Added, nullptr, n, {});
    return Sorted();
  }

  static void Positions(const MenuDocument& doc, std::map<const MenuNode*, std::size_t>& into) {
    std::size_t p = 0;
    doc.Tree.ForEach([&](MenuNode& n) { into[&n] = p++; });
  }

  // What lines items up: the kind; a custom item (every one "~N", numbered by each menu) its
  // content.
  static std::string Key(const MenuDocument& doc, const MenuNode& n) {
    if (!IsCustomName(n.Item.Name)) return n.Item.Name;
    std::string key = "~";
    for (const ItemField& f : ItemFields(doc, n)) key += "\n" + f.first + "=" + f.second;
    return key;
  }

  void MatchFolder(const MenuNode& fa, const MenuNode& fb) {
    const NodeList& ca = fa.Children;
    const NodeList& cb = fb.Children;
    std::vector<std::string> ka, kb;
    for (const auto& n : ca) ka.push_back(KeyA(*n));
    for (const auto& n : cb) kb.push_back(KeyB(*n));
    // The longest common run of keys.
    const std::size_t n = ka.size(), m = kb.size();
    std::vector<std::vector<std::uint16_t>> run(n + 1, std::vector<std::uint16_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        run[i][j] = ka[i] == kb[j] ? std::uint16_t(run[i + 1][j + 1] + 1)
                                   : std::max(run[i + 1][j], run[i][j + 1]);
    std::vector<std::pair<const MenuNode*, const MenuNode*>> pairs;
    std::vector<const MenuNode*> leftA, leftB;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && ka[i] == kb[j]) {
        pairs.emplace_back(ca[i++].get(), cb[j++].get());
      } else if (j == m || (i < n && run[i + 1][j] >= run[i][j + 1])) {
        leftA.push_back(ca[i++].get());
      } else {
        leftB.push_back(cb[j++].get());
      }
    }
    for (const auto& [x, y] : pairs) Pair(*x, *y, false);
    if (leftA.empty() && leftB.empty()) return;
    LeftOver group;
    for (const MenuNode* x : leftA) {
      group.removed.push_back(removed_.size());
      removed_.push_back(x);
    }
    for (const MenuNode* y : leftB) {
      group.added.push_back(added_.size());
      added_.push_back(y);
    }
    folders_.push_back(std::move(group));
  }

  // Every node of a subtree, the root first, but those paired already (and what is below them).
  static void Unpaired(const MenuNode& root, const std::set<const MenuNode*>& paired,
                       std::vector<const MenuNode*>& into) {
    if (paired.count(&root)) return;
    into.push_back(&root);
    for (const auto& child : root.Children) Unpaired(*child, paired, into);
  }

  // Pairs one item left over below a removed item with one left over below an added item (the
  // two not both at the top: those were compared already), as a move. False when there is none.
  bool PairInsideLeftOvers() {
    // What is left over below each added item, by key, in the order of the lists.
    std::map<std::string, std::vector<std::pair<std::size_t, const MenuNode*>>> inB;
    for (std::size_t x = 0; x < added_.size(); ++x) {
      if (!added_[x]) continue;
      std::vector<const MenuNode*> nodes;
      Unpaired(*added_[x], pairedB_, nodes);
      for (const MenuNode* v : nodes) inB[KeyB(*v)].emplace_back(x, v);
    }
    for (std::size_t r = 0; r < removed_.size(); ++r) {
      if (!removed_[r]) continue;
      std::vector<const MenuNode*> nodes;
      Unpaired(*removed_[r], pairedA_, nodes);
      for (const MenuNode* u : nodes) {
        const auto found = inB.find(KeyA(*u));
        if (found == inB.end()) continue;
        for (const auto& [x, v] : found->second) {
          if (u == removed_[r] && v == added_[x]) continue;
          if (u == removed_[r]) removed_[r] = nullptr;
          if (v == added_[x]) added_[x] = nullptr;
          Pair(*u, *v, true);
          return true;
        }
      }
    }
    return false;
  }

  // Each menu's keys, worked out once: a custom item's is all its fields.
  const std::string& KeyA(const MenuNode& n) { return Cached(keysA_, a_, n); }
  const std::string& KeyB(const MenuNode& n) { return Cached(keysB_, b_, n); }
  static const std::string& Cached(std::map<const MenuNode*, std::string>& cache,
                                   const MenuDocument& doc, const MenuNode& n) {
    auto at = cache.find(&n);
    if (at == cache.end()) at = cache.emplace(&n, Key(doc, n)).first;
    return at->second;
  }

  void Pair(const MenuNode& x, const MenuNode& y, bool moved) {
    pairedA_.insert(&x);
    pairedB_.insert(&y);
    pairs_.emplace_back(&x, &y);
    std::vector<FieldChange> fields = FieldDiff(NamedFields(a_, x), NamedFields(b_, y));
    if (moved || !fields.empty())
      Report(moved ? MenuDifference::Kind::Moved : MenuDifference::Kind::Changed, &x, &y,
             std::move(fields));
    MatchFolder(x, y);
  }

  void Options() {
    const FormatOptions& oa = a_.Options;
    const FormatOptions& ob = b_.Options;
    std::vector<FieldChange> fields;
    if (oa.recordLength != ob.recordLength)
      fields.push_back(
          {"record length", std::to_string(oa.recordLength), std::to_string(ob.recordLength)});
    auto marker = [](IconMarker m) { return std::string(m == IconMarker::k06 ? "06" : "0C"); };
    if (oa.iconMarker != ob.iconMarker)
      fields.push_back({"custom icon attribute", marker(oa.iconMarker), marker(ob.iconMarker)});
    if (oa.c698pFix != ob.c698pFix)
      fields.push_back({"c698p fix", oa.c698pFix ? "on" : "off", ob.c698pFix ? "on" : "off"});
    if (fields.empty()) return;
    MenuDifference d;
    d.kind = MenuDifference::Kind::Options;
    d.fields = std::move(fields);
    options_ = std::move(d);
  }

  void Whole(const MenuNode* root, MenuDifference::Kind kind) {
    for (const auto& child : root->Children)
      Report(kind, kind == MenuDifference::Kind::Removed ? child.get() : nullptr,
             kind == MenuDifference::Kind::Added ? child.get() : nullptr, {});
  }

  static std::string PathOf(const MenuDocument& doc, const MenuNode* node) {
    return MenuPathOf(doc, node);
  }

  void Report(MenuDifference::Kind kind, const MenuNode* inA, const MenuNode* inB,
              std::vector<FieldChange> fields) {
    MenuDifference d;
    d.kind = kind;
    d.fields = std::move(fields);
    if (inA) d.positionA = positionsA_.at(inA);
    if (inB) d.positionB = positionsB_.at(inB);
    d.path = inB ? PathOf(b_, inB) : PathOf(a_, inA);
    if (kind == MenuDifference::Kind::Moved) {
      d.fromPath = PathOf(a_, inA);
      d.fromFolder = PathOf(a_, inA->Parent);
      d.folder = PathOf(b_, inB->Parent);
      d.fromPlace = a_.Tree.IndexOf(inA) + 1;
      d.place = b_.Tree.IndexOf(inB) + 1;
    }
    const MenuNode* whole = inB ? inB : inA;
    if (kind == MenuDifference::Kind::Added || kind == MenuDifference::Kind::Removed) {
      // What moved out of an added or removed folder is a difference of its own.
      const std::set<const MenuNode*>& paired =
          kind == MenuDifference::Kind::Added ? pairedB_ : pairedA_;
      std::function<std::size_t(const MenuNode&)> below = [&](const MenuNode& n) {
        std::size_t count = 0;
        for (const auto& c : n.Children)
          if (!paired.count(c.get())) count += 1 + below(*c);
        return count;
      };
      d.subitems = below(*whole);
    }
    items_.push_back(std::move(d));
  }

  // The options, then the items in the order of the second menu's tree; a removed item
  // stands where it stood in the first.
  std::vector<MenuDifference> Sorted() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const MenuDifference& x, const MenuDifference& y) {
                       const std::size_t px = x.positionB ? *x.positionB : *x.positionA;
                       const std::size_t py = y.positionB ? *y.positionB : *y.positionA;
                       return px < py;
                     });
    std::vector<MenuDifference> all;
    if (options_) all.push_back(std::move(*options_));
    for (MenuDifference& d : items_) all.push_back(std::move(d));
    return all;
  }

  const MenuDocument& a_;
  const MenuDocument& b_;
  std::map<const MenuNode*, std::size_t> positionsA_, positionsB_;
  // The items left over in their folders (null once paired), and which of them each pair of
  // folders left.
  std::vector<const MenuNode*> removed_, added_;
  struct LeftOver {
    std::vector<std::size_t> removed, added;
  };
  std::vector<LeftOver> folders_;
  std::set<const MenuNode*> pairedA_, pairedB_;  // the items matched with one of the other menu
  std::vector<std::pair<const MenuNode*, const MenuNode*>> pairs_;
  std::map<const MenuNode*, std::string> keysA_, keysB_;
  std::optional<MenuDifference> options_;
  std::vector<MenuDifference> items_;
};

}  // namespace

std::string MenuPathOf(const MenuDocument& doc, const MenuNode* node) {
  std::vector<std::string> parts;
  for (const MenuNode* n = node; n; n = n->Parent) {
    std::string part = n->Text;
    if (IsCustomName(n->Item.Name))
      if (std::string title = ItemTitle(doc, *n, 1); !title.empty()) part += " (" + title + ")";
    parts.push_back(std::move(part));
  }
  std::string path;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  return path;
}

std::vector<MenuDifference> CompareMenus(const MenuDocument& a, const MenuDocument& b,
                                         MenuPairing* pairing) {
  return Comparison(a, b).Run(pairing);
}

std::vector<std::string> DifferenceLines(const MenuDifference& d) {
  auto with = [&](std::string line) {
    if (d.subitems == 1) line += " (with 1 subitem)";
    if (d.subitems > 1) line += " (with " + std::to_string(d.subitems) + " subitems)";
    return line;
  };
  std::vector<std::string> lines;
  switch (d.kind) {
    case MenuDifference::Kind::Added:
      return {with("added    " + d.path)};
    case MenuDifference::Kind::Removed:
      return {with("removed  " + d.path)};
    case MenuDifference::Kind::Moved:
      lines.push_back("moved    " + d.path +
                      (d.folder == d.fromFolder
                           ? " (place " + std::to_string(d.fromPlace) + " -> " +
                                 std::to_string(d.place) + " in " + d.folder + ")"
                           : " (from " + d.fromPath + ")"));
      break;
    case MenuDifference::Kind::Changed:
    case MenuDifference::Kind::Options:
      break;
  }
  const std::string where = d.kind == MenuDifference::Kind::Options ? "options" : d.path;
  for (const FieldChange& f : d.fields)
    lines.push_back("changed  " + where + ": " + f.field + ": " + f.before + " -> " + f.after);
  return lines;
}

DifferenceCounts CountDifferences(const std::vector<MenuDifference>& differences) {
  DifferenceCounts counts;
  for (const MenuDifference& d : differences) {
    switch (d.kind) {
      case MenuDifference::Kind::Added:
        counts.added += 1 + int(d.subitems);
        break;
      case MenuDifference::Kind::Removed:
        counts.removed += 1 + int(d.subitems);
        break;
      case MenuDifference::Kind::Moved:
        ++counts.moved;
        if (!d.fields.empty()) ++counts.changed;
        break;
      case MenuDifference::Kind::Changed:
        ++counts.changed;
        break;
      case MenuDifference::Kind::Options:
        counts.options = true;
        break;
    }
  }
  return counts;
}

std::string DescribeCounts(const DifferenceCounts& counts) {
  std::string text;
  for (auto [n, what] : {std::pair{counts.added, "added"}, std::pair{counts.removed, "removed"},
                         std::pair{counts.changed, "changed"}, std::pair{counts.moved, "moved"}}) {
    if (!n) continue;
    text += (text.empty() ? std::to_string(n) + (n == 1 ? " item " : " items ")
                          : ", " + std::to_string(n) + " ") +
            what;
  }
  if (counts.options)
    text += text.empty() ? "the save options changed" : ", the save options changed";
  return text.empty() ? "no differences" : text;
}

}  // namespace trellune
