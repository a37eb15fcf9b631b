/*
 * Registers as the editor's listener for its whole life and follows OpenMenu::Focus, which undo
 * and redo emit with the node they touched; a null focus keeps the selection.
 */
#include "document/menu_selection.h"

#include "document/open_menu.h"

namespace trellune::ui {

MenuSelection::MenuSelection(OpenMenu& menu, QObject* parent) : QObject(parent), menu_(menu) {
  menu_.Editor().AddListener(this);
  connect(&menu_, &OpenMenu::Focus, this, [this](const MenuNode* node) {
    if (node) Select(node);
  });
}

MenuSelection::~MenuSelection() {
  menu_.Editor().RemoveListener(this);
}

void MenuSelection::Select(const MenuNode* node) {
  if (node == node_) return;
  node_ = node;
  Q_EMIT Changed(node_);
}

void MenuSelection::SelectAndOpen(const MenuNode* node) {
  Select(node);
  if (node) Q_EMIT OpenRequested(node);
}

void MenuSelection::BeforeRemove(const MenuNode& node) {
  bool inside = false;
  // Walks up from the selected node: it moves only when the removed node is it or a folder holding
  // it.
  for (const MenuNode* n = node_; n && !inside; n = n->Parent) inside = n == &node;
  if (!inside) return;
  const NodeList& siblings = menu_.Editor().Tree().SiblingsOf(&node);
  const std::size_t row = menu_.Editor().Tree().IndexOf(&node);
  auto shown = [&](std::size_t at) { return !shown_ || shown_(siblings[at].get()); };
  // Next shown sibling below, else nearest above, else the folder. Removing row 1 of rows 0-3 with
  // row 2 hidden selects row 3.
  for (std::size_t below = row + 1; below < siblings.size(); ++below)
    if (shown(below)) return Select(siblings[below].get());
  for (std::size_t above = row; above-- > 0;)
    if (shown(above)) return Select(siblings[above].get());
  Select(node.Parent);
}

void MenuSelection::BeforeReset() {
  Select(nullptr);
}

}  // namespace trellune::ui
