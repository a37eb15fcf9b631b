// The open menu's own pieces, without a window: the selection (where it goes when its item is
// taken out, cleared by another menu, moved by undo, kept in step with a tree view both ways)
// and the file commands (the file the menu is in, the question before changes are left, a
// file dropped).
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include "common/remembered.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

class DocumentControllersTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void selectionMovesWhenItsItemIsTakenOut_data();
  void selectionMovesWhenItsItemIsTakenOut();
  void selectionClearsOnAnotherMenuAndFollowsUndo();
  void selectionAndTreeViewFollowEachOther();
  void fileCommandsKeepTheMenusFile();
  void saveWritesTheMenusOwnFile();
  void leavingChangesAsks();
  void aDroppedFileOpens();
};

void DocumentControllersTest::selectionMovesWhenItsItemIsTakenOut_data() {
  // The main menu holds items 0, 1 and 2; item 0 holds a subitem, 3. `selected` is taken
  // out (through `removed`, itself or a folder above it); the selection goes to `expected`.
  QTest::addColumn<int>("selected");
  QTest::addColumn<int>("removed");
  QTest::addColumn<int>("expected");
  QTest::newRow("the item below") << 1 << 1 << 2;
  QTest::newRow("the last: the item above") << 2 << 2 << 1;
  QTest::newRow("the first: the one below") << 0 << 0 << 1;
  QTest::newRow("an only subitem: its folder") << 3 << 3 << 0;
  QTest::newRow("its folder taken out") << 3 << 0 << 1;
  QTest::newRow("another item: it stays") << 1 << 2 << 1;
}

void DocumentControllersTest::selectionMovesWhenItsItemIsTakenOut() {
  QFETCH(int, selected);
  QFETCH(int, removed);
  QFETCH(int, expected);
  ControllerBench bench;
  std::vector<const MenuNode*> items = bench.NewMenuWith(3);
  MenuEditor& editor = bench.Editor();
  items.push_back(
      editor
          .Add(items[0], AddPlacement::SubitemLast, editor.Document().Kinds.FindKindIndex("Games"))
          .node);
  bench.selection.Select(items[std::size_t(selected)]);
  QSignalSpy changed(&bench.selection, &MenuSelection::Changed);
  QVERIFY(editor.Delete(items[std::size_t(removed)]));
  QCOMPARE(bench.selection.Node(), items[std::size_t(expected)]);
  QCOMPARE(changed.size(), selected == expected ? 0 : 1);
  QVERIFY(editor.Tree().Contains(bench.selection.Node()));
}

void DocumentControllersTest::selectionClearsOnAnotherMenuAndFollowsUndo() {
  ControllerBench bench;
  const std::vector<const MenuNode*> items = bench.NewMenuWith(2);
  const std::size_t position = bench.Editor().Tree().PositionOf(items[1]);
  bench.selection.Select(items[1]);
  bench.menu.Step("Delete item", [&] { return bench.Editor().Delete(items[1]); });
  QCOMPARE(bench.selection.Node(), items[0]);
  // Undone, the item is back (a new node) and selected again.
  bench.menu.History().undo();
  QCOMPARE(bench.selection.Node(), bench.Editor().Tree().NodeAt(position));
  QSignalSpy changed(&bench.selection, &MenuSelection::Changed);
  bench.menu.New();
  QCOMPARE(bench.selection.Node(), nullptr);
  QCOMPARE(changed.size(), 1);
}

void DocumentControllersTest::selectionAndTreeViewFollowEachOther() {
  ControllerBench bench;
  const std::vector<const MenuNode*> items = bench.NewMenuWith(3);
  MenuTreeModel model(bench.menu);
  MenuTreeView view(&bench.window);
  view.setModel(&model);
  view.Follow(model, bench.selection);
  bench.selection.Select(items[1]);
  QCOMPARE(model.NodeOf(view.currentIndex()), items[1]);
  view.setCurrentIndex(model.IndexOf(items[2]));
  QCOMPARE(bench.selection.Node(), items[2]);
  // An item taken out: the view's current item and the selection go to the same place.
  QVERIFY(bench.Editor().Delete(items[2]));
  QCOMPARE(bench.selection.Node(), items[1]);
  QCOMPARE(model.NodeOf(view.currentIndex()), items[1]);
  QVERIFY(bench.Editor().Delete(items[0]));
  QCOMPARE(model.NodeOf(view.currentIndex()), items[1]);
  // Asked to open an item, the view expands it.
  const MenuNode* sub = bench.Editor()
                            .Add(items[1], AddPlacement::SubitemLast,
                                 bench.Editor().Document().Kinds.FindKindIndex("Games"))
                            .node;
  QVERIFY(sub);
  bench.selection.SelectAndOpen(items[1]);
  QVERIFY(view.isExpanded(model.IndexOf(items[1])));
}

