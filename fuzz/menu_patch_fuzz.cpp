// Arbitrary bytes as a menu patch. A patch that is refused says why; one that is read writes
// the same text again, and applied to a menu gives every change an answer (a conflict with
// its reason) and a menu that is still a menu.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mma/kinds.h"
#include "mma/menu_editor.h"
#include "mma/menu_patch.h"
#include "mma/menu_writer.h"

using namespace trellune;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int Kind(const MenuEditor& e, const char* name) {
  return e.Document().Kinds.FindKindIndex(name);
}

// A small menu with a folder, items of one kind twice and a custom item.
MenuDocument Target() {
  MenuEditor e;
  e.NewMenu();
  const MenuNode* root = e.Tree().MenuRoot();
  e.Add(root, AddPlacement::SubitemLast, Kind(e, "Games"));
  e.Add(root, AddPlacement::SubitemLast, Kind(e, "Tools"));
  const MenuNode* tools = e.Tree().MenuRoot()->Children.back().get();
  e.Add(tools, AddPlacement::SubitemLast, Kind(e, "Calculator"));
  e.Add(tools, AddPlacement::SubitemLast, Kind(e, "Calculator"));
  e.Add(tools, AddPlacement::SubitemLast, Kind(e, kCustomItemName.data()));
  return e.Document();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MenuDocument target = Target();
  MenuPatch patch;
  try {
    patch = ParsePatch({reinterpret_cast<const char*>(data), size});
  } catch (const PatchError& e) {
    Check(*e.what() != '\0');
    return 0;
  }
  const std::string text = PatchText(patch);
  Check(PatchText(ParsePatch(text)) == text);
  try {
    const PatchApplied applied = ApplyPatch(patch, target);
    Check(applied.outcomes.size() == patch.changes.size());
    for (const ChangeOutcome& o : applied.outcomes)
      Check((o.kind == ChangeOutcome::Kind::Conflict) == !o.reason.pattern.empty());
    SerializeMenu(applied.menu);  // may refuse (a kind no profile knows), never crash
  } catch (const PatchError& e) {
    Check(*e.what() != '\0');  // a result no menu file holds
  }
  return 0;
}
