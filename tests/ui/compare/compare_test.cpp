// Comparing the open menu with a file, the phone's menu and a backup; the comparison window
// (marks, the list, selecting in the main window, following edits); restoring a backup to the
// phone.
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUndoStack>

#include "common/progress_window.h"
#include "compare/backups_dialog.h"
#include "compare/compare_window.h"
#include "shell/message_bar.h"
#include "tree/menu_tree_model.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

std::vector<std::string> Lines(const CompareWindow& w) {
  std::vector<std::string> lines;
  for (const MenuDifference& d : w.Differences())
    for (const std::string& line : DifferenceLines(d)) lines.push_back(line);
  return lines;
}

CompareWindow* OpenComparison(const Harness& h) {
  const QList<CompareWindow*> all = h.window->findChildren<CompareWindow*>();
  return all.isEmpty() ? nullptr : all.back();
}

}  // namespace

class CompareTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void compareWithAFileFollowsEdits();
  void comparisonsWithoutAWindow();
  void aComparisonOpenWhenTheWindowGoes();
  void compareWithThePhoneAndABackup();
  void restoreABackup();
};

void CompareTest::compareWithAFileFollowsEdits() {
  Workspace ws("compare_file");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
  QVERIFY(!h.Action("ComparePhone1")->isEnabled());  // no phone
  MenuEditor& editor = w.Editor();
  editor.Delete(editor.Tree().NodeAt(19));  // Tools
  editor.Add(editor.Tree().NodeAt(15), AddPlacement::SubitemLast,
             editor.Document().Kinds.FindKindIndex("Radio"));  // into Games
  h.prompts.files = {QString::fromStdString(Demo("menus/mma_ucp_36"))};
  h.Action("CompareFile1")->trigger();
  CompareWindow* compare = OpenComparison(h);
  QVERIFY(compare && compare->isVisible());
  QCOMPARE(Lines(*compare),
           (std::vector<std::string>{"added    Menu Root/Games/Radio",
                                     "removed  Menu Root/Tools (with 3 subitems)"}));
  QCOMPARE(compare->findChild<QLabel*>("CompareSummary")->text(),
           QStringLiteral("1 item added, 4 removed"));
  // The marks: the added item in the open menu's tree, the removed one in the file's.
  auto* after = compare->findChild<QTreeWidget*>("CompareAfter");
  auto* before = compare->findChild<QTreeWidget*>("CompareBefore");
  auto* list = compare->findChild<QTreeWidget*>("CompareDifferences");
  QCOMPARE(list->topLevelItemCount(), 2);
  QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("with 3 subitems"));
  // Selecting the added item selects it in both the window and the comparison.
  compare->SelectDifference(0);
  auto* tree = h.Find<QTreeView>("TreeView1");
  auto* model = static_cast<MenuTreeModel*>(tree->model());
  const MenuNode* radio = editor.Tree().NodeAt(17);
  QCOMPARE(radio->Text, std::string("Radio"));
  QCOMPARE(model->NodeOf(tree->currentIndex()), radio);
  QCOMPARE(after->currentItem()->text(0), QStringLiteral("Radio"));
  QVERIFY(after->currentItem()->background(0).color() != before->palette().base().color());
  // The removed one is only in the file's tree; the window's selection stays.
  compare->SelectDifference(1);
  QCOMPARE(before->currentItem()->text(0), QStringLiteral("Tools"));
  QCOMPARE(model->NodeOf(tree->currentIndex()), radio);
  // The comparison follows the open menu: one more edit, then back to the file's menu.
  editor.Delete(radio);
  QTRY_COMPARE(Lines(*compare),
               std::vector<std::string>{"removed  Menu Root/Tools (with 3 subitems)"});
  QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
  QTRY_VERIFY(compare->Differences().empty());
  QCOMPARE(compare->findChild<QLabel*>("CompareSummary")->text(), QStringLiteral("no differences"));
  compare->close();
  QTRY_VERIFY(!OpenComparison(h));  // deleted on close

  // A file that is no menu: said, no window.
  Spit(ws.Dir() / "junk", "not a menu at all");
  h.prompts.files = {QString::fromStdString((ws.Dir() / "junk").string())};
  h.prompts.shown.clear();
  h.Action("CompareFile1")->trigger();
  QCOMPARE(h.prompts.Texts().size(), std::size_t(1));
  QVERIFY(!OpenComparison(h));
}