void DocumentControllersTest::fileCommandsKeepTheMenusFile() {
  Workspace ws("document_files");
  ControllerBench bench;
  QSettings().clear();
  FileCommands files(bench.context);
  QSignalSpy loaded(&files, &FileCommands::Loaded);
  QVERIFY(!files.SaveAs()->isEnabled());  // no menu yet
  const fs::path demo = Demo("menus/mma_ucp_36");
  QVERIFY(files.OpenPath(demo));
  QCOMPARE(loaded.size(), 1);
  QCOMPARE(bench.menu.File(), demo);
  QCOMPARE(bench.menu.Source(), QStringLiteral("mma_ucp_36"));
  QVERIFY(files.SaveAs()->isEnabled() && files.SaveButton()->isEnabled());
  QCOMPARE(files.Recent().Files().value(0), QString::fromStdString(demo.string()));
  // Save as proposes the file the menu is in; saved elsewhere, the menu is in that file.
  const fs::path copy = ws.Dir() / "copy";
  bench.prompts.files.push_back(QString::fromStdString(copy.string()));
  files.FileSave1Execute();
  QCOMPARE(bench.prompts.starts.back(), QString::fromStdString(demo.string()));
  QCOMPARE(Slurp(copy), Slurp(demo));
  QCOMPARE(bench.menu.File(), copy);
  QCOMPARE(bench.menu.Source(), QStringLiteral("copy"));
  // A new menu is in no file: Save as proposes the name last saved, and New selects Menu
  // Root.
  files.FileNew1Execute();
  QCOMPARE(bench.menu.File(), fs::path());
  QCOMPARE(bench.selection.Node(), bench.Editor().Tree().MenuRoot());
  QVERIFY(files.OpenPath(Demo("menus/mma_ucp_22")));
  files.FileNew1Execute();
  files.FileSave1Execute();  // cancelled
  QCOMPARE(bench.prompts.starts.back(), QString::fromStdString(copy.string()));
  // A file that cannot be read leaves the open menu and its file.
  QVERIFY(files.OpenPath(copy));
  Spit(ws.Dir() / "junk", "not a menu");
  QVERIFY(!files.OpenPath(ws.Dir() / "junk"));
  QCOMPARE(bench.menu.File(), copy);
  QCOMPARE(loaded.size(), 5);
}

