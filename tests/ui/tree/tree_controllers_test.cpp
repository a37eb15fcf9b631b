// The tree's controllers on an open menu and its selection, without a window: the tree
// actions (their entries' state follows the selection and the menu, Delete and Delete again,
// a drop selects what it made) and the clipboard (its commands at the selection).
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "tree/item_mime.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

// The tree's widgets, as the window lays them out, over a bench.
struct TreeBench : ControllerBench {
  MenuTreeModel model{menu};
  MenuTreeView view{&window};
  KindListBox kinds{&window};
  TreeActions actions{context, view, model, kinds, [] { return ItemDialogContext(); }};
  ItemClipboard clipboard{context, view};

  TreeBench() {
    view.setModel(&model);
    view.Follow(model, selection);
  }
  QAction* Entry(const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); }
};

}  // namespace

class TreeControllersTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void entriesFollowTheSelection();
  void deleteThenDeleteAgain();
  void aDropSelectsWhatItMade();
  void clipboardWorksAtTheSelection();
};

void TreeControllersTest::entriesFollowTheSelection() {
  TreeBench bench;
  QVERIFY(!bench.Entry("Deleteitem1")->isEnabled());  // no menu
  const std::vector<const MenuNode*> items = bench.NewMenuWith(2);
  QVERIFY(bench.kinds.count() > 0);  // the profile's kinds
  // With no pop-up menu opened, the entries (and so their keys) follow the selection.
  bench.selection.Select(bench.Editor().Tree().MenuRoot());
  QVERIFY(!bench.Entry("Deleteitem1")->isEnabled());
  QVERIFY(!bench.Entry("Moveup1")->isEnabled());
  QVERIFY(bench.Entry("AddChild1")->isEnabled());
  bench.selection.Select(items[1]);
  QVERIFY(bench.Entry("Deleteitem1")->isEnabled());
  QVERIFY(bench.Entry("Moveup1")->isEnabled());
  QVERIFY(!bench.Entry("Movedown1")->isEnabled());
  // An edit changes what may be done: moved up, it can move down and no further up.
  bench.actions.Moveup1Click();
  QVERIFY(!bench.Entry("Moveup1")->isEnabled());
  QVERIFY(bench.Entry("Movedown1")->isEnabled());
  bench.menu.History().undo();
  QVERIFY(bench.Entry("Moveup1")->isEnabled());
  // Where the item cannot move, Ctrl+Up leaves the selection where it is.
  bench.selection.Select(items[0]);
  QTest::keyClick(&bench.view, Qt::Key_Up, Qt::ControlModifier);
  QCOMPARE(bench.selection.Node(), items[0]);
}

void TreeControllersTest::deleteThenDeleteAgain() {
  TreeBench bench;
  const std::vector<const MenuNode*> items = bench.NewMenuWith(3);
  const MenuNode* root = bench.Editor().Tree().MenuRoot();
  bench.selection.Select(items[2]);
  bench.prompts.answers = {true, true, false};
  bench.actions.Deleteitem1Click();
  QCOMPARE(bench.selection.Node(), items[1]);
  bench.actions.Deleteitem1Click();
  QCOMPARE(bench.selection.Node(), items[0]);
  bench.actions.Deleteitem1Click();  // answered No
  QCOMPARE(root->Children.size(), std::size_t(1));
  QCOMPARE(bench.prompts.Texts("ask").size(), std::size_t(3));
  QCOMPARE(bench.menu.History().count(), 2);
}

void TreeControllersTest::aDropSelectsWhatItMade() {
  TreeBench bench;
  const std::vector<const MenuNode*> items = bench.NewMenuWith(3);
  // This window's item dropped on the first: it moves there, and is selected.
  bench.selection.Select(items[0]);
  std::unique_ptr<QMimeData> drag(bench.model.mimeData({bench.model.IndexOf(items[2])}));
  QVERIFY(
      bench.model.dropMimeData(drag.get(), Qt::MoveAction, -1, 0, bench.model.IndexOf(items[0])));
  QCOMPARE(bench.selection.Node(), items[2]);
  QCOMPARE(bench.Editor().Tree().MenuRoot()->Children.front().get(), items[2]);
  // A kind dropped: the new item is selected.
  std::unique_ptr<QMimeData> kind(KindDragData(QStringLiteral("Games"), bench.model.DragToken()));
  QVERIFY(
      bench.model.dropMimeData(kind.get(), Qt::CopyAction, -1, 0, bench.model.IndexOf(items[1])));
  const MenuNode* made = bench.selection.Node();
  QVERIFY(made && made != items[1]);
  QCOMPARE(bench.Editor().Tree().IndexOf(made) + 1, bench.Editor().Tree().IndexOf(items[1]));
}

void TreeControllersTest::clipboardWorksAtTheSelection() {
  TreeBench bench;
  QGuiApplication::clipboard()->clear();
  const std::vector<const MenuNode*> items = bench.NewMenuWith(2);
  bench.selection.Select(items[1]);
  QVERIFY(bench.clipboard.Copy()->isEnabled());
  QVERIFY(!bench.clipboard.Paste()->isEnabled());  // nothing held yet
  bench.clipboard.CopySelected();
  QVERIFY(HoldsItem(QGuiApplication::clipboard()->mimeData()));
  QVERIFY(bench.clipboard.Paste()->isEnabled());
  // On Menu Root the item cannot be copied, nor pasted before it.
  bench.selection.Select(bench.Editor().Tree().MenuRoot());
  QVERIFY(!bench.clipboard.Copy()->isEnabled());
  QVERIFY(!bench.clipboard.Paste()->isEnabled());
  QVERIFY(bench.clipboard.PasteSubitem()->isEnabled());
  // Pasted as Menu Root's last subitem: the copy is selected and shown open.
  QSignalSpy opened(&bench.selection, &MenuSelection::OpenRequested);
  bench.clipboard.PasteAtSelected(PastePlacement::LastSubitem);
  const MenuNode* root = bench.Editor().Tree().MenuRoot();
  QCOMPARE(root->Children.size(), std::size_t(3));
  QCOMPARE(bench.selection.Node(), root->Children.back().get());
  QCOMPARE(opened.size(), 1);
  // Duplicate puts a copy just after the selection, and selects it.
  bench.selection.Select(items[0]);
  bench.clipboard.DuplicateSelected();
  QCOMPARE(bench.Editor().Tree().IndexOf(bench.selection.Node()), std::size_t(1));
  QCOMPARE(root->Children.size(), std::size_t(4));
}

QTEST_MAIN(TreeControllersTest)
#include "tree_controllers_test.moc"
