// Items carried between menus: on the clipboard and in drags, an item travels with its whole
// subtree and all its data as the JSON form of the subtree ("application/x-trellune-menu-item"),
// with a plain-text outline beside it for other programs. The commands Cut (Ctrl+X), Copy
// (Ctrl+C), Paste (Ctrl+V: before the selected item), Paste as subitem (Ctrl+Shift+V: its last
// subitem) and Duplicate (Ctrl+D: a copy just after it) work on the tree's selected item and
// obey the add commands' rules (MenuEditor::CanPaste); each edit is one step of the history.
#pragma once

#include <QObject>

#include "mma/menu_change.h"
#include "mma/menu_document.h"
#include "mma/menu_editor.h"

class QAction;
class QMimeData;
class QWidget;

namespace trellune::ui {

class MenuTreeView;
class OpenMenu;
class TreeActions;
class UserPrompts;

inline constexpr const char* kItemMime = "application/x-trellune-menu-item";

// The payload of a node and its subtree: the JSON form and the outline.
QMimeData* ItemMimeData(const MenuDocument& doc, const MenuNode& node);
// The subtree a payload holds, made ready for `doc` (SubtreeFromJson); MenuJsonError when it
// holds none.
Subtree SubtreeOfMimeData(const QMimeData& data, const MenuDocument& doc);
// A line per node, indented two spaces a level: its text, title and function, tab-separated.
QString ItemOutline(const MenuDocument& doc, const MenuNode& node);

class ItemClipboard : public QObject {
  Q_OBJECT
 public:
  ItemClipboard(OpenMenu& menu, TreeActions& actions, MenuTreeView& tree, UserPrompts& prompts,
                QWidget* window);

  QAction* Cut() const { return cut_; }
  QAction* Copy() const { return copy_; }
  QAction* Paste() const { return paste_; }
  QAction* PasteSubitem() const { return pasteSubitem_; }
  QAction* Duplicate() const { return duplicate_; }
  // The commands' enabled state, from the selection, the clipboard and the rules.
  void Update();

  void CopySelected();
  void CutSelected();
  void PasteAtSelected(PastePlacement placement);
  void DuplicateSelected();

 private:
  // Puts a copy in at the selected node, one step named `caption`; says why when it cannot.
  void PutIn(const QString& caption, PastePlacement placement, Subtree nodes);
  void Refused(const std::string& why);

  OpenMenu& menu_;
  TreeActions& actions_;
  UserPrompts& prompts_;
  QWidget* window_;
  QAction* cut_;
  QAction* copy_;
  QAction* paste_;
  QAction* pasteSubitem_;
  QAction* duplicate_;
};

}  // namespace trellune::ui