void DocumentControllersTest::saveWritesTheMenusOwnFile() {
  Workspace ws("document_save");
  ControllerBench bench;
  QSettings().clear();
  FileCommands files(bench.context);
  QCOMPARE(files.Save()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  QCOMPARE(files.SaveAs()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  QVERIFY(!files.Save()->isEnabled() && !files.SaveInPlaceExecute());  // no menu: nothing
  // Both dialects go back as they came: saved unchanged, each file keeps its bytes.
  for (const char* name : {"menus/mma_ucp_22", "menus/mma_ucp_36"}) {
    const fs::path mine = ws.Dir() / fs::path(name).filename();
    fs::copy_file(Demo(name), mine);
    QVERIFY(files.OpenPath(mine));
    QVERIFY(files.Save()->isEnabled());
    QVERIFY(files.SaveInPlaceExecute());
    QCOMPARE(Slurp(mine), Slurp(Demo(name)));
  }
  // An edit is written to the file, with no dialog and no question; the menu is saved.
  const fs::path mine = ws.Dir() / "mma_ucp_36";
  MenuEditor& editor = bench.Editor();
  bench.menu.Step("Delete item", [&] { return editor.Delete(editor.Tree().NodeAt(9)); });
  QVERIFY(bench.menu.IsModified());
  bench.prompts.shown.clear();
  files.Save()->trigger();
  QVERIFY(bench.prompts.shown.empty());
  QVERIFY(!bench.menu.IsModified());
  QCOMPARE(bench.menu.File(), mine);
  QVERIFY(Slurp(mine) != Slurp(Demo("menus/mma_ucp_36")));
  const std::size_t edited = editor.Tree().Count();
  QVERIFY(files.OpenPath(mine));  // read back: the edit is in the file
  QCOMPARE(editor.Tree().Count(), edited);
  // A write that fails is shown, the file is untouched and the menu stays modified (so
  // closing still asks).
  bench.menu.Step("Delete item", [&] { return editor.Delete(editor.Tree().NodeAt(9)); });
  fs::remove(mine);
  fs::create_directory(mine);
  QVERIFY(!files.SaveInPlaceExecute());
  QCOMPARE(bench.prompts.Texts().size(), std::size_t(1));
  QVERIFY(fs::is_directory(mine));
  QVERIFY(bench.menu.IsModified());
  // Closing: Save writes the file in place, without a dialog.
  fs::remove(mine);
  bench.prompts.shown.clear();
  bench.prompts.choices = {0};
  QVERIFY(files.MayClose());
  QCOMPARE(bench.prompts.Texts("save").size(), std::size_t(0));
  QVERIFY(fs::is_regular_file(mine) && !bench.menu.IsModified());
  // A menu in no file asks for a name (cancelled: nothing is written, the menu stays
  // modified); once named, Save writes there.
  files.FileNew1Execute();
  bench.menu.Step("Add item", [&] {
    return editor.Add(editor.Tree().MenuRoot(), AddPlacement::SubitemLast,
                      editor.Document().Kinds.FindKindIndex("Games"));
  });
  QVERIFY(bench.menu.IsModified());
  QVERIFY(!files.SaveInPlaceExecute());
  QCOMPARE(bench.prompts.Texts("save"), std::vector<std::string>{"Save as"});
  QVERIFY(bench.menu.IsModified());
  const fs::path named = ws.Dir() / "named";
  bench.prompts.files.push_back(QString::fromStdString(named.string()));
  QVERIFY(files.SaveInPlaceExecute());
  QCOMPARE(bench.menu.File(), named);
  QVERIFY(fs::is_regular_file(named) && !bench.menu.IsModified());
  QCOMPARE(bench.prompts.Texts("save").size(), std::size_t(2));
}

void DocumentControllersTest::leavingChangesAsks() {
  Workspace ws("document_leave");
  ControllerBench bench;
  QSettings().clear();
  FileCommands files(bench.context);
  const std::vector<const MenuNode*> items = bench.NewMenuWith(1);
  QVERIFY(files.MayClose());  // nothing changed: no question
  QVERIFY(bench.prompts.shown.empty());
  bench.menu.Step("Delete item", [&] { return bench.Editor().Delete(items[0]); });
  // Cancel keeps the menu; Save with its dialog cancelled too; Discard leaves it.
  bench.prompts.choices = {2, 0, 1};
  QVERIFY(!files.MayReplaceMenu());
  QVERIFY(!files.MayClose());
  QVERIFY(files.MayClose());
  const std::vector<std::string> questions = bench.prompts.Texts("choose");
  QCOMPARE(questions,
           (std::vector<std::string>{"The menu has unsaved changes. Save them first?",
                                     "The menu has unsaved changes. Save them before closing?",
                                     "The menu has unsaved changes. Save them before closing?"}));
  // Save, with a name given: the menu is saved and may go.
  bench.prompts.choices = {0};
  bench.prompts.files.push_back(QString::fromStdString((ws.Dir() / "kept").string()));
  QVERIFY(files.MayReplaceMenu());
  QVERIFY(!bench.menu.IsModified());
  QVERIFY(fs::exists(ws.Dir() / "kept"));
}

void DocumentControllersTest::aDroppedFileOpens() {
  ControllerBench bench;
  QSettings().clear();
  FileCommands files(bench.context);
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(QString::fromStdString(Demo("menus/mma_ucp_36"))),
               QUrl::fromLocalFile(QString::fromStdString(Demo("menus/mma_ucp_22")))});
  QVERIFY(!FileCommands::IsFileDrop(two));
  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.org/mma_ucp"))});
  QVERIFY(!FileCommands::IsFileDrop(remote));
  QMimeData one;
  one.setUrls({QUrl::fromLocalFile(QString::fromStdString(Demo("menus/mma_ucp_22")))});
  QVERIFY(FileCommands::IsFileDrop(one));
  files.Drop(one);
  QCOMPARE(bench.menu.Source(), QStringLiteral("mma_ucp_22"));
}

QTEST_MAIN(DocumentControllersTest)
#include "document_controllers_test.moc"
