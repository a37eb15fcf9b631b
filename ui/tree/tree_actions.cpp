/*
 * Turns the tree's commands into Qt actions and runs them. Build makes two pop-up menus (the add
 * and replace entries for the "Available mma items" box, and the item entries for the tree) and a
 * menu bar Item menu holding both, and gives the tree its shortcuts. Before a menu shows, each
 * entry is switched on or off by the matching editor predicate (CanAdd, CanDelete and so on), and
 * each handler asks that predicate again before acting. Every change runs through menu_.Step as
 * one labelled step of the history, and a refusal with a reason is shown as a warning. The object
 * listens to the editor from construction until destruction, and drops reported by the model come
 * back here to select the item.
 */
#include "tree/tree_actions.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QWidget>
#include <string_view>

#include "common/command_action.h"
#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "mma/item_view.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"

namespace trellune::ui {

namespace {

// What each entry does, in the status bar while it is highlighted.
const char* StatusTip(std::string_view name) {
  // Each name is a command's object name as given in Build, and any other name gets an empty tip.
  // TR_NOOP only marks the text for translation; Build passes it through Tr.
  if (name == "AddFirst1")
    return TR_NOOP(
        "Add the kind chosen in Available mma items as the selected item's first subitem");
  if (name == "AddChild1")
    return TR_NOOP(
        "Add the kind chosen in Available mma items as the selected item's last subitem");
  if (name == "AddFirst2")
    return TR_NOOP(
        "Add the kind chosen in Available mma items first in the selected item's folder");
  if (name == "AddItem1")
    return TR_NOOP("Add the kind chosen in Available mma items just before the selected item");
  if (name == "Replace1")
    return TR_NOOP("Replace the selected item with the kind chosen in Available mma items");
  if (name == "MenuItem1")
    return TR_NOOP("Open the selected item's titles, icons, attributes and function");
  if (name == "Deleteitem1") return TR_NOOP("Delete the selected item and its subitems");
  if (name == "Moveup1") return TR_NOOP("Move the selected item up within its folder");
  if (name == "Movedown1") return TR_NOOP("Move the selected item down within its folder");
  return "";
}

}  // namespace

TreeActions::TreeActions(const ControllerContext& context, MenuTreeView& tree, MenuTreeModel& model,
                         KindListBox& kinds, std::function<ItemDialogContext()> dialogContext)
    : QObject(context.window),
      context_(context),
      menu_(context.menu),
      tree_(tree),
      model_(model),
      kinds_(kinds),
      prompts_(context.prompts),
      window_(context.window),
      dialogContext_(std::move(dialogContext)) {
  // Build must come first: KindsChanged and the FollowMenuState callback reach the actions and
  // menus it creates.
  Build();
  // Removed again in the destructor, so the editor never calls this object after it is gone.
  menu_.Editor().AddListener(this);
  KindsChanged();
  FollowMenuState(this, context_, [this] {
    PopupMenu1Popup();
    PopupMenu2Popup();
  });
  // A drop on the tree: an item moved is selected; a new one (a copy, a kind) as an add.
  connect(&model_, &MenuTreeModel::Dropped, this, [this](const EditOutcome& outcome, bool newItem) {
    // A new item goes through Added with selectNew set, so it is selected and a refusal with a
    // reason is shown. A refused move is ignored, and the selection stays where it was.
    if (newItem)
      Added(outcome, true);
    else if (outcome)
      context_.selection.Select(outcome.node);
  });
}

void TreeActions::Build() {
  // The handler may be a lambda or a member pointer. The same name both names the command and
  // picks its status tip.
  auto entry = [this](QMenu* menu, const char* name, const QString& text, auto handler) {
    QAction* a = MakeCommand(this, name, text, Tr(StatusTip(name)), handler);
    menu->addAction(a);
    return a;
  };
  popupMenu1_ = new QMenu(window_);
  popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
  // The two submenus are added again to itemMenu_ below, so the pop-up menu and the menu bar share
  // one set of actions and one enabled state.
  addSubitem_ = popupMenu1_->addMenu(Tr("Add &subitem"));
  addSubitem_->setObjectName(QStringLiteral("AddSubitem1"));
  AddFirst1 = entry(addSubitem_, "AddFirst1", Tr("Add &First"),
                    [this] { AddCommand(AddPlacement::SubitemFirst); });
  AddChild1 = entry(addSubitem_, "AddChild1", Tr("Add &Last"),
                    [this] { AddCommand(AddPlacement::SubitemLast); });
  addItem_ = popupMenu1_->addMenu(Tr("Add &item"));
  addItem_->setObjectName(QStringLiteral("AddItem2"));
  AddFirst2 = entry(addItem_, "AddFirst2", Tr("Add &First"),
                    [this] { AddCommand(AddPlacement::ItemFirst); });
  AddItem1 = entry(addItem_, "AddItem1", Tr("Add &Before"),
                   [this] { AddCommand(AddPlacement::ItemBefore); });
  Replace1 = entry(popupMenu1_, "Replace1", Tr("&Replace"), &TreeActions::Replace1Click);
  connect(popupMenu1_, &QMenu::aboutToShow, this, &TreeActions::PopupMenu1Popup);

  popupMenu2_ = new QMenu(window_);
  popupMenu2_->setObjectName(QStringLiteral("PopupMenu2"));
  MenuItem1 =
      entry(popupMenu2_, "MenuItem1", Tr("&Modify item"), [this] { ModifyItem(SelectedNode()); });
  Deleteitem1 =
      entry(popupMenu2_, "Deleteitem1", Tr("&Delete item"), &TreeActions::Deleteitem1Click);
  Moveup1 = entry(popupMenu2_, "Moveup1", Tr("Move &up"), &TreeActions::Moveup1Click);
  Movedown1 = entry(popupMenu2_, "Movedown1", Tr("Move do&wn"), &TreeActions::Movedown1Click);
  connect(popupMenu2_, &QMenu::aboutToShow, this, &TreeActions::PopupMenu2Popup);

  // The menu bar's Item menu holds both pop-up menus' entries: every tree command can be
  // found, and reached by keyboard, without knowing the right-clicks.
  itemMenu_ = new QMenu(Tr("&Item"), window_);
  itemMenu_->setObjectName(QStringLiteral("Item1"));
  itemMenu_->addMenu(addSubitem_);
  itemMenu_->addMenu(addItem_);
  itemMenu_->addAction(Replace1);
  itemMenu_->addSeparator();
  itemMenu_->addActions({MenuItem1, Deleteitem1, Moveup1, Movedown1});
  connect(itemMenu_, &QMenu::aboutToShow, this, [this] {
    PopupMenu1Popup();
    PopupMenu2Popup();
  });

  // The keyboard reaches the same commands on the tree: Delete, Ctrl+Up, Ctrl+Down, F2 (and
  // Enter or a double-click, through "activated"); the menu key opens PopupMenu2.
  Deleteitem1->setShortcut(QKeySequence::Delete);
  Moveup1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Up")));
  Movedown1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Down")));
  MenuItem1->setShortcut(QKeySequence(Qt::Key_F2));
  for (QAction* a : {MenuItem1, Deleteitem1, Moveup1, Movedown1}) {
    // WidgetShortcut fires these keys only while the tree has focus, so Delete typed elsewhere
    // deletes no item. When Moveup1 or Movedown1 is off, the key reaches
    // MenuTreeView::keyPressEvent, which swallows it.
    a->setShortcutContext(Qt::WidgetShortcut);
    tree_.addAction(a);
  }
  // Double-click only emits activated, which opens Modify item, instead of also folding the row.
  tree_.setExpandsOnDoubleClick(false);
  connect(&tree_, &QTreeView::activated, this,
          [this](const QModelIndex& index) { ModifyItem(model_.NodeOf(index)); });
  tree_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!SelectedNode()) return;  // nothing opens without a selected node
    popupMenu2_->popup(tree_.viewport()->mapToGlobal(at));
  });
  kinds_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&kinds_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu1_->popup(kinds_.mapToGlobal(at)); });
  // A kind chosen (clicked, or Enter) opens the add menu; walking the list with the arrow keys
  // only selects.
  connect(&kinds_, &ChoiceBox::Chosen, this, &TreeActions::ComboBox1Click);
}

