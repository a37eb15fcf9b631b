// The window's desktop habits: the title names the file, what it remembers between runs
// (recent files, where the file dialogs were, its geometry), the Item menu and the keys.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUndoStack>

#include "common/field_texts.h"
#include "common/remembered.h"
#include "common/translations.h"
#include "common/user_prompts.h"
#include "compare/compare_window.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "item/item_properties_dialog.h"
#include "shell/help_window.h"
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

// The controls under `root` that a screen reader would announce with no name.
QStringList Unnamed(QWidget* root) {
  QStringList unnamed;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
    if (!control || !w->isVisibleTo(root)) continue;
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
      continue;  // an editable list's own field: the list carries the name
    if (qobject_cast<QHeaderView*>(w) || w->inherits("QTableCornerButton"))
      continue;  // read as part of its table
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                               QString::fromLatin1(w->metaObject()->className()));
  }
  return unnamed;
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
  void helpOnF1AndWhatsThis();
  void controlsHaveAccessibleNames();
  void errorsSayWhatToDoNext();
  void russianUnderARussianLocale();
  void comparisonAndSummaryWordsInRussian();
  void questionsHaveMnemonicsAndEscapeTakesTheSafeChoice();
};

void DesktopTest::titleNamesTheFile() {
  Workspace ws("desktop_title");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  QCOMPARE(w.windowTitle(), kCaption);
  QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
  QCOMPARE(w.windowTitle(), Titled("mma_ucp_36"));
  QVERIFY(!w.isWindowModified());
  h.Find<QCheckBox>("CheckBox1")->click();
  QVERIFY(w.isWindowModified());
  w.Menu().History().undo();
  QVERIFY(!w.isWindowModified());

  // Saved under another name, the title names that file.
  h.Find<QCheckBox>("CheckBox1")->click();
  h.prompts.files = {Path(ws.Dir() / "mine")};
  w.Files().FileSave1Execute();
  QCOMPARE(w.windowTitle(), Titled("mine"));
  QVERIFY(!w.isWindowModified());

  // The phone's menu, and a new one.
  w.PhoneCommands().OpenFromPhone();
  QCOMPARE(w.windowTitle(), Titled("mma_ucp (phone)"));
  w.Files().FileNew1Execute();
  QCOMPARE(w.windowTitle(), kCaption);
  // Edited, a new menu keeps its title as it is.
  QTest::failOnWarning(QRegularExpression("placeholder"));
  h.Find<QCheckBox>("CheckBox1")->click();
  QVERIFY(w.Menu().IsModified());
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
  RecentFiles& recent = w.Files().Recent();
  QVERIFY(recent.Files().isEmpty());
  QVERIFY(!h.Action("FileRecentClear")->isEnabled());
  for (const fs::path& f : files) QVERIFY(w.Files().OpenPath(f));
  QVERIFY(w.Files().OpenPath(files[5]));  // again: it moves to the top, once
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
  QCOMPARE(entries[1]->text(), QStringLiteral("&2 menu11  (%1)").arg(Path(ws.Dir())));
  entries[1]->trigger();
  QCOMPARE(w.Menu().Source(), QStringLiteral("menu11"));
  QCOMPARE(recent.Files().front(), Path(files[11]));

  // A saved file joins the list.
  h.prompts.files = {Path(ws.Dir() / "saved")};
  w.Files().FileSave1Execute();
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
  QCOMPARE(next.window->Files().Recent().Files().size(), RecentFiles::kLimit - 1);  // one was gone
  next.Action("FileRecentClear")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old entries
  QVERIFY(next.window->Files().Recent().Files().isEmpty());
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
  w.Files().FileOpen1Execute();
  QCOMPARE(h.prompts.starts.back(), QString());
  // Open again: where the last file was chosen. Save as proposes the open file.
  w.Files().FileOpen1Execute();
  QCOMPARE(h.prompts.starts.back(), Path(ws.Dir() / "e398"));
  h.Find<QCheckBox>("CheckBox1")->click();
  h.prompts.files = {Path(ws.Dir() / "out" / "mma_ucp_fixed")};
  fs::create_directories(ws.Dir() / "out");
  w.Files().FileSave1Execute();
  QCOMPARE(h.prompts.starts.back(), Path(ws.Dir() / "e398" / "mma_ucp"));
  // A new menu is proposed the name and folder last saved to.
  h.prompts.choices = {1};
  w.Files().FileNew1Execute();
  w.Files().FileSave1Execute();
  QCOMPARE(h.prompts.starts.back(), Path(ws.Dir() / "out" / "mma_ucp_fixed"));
  // Each dialog has its own memory: the comparison's starts in the working folder.
  h.Action("CompareFile1")->trigger();
  QCOMPARE(h.prompts.starts.back(), QString());
  // A folder that is gone is no start.
  fs::remove_all(ws.Dir() / "e398");
  w.Files().FileOpen1Execute();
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
    // Narrower (it opens as wide as the screen has room for) and taller.
    h.window->resize(h.window->width() - 37, h.window->height() + 23);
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
  QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
  auto* item = h.Find<QMenu>("Item1");
  QVERIFY(item);
  QStringList texts;
  for (QAction* a : item->actions())
    if (!a->isSeparator()) texts << a->text();
  QCOMPARE(texts,
           (QStringList{"Add &subitem", "Add &item", "&Replace", "&Modify item", "&Delete item",
                        "Move &up", "Move do&wn", "Re&vert to stock", "Revert me&nu to stock"}));
  // On "Menu Root": only subitems; the entries follow the editing layer's rules.
  w.Selection().Select(w.Editor().Tree().MenuRoot());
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
  w.Selection().Select(settings);
  const std::size_t before = w.Editor().Tree().Count();
  h.prompts.answers = {true};
  Q_EMIT item->aboutToShow();
  h.Action("Deleteitem1")->trigger();
  QCOMPARE(w.Editor().Tree().Count(), before - 1);

  // Every button of the tool bar has a picture of its own, theme or none.
  auto* bar = h.Find<QToolBar>("ToolBar1");
  std::vector<std::pair<QString, QImage>> pictures;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator() || a->objectName().isEmpty()) continue;
    const QImage image = a->icon().pixmap(24, 24).toImage();
    QVERIFY2(!image.isNull(), qPrintable(a->objectName()));
    for (const auto& [other, seen] : pictures)
      QVERIFY2(seen != image, qPrintable(a->objectName() + QStringLiteral(" looks like ") + other));
    pictures.emplace_back(a->objectName(), image);
  }
  QVERIFY(pictures.size() >= 9);
}

