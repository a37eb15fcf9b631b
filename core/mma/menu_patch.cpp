#include "mma/menu_patch.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "mma/kinds.h"
#include "mma/menu_diff.h"
#include "mma/menu_tree.h"

namespace trellune {
namespace {

// --- The menu as a tree of JSON items -------------------------------------------------------
// A patch works on the menu's JSON form: every field a change names is a key of it, and a
// menu built back from it writes exactly what the JSON says.

struct PNode {
  Json item;  // the node's JSON without "items"
  std::vector<std::unique_ptr<PNode>> kids;
  PNode* parent = nullptr;
};

std::unique_ptr<PNode> Build(const Json& j, PNode* parent) {
  auto n = std::make_unique<PNode>();
  n->parent = parent;
  n->item = j;
  n->item.erase("items");
  if (const auto items = j.find("items"); items != j.end() && items->is_array())
    for (const Json& c : *items)
      if (c.is_object()) n->kids.push_back(Build(c, n.get()));
  return n;
}

Json ToJson(const PNode& n) {
  Json j = n.item;
  if (!n.kids.empty()) {
    Json items = Json::array();
    for (const auto& k : n.kids) items.push_back(ToJson(*k));
    j["items"] = std::move(items);
  }
  return j;
}

// The whole menu: a top node whose children are "Softkeys" and "Menu Root".
struct PMenu {
  PNode top;
  Json options;
  int counter = 0;
  std::vector<PNode*> positions;  // pre-order, as the tree numbers its nodes

