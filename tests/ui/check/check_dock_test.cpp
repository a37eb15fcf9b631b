// The check dock on an open menu and its selection, without a window: it lists what a write
// would refuse and what the phone would show badly as the menu changes (a profile chosen, an
// edit, an undo, another phone model), errors first, and an entry selects its item.
#include "check/check_dock.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QUndoStack>

#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

class CheckDockTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void followsTheMenuAndSelects();
};

void CheckDockTest::followsTheMenuAndSelects() {
  ControllerBench bench;
  QVERIFY(bench.menu.Open(Demo("menus/mma_ucp_36"), QStringLiteral("mma_ucp_36"), bench.prompts,
                          &bench.window));
  CheckDock dock(bench.context, &bench.window);
  auto* list = dock.findChild<QListWidget*>(QStringLiteral("CheckList"));
  auto* summary = dock.findChild<QLabel*>(QStringLiteral("CheckSummary"));
  QCOMPARE(list->count(), 0);
  QCOMPARE(summary->text(), QStringLiteral("No problems: the menu can be written."));

  // A narrower profile: the kinds it lacks are errors, listed as the profile is chosen.
  bench.menu.Step(QStringLiteral("Profile Narrow"),
                  [&] { return bench.Editor().LoadProfileFile(Demo("Profiles/Narrow.prf"), {}); });
  QTRY_VERIFY(list->count() > 0);
  const std::size_t errors = dock.Problems().size();
  for (const MenuProblem& p : dock.Problems())
    QCOMPARE(p.severity, MenuProblem::Severity::Blocking);
  QCOMPARE(summary->text(),
           QStringLiteral("Errors, which stop a write: %1. Warnings: 0.").arg(errors));
  QVERIFY(!bench.Editor().Serialize().ok());  // what the list says, the write refuses
  // Choosing an entry selects its item.
  QListWidgetItem* first = list->item(0);
  Q_EMIT list->itemActivated(first);
  QCOMPARE(bench.selection.Node(), bench.Editor().Tree().NodeAt(dock.Problems()[0].position));
  QVERIFY(first->text().startsWith(QStringLiteral("Menu Root/WebAccess: the kind WebAccess")));

  // Undone, the menu is clean again; a narrow phone model makes long titles warnings, after
  // the errors of another profile.
  bench.menu.History().undo();
  QTRY_COMPARE(list->count(), 0);
  PhoneModel tiny = BuiltinPhoneModels().front();
  tiny.name = "Tiny";
  tiny.titleWidth = 30;
  dock.SetPhoneModel(tiny);
  QTRY_VERIFY(list->count() > 0);
  for (const MenuProblem& p : dock.Problems()) {
    QCOMPARE(p.severity, MenuProblem::Severity::Warning);
    QVERIFY2(p.text.find("is longer than the Tiny shows") != std::string::npos, p.text.c_str());
  }
  dock.SetPhoneModel(std::nullopt);
  QTRY_COMPARE(list->count(), 0);
  // The phone's pictures, when known: what it lacks is a warning.
  dock.SetPhonePictures(std::vector<std::string>{});
  QTRY_VERIFY(list->count() > 0);
  QVERIFY(list->item(0)->text().contains(QStringLiteral(" is not on the phone")));
}

QTEST_MAIN(CheckDockTest)
#include "check_dock_test.moc"