void DesktopTest::helpOnF1AndWhatsThis() {
  Workspace ws("desktop_help");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  QTest::keyClick(&w, Qt::Key_F1);
  auto* help = w.findChild<HelpWindow*>(QStringLiteral("HelpWindow"));
  QVERIFY(help && help->isVisible());
  QVERIFY(!help->isModal());  // the user reads and works at once
  const QString text = help->Text()->toPlainText();
  for (const char* heading : {"First steps", "The two dialects", "Profiles", "The phone link",
                              "Backups", "Comparing menus"})
    QVERIFY2(text.contains(QString::fromLatin1(heading)), heading);
  QVERIFY(h.Action("HelpWhatsThis1"));
  QCOMPARE(h.Action("HelpWhatsThis1")->shortcut(), QKeySequence(QStringLiteral("Shift+F1")));

  // The options whose labels say little are explained where the user looks for them.
  for (const char* name : {"RadioButton1", "RadioButton2", "CheckBox1", "CheckBox2",
                           "RadioGroup2Item06", "RadioGroup2Item0C", "ComboBox1", "ComboBox2"}) {
    QWidget* control = h.Find<QWidget>(name);
    QVERIFY2(!control->whatsThis().isEmpty() && !control->toolTip().isEmpty(), name);
  }
  QVERIFY(h.Find<QWidget>("CheckBox1")->whatsThis().contains(QStringLiteral("does not know")));
  // Every command of the menu bar says what it does in the status bar.
  for (QAction* menu : w.menuBar()->actions())
    for (QAction* a : menu->menu()->actions())
      if (!a->isSeparator() && !a->menu() && a->objectName() != QLatin1String("FileRecentClear") &&
          a->parent() != h.Find<QMenu>("DisplayLanguage"))
        QVERIFY2(!a->statusTip().isEmpty(), qPrintable(a->objectName() + a->text()));
}

