// The clipboard's commands on the menu's items (what an item carries: item_mime.h): Cut
// (Ctrl+X), Copy (Ctrl+C), Paste (Ctrl+V: before the selected item), Paste as subitem
// (Ctrl+Shift+V: its last subitem) and Duplicate (Ctrl+D: a copy just after it) work on the tree's
// selected item and obey the add commands' rules (MenuEditor::CanPaste); each edit is one step of
// the history.
#pragma once

#include <QObject>

#include "document/controller_context.h"
#include "mma/menu_change.h"
#include "mma/menu_editor.h"

class QAction;
class QWidget;

namespace trellune::ui {

class ItemClipboard : public QObject {
  Q_OBJECT
 public:
  // The commands' keys act on `tree` (the widget that shows the selection).
  ItemClipboard(const ControllerContext& context, QWidget& tree);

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

  ControllerContext context_;
  OpenMenu& menu_;
  QAction* cut_;
  QAction* copy_;
  QAction* paste_;
  QAction* pasteSubitem_;
  QAction* duplicate_;
};

}  // namespace trellune::ui
