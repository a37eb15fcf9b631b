/*
 * Makes the five clipboard actions, binds their keys to the tree widget, and keeps their enabled
 * state in step with the selection, the clipboard's content and MenuEditor's rules. Copy and cut
 * put an ItemMimeData payload on the system clipboard. Paste reads that payload back through
 * SubtreeOfMimeData, while duplicate captures the selected subtree straight from the document and
 * never touches the clipboard. Paste and duplicate both end in PutIn, which runs MenuEditor::Paste
 * as one history step and then selects and opens the new node, or shows why the edit was refused.
 */
#include "tree/item_clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>

#include "common/command_action.h"
#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "mma/menu_json.h"
#include "tree/item_mime.h"

namespace trellune::ui {

ItemClipboard::ItemClipboard(const ControllerContext& context, QWidget& tree)
    : QObject(context.window), context_(context), menu_(context.menu) {
  // Each command gets a theme icon and a shortcut, and is added to the tree.
  auto make = [&](const char* name, const QString& text, const char* icon, QKeySequence keys,
                  const QString& tip, auto handler) {
    QAction* a =
        MakeCommand(this, name, text, tip, handler, QIcon::fromTheme(QString::fromLatin1(icon)));
    a->setShortcut(keys);
    // The keys act on the tree only: in a text field Ctrl+C copies its text, Ctrl+D is no
    // duplicate of an item the user is not looking at.
    a->setShortcutContext(Qt::WidgetShortcut);
    // Adding the action to the tree is what lets a WidgetShortcut fire, since such a shortcut is
    // live only while its widget has focus.
    tree.addAction(a);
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
  // There is no standard key for this command, so Ctrl+Shift+V is spelled out; the same is true of
  // Ctrl+D below.
  pasteSubitem_ = make("EditPasteSubitem1", Tr("Paste as &subitem"), "edit-paste",
                       QKeySequence(QStringLiteral("Ctrl+Shift+V")),
                       Tr("Put the copied item as the last subitem of the selected one"),
                       [this] { PasteAtSelected(PastePlacement::LastSubitem); });
  duplicate_ =
      make("EditDuplicate1", Tr("Dupl&icate"), "edit-copy", QKeySequence(QStringLiteral("Ctrl+D")),
           Tr("Put a copy of the selected item just after it"), &ItemClipboard::DuplicateSelected);
  // Any program can change the clipboard, so paste's state is worked out again on every change,
  // not only when the selection changes.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ItemClipboard::Update);
  FollowMenuState(this, context_, [this] { Update(); });
}

void ItemClipboard::Update() {
  const MenuEditor& editor = menu_.Editor();
  const MenuNode* node = context_.selection.Node();
  // Copy, cut and duplicate use the same test as dragging, so whatever can be dragged can also be
  // copied.
  const bool item = node && editor.CanDrag(node);  // items of the main menu travel
  copy_->setEnabled(item);
  cut_->setEnabled(item && editor.CanDelete(node));
  duplicate_->setEnabled(item);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // HoldsItem only looks for the item format. Whether the JSON fits this menu is found out by the
  // paste itself, so paste can be enabled for a payload that then fails.
  const bool held = HoldsItem(data);
  // Each paste is enabled where an add at the same place would be allowed: before the node, or as
  // its last subitem.
  paste_->setEnabled(held && editor.CanAdd(node, AddPlacement::ItemBefore));
  pasteSubitem_->setEnabled(held && editor.CanAdd(node, AddPlacement::SubitemLast));
}

void ItemClipboard::CopySelected() {
  const MenuNode* node = context_.selection.Node();
  // The checks are repeated because the slot can run without going through the action's enabled
  // state.
  if (!node || !menu_.Editor().CanDrag(node)) return;
  QGuiApplication::clipboard()->setMimeData(ItemMimeData(menu_.Document(), *node));
}

void ItemClipboard::CutSelected() {
  const MenuNode* node = context_.selection.Node();
  MenuEditor& editor = menu_.Editor();
  if (!node || !editor.CanDrag(node) || !editor.CanDelete(node)) return;
  // The payload is built before Delete, while node still points to a live node. After Delete the
  // pointer is not read again.
  QGuiApplication::clipboard()->setMimeData(ItemMimeData(menu_.Document(), *node));
  menu_.Step(Tr("Cut item"), [&] { return editor.Delete(node); });
}

void ItemClipboard::PasteAtSelected(PastePlacement placement) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Paste needs a selected node to place against and an item on the clipboard.
  if (!context_.selection.Node() || !HoldsItem(data)) return;
  Subtree nodes;
  try {
    // A payload from another window or program may not fit this menu. A MenuJsonError from reading
    // it becomes a warning instead of an edit.
    nodes = SubtreeOfMimeData(*data, menu_.Document());
  } catch (const MenuJsonError& error) {
    return Refused(Tr("The clipboard holds no item this menu can take: %1")
                       .arg(QString::fromStdString(error.what()))
                       .toStdString());
  }
  // The caption follows the placement, so the history names the step the way the user chose it.
  PutIn(placement == PastePlacement::LastSubitem ? Tr("Paste as subitem") : Tr("Paste item"),
        placement, std::move(nodes));
}

void ItemClipboard::DuplicateSelected() {
  const MenuNode* node = context_.selection.Node();
  if (!node || !menu_.Editor().CanDrag(node)) return;
  // CaptureSubtree copies straight from the document's item data, so the clipboard keeps whatever
  // it already held.
  PutIn(Tr("Duplicate item"), PastePlacement::After,
        CaptureSubtree(*node, menu_.Document().ItemData));
}

// The selected node is read when the edit runs, and nodes is moved into Paste, so this copy is
// used up by the step.
void ItemClipboard::PutIn(const QString& caption, PastePlacement placement, Subtree nodes) {
  const MenuNode* node = context_.selection.Node();
  MenuEditor& editor = menu_.Editor();
  const EditOutcome out =
      menu_.Step(caption, [&] { return editor.Paste(node, placement, std::move(nodes)); });
  if (!out) return Refused(out.refusal);
  context_.selection.SelectAndOpen(out.node);
}

void ItemClipboard::Refused(const std::string& why) {
  // An empty reason shows no message at all.
  if (!why.empty())
    context_.prompts.Show(context_.window, {why, TR_NOOP("Paste"), MessageIcon::Warning});
}

}  // namespace trellune::ui