void DesktopTest::controlsHaveAccessibleNames() {
  Workspace ws("desktop_accessible");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
  const QStringList unnamed = Unnamed(&w);
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
  // Narrow, the tool bar shows what has no room behind the button at its end: named too,
  // and with a tooltip.
  const QSize wide = w.size();
  w.resize(300, w.height());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  auto* more = h.Find<QToolBar>("ToolBar1")
                   ->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  QVERIFY(more);
  QVERIFY(more->isVisible());
  const QStringList narrowUnnamed = Unnamed(&w);
  QVERIFY2(narrowUnnamed.isEmpty(), qPrintable(narrowUnnamed.join(QStringLiteral(", "))));
  QVERIFY(!more->toolTip().isEmpty());
  w.resize(wide);
  // The phone indicator says its state in words.
  QWidget* indicator = h.Find<QWidget>("Shape1");
  QCOMPARE(QAccessible::queryAccessibleInterface(indicator)->text(QAccessible::Name),
           QStringLiteral("Phone connected"));
  // The item dialog's fields, both tabs.
  QStringList dialogUnnamed;
  h.prompts.onExec = [&](QDialog& d) {
    auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("Tabs"));
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      dialogUnnamed << Unnamed(&d);
    }
    return int(QDialog::Rejected);
  };
  const MenuNode* weather = nullptr;
  w.Editor().Tree().ForEach([&](MenuNode& n) {
    if (n.Text == "~1") weather = &n;
  });
  w.Tree().ModifyItem(weather);
  QVERIFY2(dialogUnnamed.isEmpty(), qPrintable(dialogUnnamed.join(QStringLiteral(", "))));
}

void DesktopTest::errorsSayWhatToDoNext() {
  // A phone whose firmware has no profile: which one, where, and the way to make it.
  Workspace ws("desktop_next_step");
  fs::remove(ws.Dir() / "Profiles" / "R3443H1.prf");
  ws.phoneErrorHint = "Record the exchange.";
  Harness h(ws);
  h.prompts.choices = {0};  // Create from firmware...
  h.prompts.files = {QString::fromStdString(Demo("firmware/R3443H1_demo.smg"))};
  h.Show();
  QCOMPARE(h.prompts.Texts().front(),
           std::string("Profile not found. Default profile will be applied"));
  const std::vector<std::string> offered = h.prompts.Texts("choose");
  QCOMPARE(offered.size(), std::size_t(1));
  QVERIFY(
      offered[0].starts_with("The phone's firmware is R3443H1, and there is no profile "
                             "R3443H1.prf in " +
                             (ws.Dir() / "Profiles").string() + "."));
  QCOMPARE(h.prompts.Texts("open"), std::vector<std::string>{"Select CG1 to create FW profile"});
  QTRY_VERIFY(fs::exists(ws.Dir() / "Profiles" / "R3443H1.prf"));

  // A phone step that fails says which, and what to do to learn more.
  h.window.reset();
  ws.Faults("File_Read always\n");
  Harness failing(ws);
  failing.Show();
  failing.window->PhoneCommands().OpenFromPhone();
  QCOMPARE(failing.prompts.Texts(),
           std::vector<std::string>{"Error reading mma_ucp\r\n\r\nRecord the exchange."});
}