// The comparisons' controller on an open menu and its selection alone: its entries follow the
// menu and the phone, and what is selected in a comparison is the menu's selection.
void CompareTest::comparisonsWithoutAWindow() {
  Workspace ws("compare_controller");
  ControllerBench bench;
  NoWait sleeper;
  ProgressWindow progress(&bench.window);
  PhoneController phone(nullptr, sleeper, progress, bench.menu, bench.prompts, &bench.window, "");
  PhoneServices services(phone, bench.prompts, &bench.window);
  PhoneWorkflows workflows(bench.context, phone, services, ws.Dir(), [] { return true; });
  MenuComparisons comparisons(bench.context, phone, workflows);
  auto entry = [&](const char* name) {
    return bench.window.findChild<QAction*>(QString::fromLatin1(name));
  };
  QVERIFY(!entry("CompareFile1")->isEnabled());  // no menu
  QVERIFY(bench.menu.Open(Demo("menus/mma_ucp_36"), QStringLiteral("mma_ucp_36"), bench.prompts,
                          &bench.window));
  QVERIFY(entry("CompareFile1")->isEnabled());
  QVERIFY(!entry("ComparePhone1")->isEnabled());  // no phone
  MenuEditor& editor = bench.Editor();
  editor.Add(editor.Tree().NodeAt(15), AddPlacement::SubitemLast,
             editor.Document().Kinds.FindKindIndex("Radio"));  // into Games
  bench.prompts.files = {QString::fromStdString(Demo("menus/mma_ucp_36"))};
  comparisons.CompareWithFile();
  auto* compare = bench.window.findChild<CompareWindow*>();
  QVERIFY(compare);
  QCOMPARE(Lines(*compare), std::vector<std::string>{"added    Menu Root/Games/Radio"});
  compare->SelectDifference(0);
  QCOMPARE(bench.selection.Node(), editor.Tree().NodeAt(17));
  compare->close();
}

// The comparison follows the open menu: a window closed while one is open takes it along
// before the menu goes (the sanitizer run would see a freed menu used otherwise).
void CompareTest::aComparisonOpenWhenTheWindowGoes() {
  Workspace ws("compare_open_at_close");
  Harness h(ws, false);
  QVERIFY(h.window->Files().OpenPath(Demo("menus/mma_ucp_36")));
  h.prompts.files = {QString::fromStdString(Demo("menus/mma_ucp_22"))};
  h.Action("CompareFile1")->trigger();
  QPointer<CompareWindow> compare = OpenComparison(h);
  QVERIFY(compare);
  h.window.reset();
  QVERIFY(compare.isNull());
}

void CompareTest::compareWithThePhoneAndABackup() {
  Workspace ws("compare_phone");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  // No backup yet: said so.
  h.window->PhoneCommands().OpenFromPhone();
  h.Action("CompareBackup1")->trigger();
  QVERIFY(QString::fromStdString(h.prompts.Texts().back())
              .startsWith(QStringLiteral("There is no backup of the phone's menu in ")));
  // The phone's menu, read without replacing the open one (which has an edit).
  MenuEditor& editor = w.Editor();
  ItemProperties props;
  props.data.emplace();
  props.data->Entries.push_back(MakeTitlesEntry(kMenuTitles, {{1, u"Contacts"}}));
  props.ItemType = 0;
  props.Attributes = 0x41;
  QVERIFY(editor.ApplyItemProperties(editor.Tree().NodeAt(9), props));
  QVERIFY(h.Action("ComparePhone1")->isEnabled());
  h.Action("ComparePhone1")->trigger();
  CompareWindow* compare = OpenComparison(h);
  QVERIFY(compare);
  QCOMPARE(Lines(*compare), std::vector<std::string>{
                                "changed  Menu Root/PhoneBook: menu title 01 English US: (none) "
                                "-> \"Contacts\""});
  QCOMPARE(editor.Tree().NodeAt(9)->Item.HasData, true);  // the open menu stayed
  compare->close();

  // Written to the phone, the phone's menu is kept; compared with that backup now.
  h.prompts.choices = {0};
  w.PhoneCommands().SaveToPhone();
  h.prompts.onExec = [](QDialog& d) {
    auto* list = qobject_cast<BackupsDialog*>(&d);
    list->Select(0);
    return int(QDialog::Accepted);
  };
  h.Action("CompareBackup1")->trigger();
  QCOMPARE(h.prompts.Texts("exec").back(), std::string("BackupList"));
  compare = OpenComparison(h);
  QVERIFY(compare);
  QCOMPARE(Lines(*compare).size(), std::size_t(1));
  QVERIFY(compare->windowTitle().startsWith(QStringLiteral("Compare: mma_ucp-")));
  // Cancelled, the list opens nothing.
  compare->close();
  QTRY_VERIFY(!OpenComparison(h));
  h.prompts.onExec = nullptr;
  h.Action("CompareBackup1")->trigger();
  QVERIFY(!OpenComparison(h));
}

