/*
 * Moves menu subtrees through the system clipboard. A payload holds the subtree's JSON under the
 * item MIME type and a tab-separated text outline. ItemClipboard makes five actions that act only
 * in the tree, and Update sets their enabled state again whenever the clipboard, the current tree
 * item, the history index or the menu source changes. Copy writes the clipboard only. Cut writes
 * it and then deletes the node as one history step. Paste parses the payload, and Duplicate
 * captures the selected subtree directly; both insert through PutIn as one history step. A refusal
 * shows as a warning.
 */
#include "item_clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QUndoStack>
#include <functional>

#include "menu_tree_view.h"
#include "mma/item_view.h"
#include "mma/menu_json.h"
#include "open_menu.h"
#include "qt_text.h"
#include "tree_actions.h"
#include "user_prompts.h"

namespace trellune::ui {

QString ItemOutline(const MenuDocument& doc, const MenuNode& node) {
  QString text;
  // A std::function lets the lambda call itself; each level adds two spaces, so a grandchild line
  // starts with four.
  std::function<void(const MenuNode&, int)> line = [&](const MenuNode& n, int depth) {
    text += QString(depth * 2, QLatin1Char(' ')) + Latin1(n.Text);
    const std::string title = ItemTitle(doc, n, 1);
    const std::string function = ItemFunctionText(doc, n, 1);
    // The title column is written whenever there is a function too, so the function stays third:
    // an untitled item gives "text\t\tfunction".
    if (!title.empty() || !function.empty())
      text += QLatin1Char('\t') + QString::fromStdString(title);
    if (!function.empty()) text += QLatin1Char('\t') + QString::fromStdString(function);
    text += QLatin1Char('\n');
    for (const auto& child : n.Children) line(*child, depth + 1);
  };
  line(node, 0);
  return text;
}

QMimeData* ItemMimeData(const MenuDocument& doc, const MenuNode& node) {
  // Returned as a raw pointer; QClipboard::setMimeData takes ownership of it.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kItemMime),
                QByteArray::fromStdString(SubtreeToJson(doc, node).dump()));
  data->setText(ItemOutline(doc, node));
  return data;
}

Subtree SubtreeOfMimeData(const QMimeData& data, const MenuDocument& doc) {
  const QByteArray json = data.data(QString::fromLatin1(kItemMime));
  // The string_view reads the array's bytes without a copy; `json` lives until the call returns.
  return SubtreeFromJson(ParseMenuJson(std::string_view(json.constData(), json.size())), doc);
}

ItemClipboard::ItemClipboard(OpenMenu& menu, TreeActions& actions, MenuTreeView& tree,
                             UserPrompts& prompts, QWidget* window)
    : QObject(window), menu_(menu), actions_(actions), prompts_(prompts), window_(window) {
  // `handler` may be a member pointer or a lambda; connect takes either.
  auto make = [&](const char* name, const QString& text, const char* icon, QKeySequence keys,
                  const QString& tip, auto handler) {
    auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(tip);
    a->setShortcut(keys);
    // The keys act on the tree only: in a text field Ctrl+C copies its text, Ctrl+D is no
    // duplicate of an item the user is not looking at.
    a->setShortcutContext(Qt::WidgetShortcut);
    // A WidgetShortcut fires only when the action is added to that widget, here the tree.
    tree.addAction(a);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  cut_ = make("EditCut1", Tr("Cu&t"), "edit-cut", QKeySequence::Cut,
              Tr("Take the selected item, with its subitems, out of the menu to the clipboard"),
              &ItemClipboard::CutSelected);
  copy_ = make("EditCopy1", Tr("&Copy"), "edit-copy", QKeySequence::Copy,
               Tr("Copy the selected item, with its subitems and all their data"),
               &ItemClipboard::CopySelected);
  paste_ = make("EditPaste1", Tr("&Paste"), "edit-paste", QKeySequence::Paste,
                Tr("Put the copied item just before the selected one"),
                [this] { PasteAtSelected(PastePlacement::Before); });
  pasteSubitem_ = make("EditPasteSubitem1", Tr("Paste as &subitem"), "edit-paste",
                       QKeySequence(QStringLiteral("Ctrl+Shift+V")),
                       Tr("Put the copied item as the last subitem of the selected one"),
                       [this] { PasteAtSelected(PastePlacement::LastSubitem); });
  duplicate_ =
      make("EditDuplicate1", Tr("Dupl&icate"), "edit-copy", QKeySequence(QStringLiteral("Ctrl+D")),
           Tr("Put a copy of the selected item just after it"), &ItemClipboard::DuplicateSelected);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ItemClipboard::Update);
  connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, this,
          &ItemClipboard::Update);
  connect(&menu_.History(), &QUndoStack::indexChanged, this, &ItemClipboard::Update);
  connect(&menu_, &OpenMenu::SourceChanged, this, &ItemClipboard::Update);
  Update();
}