// Under a Russian locale the window, its dialogs, the messages it knows and the guide's
// headings are in Russian; under C and English they are the program's own texts, exactly.
void DesktopTest::russianUnderARussianLocale() {
  Workspace ws("desktop_russian");
  struct Case {
    const char* locale;
    const char* language;  // what InstallTranslations chose; "" for none
    const char* file;      // the File menu
    const char* kinds;     // the kind list's label
    const char* saveAll;   // CheckBox1
    const char* message;   // a message of the core, as shown
    const char* heading;   // a heading of the user guide
    const char* noPhone;   // the phone's status panel
    const char* softkeys;  // the tree's first node
    const char* function;  // the label of a function in the tree
    const char* root;      // "Menu Root"
    const char* changed;   // a changed attribute, as the compare window says it
    const char* summary;   // the summary's attribute line
  } cases[] = {
      {"ru_RU", "ru", "&\u0424\u0430\u0439\u043b",
       "&\u0414\u043e\u0441\u0442\u0443\u043f\u043d\u044b\u0435 "
       "\u043f\u0443\u043d\u043a\u0442\u044b mma",
       "\u0421\u043e\u0445\u0440\u0430\u043d\u044f\u0442\u044c \u0432\u0441\u0435 "
       "&\u0434\u0430\u043d\u043d\u044b\u0435",
       "\u041e\u0448\u0438\u0431\u043a\u0430 \u0447\u0442\u0435\u043d\u0438\u044f mma_ucp",
       "\u041f\u0435\u0440\u0432\u044b\u0435 \u0448\u0430\u0433\u0438",
       "\u0422\u0435\u043b\u0435\u0444\u043e\u043d: \u043d\u0435\u0442 ",
       "\u0421\u043e\u0444\u0442-\u043a\u043b\u0430\u0432\u0438\u0448\u0438",
       "\u041c\u0438\u0434\u043b\u0435\u0442 Snake",
       "\u041a\u043e\u0440\u0435\u043d\u044c \u043c\u0435\u043d\u044e",
       "\u0430\u0442\u0440\u0438\u0431\u0443\u0442\u044b: ",
       "\u0410\u0442\u0440\u0438\u0431\u0443\u0442\u044b: "},
      {"C", "", "&File", "&Available mma items", "Save all &data", "Error reading mma_ucp",
       "First steps", "Phone: None ", "Softkeys", "MIDlet Snake", "Menu Root",
       "attributes: ", "Attributes: "},
      {"en_GB", "", "&File", "&Available mma items", "Save all &data", "Error reading mma_ucp",
       "First steps", "Phone: None ", "Softkeys", "MIDlet Snake", "Menu Root",
       "attributes: ", "Attributes: "},
  };
  for (const Case& c : cases) {
    QCOMPARE(InstallTranslations(QLocale(QString::fromLatin1(c.locale))),
             QString::fromLatin1(c.language));
    {
      Harness h(ws, false);
      h.Show();
      MainWindow& w = *h.window;
      QCOMPARE(w.menuBar()->actions().front()->text(), QString::fromUtf8(c.file));
      QCOMPARE(h.Find<QLabel>("Label1")->text(), QString::fromUtf8(c.kinds));
      QCOMPARE(h.Find<QCheckBox>("CheckBox1")->text(), QString::fromUtf8(c.saveAll));
      QCOMPARE(DisplayText("Error reading mma_ucp"), QString::fromUtf8(c.message));
      QCOMPARE(w.Status().PhoneText(), QString::fromUtf8(c.noPhone));
      QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
      QAbstractItemModel* tree = h.Find<QTreeView>("TreeView1")->model();
      QCOMPARE(tree->index(0, 0).data().toString(), QString::fromUtf8(c.softkeys));
      QModelIndexList snake = tree->match(tree->index(0, 0), Qt::DisplayRole, QStringLiteral("~2"),
                                          1, Qt::MatchRecursive);
      QVERIFY(!snake.isEmpty());
      QCOMPARE(snake.front().siblingAtColumn(2).data().toString(), QString::fromUtf8(c.function));
      // The summary and the compare window speak the window's language too.
      const MenuNode* first = w.Editor().Tree().MenuRoot()->Children.front().get();
      w.Selection().Select(first);
      QVERIFY(h.Find<QPlainTextEdit>("TntMemo1")
                  ->toPlainText()
                  .split(QLatin1Char('\n'))
                  .constLast()
                  .startsWith(QString::fromUtf8(c.summary)));
      MenuDocument before = w.Editor().Document();
      MenuDocument after = before;
      after.Tree.MenuRoot()->Children.front()->Item.Attributes ^= 0x04;
      CompareWindow compare(std::move(before), QStringLiteral("a"), std::move(after),
                            QStringLiteral("b"), &w);
      auto* beforeTree = compare.findChild<QTreeWidget*>(QStringLiteral("CompareBefore"));
      QCOMPARE(beforeTree->topLevelItem(0)->text(0), QString::fromUtf8(c.softkeys));
      QCOMPARE(beforeTree->topLevelItem(1)->text(0), QString::fromUtf8(c.root));
      auto* list = compare.findChild<QTreeWidget*>(QStringLiteral("CompareDifferences"));
      QCOMPARE(list->topLevelItemCount(), 1);
      QVERIFY(list->topLevelItem(0)->text(1).startsWith(QString::fromUtf8(c.root) + '/'));
      QVERIFY2(list->topLevelItem(0)->text(2).startsWith(QString::fromUtf8(c.changed)),
               qPrintable(list->topLevelItem(0)->text(2)));
      QTest::keyClick(&w, Qt::Key_F1);
      auto* help = w.findChild<HelpWindow*>(QStringLiteral("HelpWindow"));
      QVERIFY(help && help->Text()->toPlainText().contains(QString::fromUtf8(c.heading)));
    }
    RemoveTranslations();
  }
}