void CompareTest::restoreABackup() {
  Workspace ws("restore");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  const fs::path phoneMenu = ws.PhoneFile("/a/mobile/system/mma_ucp");
  const std::string original = Slurp(phoneMenu);
  w.PhoneCommands().OpenFromPhone();
  w.Editor().Delete(w.Editor().Tree().NodeAt(19));
  h.prompts.choices = {0};
  w.PhoneCommands().SaveToPhone();
  QVERIFY(Slurp(phoneMenu) != original);
  // The list shows the backup with its phone; Restore writes it back after the same review.
  std::vector<std::string> rows;
  QString take;
  h.prompts.onExec = [&](QDialog& d) -> int {
    auto* entries = d.findChild<QTreeWidget*>("BackupEntries");
    for (int r = 0; r < entries->topLevelItemCount(); ++r)
      rows.push_back(entries->topLevelItem(r)->text(1).toStdString() + " " +
                     entries->topLevelItem(r)->text(2).toStdString());
    take = d.findChild<QPushButton*>("BackupTake")->text();
    return QDialog::Accepted;
  };
  h.prompts.choices = {0};
  h.prompts.shown.clear();
  const int steps = w.Menu().History().count();
  h.Action("RestoreBackup1")->trigger();
  QCOMPARE(rows, std::vector<std::string>{"E398 R3443H1_G_0A.65.45R"});
  QCOMPARE(take, QStringLiteral("Restore"));
  QCOMPARE(h.prompts.Texts("choose"),
           std::vector<std::string>{"Writing to the phone E398 changes its menu: 4 items added."});
  QCOMPARE(Slurp(phoneMenu), original);
  QVERIFY(w.Messages().Text().startsWith(QStringLiteral("Restored mma_ucp-")));
  QVERIFY(
      w.Messages().Text().contains(QStringLiteral(" to phone E398: read back identical; the "
                                                  "phone's previous menu is in backups/")));
  // The open menu is untouched; two backups now (the menu replaced by the restore too).
  QCOMPARE(w.Menu().History().count(), steps);
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(19));
  QCOMPARE(phone::ListBackups(ws.Dir() / "backups").entries.size(), std::size_t(2));
  QVERIFY(w.Phone().Session().SavedToPhone);  // the restart question comes on closing

  // A backup folder that cannot be listed says why, and no list opens.
  fs::remove_all(ws.Dir() / "backups");
  Spit(ws.Dir() / "backups", "not a folder");
  h.prompts.shown.clear();
  h.Action("RestoreBackup1")->trigger();
  QCOMPARE(h.prompts.Texts(),
           std::vector<std::string>{"Cannot list the backups in " +
                                    (ws.Dir() / "backups").string() + ": it is not a folder"});
  QCOMPARE(h.prompts.Texts("exec"), std::vector<std::string>{});
  QCOMPARE(Slurp(phoneMenu), original);
}

QTEST_MAIN(CompareTest)
#include "compare_test.moc"
