// The window's desktop habits: the title names the file, what it remembers between runs
// (recent files, where the file dialogs were, its geometry), the Item menu and the keys.
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QUndoStack>

#include "open_menu.h"
#include "remembered.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

const QString kCaption = QStringLiteral("Trellune v.0.21 [fix]");

QString Titled(const QString& name) {
  return name + QStringLiteral("[*] \u2014 ") + kCaption;
}

QString Path(const fs::path& p) {
  return QString::fromStdString(p.string());
}

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void titleNamesTheFile();
  void recentFiles();
  void fileDialogsStartWhereTheUserWas();
  void geometryAndDocksAreRemembered();
  void itemMenuFollowsTheRules();
};

void DesktopTest::titleNamesTheFile() {
  Workspace ws("desktop_title");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  QCOMPARE(w.windowTitle(), kCaption);
  QVERIFY(w.OpenPath(Demo("menus/mma_ucp_36")));
  QCOMPARE(w.windowTitle(), Titled("mma_ucp_36"));
  QVERIFY(!w.isWindowModified());
  h.Find<QCheckBox>("CheckBox1")->click();
  QVERIFY(w.isWindowModified());
  w.History().undo();
  QVERIFY(!w.isWindowModified());

  // Saved under another name, the title names that file.
  h.Find<QCheckBox>("CheckBox1")->click();
  h.prompts.files = {Path(ws.Dir() / "mine")};
  w.FileSave1Execute();
  QCOMPARE(w.windowTitle(), Titled("mine"));
  QVERIFY(!w.isWindowModified());

  // The phone's menu, and a new one.
  w.PhoneOpenExecute();
  QCOMPARE(w.windowTitle(), Titled("mma_ucp (phone)"));
  w.FileNew1Execute();
  QCOMPARE(w.windowTitle(), kCaption);
}

void DesktopTest::recentFiles() {
  Workspace ws("desktop_recent");
  std::vector<fs::path> files;
  for (int i = 0; i < RecentFiles::kLimit + 2; ++i) {
    files.push_back(ws.Dir() / ("menu" + std::to_string(i)));
    fs::copy_file(Demo("menus/mma_ucp_36"), files.back());
  }
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  RecentFiles& recent = w.Recent();
  QVERIFY(recent.Files().isEmpty());
  QVERIFY(!h.Action("FileRecentClear")->isEnabled());
  for (const fs::path& f : files) QVERIFY(w.OpenPath(f));
  QVERIFY(w.OpenPath(files[5]));  // again: it moves to the top, once
  QStringList expected{Path(files[5])};
  for (int i = int(files.size()) - 1; expected.size() < RecentFiles::kLimit; --i)
    if (i != 5) expected << Path(files[std::size_t(i)]);
  QCOMPARE(recent.Files(), expected);

  // The menu lists them, numbered, with their folder; choosing one opens it.
  QMenu* menu = h.Find<QMenu>("FileRecent1");
  QList<QAction*> entries;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->data().isValid()) entries << a;
  QCOMPARE(entries.size(), RecentFiles::kLimit);
  QCOMPARE(entries[1]->text(),
           QStringLiteral("&2 menu11  (%1)").arg(Path(ws.Dir())));
  entries[1]->trigger();
  QCOMPARE(w.Menu().Source(), QStringLiteral("menu11"));
  QCOMPARE(recent.Files().front(), Path(files[11]));

  // A saved file joins the list.
  h.prompts.files = {Path(ws.Dir() / "saved")};
  w.FileSave1Execute();
  QCOMPARE(recent.Files().front(), Path(ws.Dir() / "saved"));

  // A file that is gone is said so, and leaves the list; the open menu stays.
  fs::remove(files[10]);
  const QString gone = Path(files[10]);
  for (QAction* a : menu->actions())
    if (a->data().toString() == gone) {
      a->trigger();
      break;
    }
  QCOMPARE(h.prompts.Texts().back(),
           "The file " + gone.toStdString() +
               " is not there any more: it was moved, renamed or deleted. It is taken off the "
               "list of recent files.");
  QVERIFY(!recent.Files().contains(gone));
  QCOMPARE(w.Menu().Source(), QStringLiteral("saved"));

  // Remembered for the next window; Clear empties it.
  ws.keepSettings = true;
  h.window.reset();
  Harness next(ws, false);
  QCOMPARE(next.window->Recent().Files().size(), RecentFiles::kLimit - 1);  // one was gone
  next.Action("FileRecentClear")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old entries
  QVERIFY(next.window->Recent().Files().isEmpty());
  QVERIFY(!next.Action("FileRecentClear")->isEnabled());
}