TreeActions::~TreeActions() {
  menu_.Editor().RemoveListener(this);
}

void TreeActions::KindsChanged() {
  // The blocker keeps clear and addItem from emitting the box's signals while it is refilled;
  // KindsListed is emitted once, when the list is complete.
  const QSignalBlocker block(&kinds_);
  kinds_.clear();
  for (const std::string& name : menu_.Document().Kinds.AvailableItems())
    kinds_.addItem(Latin1(name));
  Q_EMIT KindsListed();
}

const MenuNode* TreeActions::SelectedNode() const {
  return context_.selection.Node();
}

void TreeActions::PopupMenu1Popup() {
  const MenuEditor& editor = menu_.Editor();
  const MenuNode* node = SelectedNode();
  // Each submenu's state comes from its First placement, and both of its entries follow the
  // submenu.
  addSubitem_->setEnabled(bool(editor.CanAdd(node, AddPlacement::SubitemFirst)));
  addItem_->setEnabled(bool(editor.CanAdd(node, AddPlacement::ItemFirst)));
  for (QAction* a : {AddFirst1, AddChild1}) a->setEnabled(addSubitem_->isEnabled());
  for (QAction* a : {AddFirst2, AddItem1}) a->setEnabled(addItem_->isEnabled());
  Replace1->setEnabled(bool(editor.CanReplace(node)));
}