  explicit PMenu(const Json& menu) {
    options = menu.value("options", Json::object());
    counter = menu.value("customItemCount", 0);
    for (const char* key : {"softkeys", "menuRoot"})
      if (menu.contains(key)) top.kids.push_back(Build(menu[key], &top));
    Number();
  }
  void Number() {
    positions.clear();
    std::function<void(PNode&)> walk = [&](PNode& n) {
      positions.push_back(&n);
      for (auto& k : n.kids) walk(*k);
    };
    for (auto& k : top.kids) walk(*k);
  }
  PNode* Softkeys() const { return top.kids.empty() ? nullptr : top.kids[0].get(); }
  PNode* Root() const { return top.kids.size() < 2 ? nullptr : top.kids[1].get(); }
  Json ToMenuJson() const {
    Json j;
    j["format"] = "trellune mma_ucp menu";
    j["version"] = 1;
    j["options"] = options;
    j["customItemCount"] = counter;
    if (PNode* s = Softkeys()) j["softkeys"] = ToJson(*s);
    if (PNode* r = Root()) j["menuRoot"] = ToJson(*r);
    return j;
  }
};

std::string Str(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsCustom(const PNode& n) {
  return IsCustomName(Str(n.item, "name"));
}

// Equal JSON values, objects compared whatever the order of their keys.
bool Same(const Json& a, const Json& b) {
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto other = b.find(it.key());
      if (other == b.end() || !Same(it.value(), *other)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!Same(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

// What a custom item is known by: all of it but its name, its place and its text.
Json Content(const Json& item) {
  Json c = item;
  for (const char* key : {"text", "name", "record", "items"}) c.erase(key);
  return c;
}

// A custom item's title in the first language, for the texts a reviewer reads.
std::string FirstTitle(const Json& item) {
  const auto data = item.find("data");
  if (data == item.end() || !data->is_array()) return {};
  for (const Json& e : *data) {
    if (!e.is_object() || !e.contains("titles") || !e["titles"].is_array()) continue;
    for (const Json& cell : e["titles"])
      if (cell.is_object() && cell.value("language", 0) == 1 && cell.contains("text") &&
          cell["text"].is_string())
        return cell["text"].get<std::string>();
  }
  return {};
}

// What tells items of a folder apart: the kind; a custom item's content.
std::string KeyOf(const Json& item) {
  const std::string name = Str(item, "name");
  return IsCustomName(name) ? "~" + Content(item).dump() : name;
}
std::string KeyOf(const PNode& n) {
  return KeyOf(n.item);
}

std::size_t CountKey(const PNode& folder, const std::string& key) {
  return std::size_t(std::count_if(folder.kids.begin(), folder.kids.end(),
                                   [&](const auto& k) { return KeyOf(*k) == key; }));
}

bool SameKey(const PNode& n, const Json& step) {
  if (step.contains("kind")) {
    const std::string name = Str(n.item, "name");
    return !IsCustomName(name) && name == Str(step, "kind");
  }
  if (step.contains("custom")) return IsCustom(n) && Same(Content(n.item), step["content"]);
  return false;
}

std::size_t IndexIn(const PNode& n) {
  const auto& run = n.parent->kids;
  for (std::size_t i = 0; i < run.size(); ++i)
    if (run[i].get() == &n) return i;
  return run.size();
}

// One step of a path: the node's kind, or a custom item's content; its place among the
// siblings it shares that with, when it has such siblings; a softkey by its place.
Json Step(const PNode& n, bool inSoftkeys) {
  Json step;
  if (inSoftkeys) {
    step["softkey"] = IndexIn(n);
    return step;
  }
  if (IsCustom(n)) {
    step["custom"] = FirstTitle(n.item);
    step["content"] = Content(n.item);
  } else {
    step["kind"] = Str(n.item, "name");
  }
  std::size_t occurrence = 0;
  for (const auto& s : n.parent->kids) {
    if (SameKey(*s, step)) ++occurrence;
    if (s.get() == &n) break;
  }
  if (occurrence > 1) step["n"] = occurrence;
  return step;
}

Json PathOf(const PNode& n, const PNode& top) {
  std::vector<const PNode*> chain;
  for (const PNode* p = &n; p && p != &top; p = p->parent) chain.push_back(p);
  Json path = Json::array();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    path.push_back(Step(**it, (*it)->parent != &top && (*it)->parent == top.kids[0].get()));
  return path;
}

// The node the path names in the menu, or null. `lenient`: a custom item whose content
// differs is found by its title, where no other custom item of its folder has that title.
PNode* Resolve(const Json& path, PNode& top, bool lenient) {
  if (!path.is_array() || path.empty() || top.kids.empty()) return nullptr;
  PNode* at = &top;
  for (const Json& step : path) {
    if (!step.is_object()) return nullptr;
    if (step.contains("softkey")) {
      if (at != top.kids[0].get() || !step["softkey"].is_number_unsigned()) return nullptr;
      const std::size_t i = step["softkey"].get<std::size_t>();
      if (i >= at->kids.size()) return nullptr;
      at = at->kids[i].get();
      continue;
    }
    const std::size_t n = step.value("n", std::size_t(1));
    PNode* found = nullptr;
    std::size_t seen = 0;
    for (auto& k : at->kids)
      if (SameKey(*k, step) && ++seen == n) {
        found = k.get();
        break;
      }
    // A custom item changed elsewhere is still found by its title when no other custom item
    // of the folder has it.
    if (!found && lenient && step.contains("custom") && !step.contains("n") &&
        !Str(step, "custom").empty()) {
      for (auto& k : at->kids)
        if (IsCustom(*k) && FirstTitle(k->item) == Str(step, "custom")) {
          if (found) return nullptr;
          found = k.get();
        }
    }
    if (!found) return nullptr;
    at = found;
  }
  return at;
}

// --- Texts --------------------------------------------------------------------------------

// A title or value as a line shows it: a long one cut, where UTF-8 allows, with "...".
std::string Shortened(const std::string& text, std::size_t most = 40) {
  if (text.size() <= most) return text;
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

std::string StepText(const Json& step) {
  if (step.contains("softkey")) {
    const int i = step.value("softkey", 0);
    std::string_view prefix = SoftkeyPrefix(std::clamp(i, 0, 6));
    if (prefix.ends_with(": ")) prefix.remove_suffix(2);
    return std::string(prefix);
  }
  std::string text;
  if (step.contains("kind")) {
    text = Str(step, "kind");
    if (text == "MenuRoot") text = "Menu Root";
    if (text == "Container") text = "Softkeys";
  } else {
    const std::string title = Shortened(Str(step, "custom"));
    text = title.empty() ? "~" : "~ (" + title + ")";
  }
  if (step.contains("n") && step["n"].is_number())
    text += " #" + std::to_string(step.value("n", 1));
  return text;
}

std::string PathText(const Json& path) {
  std::string text;
  if (path.is_array())
    for (const Json& step : path) text += (text.empty() ? "" : "/") + StepText(step);
  return text;
}

std::string NodeText(const Json& node) {
  const std::string name = Str(node, "name");
  if (!IsCustomName(name)) return name;
  const std::string title = Shortened(FirstTitle(node));
  return title.empty() ? name : name + " (" + title + ")";
}

// The nodes a patch's adds make, for the texts of the changes that name them: each one's
// folder (another new node, or a path) and its own text.
struct AddedName {
  int parent = -1;     // a new node's number, or -1 when `folder` names it
  std::string folder;  // the path of an item of the menu
  std::string text;
};
using AddedNames = std::map<int, AddedName>;

std::string AddedPath(const AddedNames& added, int id) {
  std::vector<const AddedName*> chain;
  // Nests no deeper than a menu: a longer chain is shortened where it starts.
  for (auto it = added.find(id); it != added.end() && chain.size() <= kMaxRecords;
       it = added.find(it->second.parent)) {
    chain.push_back(&it->second);
    if (it->second.parent < 0) break;
  }
  if (chain.empty()) return "a new item";
  std::string path = chain.back()->parent < 0 ? chain.back()->folder : "...";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "/" + (*it)->text;
  return path;
}

// An item a change is about by its path in the base menu; a folder or a neighbour by its
// path in the edited menu, where the changes before have put it.
std::string RefText(const Json& ref, const AddedNames& added, bool item = false) {
  if (ref.is_null()) return "";
  if (ref.contains("new")) return AddedPath(added, ref.value("new", -1));
  return PathText(
      ref.value(!item && ref.contains("editedPath") ? "editedPath" : "path", Json::array()));
}

std::string ValueText(const Json& v) {
  if (v.is_null()) return "(none)";
  if (v.is_string()) return "\"" + Shortened(v.get<std::string>(), 200) + "\"";
  return Shortened(v.dump(), 200);
}

std::string FieldText(const Json& c) {
  const std::string field = Str(c, "field");
  std::string entry = Str(c, "entry");
  if (c.contains("n")) entry += " #" + std::to_string(c.value("n", 1));
  if (field == "kind") return "kind";
  if (field == "itemType") return "item type";
  if (field == "allowSubitems") return "subitems allowed";
  if (field == "data") return "data";
  if (field == "entry") return entry;
  if (field == "title")
    return entry + " title (language " + std::to_string(c.value("language", 0)) + ")";
  if (field == "titleOrder") return "order of the " + entry + " titles";
  if (field == "order") return "order of the data entries";
  return field;
}

// Names for the nodes the patch's adds make, for the texts of later changes.
AddedNames NamesOfAdded(const std::vector<Json>& changes) {
  AddedNames names;
  for (const Json& c : changes) {
    if (Str(c, "op") != "add" || !c.contains("node")) continue;
    int id = c.value("id", 0);
    AddedName top;
    if (c.contains("in") && c["in"].is_object() && c["in"].contains("new"))
      top.parent = c["in"].value("new", -1);
    else if (c.contains("in"))
      top.folder = RefText(c["in"], names);
    std::function<void(const Json&, AddedName)> walk = [&](const Json& n, AddedName name) {
      name.text = NodeText(n);
      const int self = id++;
      names[self] = name;
      if (n.contains("items") && n["items"].is_array())
        for (const Json& k : n["items"]) walk(k, AddedName{self, {}, {}});
    };
    walk(c["node"], top);
  }
  return names;
}

PatchSentence ChangeTextWith(const Json& c, const AddedNames& added) {
  const std::string op = Str(c, "op");
  // Where an item goes: its folder, and the item it follows or first.
  auto place = [&](std::string verb, std::vector<std::string> args, const char* folderKey) {
    const Json after = c.value("after", Json());
    const std::string n = std::to_string(args.size() + 1);
    args.push_back(RefText(c.value(folderKey, Json()), added));
    if (after.is_null()) return PatchSentence{verb + " first in %" + n, std::move(args)};
    args.push_back(RefText(after, added));
    return PatchSentence{verb + " in %" + n + ", after %" + std::to_string(args.size()),
                         std::move(args)};
  };
  if (op == "add") {
    const Json node = c.value("node", Json::object());
    std::size_t below = 0;
    std::function<void(const Json&)> count = [&](const Json& n) {
      if (n.contains("items") && n["items"].is_array())
        for (const Json& k : n["items"]) {
          ++below;
          count(k);
        }
    };
    count(node);
    if (below == 0) return place("add %1", {NodeText(node)}, "in");
    if (below == 1) return place("add %1 with 1 subitem", {NodeText(node)}, "in");
    return place("add %1 with %2 subitems", {NodeText(node), std::to_string(below)}, "in");
  }
  if (op == "move") return place("move %1", {RefText(c.value("item", Json()), added, true)}, "to");
  if (op == "delete") return {"delete %1", {RefText(c.value("item", Json()), added, true)}};
  if (op == "set")
    return {"set %1: %2: %3 -> %4",
            {RefText(c.value("item", Json()), added, true), FieldText(c),
             ValueText(c.value("before", Json())), ValueText(c.value("after", Json()))}};
  if (op == "options")
    return {"set option %1: %2 -> %3",
            {Str(c, "field"), ValueText(c.value("before", Json())),
             ValueText(c.value("after", Json()))}};
  if (op == "counter")
    return {"set the custom item counter: %1 -> %2",
            {ValueText(c.value("before", Json())), ValueText(c.value("after", Json()))}};
  return {op, {}};
}

// --- Fields of an item ----------------------------------------------------------------------

bool IsTitlesEntry(const Json& e) {
  return e.is_object() && e.contains("titles") && e["titles"].is_array();
}

// "UrlLink", or "UrlLink#2" for the second entry of that type.
std::vector<std::string> Labels(const Json& data) {
  std::vector<std::string> labels;
  std::map<std::string, int> seen;
  if (data.is_array())
    for (const Json& e : data) {
      const std::string type = e.is_object() ? Str(e, "type") : std::string();
      const int n = ++seen[type];
      labels.push_back(n == 1 ? type : type + "#" + std::to_string(n));
    }
  return labels;
}

std::string LabelOf(const Json& c) {
  const int n = c.value("n", 1);
  return n <= 1 ? Str(c, "entry") : Str(c, "entry") + "#" + std::to_string(n);
}

Json* EntryAt(Json& item, const std::string& label) {
  if (!item.contains("data") || !item["data"].is_array()) return nullptr;
  const std::vector<std::string> labels = Labels(item["data"]);
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (labels[i] == label) return &item["data"][i];
  return nullptr;
}

Json TitleValue(const Json& cell) {
  if (cell.contains("text")) return cell["text"];
  Json v = cell;
  v.erase("language");
  return v;
}

Json CellOf(int language, const Json& value) {
  Json cell;
  cell["language"] = language;
  if (value.is_string())
    cell["text"] = value;
  else if (value.is_object())
    for (const char* key : {"text", "utf16"})  // the language is the change's own
      if (value.contains(key)) cell[key] = value[key];
  return cell;
}

const char* const kRecordFields[] = {"itemType", "flags",         "attributes",
                                     "group",    "allowSubitems", "record"};

// The field's value in the item; nullopt when the place it lives in is missing (a title of an
// entry the item does not have).
std::optional<Json> GetField(Json& item, const Json& c) {
  const std::string field = Str(c, "field");
  if (field == "kind") return item.value("name", Json());
  for (const char* key : kRecordFields)
    if (field == key) return item.value(key, Json());
  if (field == "data") return item.value("data", Json());
  if (field == "order") {
    if (!item.contains("data")) return std::nullopt;  // no entries to order
    Json labels = Json::array();
    for (const std::string& l : Labels(item["data"])) labels.push_back(l);
    return labels;
  }
  if (field == "entry") {
    const Json* e = EntryAt(item, LabelOf(c));
    return e ? *e : Json();
  }
  Json* e = EntryAt(item, LabelOf(c));
  if (!e || !IsTitlesEntry(*e)) return std::nullopt;
  if (field == "title") {
    for (const Json& cell : (*e)["titles"])
      if (cell.is_object() && cell.value("language", -1) == c.value("language", -2))
        return TitleValue(cell);
    return Json();
  }
  if (field == "titleOrder") {
    Json languages = Json::array();
    for (const Json& cell : (*e)["titles"]) languages.push_back(cell.value("language", 0));
    return languages;
  }
  return std::nullopt;
}

void SetField(Json& item, const Json& c, const Json& value) {
  const std::string field = Str(c, "field");
  if (field == "kind") {
    item["name"] = value;
    return;
  }
  for (const char* key : kRecordFields)
    if (field == key) {
      item[key] = value;
      return;
    }
  if (field == "data") {
    item["hasData"] = !value.is_null();
    if (value.is_null())
      item.erase("data");
    else
      item["data"] = value;
    return;
  }
  if (field == "order") {
    if (!item.contains("data")) return;
    Json& data = item["data"];
    const std::vector<std::string> labels = Labels(data);
    Json ordered = Json::array();
    std::vector<bool> taken(labels.size(), false);
    for (const Json& want : value)
      for (std::size_t i = 0; i < labels.size(); ++i)
        if (!taken[i] && want.is_string() && labels[i] == want.get<std::string>()) {
          taken[i] = true;
          ordered.push_back(data[i]);
        }
    for (std::size_t i = 0; i < labels.size(); ++i)
      if (!taken[i]) ordered.push_back(data[i]);
    data = std::move(ordered);
    return;
  }
  if (field == "entry") {
    if (!item.contains("data") || !item["data"].is_array()) {
      item["hasData"] = true;
      item["data"] = Json::array();
    }
    Json& data = item["data"];
    const std::vector<std::string> labels = Labels(data);
    const auto at = std::find(labels.begin(), labels.end(), LabelOf(c));
    if (at == labels.end()) {
      if (!value.is_null()) data.push_back(value);
    } else if (value.is_null()) {
      data.erase(data.begin() + (at - labels.begin()));
    } else {
      data[std::size_t(at - labels.begin())] = value;
    }
    return;
  }
  Json* e = EntryAt(item, LabelOf(c));
  if (!e || !IsTitlesEntry(*e)) return;
  Json& titles = (*e)["titles"];
  if (field == "title") {
    const int language = c.value("language", 0);
    for (std::size_t i = 0; i < titles.size(); ++i)
      if (titles[i].is_object() && titles[i].value("language", -1) == language) {
        if (value.is_null())
          titles.erase(titles.begin() + std::ptrdiff_t(i));
        else
          titles[i] = CellOf(language, value);
        return;
      }
    if (!value.is_null()) titles.push_back(CellOf(language, value));
    return;
  }
  if (field == "titleOrder") {
    Json ordered = Json::array();
    std::vector<bool> taken(titles.size(), false);
    for (const Json& want : value)
      for (std::size_t i = 0; i < titles.size(); ++i)
        if (!taken[i] && titles[i].value("language", -1) == want) {
          taken[i] = true;
          ordered.push_back(titles[i]);
          break;
        }
    for (std::size_t i = 0; i < titles.size(); ++i)
      if (!taken[i]) ordered.push_back(titles[i]);
    titles = std::move(ordered);
  }
}

bool UniqueLanguages(const Json& titles) {
  std::set<int> seen;
  for (const Json& cell : titles)
    if (!cell.is_object() || !seen.insert(cell.value("language", -1)).second) return false;
  return true;
}

// The set changes that make item y of item x, each addressed to `ref`.
void FieldChanges(const Json& x, const Json& y, bool softkey, const Json& ref,
                  std::vector<Json>& out) {
  auto set = [&](Json c, const Json& before, const Json& after) {
    Json change;
    change["op"] = "set";
    change["item"] = ref;
    for (auto it = c.begin(); it != c.end(); ++it) change[it.key()] = it.value();
    change["before"] = before;
    change["after"] = after;
    out.push_back(std::move(change));
  };
  if (Str(x, "name") != Str(y, "name"))
    set({{"field", "kind"}}, x.value("name", Json()), y.value("name", Json()));
  for (const char* key : kRecordFields) {
    if (std::string_view(key) == "record" && !softkey) continue;
    const Json bx = x.value(key, Json()), by = y.value(key, Json());
    if (!Same(bx, by)) set({{"field", key}}, bx, by);
  }
  const bool hx = x.contains("data"), hy = y.contains("data");
  if (!hx || !hy) {
    if (hx != hy) set({{"field", "data"}}, x.value("data", Json()), y.value("data", Json()));
    return;
  }
  const Json& dx = x["data"];
  const Json& dy = y["data"];
  const std::vector<std::string> lx = Labels(dx), ly = Labels(dy);
  auto entrySpec = [](const std::string& label) {
    Json c;
    const std::size_t hash = label.find('#');
    c["entry"] = label.substr(0, hash);
    if (hash != std::string::npos) c["n"] = std::stoi(label.substr(hash + 1));
    return c;
  };
  auto indexIn = [](const std::vector<std::string>& labels, const std::string& l) {
    return std::size_t(std::find(labels.begin(), labels.end(), l) - labels.begin());
  };
  // Entries the edit took out, the last of a type first so that the labels of the others stay.
  for (std::size_t i = lx.size(); i-- > 0;)
    if (indexIn(ly, lx[i]) == ly.size()) {
      Json c = entrySpec(lx[i]);
      c["field"] = "entry";
      set(c, dx[i], Json());
    }
  std::vector<std::string> order;  // what the changes leave, to see whether the order follows
  for (std::size_t i = 0; i < lx.size(); ++i) {
    const std::size_t j = indexIn(ly, lx[i]);
    if (j == ly.size()) continue;
    order.push_back(lx[i]);
    if (Same(dx[i], dy[j])) continue;
    Json c = entrySpec(lx[i]);
    if (IsTitlesEntry(dx[i]) && IsTitlesEntry(dy[j]) && dx[i].size() == 2 && dy[j].size() == 2 &&
        UniqueLanguages(dx[i]["titles"]) && UniqueLanguages(dy[j]["titles"])) {
      // Title by title, so that a change of one language does not stand against another's.
      const Json& tx = dx[i]["titles"];
      const Json& ty = dy[j]["titles"];
      auto find = [](const Json& titles, int language) -> const Json* {
        for (const Json& cell : titles)
          if (cell.value("language", -1) == language) return &cell;
        return nullptr;
      };
      Json c2 = c;
      c2["field"] = "title";
      std::vector<int> languages;
      for (const Json& cell : tx) {
        const int lang = cell.value("language", 0);
        c2["language"] = lang;
        const Json* other = find(ty, lang);
        if (!other) {
          set(c2, TitleValue(cell), Json());
          continue;
        }
        languages.push_back(lang);
        if (!Same(cell, *other)) set(c2, TitleValue(cell), TitleValue(*other));
      }
      for (const Json& cell : ty) {
        const int lang = cell.value("language", 0);
        if (find(tx, lang)) continue;
        c2["language"] = lang;
        set(c2, Json(), TitleValue(cell));
        languages.push_back(lang);
      }
      Json want = Json::array(), have = Json::array();
      for (const Json& cell : ty) want.push_back(cell.value("language", 0));
      for (int lang : languages) have.push_back(lang);
      if (want != have) {
        Json c3 = c;
        c3["field"] = "titleOrder";
        set(c3, have, want);
      }
    } else {
      c["field"] = "entry";
      set(c, dx[i], dy[j]);
    }
  }
  for (std::size_t j = 0; j < ly.size(); ++j)
    if (indexIn(lx, ly[j]) == lx.size()) {
      Json c = entrySpec(ly[j]);
      c["field"] = "entry";
      set(c, Json(), dy[j]);
      order.push_back(ly[j]);
    }
  if (order != ly) {
    Json have = Json::array(), want = Json::array();
    for (const std::string& l : order) have.push_back(l);
    for (const std::string& l : ly) want.push_back(l);
    set({{"field", "order"}}, have, want);
  }
}

// --- Applying -------------------------------------------------------------------------------

const char* const kItemGone = "its item is gone";
const char* const kFolderGone = "its folder is gone";
const char* const kNeighbourGone = "the item it goes after is not in its folder";
const char* const kDiffers = "the menu has %1 there";
const char* const kKindUnknown = "the kind %1 is not in the profile";
const char* const kDeleteDiffers = "the item differs from the one the patch deletes";
const char* const kNoRoom = "the menu has no room for %1 more items";
const char* const kIntoItself = "the folder is the item or one of its subitems";
const char* const kNoSubitems = "it has no subitems to be a folder of";
const char* const kMalformed = "the change does not fit the item";
const char* const kSoftkeysStay = "softkeys and the two fixed nodes stay in their places";

// A menu file holds 255 records: the fixed root, the two fixed nodes' and the seven
// softkeys', and at most 245 main items.
constexpr std::size_t kMaxMainItems = 245;

// The members of a change that name items (a set's "after" is a value).
std::vector<const char*> RefKeys(const Json& change) {
  const std::string op = Str(change, "op");
  if (op == "add") return {"in", "after"};
  if (op == "move") return {"item", "to", "after"};
  if (op == "delete" || op == "set") return {"item"};
  return {};
}

class Applier {
 public:
  Applier(const MenuPatch& patch, const MenuDocument& target)
      : patch_(patch), target_(target), menu_(MenuToJson(target)) {
    initialCounter_ = menu_.counter;
    added_ = NamesOfAdded(patch_.changes);
  }

  PatchApplied Run() {
    // Every path names the item in the menu as it was before the first change: worked out
    // first, so that what a change does cannot make a later change find another item.
    for (const Json& c : patch_.changes) {
      std::map<std::string, std::pair<PNode*, PNode*>> found;
      std::map<std::string, PNode*> newEdited;
      for (const char* key : RefKeys(c))
        if (c[key].is_object() && c[key].contains("new")) {
          if (c[key].contains("editedPath"))
            newEdited[key] = Resolve(c[key]["editedPath"], menu_.top, false);
        } else if (c[key].is_object() && c[key].contains("path")) {
          PNode* base = Resolve(c[key]["path"], menu_.top, false);
          PNode* edited = c[key].contains("editedPath")
                              ? Resolve(c[key]["editedPath"], menu_.top, false)
                              : nullptr;
          // Where neither names an item as it stands, a custom item changed elsewhere is
          // still found by its title.
          // (Not for a delete: what it deletes must be the item as the patch has it.)
          if (!base && !edited && Str(c, "op") != "delete")
            base = Resolve(c[key]["path"], menu_.top, true);
          found[key] = {base, edited};
        }
      resolved_.push_back(std::move(found));
      newResolved_.push_back(std::move(newEdited));
    }
    {
      // Where a path names one item and the edited path another, the menu decides which to
      // go by. It is taken for the edited menu (the patch made in it, a part at least) where
      // as many of the changes are seen made, their items found as the edited menu names
      // them (fields holding their new values, items where they go, added items there,
      // deleted ones gone), as are seen still to make, their items found as the base menu
      // names them.
      int made = 0, open = 0;
      for (std::size_t i = 0; i < patch_.changes.size(); ++i) {
        const Json& c = patch_.changes[i];
        index_ = i;
        if (Str(c, "op") == "set") {
          made += Holds(c, Ref("item", true), true);
          open += Holds(c, Ref("item"), false);
        } else if (Str(c, "op") == "move") {
          made += InPlace(c, true);
          open += !InPlace(c, false);
        } else if (Str(c, "op") == "add") {
          made += Present(c, true) != nullptr;
          open += !Present(c, false);
        } else if (Str(c, "op") == "delete") {
          PNode* item = Ref("item");
          const bool still =
              item && CountKey(*item->parent, KeyOf(*item)) > std::size_t(c.value("leaves", 0));
          made += !still;
          open += still;
        }
      }
      editedFirst_ = made > open;
      if (made > 0 && made == open) {
        // As much either way: the menu is the edited one where more of the items stand at
        // their places in the edited menu than at those in the base menu.
        int edited = 0, base = 0;
        for (std::size_t i = 0; i < patch_.changes.size(); ++i)
          for (const auto& [key, nodes] : resolved_[i]) {
            const Json& ref = patch_.changes[i][key];
            auto at = [&](const PNode* n, const char* row) {
              return n && n->parent && ref.contains(row) && ref[row].is_number_unsigned() &&
                     IndexIn(*n) == ref[row].get<std::size_t>();
            };
            edited += at(nodes.second, "editedRow");
            base += at(nodes.first, "row");
          }
        editedFirst_ = edited > base;
      }
    }
    // The items the moves take, the deletes take out and the replaces make another kind:
    // an item about to leave a folder, or to be another, is not one an add put there.
    for (std::size_t i = 0; i < patch_.changes.size(); ++i) {
      const Json& c = patch_.changes[i];
      const std::string op = Str(c, "op");
      index_ = i;
      if (op == "move" || op == "delete" || (op == "set" && Str(c, "field") == "kind"))
        if (PNode* n = Pick("item")) moving_.insert(n);
    }
    PatchApplied out;
    for (std::size_t i = 0; i < patch_.changes.size(); ++i) {
      index_ = i;
      const Json& c = patch_.changes[i];
      ChangeOutcome o = Do(c);
      o.what = ChangeTextWith(c, added_);
      out.outcomes.push_back(std::move(o));
    }
    AssignNames();
    if (counter_) {
      // The counter goes on past every name this patch gave; where the menu's counter is the
      // base menu's, it becomes the edited menu's.
      const auto [i, before, after] = *counter_;
      const int cur = menu_.counter;
      const int next = std::min(255, cur == before ? after : std::max({cur, after, highestGiven_}));
      if (next == cur)
        out.outcomes[i].kind = ChangeOutcome::Kind::AlreadyApplied;
      else
        menu_.counter = next;
    }
    // A main folder that lost all its items is an item again, as the numbering makes it.
    std::function<void(PNode&)> leaf = [&](PNode& n) {
      for (auto& k : n.kids) {
        if (k->kids.empty() && k->item.contains("itemType") && k->item["itemType"] == 1) {
          k->item["itemType"] = 0;
          // A change that made it a folder did not hold: its subitems did not come.
          for (const auto& [node, i] : folderSets_)
            if (node == k.get()) {
              out.outcomes[i].kind = ChangeOutcome::Kind::Conflict;
              out.outcomes[i].reason = {kNoSubitems, {}};
            }
        }
        leaf(*k);
      }
    };
    if (PNode* root = menu_.Root()) leaf(*root);
    out.menu = target_;
    try {
      MenuFromJson(menu_.ToMenuJson(), out.menu);
    } catch (const MenuJsonError& e) {
      throw PatchError(std::string("The patched menu is not one a menu file can hold: ") +
                       e.what());
    }
    return out;
  }

 private:
  // The number of a custom name, up to 256 (no menu holds more custom items).
  static int CustomNumber(const std::string& name) {
    if (!IsCustomName(name)) return 0;
    try {
      return int(std::min<long long>(std::stoll(name.substr(1)), 256));
    } catch (...) {
      return 0;
    }
  }

  ChangeOutcome Outcome(ChangeOutcome::Kind kind, PatchSentence reason = {}) {
    ChangeOutcome o;
    o.kind = kind;
    o.reason = std::move(reason);
    return o;
  }
  ChangeOutcome Applied() { return Outcome(ChangeOutcome::Kind::Applied); }
  ChangeOutcome Already() { return Outcome(ChangeOutcome::Kind::AlreadyApplied); }
  ChangeOutcome Conflict(const char* reason, const std::string& arg = {}) {
    PatchSentence why{reason, {}};
    if (why.pattern.find("%1") != std::string::npos) why.args.push_back(arg);
    return Outcome(ChangeOutcome::Kind::Conflict, std::move(why));
  }

  // Whether the node is still in the menu (not taken out by a delete, with what is below it).
  bool Alive(const PNode* n) const {
    while (n && n != &menu_.top) n = n->parent;
    return n == &menu_.top;
  }

  // What a reference names now: a node a change added (by its number), or an item by its
  // path in the menu as it was; `edited`: by its path in the edited menu, where it has one of
  // its own. Null when gone.
  PNode* Ref(const char* key, bool edited = false) const {
    const Json& c = patch_.changes[index_];
    const std::vector<const char*> keys = RefKeys(c);
    if (std::none_of(keys.begin(), keys.end(),
                     [&](const char* k) { return k == std::string_view(key); }) ||
        !c[key].is_object())
      return nullptr;
    const Json& ref = c[key];
    if (ref.contains("new")) {
      // The node the add made; where the add was made already, the node as the edited menu
      // names it, else as its add found it.
      const int id = ref.value("new", -1);
      if (const auto it = newNodes_.find(id); it != newNodes_.end())
        return Alive(it->second) ? it->second : nullptr;
      if (const auto it = newResolved_[index_].find(key);
          it != newResolved_[index_].end() && it->second)
        return Alive(it->second) ? it->second : nullptr;
      const auto it = foundNodes_.find(id);
      return it != foundNodes_.end() && Alive(it->second) ? it->second : nullptr;
    }
    const auto& found = resolved_[index_];
    const auto it = found.find(key);
    if (it == found.end()) return nullptr;
    PNode* n = edited && ref.contains("editedPath") ? it->second.second : it->second.first;
    return Alive(n) ? n : nullptr;
  }
  // Where a change is made: the item as the menu had it, else as the edited menu has it; or
  // the other way round in a menu that has the patch made already.
  PNode* Pick(const char* key) const {
    if (PNode* n = Ref(key, editedFirst_)) return n;
    return Ref(key, !editedFirst_);
  }

  static bool Fixed(const PNode* n, const PMenu& m) {
    return !n->parent || n->parent == &m.top || n->parent == m.Softkeys();
  }

  ChangeOutcome Do(const Json& c) {
    const std::string op = Str(c, "op");
    // The reader checked the change's form; a value of the wrong type deep inside an entry it
    // puts in is still refused here, never taken half.
    try {
      if (op == "add") return Add(c);
      if (op == "move") return Move(c);
      if (op == "delete") return Delete(c);
      if (op == "set") return Set(c);
      if (op == "options") return Option(c);
      return Counter(c);
    } catch (const Json::exception&) {
      return Conflict(kMalformed);
    }
  }

  // The row after the node `after` names, or the first; nullopt when that neighbour is not
  // one of the folder's items.
  std::optional<std::size_t> RowAfter(PNode* folder, const Json& c) const {
    if (c.value("after", Json()).is_null()) return 0;
    const std::optional<std::size_t> at = PickedAfter(folder);
    if (!at) return std::nullopt;
    return *at + 1;
  }
  // The row of the neighbour `after` names in the folder, where it is one of its items.
  std::optional<std::size_t> PickedAfter(PNode* folder) const {
    PNode* after = Pick("after");
    if (!after || after->parent != folder) after = Ref("after", !editedFirst_);
    if (after && after->parent == folder) return IndexIn(*after);
    return std::nullopt;
  }

  std::size_t MainCount() const {
    std::size_t count = 0;
    std::function<void(const PNode&)> walk = [&](const PNode& n) {
      for (const auto& k : n.kids) {
        ++count;
        walk(*k);
      }
    };
    if (PNode* root = menu_.Root()) walk(*root);
    return count;
  }

  // A custom item the patch puts in, or makes custom, takes a name of this menu's numbering:
  // the patch's numbering counted on from the menu's counter. The names are given once all
  // changes are made, when it is known which names the menu still uses.
  void Name(PNode& n, const std::string& patchName) {
    const int number = CustomNumber(patchName);
    const int wanted = number > patch_.customItemCountBase
                           ? initialCounter_ + (number - patch_.customItemCountBase)
                           : std::max(number, 1);
    pending_.push_back({&n, wanted});
    n.item["name"] = "~" + std::to_string(wanted);
  }

  void AssignNames() {
    std::set<const PNode*> naming;
    for (const auto& [n, wanted] : pending_) naming.insert(n);
    std::set<int> used;
    std::function<void(const PNode&)> names = [&](const PNode& n) {
      if (!naming.count(&n))
        if (const int number = CustomNumber(Str(n.item, "name")); number > 0) used.insert(number);
      for (const auto& k : n.kids) names(*k);
    };
    names(menu_.top);
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& x, const auto& y) { return x.second < y.second; });
    for (const auto& [n, wanted] : pending_) {
      if (!Alive(n)) continue;
      int candidate = wanted;
      while (used.count(candidate)) ++candidate;
      if (candidate > 255)
        throw PatchError("The patched menu would have more custom items than their names number");
      used.insert(candidate);
      highestGiven_ = std::max(highestGiven_, candidate);
      n->item["name"] = "~" + std::to_string(candidate);
    }
  }

  std::optional<std::string> UnknownKind(const Json& node) const {
    const std::string name = Str(node, "name");
    if (!IsCustomName(name) && target_.Kinds.FindKindIndex(name) >= target_.Kinds.KnownKindCount)
      return name;
    if (node.contains("items") && node["items"].is_array())
      for (const Json& k : node["items"])
        if (auto unknown = UnknownKind(k)) return unknown;
    return std::nullopt;
  }

  // Numbers the nodes of an added subtree as the patch does (pre-order from the add's id).
  void Bind(PNode* n, const Json& asAdded, int& id, bool made) {
    (made ? newNodes_ : foundNodes_)[id++] = n;
    if (!asAdded.contains("items") || !asAdded["items"].is_array()) return;
    std::size_t from = 0;
    for (const Json& k : asAdded["items"]) {
      PNode* match = nullptr;
      if (n)
        for (std::size_t i = from; i < n->kids.size(); ++i)
          if (KeyOf(*n->kids[i]) == KeyOf(k)) {
            match = n->kids[i].get();
            from = i + 1;
            break;
          }
      Bind(match, k, id, made);
    }
  }

  ChangeOutcome Add(const Json& c) {
    const Json& node = c["node"];
    int id = c.value("id", 0);
    PNode* folder = Pick("in");
    if (!folder) return Conflict(kFolderGone);
    if (folder == &menu_.top || folder == menu_.Softkeys() || folder->parent == menu_.Softkeys())
      return Conflict(kSoftkeysStay);
    const std::optional<std::size_t> row = RowAfter(folder, c);
    // Already there: the folder holds an item of the kind (a custom item of the content)
    // where the patch puts it, named either way; not an item a move takes elsewhere.
    for (const bool edited : {editedFirst_, !editedFirst_})
      if (PNode* present = Present(c, edited); present && !moving_.count(present)) {
        Bind(present, node, id, false);
        return Already();
      }
    // Or elsewhere in it: the folder holds as many such items as the edited menu does.
    if (c.contains("alike")) {
      const std::string key = KeyOf(node);
      std::size_t alike = 0;
      PNode* last = nullptr;
      for (const auto& k : folder->kids)
        if (!moving_.count(k.get()) && KeyOf(*k) == key) {
          ++alike;
          last = k.get();
        }
      if (alike >= std::size_t(c.value("alike", 0))) {
        Bind(last, node, id, false);
        return Already();
      }
    }
    if (!row) return Conflict(kNeighbourGone);
    if (auto unknown = UnknownKind(node)) return Conflict(kKindUnknown, *unknown);
    std::size_t size = 0;
    std::function<void(const Json&)> count = [&](const Json& n) {
      ++size;
      if (n.contains("items"))
        for (const Json& k : n["items"]) count(k);
    };
    count(node);
    if (MainCount() + size > kMaxMainItems) return Conflict(kNoRoom, std::to_string(size));
    std::unique_ptr<PNode> built = Build(node, folder);
    std::function<void(PNode&)> rename = [&](PNode& n) {
      if (IsCustom(n)) Name(n, Str(n.item, "name"));
      for (auto& k : n.kids) rename(*k);
    };
    rename(*built);
    PNode* n = built.get();
    folder->kids.insert(folder->kids.begin() + std::ptrdiff_t(*row), std::move(built));
    Bind(n, node, id, true);
    return Applied();
  }

  ChangeOutcome Move(const Json& c) {
    PNode* to = Pick("to");
    PNode* item = Pick("item");
    // Already made: the item is where the move puts it.
    if (item && to && item->parent == to) {
      const std::size_t row = IndexIn(*item);
      const bool first = c.value("after", Json()).is_null();
      const std::optional<std::size_t> after = first ? std::nullopt : PickedAfter(to);
      if (first ? row == 0 : (after && *after + 1 == row)) return Already();
    }
    if (!item) return Conflict(kItemGone);
    if (!to) return Conflict(kFolderGone);
    if (Fixed(item, menu_) || to == &menu_.top || to == menu_.Softkeys() ||
        to->parent == menu_.Softkeys())
      return Conflict(kSoftkeysStay);
    for (const PNode* p = to; p; p = p->parent)
      if (p == item) return Conflict(kIntoItself);
    if (const Json after = c.value("after", Json());
        !after.is_null() && (!PickedAfter(to) || to->kids[*PickedAfter(to)].get() == item))
      return Conflict(kNeighbourGone);
    // Taken out, then put in after its neighbour as the folder is without it.
    PNode* oldParent = item->parent;
    const std::size_t oldRow = IndexIn(*item);
    std::unique_ptr<PNode> taken = std::move(oldParent->kids[oldRow]);
    oldParent->kids.erase(oldParent->kids.begin() + std::ptrdiff_t(oldRow));
    const std::size_t row = *RowAfter(to, c);
    const bool same = oldParent == to && row == oldRow;
    taken->parent = to;
    to->kids.insert(to->kids.begin() + std::ptrdiff_t(row), std::move(taken));
    return same ? Already() : Applied();
  }

  static Json Comparable(const Json& node) {
    Json j = node;
    for (const char* key : {"text", "record"}) j.erase(key);
    if (IsCustomName(Str(j, "name"))) j["name"] = "~";
    if (j.contains("items") && j["items"].is_array())
      for (Json& k : j["items"]) k = Comparable(k);
    return j;
  }

  ChangeOutcome Delete(const Json& c) {
    PNode* item = Ref("item", editedFirst_);
    if (!item) return Already();
    if (Fixed(item, menu_)) return Conflict(kSoftkeysStay);
    // Gone already when its folder holds no more items like it than the edited menu does:
    // of two alike, either may be the one that went.
    if (CountKey(*item->parent, KeyOf(*item)) <= std::size_t(c.value("leaves", 0)))
      return Already();
    if (c.contains("node") && !Same(Comparable(ToJson(*item)), Comparable(c["node"])))
      return Conflict(kDeleteDiffers);
    PNode* parent = item->parent;
    const std::string key = KeyOf(*item);
    Remove(item);
    // The folder keeps as many items like it as the edited menu does: others just like it
    // that no change names go too, so that the patch applied again finds nothing to delete.
    const std::size_t leaves = std::size_t(c.value("leaves", 0));
    while (CountKey(*parent, key) > leaves) {
      PNode* twin = nullptr;
      for (const auto& k : parent->kids)
        if (KeyOf(*k) == key && !moving_.count(k.get()) &&
            (!c.contains("node") || Same(Comparable(ToJson(*k)), Comparable(c["node"])))) {
          twin = k.get();
          break;
        }
      if (!twin) break;
      Remove(twin);
    }
    return Applied();
  }

  // Taken out, and kept aside, so that a change that still names it finds it gone.
  void Remove(PNode* n) {
    PNode* parent = n->parent;
    const std::size_t row = IndexIn(*n);
    graveyard_.push_back(std::move(parent->kids[row]));
    parent->kids.erase(parent->kids.begin() + std::ptrdiff_t(row));
    graveyard_.back()->parent = nullptr;
  }

  static bool SameName(const std::string& a, const std::string& b) {
    return a == b || (IsCustomName(a) && IsCustomName(b));
  }

  // Whether the move's item is where it puts it, all named as the edited (base) menu does.
  bool InPlace(const Json& c, bool edited) const {
    PNode* item = Ref("item", edited);
    PNode* to = Ref("to", edited);
    if (!item || !to || item->parent != to) return false;
    const std::size_t row = IndexIn(*item);
    if (c.value("after", Json()).is_null()) return row == 0;
    PNode* after = Ref("after", edited);
    return after && after->parent == to && IndexIn(*after) + 1 == row;
  }

  // Whether the folder has an item like the add's where it puts it, named as the edited
  // (base) menu names them.
  PNode* Present(const Json& c, bool edited) const {
    PNode* folder = Ref("in", edited);
    if (!folder) return nullptr;
    std::size_t row = 0;
    if (!c.value("after", Json()).is_null()) {
      PNode* after = Ref("after", edited);
      if (!after || after->parent != folder) return nullptr;
      row = IndexIn(*after) + 1;
    }
    return row < folder->kids.size() && KeyOf(*folder->kids[row]) == KeyOf(c["node"])
               ? folder->kids[row].get()
               : nullptr;
  }

  // Whether the item holds the change's value after (before) it.
  static bool Holds(const Json& c, PNode* n, bool afterIt) {
    if (!n) return false;
    const std::optional<Json> cur = GetField(n->item, c);
    if (!cur) return false;
    const Json& before = c["before"];
    const Json& value = afterIt ? c["after"] : before;
    if (Str(c, "field") != "kind") return Same(*cur, value);
    if (!cur->is_string() || !value.is_string()) return false;
    // A custom item renamed is matched by its own name; otherwise any custom name is one.
    if (!afterIt && IsCustomName(before.get<std::string>()) && IsCustomName(Str(c, "after")))
      return *cur == before;
    return SameName(cur->get<std::string>(), value.get<std::string>());
  }

  ChangeOutcome Set(const Json& c) {
    PNode* item = Pick("item");
    if (!item) return Conflict(kItemGone);
    const std::optional<Json> cur = GetField(item->item, c);
    if (!cur) return Conflict(kMalformed);  // the entry or data it changes is not there
    if (Str(c, "field") == "kind")
      return SetKind(*item, cur->get<std::string>(), Str(c, "before"), Str(c, "after"));
    if (Same(*cur, c["after"])) return Already();
    if (!Same(*cur, c["before"])) return Conflict(kDiffers, ValueText(*cur));
    SetField(item->item, c, c["after"]);
    if (Str(c, "field") == "itemType" && c["after"] == 1) folderSets_.emplace_back(item, index_);
    return Applied();
  }

  ChangeOutcome SetKind(PNode& item, const std::string& cur, const std::string& before,
                        const std::string& after) {
    if (IsCustomName(before) && IsCustomName(after)) {
      // A custom item's own name is its menu's: another menu's numbering is not a conflict.
      if (cur != before) return Already();
      Name(item, after);
      return Applied();
    }
    if (SameName(cur, after)) return Already();
    if (!SameName(cur, before)) return Conflict(kDiffers, ValueText(cur));
    if (item.parent == &menu_.top) return Conflict(kSoftkeysStay);
    if (IsCustomName(after)) {
      Name(item, after);
      return Applied();
    }
    if (target_.Kinds.FindKindIndex(after) >= target_.Kinds.KnownKindCount)
      return Conflict(kKindUnknown, after);
    item.item["name"] = after;
    return Applied();
  }

  ChangeOutcome Option(const Json& c) {
    const std::string field = Str(c, "field");
    const Json cur = menu_.options.value(field, Json());
    if (Same(cur, c["after"])) return Already();
    if (!Same(cur, c["before"])) return Conflict(kDiffers, ValueText(cur));
    menu_.options[field] = c["after"];
    return Applied();
  }

  // Worked out once the names are given.
  ChangeOutcome Counter(const Json& c) {
    counter_ = {index_, c.value("before", 0), c.value("after", 0)};
    return Applied();
  }

  const MenuPatch& patch_;
  const MenuDocument& target_;
  PMenu menu_;
  int initialCounter_ = 0;
  int highestGiven_ = 0;
  std::vector<std::pair<PNode*, int>> pending_;  // custom items to name, and the name wanted
  std::optional<std::tuple<std::size_t, int, int>> counter_;
  AddedNames added_;
  std::vector<std::map<std::string, std::pair<PNode*, PNode*>>> resolved_;
  std::vector<std::map<std::string, PNode*>> newResolved_;  // new nodes by edited path
  std::map<int, PNode*> newNodes_;                          // the nodes the adds made
  std::map<int, PNode*> foundNodes_;                        // the nodes adds made already found
  std::vector<std::unique_ptr<PNode>> graveyard_;
  std::size_t index_ = 0;
  bool editedFirst_ = false;
  std::set<const PNode*> moving_;
  std::vector<std::pair<const PNode*, std::size_t>> folderSets_;  // items made folders
};

// --- Creating -------------------------------------------------------------------------------

class Creator {
 public:
  Creator(const MenuDocument& base, const MenuDocument& edited)
      : a_(MenuToJson(base)), b_(MenuToJson(edited)) {
    if (base.Tree.Empty() || edited.Tree.Empty())
      throw PatchError("Both menus must be open to make a patch of their differences");
    CompareMenus(base, edited, &pairing_);
    // One item each way: where the comparison lined up two items of one menu with the same
    // item of the other, the one it names back is kept and the other taken as deleted or new.
    for (std::size_t p = 0; p < pairing_.inB.size(); ++p)
      if (const auto q = pairing_.inB[p]; q && pairing_.inA[*q] != p) pairing_.inB[p].reset();
    for (std::size_t q = 0; q < pairing_.inA.size(); ++q)
      if (const auto p = pairing_.inA[q]; p && pairing_.inB[*p] != q) pairing_.inA[q].reset();
    for (std::size_t p = 0; p < a_.positions.size(); ++p) {
      posA_[a_.positions[p]] = p;
      pathA_.push_back(PathOf(*a_.positions[p], a_.top));
      rowA_.push_back(IndexIn(*a_.positions[p]));
    }
    for (std::size_t p = 0; p < b_.positions.size(); ++p) posB_[b_.positions[p]] = p;
  }

  MenuPatch Run() {
    MenuPatch patch;
    patch.customItemCountBase = a_.counter;
    PairInPlace();
    std::vector<Json>& out = patch.changes;
    for (auto it = b_.options.begin(); it != b_.options.end(); ++it) {
      const Json before = a_.options.value(it.key(), Json());
      if (!Same(before, it.value()))
        out.push_back(
            {{"op", "options"}, {"field", it.key()}, {"before", before}, {"after", it.value()}});
    }
    // The structure, in the edited menu's order: each item after the one it follows there.
    for (std::size_t p = 0; p < a_.positions.size(); ++p) work_[a_.positions[p]] = p;
    place_[b_.Root()] = a_.Root();
    place_[b_.Softkeys()] = a_.Softkeys();
    Structure(*b_.Root(), out);
    // Fields of the items both have.
    for (std::size_t q = 0; q < b_.positions.size(); ++q) {
      const auto p = pairing_.inA[q];
      if (!p || *p == 0 || *p == kMenuRootPosition) continue;
      PNode* x = a_.positions[*p];
      PNode* y = b_.positions[q];
      FieldChanges(x->item, y->item, x->parent == a_.Softkeys(), RefA(*p), out);
      x->item = y->item;  // as the changes leave it, for the deletes' counts below
    }
    // What the edited menu no longer has, once what moved out of it is out.
    std::vector<PNode*> doomed;
    std::function<void(PNode&)> find = [&](PNode& n) {
      for (auto& k : n.kids) {
        const auto at = work_.find(k.get());
        if (at != work_.end() && !pairing_.inB[at->second])
          doomed.push_back(k.get());
        else
          find(*k);
      }
    };
    find(*a_.Root());
    for (PNode* n : doomed) {
      Json ref = RefA(work_.at(n));
      // Where the edited menu would have it: for a menu that has the delete made already.
      if (const auto folder = work_.find(n->parent); folder != work_.end())
        if (const auto q = pairing_.inB[folder->second]) {
          Json edited = PathOf(*b_.positions[*q], b_.top);
          edited.push_back(Step(*n, false));
          if (!Same(edited, ref["path"])) ref["editedPath"] = std::move(edited);
        }
      Json c{{"op", "delete"}, {"item", ref}, {"node", ToJson(*n)}};
      // How many items like it its folder keeps: of two alike, the one that stays is not
      // taken for the one that went.
      if (const std::size_t alike = CountKey(*n->parent, KeyOf(*n)); alike > 1)
        c["leaves"] = alike - 1;
      out.push_back(std::move(c));
      PNode* parent = n->parent;
      parent->kids.erase(parent->kids.begin() + std::ptrdiff_t(IndexIn(*n)));
    }
    if (a_.counter != b_.counter)
      out.push_back({{"op", "counter"}, {"before", a_.counter}, {"after", b_.counter}});
    return patch;
  }

 private:
  // An item taken out and another put in at its place, of another kind, is the item
  // replaced: paired, so that the patch says "kind X -> Y" and keeps its subitems.
  void PairInPlace() {
    for (std::size_t q = kFirstMainPosition; q < b_.positions.size(); ++q) {
      if (pairing_.inA[q]) continue;
      PNode* y = b_.positions[q];
      const auto parent = pairing_.inA[posB_[y->parent]];
      if (!parent) continue;
      PNode* xp = a_.positions[*parent];
      const std::size_t row = IndexIn(*y);
      std::size_t rowA = 0;
      if (row > 0) {
        const auto prev = pairing_.inA[posB_[y->parent->kids[row - 1].get()]];
        if (!prev || a_.positions[*prev]->parent != xp) continue;
        rowA = IndexIn(*a_.positions[*prev]) + 1;
      }
      if (rowA >= xp->kids.size()) continue;
      const std::size_t p = posA_[xp->kids[rowA].get()];
      if (pairing_.inB[p]) continue;
      pairing_.inB[p] = q;
      pairing_.inA[q] = p;
    }
  }

  // How a change names an item of the base menu: its path there, and its path in the edited
  // menu when that differs.
  Json RefA(std::size_t p) const {
    Json ref;
    ref["path"] = pathA_[p];
    if (const auto q = pairing_.inB[p]) {
      Json edited = PathOf(*b_.positions[*q], b_.top);
      if (!Same(edited, pathA_[p])) {
        ref["editedPath"] = std::move(edited);
        // Its places in its folders, for a menu where both paths find an item.
        ref["row"] = rowA_[p];
        ref["editedRow"] = IndexIn(*b_.positions[*q]);
      }
    }
    return ref;
  }
  Json RefW(PNode* w) const {
    if (const auto it = newIds_.find(w); it != newIds_.end())
      return Json{{"new", it->second}, {"editedPath", PathOf(*newB_.at(w), b_.top)}};
    return RefA(work_.at(w));
  }

  bool Paired(const PNode* y) const { return pairing_.inA[posB_.at(y)].has_value(); }

  // The subtree of the edited menu an add puts in: the node and what below it is new.
  Json NewPart(const PNode& y) const {
    Json j = y.item;
    Json items = Json::array();
    for (const auto& k : y.kids)
      if (!Paired(k.get())) items.push_back(NewPart(*k));
    if (!items.empty()) j["items"] = std::move(items);
    return j;
  }

  void Structure(const PNode& folderB, std::vector<Json>& out) {
    PNode* wp = place_.at(&folderB);
    // The nodes that end up in this folder, to know an item's neighbour among them.
    std::set<const PNode*> staying;
    for (const auto& k : folderB.kids)
      if (const auto p = pairing_.inA[posB_.at(k.get())]) staying.insert(a_.positions[*p]);
    PNode* wprev = nullptr;
    for (const auto& yk : folderB.kids) {
      PNode* y = yk.get();
      if (!place_.count(y)) {
        if (const auto p = pairing_.inA[posB_.at(y)]) {
          PNode* wx = a_.positions[*p];
          PNode* settled = nullptr;
          if (wx->parent == wp)
            for (std::size_t i = IndexIn(*wx); i-- > 0;)
              if (staying.count(wp->kids[i].get()) || newIds_.count(wp->kids[i].get())) {
                settled = wp->kids[i].get();
                break;
              }
          if (wx->parent != wp || settled != wprev) {
            Json c{{"op", "move"}, {"item", RefW(wx)}, {"to", RefW(wp)}};
            c["after"] = wprev ? RefW(wprev) : Json();
            out.push_back(std::move(c));
            PNode* from = wx->parent;
            const std::size_t row = IndexIn(*wx);
            std::unique_ptr<PNode> taken = std::move(from->kids[row]);
            from->kids.erase(from->kids.begin() + std::ptrdiff_t(row));
            taken->parent = wp;
            const std::size_t at = wprev ? IndexIn(*wprev) + 1 : 0;
            wp->kids.insert(wp->kids.begin() + std::ptrdiff_t(at), std::move(taken));
          }
          place_[y] = wx;
        } else {
          const Json node = NewPart(*y);
          Json c{{"op", "add"}, {"id", nextId_}, {"in", RefW(wp)}};
          c["after"] = wprev ? RefW(wprev) : Json();
          // How many items like it the folder holds in the edited menu, this one included.
          c["alike"] = CountKey(folderB, KeyOf(*y));
          c["node"] = node;
          out.push_back(std::move(c));
          std::unique_ptr<PNode> built = Build(node, wp);
          // Number the new nodes and note which node of the edited menu each one is.
          std::function<void(PNode&, const PNode&)> note = [&](PNode& w, const PNode& b) {
            newIds_[&w] = nextId_++;
            newB_[&w] = &b;
            place_[&b] = &w;
            std::size_t i = 0;
            for (const auto& bk : b.kids)
              if (!Paired(bk.get())) note(*w.kids[i++], *bk);
          };
          note(*built, *y);
          const std::size_t at = wprev ? IndexIn(*wprev) + 1 : 0;
          wp->kids.insert(wp->kids.begin() + std::ptrdiff_t(at), std::move(built));
        }
      }
      wprev = place_.at(y);
      Structure(*y, out);
    }
  }

  PMenu a_, b_;
  MenuPairing pairing_;
  std::map<const PNode*, std::size_t> posA_, posB_;
  std::vector<Json> pathA_;
  std::vector<std::size_t> rowA_;
  std::map<const PNode*, std::size_t> work_;   // a base node and its position there
  std::map<const PNode*, PNode*> place_;       // an edited node and its node in the work
  std::map<const PNode*, int> newIds_;         // nodes the adds made, by number
  std::map<const PNode*, const PNode*> newB_;  // and which node of the edited menu each is
  int nextId_ = 1;
};

// A menu as JSON without the texts the kind list derives (the kind lists of two menus may
// name kinds differently).
Json WithoutTexts(Json j) {
  if (j.is_object()) {
    j.erase("text");
    for (auto it = j.begin(); it != j.end(); ++it) it.value() = WithoutTexts(it.value());
  } else if (j.is_array()) {
    for (Json& k : j) k = WithoutTexts(k);
  }
  return j;
}

void StripEdited(Json& change) {
  for (const char* key : RefKeys(change))
    if (change[key].is_object())
      for (const char* edited : {"editedPath", "row", "editedRow"}) change[key].erase(edited);
}

}  // namespace

MenuPatch CreatePatch(const MenuDocument& base, const MenuDocument& edited) {
  MenuPatch patch = Creator(base, edited).Run();
  // The patch must give the edited menu when applied to the base. A change the base seems to
  // have already can only be one whose edited path names another item there: it is named by
  // its base path alone.
  MenuDocument target = base;
  target.Kinds = edited.Kinds;
  for (int round = 0; round < 3; ++round) {
    const PatchApplied r = ApplyPatch(patch, target);
    bool stripped = false;
    for (std::size_t i = 0; i < r.outcomes.size(); ++i)
      if (r.outcomes[i].kind != ChangeOutcome::Kind::Applied) {
        StripEdited(patch.changes[i]);
        stripped = true;
      }
    if (!stripped) {
      if (Same(WithoutTexts(MenuToJson(r.menu)), WithoutTexts(MenuToJson(edited)))) return patch;
      break;
    }
  }
  throw PatchError("The differences of these menus cannot be written as a patch");
}

std::size_t PatchApplied::Count(ChangeOutcome::Kind kind) const {
  return std::size_t(std::count_if(outcomes.begin(), outcomes.end(),
                                   [&](const ChangeOutcome& o) { return o.kind == kind; }));
}

PatchApplied ApplyPatch(const MenuPatch& patch, const MenuDocument& target) {
  if (target.Tree.Empty()) throw PatchError("A patch needs a menu to apply to");
  return Applier(patch, target).Run();
}

std::string ChangeText(const Json& change) {
  return ChangeTextWith(change, {}).Text();
}

std::string PatchSentence::Text() const {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool place = pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
                       pattern[i + 1] <= '9' && std::size_t(pattern[i + 1] - '1') < args.size();
    if (place) {
      text += args[std::size_t(pattern[i + 1] - '1')];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

std::string DescribeOutcomes(const PatchApplied& applied) {
  return "applied " + std::to_string(applied.Count(ChangeOutcome::Kind::Applied)) +
         ", already applied " + std::to_string(applied.Count(ChangeOutcome::Kind::AlreadyApplied)) +
         ", conflicts " + std::to_string(applied.Count(ChangeOutcome::Kind::Conflict));
}

std::string OutcomeLine(const ChangeOutcome& o) {
  switch (o.kind) {
    case ChangeOutcome::Kind::Applied:
      return "applied: " + o.what.Text();
    case ChangeOutcome::Kind::AlreadyApplied:
      return "already applied: " + o.what.Text();
    case ChangeOutcome::Kind::Conflict:
      break;
  }
  return "conflict: " + o.what.Text() + ": " + o.reason.Text();
}

// --- The patch's JSON form ------------------------------------------------------------------

namespace {

[[noreturn]] void Bad(const std::string& where, const std::string& why) {
  throw PatchError(where + ": " + why);
}

void OnlyKeys(const Json& j, const std::string& where, std::initializer_list<const char*> keys) {
  if (!j.is_object()) Bad(where, "must be an object");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
      Bad(where, "unknown key \"" + it.key() + "\"");
}

int Whole(const Json& j, const std::string& where, int low, int high) {
  if (!j.is_number_integer() || j.get<std::int64_t>() < low || j.get<std::int64_t>() > high)
    Bad(where,
        "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return j.get<int>();
}

const Json& Need(const Json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) Bad(where, std::string("\"") + key + "\" is missing");
  return j[key];
}

void CheckItemKeys(const Json& node, const std::string& where);

void CheckPath(const Json& path, const std::string& where) {
  if (!path.is_array() || path.empty()) Bad(where, "must be a list of steps");
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Json& step = path[i];
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!step.is_object()) Bad(at, "must be an object");
    if (step.contains("softkey")) {
      OnlyKeys(step, at, {"softkey"});
      Whole(step["softkey"], at + ".softkey", 0, 6);
    } else if (step.contains("kind")) {
      OnlyKeys(step, at, {"kind", "n"});
      if (!step["kind"].is_string()) Bad(at + ".kind", "must be a text");
    } else if (step.contains("custom")) {
      OnlyKeys(step, at, {"custom", "content", "n"});
      if (!step["custom"].is_string()) Bad(at + ".custom", "must be a text");
      if (!Need(step, "content", at).is_object()) Bad(at + ".content", "must be an object");
      CheckItemKeys(step["content"], at + ".content");
    } else {
      Bad(at, "a step names a \"kind\", a \"custom\" item or a \"softkey\"");
    }
    if (step.contains("n")) Whole(step["n"], at + ".n", 1, 255);
  }
}

void CheckRef(const Json& ref, const std::string& where, bool maybeNew, bool maybeNull) {
  if (maybeNull && ref.is_null()) return;
  if (!ref.is_object()) Bad(where, "must be an object");
  if (ref.contains("new")) {
    if (!maybeNew) Bad(where, "must name an item by its path");
    OnlyKeys(ref, where, {"new", "editedPath"});
    if (ref.contains("editedPath")) CheckPath(ref["editedPath"], where + ".editedPath");
    Whole(ref["new"], where + ".new", 1, 1 << 20);
    return;
  }
  OnlyKeys(ref, where, {"path", "editedPath", "row", "editedRow"});
  for (const char* row : {"row", "editedRow"})
    if (ref.contains(row)) Whole(ref[row], where + "." + row, 0, 255);
  CheckPath(Need(ref, "path", where), where + ".path");
  if (ref.contains("editedPath")) CheckPath(ref["editedPath"], where + ".editedPath");
}

// How deep values nest in `j` (a number or text: 0).
std::size_t Depth(const Json& j) {
  std::size_t deepest = 0;
  if (j.is_object() || j.is_array())
    for (const Json& k : j) deepest = std::max(deepest, Depth(k) + 1);
  return deepest;
}

void CheckEntry(const Json& e, const std::string& where) {
  if (!e.is_object() || !e.contains("type") || !e["type"].is_string())
    Bad(where, "an entry is an object with a \"type\"");
  // The deepest entry, a frame list, nests three levels: [{"code", "hex"}].
  if (Depth(e) > 3) Bad(where, "an entry nests no deeper than its frame list");
  if (e.contains("titles")) {
    if (!e["titles"].is_array()) Bad(where + ".titles", "must be a list");
    for (const Json& cell : e["titles"])
      if (!cell.is_object() || !cell.contains("language") || !cell["language"].is_number_integer())
        Bad(where + ".titles", "a title is an object with a \"language\"");
  }
}

// An item's own keys (but its subitems): its data entries checked, the rest shallow.
void CheckItemKeys(const Json& node, const std::string& where) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (it.key() == "items") continue;
    if (it.key() == "data") {
      if (!it->is_array()) Bad(where + ".data", "must be a list");
      for (std::size_t i = 0; i < it->size(); ++i)
        CheckEntry((*it)[i], where + ".data[" + std::to_string(i) + "]");
    } else if (Depth(*it) > 1) {
      Bad(where + "." + it.key(), "nests deeper than an item's field does");
    }
  }
}

// The longest kind or custom name a record holds (25 characters, each at most two bytes of
// UTF-8 in the JSON form).
constexpr std::size_t kMaxNameBytes = 50;

void CheckNode(const Json& node, const std::string& where, std::size_t& nodes) {
  if (!node.is_object() || !node.contains("name") || !node["name"].is_string())
    Bad(where, "an item is an object with a \"name\"");
  if (node["name"].get_ref<const std::string&>().size() > kMaxNameBytes)
    Bad(where + ".name", "is longer than a record holds");
  if (++nodes > kMaxMainItems) Bad(where, "more items than a menu holds");
  CheckItemKeys(node, where);
  if (node.contains("items")) {
    if (!node["items"].is_array()) Bad(where + ".items", "must be a list");
    for (std::size_t i = 0; i < node["items"].size(); ++i)
      CheckNode(node["items"][i], where + ".items[" + std::to_string(i) + "]", nodes);
  }
}

void CheckNode(const Json& node, const std::string& where) {
  std::size_t nodes = 0;
  CheckNode(node, where, nodes);
}

// The values a set change may give its field.
void CheckValue(const std::string& field, const Json& v, const std::string& where, bool after) {
  // Null: the field was not there, or (data, an entry, a title) is taken out.
  if (v.is_null() && (!after || field == "data" || field == "entry" || field == "title")) return;
  bool ok = false;
  if (field == "kind")
    ok = v.is_string() && v.get_ref<const std::string&>().size() <= kMaxNameBytes;
  else if (field == "record")
    ok = v.is_object() && Depth(v) <= 1;
  else if (field == "data" || field == "order" || field == "titleOrder")
    ok = v.is_array();
  else if (field == "entry")
    ok = v.is_object();
  else if (field == "title")
    ok = v.is_string() || (v.is_object() && Depth(v) <= 1);
  else
    ok = v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 255;
  if (!ok) Bad(where, "is not a value of the field " + field);
  if (field == "entry") CheckEntry(v, where);
  if (field == "data")
    for (const Json& e : v) CheckEntry(e, where);
  if (field == "order")
    for (const Json& l : v)
      if (!l.is_string()) Bad(where, "an order lists entries by their names");
  if (field == "titleOrder")
    for (const Json& l : v)
      if (!l.is_number_integer()) Bad(where, "an order of titles lists their languages");
}

void CheckChange(const Json& c, const std::string& where) {
  if (!c.is_object() || !c.contains("op") || !c["op"].is_string())
    Bad(where, "a change is an object with an \"op\"");
  if (c.contains("what") && !c["what"].is_string()) Bad(where + ".what", "must be a text");
  const std::string op = c["op"].get<std::string>();
  if (op == "add") {
    OnlyKeys(c, where, {"what", "op", "id", "in", "after", "alike", "node"});
    if (c.contains("alike")) Whole(c["alike"], where + ".alike", 1, 255);
    Whole(Need(c, "id", where), where + ".id", 1, 1 << 20);
    CheckRef(Need(c, "in", where), where + ".in", true, false);
    CheckRef(Need(c, "after", where), where + ".after", true, true);
    CheckNode(Need(c, "node", where), where + ".node");
  } else if (op == "move") {
    OnlyKeys(c, where, {"what", "op", "item", "to", "after"});
    CheckRef(Need(c, "item", where), where + ".item", false, false);
    CheckRef(Need(c, "to", where), where + ".to", true, false);
    CheckRef(Need(c, "after", where), where + ".after", true, true);
  } else if (op == "delete") {
    OnlyKeys(c, where, {"what", "op", "item", "node", "leaves"});
    CheckRef(Need(c, "item", where), where + ".item", false, false);
    if (c.contains("leaves")) Whole(c["leaves"], where + ".leaves", 0, 255);
    if (c.contains("node")) CheckNode(c["node"], where + ".node");
  } else if (op == "set") {
    OnlyKeys(c, where,
             {"what", "op", "item", "field", "entry", "n", "language", "before", "after"});
    CheckRef(Need(c, "item", where), where + ".item", false, false);
    const Json& field = Need(c, "field", where);
    static const std::set<std::string> fields = {
        "kind",   "itemType", "flags", "attributes", "group",      "allowSubitems",
        "record", "data",     "entry", "title",      "titleOrder", "order"};
    if (!field.is_string() || !fields.count(field.get<std::string>()))
      Bad(where + ".field", "is not a field of an item");
    const std::string f = field.get<std::string>();
    const bool entry = f == "entry" || f == "title" || f == "titleOrder";
    if (entry != c.contains("entry"))
      Bad(where, entry ? "\"entry\" is missing" : "unknown key \"entry\"");
    if (entry && !c["entry"].is_string()) Bad(where + ".entry", "must be a text");
    if (c.contains("n")) Whole(c["n"], where + ".n", 1, 255);
    if ((f == "title") != c.contains("language"))
      Bad(where, f == "title" ? "\"language\" is missing" : "unknown key \"language\"");
    if (f == "title") Whole(c["language"], where + ".language", 0, 255);
    const Json& before = Need(c, "before", where);
    const Json& after = Need(c, "after", where);
    if (f == "kind" && (!before.is_string() || !after.is_string())) Bad(where, "a kind is a text");
    CheckValue(f, before, where + ".before", false);
    CheckValue(f, after, where + ".after", true);
    if ((f == "order" || f == "titleOrder") && !after.is_array())
      Bad(where + ".after", "must be a list");
  } else if (op == "options") {
    OnlyKeys(c, where, {"what", "op", "field", "before", "after"});
    const Json& field = Need(c, "field", where);
    if (!field.is_string() || (field != "recordLength" && field != "iconCode" &&
                               field != "c698pFix" && field != "saveAllData"))
      Bad(where + ".field", "is not a save option");
    for (const char* key : {"before", "after"}) {
      const Json& v = Need(c, key, where);
      const bool ok = v.is_null() || (field == "recordLength" ? v.is_number_integer()
                                      : field == "iconCode"   ? v.is_string()
                                                              : v.is_boolean());
      if (!ok) Bad(where + "." + key, "is not a value of the option " + field.get<std::string>());
    }
  } else if (op == "counter") {
    OnlyKeys(c, where, {"what", "op", "before", "after"});
    Whole(Need(c, "before", where), where + ".before", 0, 255);
    Whole(Need(c, "after", where), where + ".after", 0, 255);
  } else {
    Bad(where + ".op", "\"" + op + "\" is not a change this program knows");
  }
}

}  // namespace

Json PatchToJson(const MenuPatch& patch) {
  Json j;
  j["format"] = kPatchFormatName;
  j["version"] = kPatchVersion;
  j["customItemCountBase"] = patch.customItemCountBase;
  Json changes = Json::array();
  const AddedNames added = NamesOfAdded(patch.changes);
  for (const Json& c : patch.changes) {
    // What it does first, for the reviewer; the reader skips it.
    Json shown;
    shown["what"] = ChangeTextWith(c, added).Text();
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "what") shown[it.key()] = it.value();
    changes.push_back(std::move(shown));
  }
  j["changes"] = std::move(changes);
  return j;
}

MenuPatch PatchFromJson(const Json& j) {
  OnlyKeys(j, "patch", {"format", "version", "customItemCountBase", "changes"});
  if (Need(j, "format", "patch") != kPatchFormatName)
    Bad("format", std::string("must be \"") + kPatchFormatName + "\"");
  if (Need(j, "version", "patch") != kPatchVersion)
    Bad("version", "only version " + std::to_string(kPatchVersion) + " is understood");
  MenuPatch patch;
  patch.customItemCountBase =
      Whole(Need(j, "customItemCountBase", "patch"), "customItemCountBase", 0, 255);
  const Json& changes = Need(j, "changes", "patch");
  if (!changes.is_array()) Bad("changes", "must be a list");
  if (changes.size() > kMaxPatchChanges)
    Bad("changes", "more than " + std::to_string(kMaxPatchChanges) + " changes");
  for (std::size_t i = 0; i < changes.size(); ++i) {
    CheckChange(changes[i], "changes[" + std::to_string(i) + "]");
    Json c = changes[i];
    c.erase("what");
    patch.changes.push_back(std::move(c));
  }
  return patch;
}

MenuPatch ParsePatch(std::string_view text) {
  if (text.size() > kMaxPatchJsonBytes)
    throw PatchError("the patch is " + std::to_string(text.size()) +
                     " bytes long, more than any patch needs (at most 16 MiB are read)");
  try {
    return PatchFromJson(ParseMenuJson(text));
  } catch (const MenuJsonError& e) {
    throw PatchError(e.what());
  }
}

std::string PatchText(const MenuPatch& patch) {
  return PatchToJson(patch).dump(2) + "\n";
}

}  // namespace trellune
