// Random edits of an open menu, for the property tests over menus far apart: adds of any
// kind, deletes, drops (before a node, after it, into it), moves up and down, replaces and new
// attributes, each on a random node (what the editor refuses is simply not done).
#pragma once

#include <cstdint>
#include <random>

#include "mma/menu_editor.h"

namespace trellune::test {

inline void EditAtRandom(MenuEditor& e, std::mt19937& rng, int edits) {
  auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
  for (int edit = 0; edit < edits; ++edit) {
    const MenuNode* at = e.Tree().NodeAt(pick(e.Tree().Count()));
    const MenuNode* other = e.Tree().NodeAt(pick(e.Tree().Count()));
    const int kind = int(pick(e.Document().Kinds.KnownKindCount));
    switch (pick(7)) {
      case 0:
        e.Add(at, AddPlacement(pick(4)), kind);
        break;
      case 1:
        e.Delete(at);
        break;
      case 2:
        if (pick(2))
          e.DropNode(at, other);
        else
          e.DropNode(at, DropPlace{other, PastePlacement(pick(3))});
        break;
      case 3:
        e.MoveUp(at);
        break;
      case 4:
        e.MoveDown(at);
        break;
      case 5:
        e.Replace(at, kind);
        break;
      default:
        if (e.CanModify(at)) {
          ItemProperties props;
          if (const auto& block = e.Document().ItemData[at->Item.Id]; at->Item.HasData && block)
            props.data = *block;
          props.ItemType = at->Item.ItemType;
          props.Flags = at->Item.Flags;
          props.Attributes = std::uint8_t(rng());
          e.ApplyItemProperties(at, std::move(props));
        }
        break;
    }
  }
  e.TakeChange();
}

}  // namespace trellune::test
