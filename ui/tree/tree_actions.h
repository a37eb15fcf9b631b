// What the user does to the tree: the two pop-up menus (PopupMenu1 on the list of kinds,
// PopupMenu2 on the tree) with their entries, their enabled rules (the editing layer's
// predicates, kept as the selection and the menu change), the keyboard on the tree, drops on
// the tree, and the commands they run on the selected node and the chosen kind, each one step
// of the history. "Modify item" opens the item properties dialog with what the phone side
// gives it.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

#include "document/controller_context.h"
#include "item/item_properties_dialog.h"
#include "mma/menu_editor.h"

class QAction;
class QMenu;
class QWidget;

namespace trellune::ui {

class KindListBox;
class MenuTreeModel;
class MenuTreeView;

// The item a delete takes, as the question names it: "Games and its 3 subitems", a custom
// item with its title in `languageId` ("~2 (Snake)").
QString DeletedItemText(const MenuDocument& doc, const MenuNode& node, std::uint8_t languageId);

class TreeActions : public QObject, private MenuEditListener {
  Q_OBJECT
 public:
  // `dialogContext` gives the item dialog what it needs of the phone, each time it opens.
  TreeActions(const ControllerContext& context, MenuTreeView& tree, MenuTreeModel& model,
              KindListBox& kinds, std::function<ItemDialogContext()> dialogContext);
  ~TreeActions() override;

  // The entries of the pop-up menus.
  void AddCommand(AddPlacement placement);
  void Replace1Click();
  void Deleteitem1Click();
  void Moveup1Click();
  void Movedown1Click();
  // "Modify item": the item properties dialog on a node, and its result into the menu.
  void ModifyItem(const MenuNode* node);
  // ComboBox1Click: a kind chosen in the list opens PopupMenu1 when a node is selected.
  void ComboBox1Click(int index);
  // The entries' enabled state from the editing layer's rules, for each pop-up menu's
  // entries; both run whenever the selection or the menu changes, and when a menu opens.
  void PopupMenu1Popup();
  void PopupMenu2Popup();
  QMenu* PopupMenu1() const { return popupMenu1_; }
  QMenu* PopupMenu2() const { return popupMenu2_; }
  // The menu bar's Item menu: the entries of both pop-up menus, under the same rules.
  QMenu* ItemMenu() const { return itemMenu_; }
  // The point PopupMenu1 opens at after a click in the list.
  QPoint PopupMenu1Place() const;

 Q_SIGNALS:
  // The list of kinds was filled again (another profile): its filter applies anew.
  void KindsListed();

 private:
  // The list of kinds: those the active profile knows.
  void KindsChanged() override;
  void Build();
  const MenuNode* SelectedNode() const;
  // After an add or a drop: the new node selected, a custom item's dialog, the folder open.
  void Added(const EditOutcome& outcome, bool selectNew);

  ControllerContext context_;
  OpenMenu& menu_;
  MenuTreeView& tree_;
  MenuTreeModel& model_;
  KindListBox& kinds_;
  UserPrompts& prompts_;
  QWidget* window_;
  std::function<ItemDialogContext()> dialogContext_;
  QMenu* popupMenu1_ = nullptr;  // PopupMenu1, on ComboBox1
  QMenu* popupMenu2_ = nullptr;  // PopupMenu2, on TreeView1
  QMenu* itemMenu_ = nullptr;    // Item1, in the menu bar
  QMenu* addSubitem_ = nullptr;
  QMenu* addItem_ = nullptr;
  QAction* AddFirst1 = nullptr;  // "Add subitem" > "Add First"
  QAction* AddChild1 = nullptr;  // "Add subitem" > "Add Last"
  QAction* AddFirst2 = nullptr;  // "Add item" > "Add First"
  QAction* AddItem1 = nullptr;   // "Add item" > "Add Before"
  QAction* Replace1 = nullptr;
  QAction* MenuItem1 = nullptr;  // "Modify item"
  QAction* Deleteitem1 = nullptr;
  QAction* Moveup1 = nullptr;
  QAction* Movedown1 = nullptr;
};

}  // namespace trellune::ui