void TreeActions::PopupMenu2Popup() {
  const MenuEditor& editor = menu_.Editor();
  const MenuNode* node = SelectedNode();
  MenuItem1->setEnabled(bool(editor.CanModify(node)));
  Deleteitem1->setEnabled(bool(editor.CanDelete(node)));
  Moveup1->setEnabled(bool(editor.CanMoveUp(node)));
  Movedown1->setEnabled(bool(editor.CanMoveDown(node)));
}

QPoint TreeActions::PopupMenu1Place() const {
  // The menu appears below the box's first row, centred on the box and 50 pixels lower. For
  // example, with the box at (100, 20) in the window, 200 wide, and rows 18 high, the point is
  // (200, 88) in the window. Without a view, the box's own height stands in for the row.
  const QPoint topLeft = kinds_.mapTo(window_, QPoint(0, 0));
  const int row = kinds_.view() ? kinds_.view()->sizeHintForRow(0) : kinds_.height();
  return window_->mapToGlobal(QPoint(topLeft.x() + kinds_.width() / 2, topLeft.y() + row + 50));
}

// The chosen index is ignored here; the add and replace handlers read the box's current index when
// an entry is picked.
void TreeActions::ComboBox1Click(int) {
  if (!SelectedNode()) return;
  popupMenu1_->popup(PopupMenu1Place());
}

void TreeActions::Added(const EditOutcome& outcome, bool selectNew) {
  // A refusal with no reason closes silently.
  if (!outcome) {
    if (!outcome.refusal.empty())
      prompts_.Show(window_, {outcome.refusal, TR_NOOP("Tree editing"), MessageIcon::Warning});
    return;
  }
  // A new item that needs its dialog is selected even when selectNew is false, so the dialog and
  // the tree show the same node.
  if (selectNew || outcome.openDialog) context_.selection.Select(outcome.node);
  if (outcome.openDialog) ModifyItem(outcome.node);
  // After a plain add the selection stays on the item added beside or under, and opening it one
  // level shows the new subitem.
  context_.selection.SelectAndOpen(SelectedNode());  // one level
}

void TreeActions::AddCommand(AddPlacement placement) {
  const MenuNode* node = SelectedNode();
  MenuEditor& editor = menu_.Editor();
  // Checked again because a command can run after the menu's enabled state was set. With no node,
  // no kind chosen (-1) or a placement the editor refuses, nothing is recorded.
  if (!node || kinds_.currentIndex() < 0 || !editor.CanAdd(node, placement)) return;
  const bool subitem =
      placement == AddPlacement::SubitemFirst || placement == AddPlacement::SubitemLast;
  Added(menu_.Step(subitem ? Tr("Add subitem") : Tr("Add item"),
                   [&] { return editor.Add(node, placement, kinds_.currentIndex()); }),
        false);
}

