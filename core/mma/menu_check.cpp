/*
 * Checks a menu item by item and collects the problems in pre-order. CheckMenu skips the softkey
 * container and menu root. For every other node it flags a kind the profile does not know as
 * blocking, and as warnings a custom item without a title, a title wider than the model's title
 * width, pictures absent from the phone, and a repeated softkey kind. Each problem keeps its
 * filled-in text along with the pattern and arguments behind it. AnyBlocking and ProblemLine then
 * read the finished list.
 */
#include "mma/menu_check.h"

#include <algorithm>
#include <map>

#include "mma/item_view.h"
#include "mma/kinds.h"
#include "mma/menu_diff.h"

namespace trellune {
namespace {

// Widths in hundredths of the font's pixel height, for the classes of characters.
int Advance(char32_t c) {
  // Any character not listed falls to the ASCII default of 60 or the general default of 64, so the
  // result is an estimate.
  if (c == ' ') return 32;
  if (c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '\'' || c == '!' ||
      c == '|' || c == ':' || c == ';' || c == 'I')
    return 28;
  if (c == 'f' || c == 't' || c == 'r' || c == '(' || c == ')' || c == '-') return 40;
  if (c == 'm' || c == 'w' || c == 'M' || c == 'W') return 92;
  if (c >= 'A' && c <= 'Z') return 70;
  if (c >= '0' && c <= '9') return 64;
  if (c < 0x80) return 60;
  if (c >= 0x4E00 && c <= 0x9FFF) return 100;  // CJK ideographs are square
  return 64;
}

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  // The lead byte gives the number of continuation bytes; for example, 0xE4 means two more, and
  // its low four bits start the value.
  int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  ++i;
  // A sequence cut short by the end of the string stops there and returns the bits gathered so
  // far.
  for (; extra > 0 && i < s.size(); --extra, ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

}  // namespace

int EstimatedTitleWidth(std::string_view utf8, int fontPixels) {
  int hundredths = 0;
  for (std::size_t i = 0; i < utf8.size();) hundredths += Advance(NextCodePoint(utf8, i));
  // Rounds up. For example, "Hi" is 70+28=98 hundredths; at 12 pixels that is (1176+99)/100 = 12.
  return (hundredths * fontPixels + 99) / 100;
}

std::vector<MenuProblem> CheckMenu(const MenuDocument& doc, const MenuCheckContext& context) {
  std::vector<MenuProblem> problems;
  const MenuTree& tree = doc.Tree;
  if (tree.Empty()) return problems;
  std::size_t position = 0;
  std::map<std::string, const MenuNode*> softkeyItems;
  tree.ForEach([&](MenuNode& node) {
    // The counter advances before the skip, so `at` matches the node's pre-order position in the
    // whole tree.
    const std::size_t at = position++;
    if (&node == tree.SoftkeyContainer() || &node == tree.MenuRoot()) return;
    auto report = [&](MenuProblem::Severity severity, const char* pattern,
                      std::vector<std::string> args) {
      // One pass over the pattern: a name holding "%2" stays as it is.
      std::string text;
      for (const char* c = pattern; *c; ++c) {
        const std::size_t n =
            c[0] == '%' && c[1] >= '1' && c[1] <= '9' ? std::size_t(c[1] - '1') : args.size();
        if (n < args.size()) {
          text += args[n];
          // Steps past the digit that was just consumed.
          ++c;
        } else {
          text += *c;
        }
      }
      problems.push_back(
          {severity, MenuPathOf(doc, &node), at, std::move(text), pattern, std::move(args)});
    };
    const std::string& kind = node.Item.Name;
    const bool custom = IsCustomName(kind);
    if (!custom && !doc.Kinds.IsKnownName(kind))
      report(MenuProblem::Severity::Blocking,
             "the kind %1 is not in the profile %2; the menu cannot be written until it is "
             "replaced or deleted",
             {kind, context.profileName});
    const std::string title = ItemTitle(doc, node, 1);
    if (custom && title.empty())
      report(MenuProblem::Severity::Warning,
             "a custom item without a title: the phone shows no name for it", {});
    if (context.model && !title.empty()) {
      const int width = EstimatedTitleWidth(title, context.model->titleFontPixels);
      if (width > context.model->titleWidth)
        report(MenuProblem::Severity::Warning,
               "the title \"%1\" is longer than the %2 shows (about %3 of %4 pixels)",
               {title, context.model->name, std::to_string(width),
                std::to_string(context.model->titleWidth)});
    }
    // Three picture slots are checked, and each missing picture gets its own warning.
    if (context.phonePictures)
      for (const auto& picture :
           {ItemPicture(doc, node, {2}), ItemPicture(doc, node, {3}), ItemPicture(doc, node, {4})})
        if (picture && std::find(context.phonePictures->begin(), context.phonePictures->end(),
                                 *picture) == context.phonePictures->end())
          report(MenuProblem::Severity::Warning, "the picture %1 is not on the phone", {*picture});
    if (node.Parent == tree.SoftkeyContainer() && !custom) {
      // The first softkey of a kind is recorded, and each later one names it. Custom items are
      // left out of this check.
      const auto [first, inserted] = softkeyItems.emplace(kind, &node);
      if (!inserted)
        report(MenuProblem::Severity::Warning, "the same item (%1) as %2",
               {kind, MenuPathOf(doc, first->second)});
    }
  });
  return problems;
}

bool AnyBlocking(const std::vector<MenuProblem>& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const MenuProblem& p) {
    // One blocking problem is enough for true; an empty list gives false.
    return p.severity == MenuProblem::Severity::Blocking;
  });
}

std::string ProblemLine(const MenuProblem& problem) {
  return (problem.severity == MenuProblem::Severity::Blocking ? "error    " : "warning  ") +
         problem.path + ": " + problem.text;
}

}  // namespace trellune
