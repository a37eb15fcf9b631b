// The stock menu in the window: the marks of what differs, Hide unchanged items, the check
// dock's list of what is gone and Put back, Revert to stock and Revert menu to stock (each
// one undo step), Set and Save stock menu; and Open from phone bringing the phone's mma_dcp.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include "check/check_dock.h"
#include "compare/compare_window.h"
#include "compare/menu_comparisons.h"
#include "stock/stock_commands.h"
#include "stock/stock_marks.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"
#include "tree/tree_filter.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

class StockTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void marksRevertsAndPutsBack();
  void setAndSaveTheStockMenu();
  void openFromPhoneBringsItsStockMenu();
};

namespace {

// The demo menu: Softkeys [0] and the softkeys [1..7], Menu Root [8], PhoneBook [9],
// Message [10], WebAccess [11] with Browser [12], ~1 "Weather" [13], Bookmarks [14]; Games [15]
// with ~2 "Snake" [16]; MF-Music [17], Settings [18], Tools [19] with Calculator [20],
// AlarmClock [21], Datebook [22].
std::vector<std::uint8_t> DemoBytes() {
  const std::string bytes = Slurp(Demo("menus/mma_ucp_36"));
  return {bytes.begin(), bytes.end()};
}

// The rows the tree shows, as the comparison names their items.
QStringList ShownRows(const QTreeView& view, const MenuTreeModel& model) {
  QStringList rows;
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < model.rowCount(parent); ++r) {
      if (view.isRowHidden(r, parent)) continue;
      const QModelIndex at = model.index(r, 0, parent);
      rows << QString::fromStdString(MenuPathOf(model.Document(), MenuTreeModel::NodeOf(at)));
      walk(at);
    }
  };
  walk({});
  return rows;
}

}  // namespace

