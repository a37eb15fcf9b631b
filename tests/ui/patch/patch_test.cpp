// Menu patches in the window: Save changes as patch against the stock menu or a file the user
// picks; Apply patch with its review (what each change does, what cannot apply and why), as one
// undo step; Apply none and Cancel change nothing; a patch made already is said so.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "common/user_prompts.h"
#include "mma/menu_patch.h"
#include "patch/patch_commands.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

class PatchTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void saveAgainstStockOrFile();
  void applyReviewsThenOneStep();
  void conflictsOfferTheRestOrNone();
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

void OpenDemo(ControllerBench& bench) {
  QVERIFY(bench.menu.Open(Demo("menus/mma_ucp_36"), QStringLiteral("mma_ucp_36"), bench.prompts,
                          &bench.window));
}

// Datebook moved into Games, Bookmarks deleted: the modder's two edits.
void Edit(ControllerBench& bench) {
  MenuEditor& e = bench.Editor();
  bench.menu.Step(QStringLiteral("Drop"),
                  [&] { return e.DropNode(e.Tree().NodeAt(22), e.Tree().NodeAt(16)); });
  bench.menu.Step(QStringLiteral("Delete"), [&] { return e.Delete(e.Tree().NodeAt(14)); });
}

std::string Form(const MenuDocument& doc) {
  return MenuToJson(doc).dump();
}

// The patch of Edit's two edits to the demo menu, as a file "my.patch" of `dir`; `made` holds
// the edited menu.
QString MadePatch(ControllerBench& made, const QTemporaryDir& dir) {
  OpenDemo(made);
  Edit(made);
  MenuEditor base;
  base.Open(Demo("menus/mma_ucp_36"));
  const QString path = dir.filePath(QStringLiteral("my.patch"));
  Spit(path.toStdString(), PatchText(CreatePatch(base.Document(), made.menu.Document())));
  return path;
}

// What the review dialog showed, and the answer the test gives it.
struct Review {
  QString summary;
  QStringList rows;
  QString apply, cancel;
  bool applyEnabled = false;
};

std::function<int(QDialog&)> Answer(Review& seen, bool accept) {
  return [&seen, accept](QDialog& d) {
    seen.summary = d.findChild<QLabel*>(QStringLiteral("PatchSummary1"))->text();
    auto* list = d.findChild<QListWidget*>(QStringLiteral("PatchChanges1"));
    seen.rows.clear();
    for (int i = 0; i < list->count(); ++i) seen.rows << list->item(i)->text();
    auto* apply = d.findChild<QPushButton*>(QStringLiteral("PatchApply1"));
    seen.apply = apply->text();
    seen.applyEnabled = apply->isEnabled();
    seen.cancel = d.findChild<QPushButton*>(QStringLiteral("PatchCancel1"))->text();
    return accept ? QDialog::Accepted : QDialog::Rejected;
  };
}

}  // namespace

void PatchTest::saveAgainstStockOrFile() {
  QTemporaryDir dir;
  ControllerBench bench;
  OpenDemo(bench);
  PatchCommands commands(bench.context);
  QVERIFY(commands.SavePatch()->isEnabled());
  Edit(bench);
  const QString against = dir.filePath(QStringLiteral("stock.patch"));
  const QString picked = dir.filePath(QStringLiteral("file.patch"));

  // With a stock menu: asked which menu; the stock menu.
  QVERIFY(!bench.menu.SetStock(DemoBytes(), QStringLiteral("mma_dcp")));
  bench.prompts.choices = {0};
  bench.prompts.files = {against};
  commands.SaveChangesAsPatch();
  QCOMPARE(bench.prompts.shown.front().kind, std::string("choose"));
  QCOMPARE(bench.prompts.shown.front().caption,
           WithMnemonics({QStringLiteral("The stock menu (mma_dcp)"),
                          QStringLiteral("A menu file..."), QStringLiteral("Cancel")})
               .join(QLatin1Char('|'))
               .toStdString());
  const MenuPatch patch = ParsePatch(Slurp(against.toStdString()));
  // Applied to the stock menu, it gives the edited menu.
  MenuEditor stock;
  stock.Open(Demo("menus/mma_ucp_36"));
  QCOMPARE(Form(ApplyPatch(patch, stock.Document()).menu), Form(bench.menu.Document()));

  // Against a file: the same patch.
  bench.prompts.shown.clear();
  bench.prompts.choices = {1};
  bench.prompts.files = {QString::fromStdString(Demo("menus/mma_ucp_36")), picked};
  commands.SaveChangesAsPatch();
  QCOMPARE(Slurp(picked.toStdString()), Slurp(against.toStdString()));

  // Nothing differs: said so, nothing written; a file that is no menu: said why.
  bench.menu.History().undo();
  bench.menu.History().undo();
  bench.prompts.shown.clear();
  bench.prompts.choices = {0};
  const QString none = dir.filePath(QStringLiteral("none.patch"));
  bench.prompts.files = {none};
  commands.SaveChangesAsPatch();
  QCOMPARE(
      bench.prompts.Texts(),
      std::vector<std::string>{"The menu is as mma_dcp has it: there are no changes to save."});
  QVERIFY(!QFile::exists(none));
  bench.prompts.shown.clear();
  bench.prompts.choices = {1};
  bench.prompts.files = {against};
  commands.SaveChangesAsPatch();
  QCOMPARE(bench.prompts.shown.back().kind, std::string("show"));
  QVERIFY(bench.prompts.shown.back().text.starts_with("Cannot read " + against.toStdString()));

  // A patch that cannot be written: the error, as every write says it.
  Edit(bench);
  bench.prompts.shown.clear();
  bench.prompts.choices = {0};
  bench.prompts.files = {QStringLiteral("/proc/trellune.patch")};
  commands.SaveChangesAsPatch();
  QCOMPARE(bench.prompts.shown.back().kind, std::string("show"));
  QVERIFY(bench.prompts.shown.back().text.starts_with("Cannot write /proc/trellune.patch"));
}