void DesktopTest::fileDialogsStartWhereTheUserWas() {
  Workspace ws("desktop_dialogs");
  fs::create_directories(ws.Dir() / "e398");
  fs::copy_file(Demo("menus/mma_ucp_36"), ws.Dir() / "e398" / "mma_ucp");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  // The first time: the working folder.
  h.prompts.files = {Path(ws.Dir() / "e398" / "mma_ucp")};
  w.FileOpen1Execute();
  QCOMPARE(h.prompts.starts.back(), QString());
  // Open again: where the last file was chosen. Save as proposes the open file.
  w.FileOpen1Execute();
  QCOMPARE(h.prompts.starts.back(), Path(ws.Dir() / "e398"));
  h.Find<QCheckBox>("CheckBox1")->click();
  h.prompts.files = {Path(ws.Dir() / "out" / "mma_ucp_fixed")};
  fs::create_directories(ws.Dir() / "out");
  w.FileSave1Execute();
  QCOMPARE(h.prompts.starts.back(), Path(ws.Dir() / "e398" / "mma_ucp"));
  // A new menu is proposed the name and folder last saved to.
  h.prompts.choices = {1};
  w.FileNew1Execute();
  w.FileSave1Execute();
  QCOMPARE(h.prompts.starts.back(), Path(ws.Dir() / "out" / "mma_ucp_fixed"));
  // Each dialog has its own memory: the comparison's starts in the working folder.
  h.Action("CompareFile1")->trigger();
  QCOMPARE(h.prompts.starts.back(), QString());
  // A folder that is gone is no start.
  fs::remove_all(ws.Dir() / "e398");
  w.FileOpen1Execute();
  QCOMPARE(h.prompts.starts.back(), QString());
}

void DesktopTest::geometryAndDocksAreRemembered() {
  Workspace ws("desktop_geometry");
  ws.keepSettings = true;
  QSettings().clear();
  QSize size;
  {
    Harness h(ws, false);
    h.Show();
    h.window->resize(h.window->width() + 37, h.window->height() + 23);
    size = h.window->size();
    h.Action("PhonePreviewToggle")->trigger();  // the dock hidden
    QVERIFY(h.window->close());
  }
  Harness h(ws, false);
  h.Show();
  QCOMPARE(h.window->size(), size);
  QVERIFY(!h.Find<QWidget>("PhonePreviewDock")->isVisible());
  QSettings().clear();
}

void DesktopTest::itemMenuFollowsTheRules() {
  Workspace ws("desktop_item_menu");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  QVERIFY(w.OpenPath(Demo("menus/mma_ucp_36")));
  auto* item = h.Find<QMenu>("Item1");
  QVERIFY(item);
  QStringList texts;
  for (QAction* a : item->actions())
    if (!a->isSeparator()) texts << a->text();
  QCOMPARE(texts, (QStringList{"Add &subitem", "Add &item", "&Replace", "&Modify item",
                               "&Delete item", "Move &up", "Move do&wn"}));
  // On "Menu Root": only subitems; the entries follow the editing layer's rules.
  w.SelectNode(w.Editor().Tree().MenuRoot());
  Q_EMIT item->aboutToShow();
  QVERIFY(h.Find<QMenu>("AddSubitem1")->isEnabled());
  QVERIFY(!h.Find<QMenu>("AddItem2")->isEnabled());
  QVERIFY(!h.Action("Deleteitem1")->isEnabled());
  QVERIFY(!h.Action("Moveup1")->isEnabled());
  Q_EMIT item->aboutToHide();
  // From the menu bar, Delete item runs on the selected item.
  const MenuNode* settings = nullptr;
  w.Editor().Tree().ForEach([&](MenuNode& n) {
    if (n.Text == "Settings") settings = &n;
  });
  QVERIFY(settings);
  w.SelectNode(settings);
  const std::size_t before = w.Editor().Tree().Count();
  h.prompts.answers = {true};
  Q_EMIT item->aboutToShow();
  h.Action("Deleteitem1")->trigger();
  QCOMPARE(w.Editor().Tree().Count(), before - 1);
}

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