void StockTest::marksRevertsAndPutsBack() {
  ControllerBench bench;
  QVERIFY(bench.menu.Open(Demo("menus/mma_ucp_36"), QStringLiteral("mma_ucp_36"), bench.prompts,
                          &bench.window));
  StockMarks marks(bench.menu);
  MenuTreeModel model(bench.menu);
  model.SetStockMarks(&marks);
  MenuTreeView view(nullptr);
  view.setModel(&model);
  view.Follow(model, bench.selection);
  FilterField field(QString(), nullptr);
  StockCommands commands(bench.context, marks);
  const std::function<void(bool)> refilter =
      FilterTreeAsTyped(field, view, model, bench.selection,
                        {[&] { return commands.HideUnchanged()->isChecked() && marks.Active(); },
                         [&](const MenuNode& node) { return marks.MarkOf(&node) != nullptr; }});
  QObject::connect(&commands, &StockCommands::FilterChanged, &view,
                   [&](bool byUser) { refilter(!byUser); });
  CheckDock dock(bench.context, &bench.window);
  dock.ShowStock(marks);
  QObject::connect(&dock, &CheckDock::PutBackRequested, &commands, &StockCommands::PutBack);
  auto* stockSummary = dock.findChild<QLabel*>(QStringLiteral("StockSummary"));

  // No stock menu: nothing to revert or hide, the dock says nothing of it.
  QVERIFY(!commands.RevertMenu()->isEnabled());
  QVERIFY(!commands.HideUnchanged()->isEnabled());
  QVERIFY(stockSummary->isHidden());

  // The stock menu is the demo itself (nothing to revert, nothing hidden yet); then Tools
  // goes, ~1 moves into Games and Message is replaced by a Radio.
  QVERIFY(!bench.menu.SetStock(DemoBytes(), QStringLiteral("mma_dcp")));
  QVERIFY(!commands.RevertMenu()->isEnabled());
  QVERIFY(commands.HideUnchanged()->isEnabled());
  QCOMPARE(stockSummary->text(), QStringLiteral("As the stock menu (mma_dcp) has it."));
  MenuEditor& e = bench.Editor();
  bench.menu.Step(QStringLiteral("Delete"), [&] { return e.Delete(e.Tree().NodeAt(19)); });
  bench.menu.Step(QStringLiteral("Drop"),
                  [&] { return e.DropNode(e.Tree().NodeAt(13), e.Tree().NodeAt(16)); });
  bench.menu.Step(QStringLiteral("Replace"), [&] {
    return e.Replace(e.Tree().NodeAt(10), e.Document().Kinds.FindKindIndex("Radio"));
  });
  QTRY_COMPARE(marks.Comparison().differing, 2);  // ~1 moved; Radio added (Message gone)
  QVERIFY(commands.RevertMenu()->isEnabled());
  QCOMPARE(stockSummary->text(),
           QStringLiteral("Beside the stock menu (mma_dcp): items that differ: 2. Stock items "
                          "the menu no longer has: 2."));
  auto* missing = dock.MissingList();
  QCOMPARE(missing->count(), 2);
  QCOMPARE(missing->item(0)->text(), QStringLiteral("Menu Root/Message"));
  QCOMPARE(missing->item(1)->text(), QStringLiteral("Menu Root/Tools (with 3 subitems)"));

  // The marks: a tint and the tooltip's lines; items as in stock have neither.
  // Now WebAccess [11] holds Browser and Bookmarks; Games [14] holds ~1 [15] and ~2.
  const QModelIndex weather = model.IndexOf(e.Tree().NodeAt(15));
  QCOMPARE(QString::fromStdString(MenuPathOf(e.Document(), e.Tree().NodeAt(15))),
           QStringLiteral("Menu Root/Games/~1 (Weather)"));
  QVERIFY(model.data(weather, Qt::BackgroundRole).isValid());
  QVERIFY(model.data(weather, Qt::ToolTipRole)
              .toString()
              .endsWith(
                  QStringLiteral("Changed from stock:\nMoved from Menu Root/WebAccess (place 2)")));
  // A screen reader hears what the tint shows.
  QCOMPARE(model.data(weather, Qt::AccessibleDescriptionRole).toString(),
           QStringLiteral("Changed from stock:\nMoved from Menu Root/WebAccess (place 2)"));
  const QModelIndex phonebook = model.IndexOf(e.Tree().NodeAt(9));
  QVERIFY(!model.data(phonebook, Qt::BackgroundRole).isValid());
  QVERIFY(!model.data(phonebook, Qt::AccessibleDescriptionRole).isValid());
  QVERIFY(!model.data(phonebook, Qt::ToolTipRole).toString().contains(QStringLiteral("stock")));

  // Hide unchanged items: what differs and the folders above it.
  commands.HideUnchanged()->trigger();
  QCOMPARE(ShownRows(view, model),
           (QStringList{QStringLiteral("Menu Root"), QStringLiteral("Menu Root/Radio"),
                        QStringLiteral("Menu Root/Games"),
                        QStringLiteral("Menu Root/Games/~1 (Weather)")}));

  // Revert to stock on ~1: back in WebAccess, one undo step, selected; unchanged now, it
  // still shows while it is selected, though unchanged items are hidden.
  const int steps = bench.menu.History().count();
  bench.selection.Select(e.Tree().NodeAt(15));
  QVERIFY(commands.RevertItem()->isEnabled());
  commands.RevertItem()->trigger();
  QCOMPARE(bench.menu.History().count(), steps + 1);
  QTRY_COMPARE(marks.Comparison().differing, 1);
  QCOMPARE(QString::fromStdString(MenuPathOf(e.Document(), bench.selection.Node())),
           QStringLiteral("Menu Root/WebAccess/~1 (Weather)"));
  QVERIFY(IsShown(view, view.currentIndex()));
  QCOMPARE(MenuTreeModel::NodeOf(view.currentIndex()), bench.selection.Node());
  commands.HideUnchanged()->trigger();
  QCOMPARE(ShownRows(view, model).size(), qsizetype(e.Tree().Count()));
  // An added item has no stock to go back to.
  bench.selection.Select(e.Tree().NodeAt(10));  // Radio
  QTRY_VERIFY(!commands.RevertItem()->isEnabled());

  // Put back from the dock's list: Enter on Tools brings it back whole, selected.
  QTRY_COMPARE(missing->count(), 2);
  missing->setCurrentRow(1);
  Q_EMIT missing->itemActivated(missing->item(1));
  QCOMPARE(QString::fromStdString(MenuPathOf(e.Document(), bench.selection.Node())),
           QStringLiteral("Menu Root/Tools"));
  QTRY_COMPARE(missing->count(), 1);

  // The whole menu: the stock bytes, in one step; undone, the edits are back.
  const auto edited = e.Serialize().bytes;
  commands.RevertMenu()->trigger();
  QCOMPARE(e.Serialize().bytes, DemoBytes());
  QTRY_COMPARE(stockSummary->text(), QStringLiteral("As the stock menu (mma_dcp) has it."));
  bench.menu.History().undo();
  QCOMPARE(e.Serialize().bytes, edited);

  // Another menu drops the stock menu.
  bench.menu.New();
  QVERIFY(!bench.menu.Stock());
  QTRY_VERIFY(stockSummary->isHidden());
  QVERIFY(!commands.RevertMenu()->isEnabled());
}

