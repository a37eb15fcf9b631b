// Menu patches: the changes that make one menu of another, kept apart from both, to be
// carried to another menu (the same phone after a firmware update, another phone, a friend's
// menu). docs/menu-patch.md describes the JSON form.
//
// A change names its item by its path from the top (kinds; a custom item by its content, as
// the comparison lines them up), never by record number, so that it still finds the item in a
// menu that differs elsewhere. An item a change moves, or whose custom ancestors change, is
// also named as the edited menu has it, so that a change already made is seen as such.
//
// Applying takes each change in turn: it is applied, found already applied, or a conflict (its
// item or folder is gone, its kind is not in the profile, the menu differs in that field
// already) with the reason in the user's words. Nothing is ever skipped silently.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mma/menu_document.h"
#include "mma/menu_json.h"

namespace trellune {

constexpr const char* kPatchFormatName = "trellune mma_ucp patch";
constexpr int kPatchVersion = 1;
// A patch holds at most a whole menu added and another deleted, with every field changed; no
// real patch comes near this size.
constexpr std::size_t kMaxPatchJsonBytes = 16u << 20;
constexpr std::size_t kMaxPatchChanges = 20000;

// The text is not a patch this program reads; what() says where and why.
class PatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A patch: its changes, in the order they are applied, as the JSON form holds them (each one
// checked when the patch was read).
struct MenuPatch {
  int customItemCountBase = 0;  // the base menu's custom counter, which new names count from
  std::vector<Json> changes;
};

// The changes that make `edited` of `base`. Applied to `base` they give `edited` byte for
// byte. PatchError when the program cannot express them (a fault of the program, never of
// the menus).
MenuPatch CreatePatch(const MenuDocument& base, const MenuDocument& edited);

// The patch as a JSON document and back. PatchFromJson checks the whole form first: a patch
// is taken whole or not at all.
Json PatchToJson(const MenuPatch& patch);
MenuPatch PatchFromJson(const Json& json);
// Parses a patch's text (size, nesting and duplicate keys as ParseMenuJson checks them).
MenuPatch ParsePatch(std::string_view text);
// The patch as the file holds it: indented JSON with a final line break.
std::string PatchText(const MenuPatch& patch);

// One line for a change: "add ~ (Opera) in Menu Root/Tools, after Menu Root/Tools/Games".
std::string ChangeText(const Json& change);

// A sentence with %1, %2... where its names and values go, so that a window can show it in
// another language; Text() is the English one.
struct PatchSentence {
  std::string pattern;
  std::vector<std::string> args;
  std::string Text() const;
};

struct ChangeOutcome {
  enum class Kind { Applied, AlreadyApplied, Conflict };
  Kind kind = Kind::Applied;
  PatchSentence what;    // what the change does, as ChangeText says it
  PatchSentence reason;  // a conflict's, in the user's words
};

struct PatchApplied {
  // The target with every change that could be applied. Its kind list is the target's.
  MenuDocument menu;
  std::vector<ChangeOutcome> outcomes;  // one per change, in order
  std::size_t Count(ChangeOutcome::Kind kind) const;
  bool Conflicts() const { return Count(ChangeOutcome::Kind::Conflict) != 0; }
  bool Changed() const { return Count(ChangeOutcome::Kind::Applied) != 0; }
};

// Applies the patch to a copy of `target`; kinds are checked against target.Kinds. PatchError
// when the patched menu cannot be a menu (more items than a file holds, a kind name too long
// for its records): the message says why.
PatchApplied ApplyPatch(const MenuPatch& patch, const MenuDocument& target);

// "applied 5, already applied 1, conflicts 2".
std::string DescribeOutcomes(const PatchApplied& applied);
// "conflict: move Menu Root/Tools/Datebook to Menu Root after PhoneBook: its folder is gone".
std::string OutcomeLine(const ChangeOutcome& outcome);

}  // namespace trellune