void TreeActions::Replace1Click() {
  const MenuNode* node = SelectedNode();
  MenuEditor& editor = menu_.Editor();
  // Unlike an add, a replace leaves the selection as it is.
  if (!node || kinds_.currentIndex() < 0 || !editor.CanReplace(node)) return;
  const EditOutcome outcome =
      menu_.Step(Tr("Replace"), [&] { return editor.Replace(node, kinds_.currentIndex()); });
  if (!outcome) {
    prompts_.Show(window_, {outcome.refusal, TR_NOOP("Tree editing"), MessageIcon::Warning});
    return;
  }
  if (outcome.openDialog) ModifyItem(outcome.node);
}

// Example: Text "Cal", title "Calendar", three descendants gives "Cal (Calendar) and its 3
// subitems". A title equal to the text, or an empty one, is left out.
QString DeletedItemText(const MenuDocument& doc, const MenuNode& node, std::uint8_t languageId) {
  QString name = Latin1(node.Text);
  const QString title = QString::fromStdString(ItemTitle(doc, node, languageId));
  if (!title.isEmpty() && title != name) name += QStringLiteral(" (%1)").arg(title);
  const int below = CountDescendants(node);
  if (below == 0) return name;
  // Filled in one pass: a title may hold "%2".
  return below == 1 ? FillPattern(Tr("%1 and its subitem"), {name})
                    : FillPattern(Tr("%1 and its %2 subitems"), {name, QString::number(below)});
}

void TreeActions::Deleteitem1Click() {
  const MenuNode* node = SelectedNode();
  // node is dereferenced below only after CanDelete has accepted it.
  if (!menu_.Editor().CanDelete(node)) return;
  // The question as it always read, and below it which item goes, so a slip of the selection
  // is seen before the answer.
  const QString question =
      Tr("The item and all its subitems will be deleted\r\n           Continue?") +
      QStringLiteral("\r\n\r\n") +
      DeletedItemText(menu_.Document(), *node, model_.DisplayLanguage());
  // Any answer but yes leaves the menu unchanged.
  if (!prompts_.Ask(window_, {question.toStdString(), TR_NOOP("Warning"), MessageIcon::Warning}))
    return;
  menu_.Step(Tr("Delete item"), [&] { return menu_.Editor().Delete(node); });
}

void TreeActions::Moveup1Click() {
  // The selected node is read when the step runs. The outcome is not checked here, so a move that
  // does not happen shows no message.
  menu_.Step(Tr("Move up"), [&] { return menu_.Editor().MoveUp(SelectedNode()); });
}

void TreeActions::Movedown1Click() {
  menu_.Step(Tr("Move down"), [&] { return menu_.Editor().MoveDown(SelectedNode()); });
}

void TreeActions::ModifyItem(const MenuNode* node) {
  MenuEditor& editor = menu_.Editor();
  if (!editor.CanModify(node)) return;
  // A fresh dialog context is built for each dialog, and the shared prompts are added to it.
  ItemDialogContext context = dialogContext_();
  context.prompts = &prompts_;
  ItemPropertiesDialog dialog(window_, std::move(context));
  const TMMAItem& item = node->Item;
  dialog.LoadItem(editor.Document().ItemData[item.Id], item.ItemType, item.Flags, item.Attributes,
                  editor.Tree().PositionOf(node) < kMenuRootPosition);
  // A cancelled dialog records no step.
  if (prompts_.Exec(dialog) != QDialog::Accepted) return;
  const EditOutcome done = menu_.Step(
      Tr("Modify item"), [&] { return editor.ApplyItemProperties(node, dialog.Result()); });
  // A refused change is shown as an error under "Item properties".
  if (!done) prompts_.Show(window_, {done.refusal, TR_NOOP("Item properties"), MessageIcon::Error});
}

}  // namespace trellune::ui