void StockTest::setAndSaveTheStockMenu() {
  ControllerBench bench;
  QVERIFY(bench.menu.Open(Demo("menus/mma_ucp_36"), QStringLiteral("mma_ucp_36"), bench.prompts,
                          &bench.window));
  StockMarks marks(bench.menu);
  StockCommands commands(bench.context, marks);
  const fs::path dir = fs::temp_directory_path() / "trellune_ui_stock_files";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A file that holds no menu: said so, and nothing is set.
  Spit(dir / "junk", "not a menu");
  bench.prompts.files = {QString::fromStdString((dir / "junk").string())};
  commands.SetStock()->trigger();
  QVERIFY(!bench.menu.Stock());
  QCOMPARE(bench.prompts.shown.back().caption, std::string("Set stock menu"));
  QVERIFY(!commands.SaveStock()->isEnabled());
  // A menu file: it is the stock menu, and Save stock menu as writes its bytes as they came.
  bench.prompts.files = {QString::fromStdString(Demo("menus/mma_ucp_22"))};
  commands.SetStock()->trigger();
  QVERIFY(bench.menu.Stock());
  QCOMPARE(bench.menu.StockName(), QStringLiteral("mma_ucp_22"));
  QVERIFY(commands.SaveStock()->isEnabled());
  bench.prompts.files = {QString::fromStdString((dir / "kept").string())};
  commands.SaveStock()->trigger();
  QCOMPARE(Slurp(dir / "kept"), Slurp(Demo("menus/mma_ucp_22")));
  QCOMPARE(bench.prompts.starts.back(), QStringLiteral("mma_dcp"));
  // A write that fails says why.
  bench.prompts.files = {QStringLiteral("/proc/trellune-stock")};
  const std::size_t shown = bench.prompts.Texts().size();
  commands.SaveStock()->trigger();
  QCOMPARE(bench.prompts.Texts().size(), shown + 1);
  QCOMPARE(bench.prompts.shown.back().caption, std::string("Save stock menu as"));
  fs::remove_all(dir);
}

void StockTest::openFromPhoneBringsItsStockMenu() {
  Workspace ws("stock_phone");
  Spit(ws.PhoneFile("/a/mobile/system/mma_dcp"), Slurp(Demo("menus/mma_ucp_36")));
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  QAction* compareStock = h.Action("CompareStock1");
  w.PhoneCommands().OpenFromPhone();
  QVERIFY(w.Menu().Loaded());
  QVERIFY(w.Menu().Stock());
  QCOMPARE(w.Menu().StockName(), QStringLiteral("mma_dcp (phone)"));
  QCOMPARE(w.Menu().StockBytes(), DemoBytes());
  QVERIFY(compareStock->isEnabled());
  compareStock->trigger();
  QTRY_VERIFY(w.findChild<CompareWindow*>() != nullptr);
  // Nothing is written beside the working copy of the menu.
  QVERIFY(!fs::exists(ws.Dir() / "mma_dcp"));

  // A phone without one: the stock menu goes with the menu it came with.
  fs::remove(ws.PhoneFile("/a/mobile/system/mma_dcp"));
  h.prompts.choices = {1};  // Discard, should the menu count as changed
  w.PhoneCommands().OpenFromPhone();
  QVERIFY(w.Menu().Loaded());
  QVERIFY(!w.Menu().Stock());
  QVERIFY(!compareStock->isEnabled());
}

QTEST_MAIN(StockTest)
#include "stock_test.moc"