void PatchTest::applyReviewsThenOneStep() {
  QTemporaryDir dir;
  ControllerBench made;
  const QString path = MadePatch(made, dir);

  ControllerBench bench;
  OpenDemo(bench);
  PatchCommands commands(bench.context);
  const std::string before = Form(bench.menu.Document());
  const int steps = bench.menu.History().count();

  // Cancel: nothing changes.
  Review seen;
  bench.prompts.onExec = Answer(seen, false);
  bench.prompts.files = {path};
  commands.ApplyPatchFromFile();
  QCOMPARE(seen.summary, QStringLiteral("my.patch: 2 changes to apply, 0 made already, 0 that "
                                        "cannot apply."));
  QCOMPARE(seen.rows, (QStringList{
                          QStringLiteral("Apply: move Menu Root/Tools/Datebook first in Menu "
                                         "Root/Games"),
                          QStringLiteral("Apply: delete Menu Root/WebAccess/Bookmarks"),
                      }));
  QCOMPARE(seen.apply, QStringLiteral("&Apply"));
  QCOMPARE(seen.cancel, QStringLiteral("Cancel"));
  QCOMPARE(Form(bench.menu.Document()), before);
  QCOMPARE(bench.menu.History().count(), steps);

  // Apply: the edited menu, in one step that undoes whole.
  bench.prompts.onExec = Answer(seen, true);
  bench.prompts.files = {path};
  commands.ApplyPatchFromFile();
  QCOMPARE(Form(bench.menu.Document()), Form(made.menu.Document()));
  QCOMPARE(bench.menu.History().count(), steps + 1);
  QCOMPARE(bench.menu.History().undoText(), QStringLiteral("Apply patch"));
  bench.menu.History().undo();
  QCOMPARE(Form(bench.menu.Document()), before);
  bench.menu.History().redo();
  QCOMPARE(Form(bench.menu.Document()), Form(made.menu.Document()));

  // Again: made already, no review and no step.
  bench.prompts.shown.clear();
  bench.prompts.files = {path};
  commands.ApplyPatchFromFile();
  QCOMPARE(bench.prompts.Texts(),
           std::vector<std::string>{"The menu has every change of my.patch already."});
  QCOMPARE(bench.menu.History().count(), steps + 1);

  // A file that is no patch: said why.
  const QString junk = dir.filePath(QStringLiteral("junk.patch"));
  Spit(junk.toStdString(), "{}");
  bench.prompts.shown.clear();
  bench.prompts.files = {junk};
  commands.ApplyPatchFromFile();
  QCOMPARE(bench.prompts.Texts(), std::vector<std::string>{"Cannot apply " + junk.toStdString() +
                                                           ": patch: \"format\" is missing"});
}

void PatchTest::conflictsOfferTheRestOrNone() {
  QTemporaryDir dir;
  ControllerBench made;
  const QString path = MadePatch(made, dir);

  // A menu without Games: the move cannot apply, the delete can.
  ControllerBench bench;
  OpenDemo(bench);
  MenuEditor& e = bench.Editor();
  bench.menu.Step(QStringLiteral("Delete"), [&] { return e.Delete(e.Tree().NodeAt(15)); });
  PatchCommands commands(bench.context);
  const std::string before = Form(bench.menu.Document());
  Review seen;
  bench.prompts.onExec = Answer(seen, false);
  bench.prompts.files = {path};
  commands.ApplyPatchFromFile();
  QCOMPARE(seen.rows, (QStringList{
                          QStringLiteral("Cannot apply: move Menu Root/Tools/Datebook first in "
                                         "Menu Root/Games: its folder is gone"),
                          QStringLiteral("Apply: delete Menu Root/WebAccess/Bookmarks"),
                      }));
  QCOMPARE(seen.apply, QStringLiteral("Apply the &rest"));
  QCOMPARE(seen.cancel, QStringLiteral("Apply &none"));
  QCOMPARE(Form(bench.menu.Document()), before);  // none

  bench.prompts.onExec = Answer(seen, true);  // the rest
  bench.prompts.files = {path};
  commands.ApplyPatchFromFile();
  QVERIFY(Form(bench.menu.Document()) != before);
  QCOMPARE(e.Tree().NodeAt(14)->Item.Name, std::string("MF-Music"));  // Bookmarks gone
  QCOMPARE(e.Tree().NodeAt(19)->Item.Name, std::string("Datebook"));  // still in Tools
}

QTEST_MAIN(PatchTest)
#include "patch_test.moc"
