// The check a menu gets before it is written, and while it is edited: what the phone would
// refuse or show badly, one problem per item. Blocking problems are those the writer refuses
// (a kind the profile does not know); the rest are warnings, which never stop a write:
//   - a title longer than the phone model's screen shows (when a model is given);
//   - a custom item without a title (the phone shows an empty name);
//   - a picture the phone does not have (when the phone's pictures are given);
//   - two softkeys with the same item.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "mma/menu_document.h"
#include "profiles/phone_models.h"

namespace trellune {

struct MenuProblem {
  enum class Severity { Blocking, Warning };
  Severity severity = Severity::Warning;
  std::string path;      // the item, as the comparison names it ("Menu Root/Games/Radio")
  std::size_t position;  // its pre-order position in the tree
  std::string text;      // what is wrong, in a sentence that names the item's kind or title
  // The sentence with %1, %2... where its names and numbers go, and those: for a window
  // that shows it in another language.
  std::string pattern;
  std::vector<std::string> args;
  bool operator==(const MenuProblem&) const = default;
};

struct MenuCheckContext {
  std::string profileName;            // named when a kind is not in the profile
  const PhoneModel* model = nullptr;  // titles are measured against its title width
  // The phone's pictures (their paths), when a phone is connected; null: not looked at.
  const std::vector<std::string>* phonePictures = nullptr;
};

std::vector<MenuProblem> CheckMenu(const MenuDocument& doc, const MenuCheckContext& context);
bool AnyBlocking(const std::vector<MenuProblem>& problems);

// "error    Menu Root/Chat: ..." or "warning  ...": a problem on one line.
std::string ProblemLine(const MenuProblem& problem);

// About how many pixels `utf8` takes in the model's title font: the sans-serif faces phones
// and the preview use, by the widths of character classes. Good enough to tell a title that
// fits from one that does not, within a character.
int EstimatedTitleWidth(std::string_view utf8, int fontPixels);

}  // namespace trellune