// The core's English words for fields, values and summary lines, as the window shows them in
// Russian: the fixed words translated, names, numbers and texts as they are.
void DesktopTest::comparisonAndSummaryWordsInRussian() {
  QCOMPARE(InstallTranslations(QLocale(QStringLiteral("ru_RU"))), QStringLiteral("ru"));
  struct Case {
    QString (*shown)(const std::string&);
    const char* core;
    const char* russian;
  } cases[] = {
      {FieldNameText, "attributes", "\u0430\u0442\u0440\u0438\u0431\u0443\u0442\u044b"},
      {FieldNameText, "menu title 07 German",
       "\u043d\u0430\u0437\u0432\u0430\u043d\u0438\u0435 \u0432 \u043c\u0435\u043d\u044e 07 "
       "German"},
      {FieldNameText, "code 0x13", "\u043a\u043e\u0434 0x13"},
      {FieldNameText, "frame 30", "\u043a\u0430\u0434\u0440 30"},
      {FieldNameText, "list icon #2",
       "\u0438\u043a\u043e\u043d\u043a\u0430 \u0441\u043f\u0438\u0441\u043a\u0430 #2"},
      {FieldNameText, "a field the window does not know", "a field the window does not know"},
      {FieldValueText, "(none)", "(\u043d\u0435\u0442)"},
      {FieldValueText, "file \"a.gif\"", "\u0444\u0430\u0439\u043b \"a.gif\""},
      {FieldValueText, "\"Lockable (0x41)\"", "\"Lockable (0x41)\""},  // a title stays a title
      {FieldValueText, "Lockable, Protected (0x45)",
       "\u0411\u043b\u043e\u043a\u0438\u0440\u0443\u0435\u043c\u044b\u0439, "
       "\u0417\u0430\u0449\u0438\u0449\u0451\u043d\u043d\u044b\u0439 (0x45)"},
      {FieldValueText, "3 bytes 0a0b0c", "3 \u0431\u0430\u0439\u0442 0a0b0c"},
      {SummaryLineText, "URL attached",
       "\u041f\u0440\u0438\u043a\u0440\u0435\u043f\u043b\u0451\u043d URL"},
      {SummaryLineText, "  List icon: /a/x.gif",
       "  \u0418\u043a\u043e\u043d\u043a\u0430 \u0441\u043f\u0438\u0441\u043a\u0430: /a/x.gif"},
      {SummaryLineText, "  Code 0x12: 5", "  \u041a\u043e\u0434 0x12: 5"},
      {SummaryLineText, "  07 German: URL: x", "  07 German: URL: x"},
      {SummaryLineText, "  Frame of type 30, 2 bytes",
       "  \u041a\u0430\u0434\u0440 \u0442\u0438\u043f\u0430 30, 2 \u0431\u0430\u0439\u0442"},
  };
  for (const Case& c : cases) QCOMPARE(c.shown(c.core), QString::fromUtf8(c.russian));
  RemoveTranslations();
}