void ItemClipboard::Update() {
  const MenuEditor& editor = menu_.Editor();
  const MenuNode* node = actions_.SelectedNode();
  // Copy and Duplicate need a draggable node; Cut also needs the editor to allow deleting it.
  const bool item = node && editor.CanDrag(node);  // items of the main menu travel
  copy_->setEnabled(item);
  cut_->setEnabled(item && editor.CanDelete(node));
  duplicate_->setEnabled(item);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Only the format is checked here. A payload that fails to parse still enables Paste and is
  // refused when pasted.
  const bool held = data && data->hasFormat(QString::fromLatin1(kItemMime));
  paste_->setEnabled(held && editor.CanAdd(node, AddPlacement::ItemBefore));
  pasteSubitem_->setEnabled(held && editor.CanAdd(node, AddPlacement::SubitemLast));
}

void ItemClipboard::CopySelected() {
  const MenuNode* node = actions_.SelectedNode();
  // Checked again so that a direct call obeys the same rules as the enabled action.
  if (!node || !menu_.Editor().CanDrag(node)) return;
  QGuiApplication::clipboard()->setMimeData(ItemMimeData(menu_.Document(), *node));
}

void ItemClipboard::CutSelected() {
  const MenuNode* node = actions_.SelectedNode();
  MenuEditor& editor = menu_.Editor();
  if (!node || !editor.CanDrag(node) || !editor.CanDelete(node)) return;
  // The payload is built while the node still exists; undoing the delete brings the node back, and
  // the clipboard keeps its copy.
  QGuiApplication::clipboard()->setMimeData(ItemMimeData(menu_.Document(), *node));
  menu_.Step(Tr("Cut item"), [&] { return editor.Delete(node); });
}

void ItemClipboard::PasteAtSelected(PastePlacement placement) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!actions_.SelectedNode() || !data || !data->hasFormat(QString::fromLatin1(kItemMime))) return;
  Subtree nodes;
  try {
    nodes = SubtreeOfMimeData(*data, menu_.Document());
  } catch (const MenuJsonError& error) {
    return Refused(Tr("The clipboard holds no item this menu can take: %1")
                       .arg(QString::fromStdString(error.what()))
                       .toStdString());
  }
  PutIn(placement == PastePlacement::LastSubitem ? Tr("Paste as subitem") : Tr("Paste item"),
        placement, std::move(nodes));
}

void ItemClipboard::DuplicateSelected() {
  const MenuNode* node = actions_.SelectedNode();
  if (!node || !menu_.Editor().CanDrag(node)) return;
  // Duplicate leaves the clipboard as it is: the subtree and its item data are captured straight
  // from the document.
  PutIn(Tr("Duplicate item"), PastePlacement::After,
        CaptureSubtree(*node, menu_.Document().ItemData));
}

void ItemClipboard::PutIn(const QString& caption, PastePlacement placement, Subtree nodes) {
  const MenuNode* node = actions_.SelectedNode();
  MenuEditor& editor = menu_.Editor();
  // Step records the paste as one history step named `caption`; a false outcome carries the
  // editor's reason in `refusal`.
  const EditOutcome out =
      menu_.Step(caption, [&] { return editor.Paste(node, placement, std::move(nodes)); });
  if (!out) return Refused(out.refusal);
  actions_.Added(out, true);
}

void ItemClipboard::Refused(const std::string& why) {
  // A refusal with an empty reason shows nothing.
  if (!why.empty()) prompts_.Show(window_, {why, "Paste", MessageIcon::Warning});
}

}  // namespace trellune::ui
