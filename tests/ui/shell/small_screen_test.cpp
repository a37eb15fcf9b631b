// A small screen at a large scale: 1024 x 768 pixels at twice the size, 512 x 384 for the
// program (small_screen.json and QT_SCALE_FACTOR=2, set by CTest). The window and every dialog
// fit the screen, whether opened afresh or with a size and place remembered from a larger
// one, and the controls that close them are in sight.
#include <QAction>
#include <QDockWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

#include "document/open_menu.h"
#include "item/item_properties_dialog.h"
#include "shell/message_bar.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

QRect Available() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where a widget is on the desktop.
QRect OnDesktop(const QWidget& widget) {
  return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

QString Text(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Empty when the window, with its frame, and the named controls in it are within the screen;
// else what is not.
QString Outside(const QWidget& window, const QStringList& controls = {}) {
  QStringList outside;
  if (!Available().contains(window.frameGeometry()))
    outside << window.objectName() + QStringLiteral(" at ") + Text(window.frameGeometry());
  for (const QString& name : controls) {
    const auto* control = window.findChild<QWidget*>(name);
    if (!control || !control->isVisible() || !Available().contains(OnDesktop(*control)))
      outside << name;
  }
  return outside.join(QStringLiteral(", "));
}

}  // namespace

class SmallScreenTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() { QCOMPARE(Available().size(), QSize(512, 384)); }
  void windowFitsOpenedAndRestored();
  void dialogsFit();
  void resultLineFits();
};

void SmallScreenTest::windowFitsOpenedAndRestored() {
  Workspace ws("small_window");
  ws.keepSettings = true;
  QSettings().clear();
  const QStringList inside{QStringLiteral("StatusBar1Panel0"), QStringLiteral("Shape1")};
  {
    Harness h(ws);
    h.Show();
    QVERIFY2(Outside(*h.window, inside).isEmpty(), qPrintable(Outside(*h.window, inside)));
    // Left on a larger screen: wide and tall, far to the right and down, with the preview.
    h.Find<QDockWidget>("PhonePreviewDock")->show();
    h.window->setGeometry(QRect(Available().topLeft() + QPoint(300, 200), QSize(1400, 1000)));
    QCOMPARE(h.window->width(), 1400);
    QVERIFY(h.window->close());
  }
  Harness h(ws);
  h.Show();
  const QStringList withPreview = inside + QStringList{QStringLiteral("PhonePreviewDock")};
  QVERIFY2(Outside(*h.window, withPreview).isEmpty(), qPrintable(Outside(*h.window, withPreview)));
  QSettings().clear();
}

// The item properties with OK and Cancel, the entry and picture dialogs it opens, the
// comparison, the user guide and the about box.
void SmallScreenTest::dialogsFit() {
  Workspace ws("small_dialogs");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
  QStringList outside;
  auto check = [&](QWidget& dialog, const QStringList& controls = {}) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) outside << dialog.objectName() + " not shown";
    if (const QString where = Outside(dialog, controls); !where.isEmpty()) outside << where;
  };
  QStringList seen;
  h.prompts.onExec = [&](QDialog& d) {
    seen << d.objectName();
    if (auto* item = qobject_cast<ItemPropertiesDialog*>(&d)) {
      check(d, {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("ItemFunction")});
      item->findChild<QPushButton*>(QStringLiteral("MenuTitleAdd"))->click();
      item->BrowseClick(0);
    } else if (d.objectName() == QStringLiteral("TPicViewer")) {
      check(d, {QStringLiteral("TntButton1"), QStringLiteral("TntButton2")});
    } else {
      check(d);
    }
    d.hide();
    return int(QDialog::Rejected);
  };
  w.Tree().ModifyItem(w.Editor().Tree().NodeAt(10));
  h.Action("HelpAbout1")->trigger();
  QCOMPARE(seen, (QStringList{"TForm3", "TEntryForm1", "TPicViewer", "TAboutBox"}));

  h.Action("HelpContents1")->trigger();
  auto* help = h.Find<QWidget>("HelpWindow");
  QVERIFY(help);
  check(*help);
  auto* compare = h.Action("ComparePhone1");
  QVERIFY(compare);
  compare->trigger();
  auto* comparison = h.Find<QWidget>("CompareWindow");
  QVERIFY(comparison);
  check(*comparison, {QStringLiteral("CompareClose")});
  QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
}

// The line above the tree that tells a write's result, with its long backup path and its
// button, wraps within the tree's column: the controls do not start to scroll sideways.
void SmallScreenTest::resultLineFits() {
  Workspace ws("small_result");
  Harness h(ws);
  h.Show();
  h.window->Files().OpenPath(Demo("menus/mma_ucp_36"));
  auto* scroller = h.Find<QScrollArea>("CentralScroller");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const bool scrolledBefore = scroller->horizontalScrollBar()->isVisible();
  MenuEditor& editor = h.window->Editor();
  h.window->Menu().Step(QStringLiteral("Delete item"),
                        [&] { editor.Delete(editor.Tree().NodeAt(19)); });
  h.prompts.choices = {0};
  h.window->PhoneCommands().SaveToPhone();
  QVERIFY(h.window->Messages().isVisible());
  // Once the layouts have settled.
  QTRY_COMPARE(scroller->horizontalScrollBar()->isVisible(), scrolledBefore);
}

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