// Every button of a question can be pressed by its letter, and Escape (or the window's close
// button) takes the last one, the choice that changes nothing.
void DesktopTest::questionsHaveMnemonicsAndEscapeTakesTheSafeChoice() {
  const QStringList in[] = {
      {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")},
      {QStringLiteral("Save"), QStringLiteral("Send"), QStringLiteral("&Stop")},
      {QStringLiteral("Create from firmware..."), QStringLiteral("Not now")},
      {QStringLiteral("1"), QStringLiteral("Ok")},
  };
  const QStringList out[] = {
      {QStringLiteral("&Save"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")},
      {QStringLiteral("S&ave"), QStringLiteral("S&end"), QStringLiteral("&Stop")},
      {QStringLiteral("&Create from firmware..."), QStringLiteral("&Not now")},
      {QStringLiteral("1"), QStringLiteral("&Ok")},
  };
  for (std::size_t i = 0; i < std::size(in); ++i) QCOMPARE(WithMnemonics(in[i]), out[i]);

  DialogPrompts prompts;
  QStringList shown;
  QStringList captions;
  // A question takes a button's letter alone, as Alt and the letter.
  auto answer = [&](Qt::Key key) {
    QTimer::singleShot(0, [&shown, &captions, key] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        for (QAbstractButton* b : box->buttons()) shown << b->text();
        captions << box->windowTitle();
        QTest::keyClick(box, key);
      } else if (modal) {
        modal->close();
      }
    });
  };
  const UserMessage question{"Write?", "", MessageIcon::Question};
  const QStringList buttons = {QStringLiteral("Write"), QStringLiteral("Show details"),
                               QStringLiteral("Cancel")};
  answer(Qt::Key_Escape);
  QCOMPARE(prompts.Choose(nullptr, question, buttons), 2);
  shown.sort();
  QCOMPARE(shown, (QStringList{QStringLiteral("&Cancel"), QStringLiteral("&Show details"),
                               QStringLiteral("&Write")}));
  answer(Qt::Key_S);
  QCOMPARE(prompts.Choose(nullptr, question, buttons), 1);
  answer(Qt::Key_Escape);
  QCOMPARE(prompts.Choose(nullptr, question, {QStringLiteral("Create"), QStringLiteral("Not now")}),
           1);
  // Enter takes the first choice, and the safe one when the question warns.
  const QStringList write = {QStringLiteral("Write"), QStringLiteral("Cancel")};
  answer(Qt::Key_Return);
  QCOMPARE(prompts.Choose(nullptr, question, write), 0);
  answer(Qt::Key_Return);
  QCOMPARE(prompts.Choose(nullptr, {"Write anyway?", "", MessageIcon::Warning}, write), 1);
  // A box without a caption of its own says whose it is; a caption is shown as given.
  answer(Qt::Key_Return);
  prompts.Show(nullptr, {"Done.", "", MessageIcon::Information});
  answer(Qt::Key_Return);
  prompts.Show(nullptr, {"mma_ucp doesn't match current profile", "Profile error"});
  answer(Qt::Key_Escape);
  QVERIFY(!prompts.Ask(nullptr, {"Restart?", ""}));
  QCOMPARE(captions.mid(5),
           (QStringList{QStringLiteral("Trellune"), QStringLiteral("Profile error"),
                        QStringLiteral("Trellune")}));
  QVERIFY(captions.mid(0, 5).count(QStringLiteral("Trellune")) == 5);
}

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
