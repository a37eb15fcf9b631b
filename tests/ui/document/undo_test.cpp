// The undo history: every kind of step undone and redone exactly, a long run undone to the
// opened file's bytes, what clears the history, the "Modified" state and the close question.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QUndoStack>
#include <random>

#include "core/doc_checks.h"
#include "mma/menu_writer.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

bool Same(const MenuDocument& a, const MenuDocument& b) {
  return trellune::test::SameDocument(a, b) && SerializeMenu(a).bytes == SerializeMenu(b).bytes;
}

struct UndoHarness : Harness {
  explicit UndoHarness(const Workspace& ws) : Harness(ws, false) {
    Show();
    window->Files().OpenPath(Demo("menus/mma_ucp_36"));
    kinds = Find<QComboBox>("ComboBox1");
  }
  const MenuNode* Named(const std::string& text) {
    const MenuNode* found = nullptr;
    window->Editor().Tree().ForEach([&](MenuNode& n) {
      if (n.Text == text) found = &n;
    });
    return found;
  }
  void Select(const MenuNode* node) { window->Selection().Select(node); }
  void Kind(const char* display) {
    kinds->setCurrentIndex(kinds->findText(QString::fromLatin1(display)));
  }
  QComboBox* kinds;
};

}  // namespace

class UndoTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void everyStepUndoesAndRedoes();
  void longRunUndoesToTheOpenedBytes();
  void historyIsClearedByNewOpenAndProfiles();
  void nothingToUndoBeforeAMenuIsOpen();
  void replacingAnUnsavedMenuAsks();
  void modifiedStateAndTheCloseQuestion();
};

void UndoTest::everyStepUndoesAndRedoes() {
  Workspace ws("undo_steps");
  UndoHarness h(ws);
  MainWindow& w = *h.window;
  h.prompts.answers = {true, true, true};
  h.prompts.onExec = [](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("Url"))->setText(QStringLiteral("http://z"));
    d.findChild<QComboBox*>(QStringLiteral("ItemFunction"))->activated(1);
    d.findChild<QLineEdit*>(QStringLiteral("Url"))->setText(QStringLiteral("http://z"));
    d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    return d.result();
  };
  struct Case {
    const char* caption;
    std::function<void()> edit;
  } cases[] = {
      {"Add subitem",
       [&] {
         h.Select(h.Named("Games"));
         h.Kind("Radio");
         h.Action("AddChild1")->trigger();
       }},
      {"Add item",
       [&] {
         h.Select(h.Named("Settings"));
         h.Kind("Radio");
         h.Action("AddItem1")->trigger();
       }},
      {"Add subitem",
       [&] {  // a custom item, its dialog cancelled
         const auto ok = h.prompts.onExec;
         h.prompts.onExec = nullptr;
         h.Select(w.Editor().Tree().MenuRoot());
         h.Kind("Custom item");
         h.Action("AddFirst1")->trigger();
         h.prompts.onExec = ok;
       }},
      {"Replace",
       [&] {
         h.Select(h.Named("Settings"));
         h.Kind("MF-Music [SC]");
         h.Action("Replace1")->trigger();
       }},
      {"Modify item", [&] { w.Tree().ModifyItem(h.Named("Message")); }},
      {"Delete item",
       [&] {
         h.Select(h.Named("WebAccess"));
         h.Action("Deleteitem1")->trigger();
       }},
      {"Move up",
       [&] {
         h.Select(h.Named("Tools"));
         h.Action("Moveup1")->trigger();
       }},
      {"Move down",
       [&] {
         h.Select(h.Named("PhoneBook"));
         h.Action("Movedown1")->trigger();
       }},
      {"22-byte", [&] { h.Find<QRadioButton>("RadioButton1")->click(); }},
      {"Custom icon attribute", [&] { h.Find<QRadioButton>("RadioGroup2Item06")->click(); }},
      {"c698p mma_ucp fix", [&] { h.Find<QCheckBox>("CheckBox2")->click(); }},
      {"Save all data", [&] { h.Find<QCheckBox>("CheckBox1")->click(); }},
      {"36-byte", [&] { h.Find<QRadioButton>("RadioButton2")->click(); }},
  };
  QUndoStack& history = w.Menu().History();
  for (const Case& c : cases) {
    const MenuDocument before = w.Editor().Document();
    c.edit();
    const MenuDocument after = w.Editor().Document();
    QVERIFY2(!Same(before, after), c.caption);
    QCOMPARE(history.undoText(), QString::fromLatin1(c.caption));
    QCOMPARE(w.findChild<QAction*>(QStringLiteral("EditUndo1"))->text(),
             QStringLiteral("&Undo ") + QString::fromLatin1(c.caption));
    history.undo();
    QVERIFY2(Same(w.Editor().Document(), before), c.caption);
    history.redo();
    QVERIFY2(Same(w.Editor().Document(), after), c.caption);
  }
  // Undoing the creation of a custom item gives its number back.
  h.Select(w.Editor().Tree().MenuRoot());
  h.Kind("Custom item");
  h.Action("AddFirst1")->trigger();
  const std::string name = w.Editor().Tree().NodeAt(9)->Item.Name;
  history.undo();  // the dialog's OK
  history.undo();  // the add
  h.Select(w.Editor().Tree().MenuRoot());
  h.Action("AddFirst1")->trigger();
  QCOMPARE(w.Editor().Tree().NodeAt(9)->Item.Name, name);
  // Clicks on one option in a row are one step, and none once it is back where it began.
  const int steps = history.count();
  auto* marker06 = h.Find<QRadioButton>("RadioGroup2Item06");
  auto* marker0C = h.Find<QRadioButton>("RadioGroup2Item0C");
  h.Find<QRadioButton>("RadioButton1")->click();  // 22-byte: the marker can be chosen
  marker06->click();
  marker0C->click();
  marker06->click();
  QCOMPARE(history.count(), steps + 2);
  QCOMPARE(history.undoText(), QStringLiteral("Custom icon attribute"));
  marker0C->click();
  QCOMPARE(history.count(), steps + 1);
  QCOMPARE(history.undoText(), QStringLiteral("22-byte"));
  history.undo();
  QCOMPARE(history.count(), steps + 1);
  // The shortcuts reach the history too.
  w.activateWindow();
  const int index = history.index();
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(history.index(), index - 1);
  QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(history.index(), index);
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(history.index(), index);
}

void UndoTest::longRunUndoesToTheOpenedBytes() {
  Workspace ws("undo_run");
  UndoHarness h(ws);
  MainWindow& w = *h.window;
  const std::vector<std::uint8_t> opened = SerializeMenu(w.Editor().Document()).bytes;
  h.prompts.onExec = [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    return d.result();
  };
  std::mt19937 rng(3);
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  const char* commands[] = {"AddFirst1", "AddChild1",   "AddFirst2", "AddItem1",
                            "Replace1",  "Deleteitem1", "Moveup1",   "Movedown1"};
  for (int step = 0; step < 150; ++step) {
    h.Select(w.Editor().Tree().NodeAt(std::size_t(pick(int(w.Editor().Tree().Count())))));
    h.kinds->setCurrentIndex(pick(h.kinds->count()));
    h.prompts.answers = {true};
    const char* command = commands[pick(8)];
    w.Tree().PopupMenu1Popup();
    w.Tree().PopupMenu2Popup();
    if (h.Action(command)->isEnabled()) h.Action(command)->trigger();
    if (pick(10) == 0) h.Find<QRadioButton>(pick(2) ? "RadioButton1" : "RadioButton2")->click();
  }
  const std::vector<std::uint8_t> final = SerializeMenu(w.Editor().Document()).bytes;
  QUndoStack& history = w.Menu().History();
  QVERIFY(history.count() > 50);
  while (history.canUndo()) history.undo();
  QVERIFY(SerializeMenu(w.Editor().Document()).bytes == opened);
  QVERIFY(history.isClean());
  while (history.canRedo()) history.redo();
  QVERIFY(SerializeMenu(w.Editor().Document()).bytes == final);
}

// New, Open and Open from phone start the history again; a profile is a step of its own, so
// choosing one (or a phone's arrival applying its own) leaves the steps before it undoable.
void UndoTest::historyIsClearedByNewOpenAndProfiles() {
  Workspace ws("undo_clear");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  auto* selector = h.Find<QComboBox>("ComboBox2");
  auto* kinds = h.Find<QComboBox>("ComboBox1");
  auto edit = [&] {
    w.Selection().Select(w.Editor().Tree().MenuRoot());
    h.Action("AddFirst1")->trigger();
    QVERIFY(w.Menu().History().canUndo());
  };
  const std::pair<const char*, std::function<void()>> clearing[] = {
      {"New", [&] { w.Files().FileNew1Execute(); }},
      {"Open", [&] { w.Files().OpenPath(Demo("menus/mma_ucp_22")); }},
      {"Open from phone", [&] { w.PhoneCommands().OpenFromPhone(); }},
  };
  w.Files().FileNew1Execute();
  for (const auto& [what, clear] : clearing) {
    edit();
    h.prompts.choices = {1};  // Discard
    clear();
    QVERIFY2(!w.Menu().History().canUndo(), what);
    QVERIFY2(w.Menu().History().isClean() && !w.Menu().IsModified(), what);
  }

  // The phone's profile (R3443H1) is in effect; "Default" is a step, and so is its undo.
  QCOMPARE(selector->currentText(), QStringLiteral("R3443H1"));
  edit();
  const int steps = w.Menu().History().count();
  w.Profiles().Select(0);
  QCOMPARE(w.Menu().History().count(), steps + 1);
  QCOMPARE(w.Menu().History().undoText(), QStringLiteral("Profile Default"));
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));
  QCOMPARE(kinds->count(), 147);
  w.Menu().History().undo();
  QCOMPARE(selector->currentText(), QStringLiteral("R3443H1"));
  QCOMPARE(kinds->count(), 26);
  QCOMPARE(w.Editor().Document().Options.recordLength, 36);
  w.Menu().History().undo();  // the edit before it
  QVERIFY(w.Menu().History().isClean() && !w.Menu().IsModified());
  w.Menu().History().redo();
  w.Menu().History().redo();
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));

  // The phone again (a reconnection, a restart): its profile is a step; the same profile
  // once more is none.
  auto reconnect = [&] {
    ws.Unplug();
    w.Phone().Poll();
    ws.Plug();
    w.Phone().Poll();
  };
  reconnect();
  QCOMPARE(w.Menu().History().count(), steps + 2);
  QCOMPARE(selector->currentText(), QStringLiteral("R3443H1"));
  reconnect();
  QCOMPARE(w.Menu().History().count(), steps + 2);
  w.Menu().History().undo();
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));

  // Choosing "Create new..." and giving no firmware changes nothing, not even the history.
  const int before = w.Menu().History().index();
  w.Profiles().Select(selector->count() - 1);
  QCOMPARE(w.Menu().History().index(), before);
  QVERIFY(w.Menu().History().canUndo());
}

// Before any menu is open there is nothing to take back: the phone's profile applied on its
// arrival, a profile chosen and an option set are no steps. Once a menu is open they are.
void UndoTest::nothingToUndoBeforeAMenuIsOpen() {
  Workspace ws("undo_no_menu");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  QAction* undo = h.Action("EditUndo1");
  QAction* redo = h.Action("EditRedo1");
  auto* selector = h.Find<QComboBox>("ComboBox2");
  auto reconnect = [&] {
    ws.Unplug();
    w.Phone().Poll();
    ws.Plug();
    w.Phone().Poll();
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the phone's profile", [] {}},
      {"Default chosen", [&] { w.Profiles().Select(0); }},
      {"the phone again", reconnect},
      {"Save all data", [&] { h.Find<QCheckBox>("CheckBox1")->click(); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    QVERIFY2(!undo->isEnabled() && !redo->isEnabled(), what);
    QVERIFY2(w.Menu().History().count() == 0, what);
  }
  QCOMPARE(selector->currentText(), QStringLiteral("R3443H1"));
  QVERIFY(w.Editor().Document().Options.saveAllData);

  w.Files().FileNew1Execute();
  QVERIFY(!undo->isEnabled());
  w.Profiles().Select(0);
  QVERIFY(undo->isEnabled());
  QCOMPARE(w.Menu().History().undoText(), QStringLiteral("Profile Default"));
}

// New, Open and Open from phone ask before a menu with unsaved changes goes.
void UndoTest::replacingAnUnsavedMenuAsks() {
  Workspace ws("undo_replace");
  UndoHarness h(ws);
  MainWindow& w = *h.window;
  w.Files().FileNew1Execute();  // nothing unsaved: no question
  QVERIFY(h.prompts.Texts("choose").empty());
  const fs::path mine = ws.Dir() / "mine";
  fs::copy_file(Demo("menus/mma_ucp_36"), mine);
  w.Files().OpenPath(mine);
  const std::size_t items = w.Editor().Tree().Count();
  auto edit = [&] { h.Find<QCheckBox>("CheckBox1")->click(); };

  edit();
  h.prompts.choices = {2};  // Cancel
  w.Files().FileNew1Execute();
  QCOMPARE(h.prompts.Texts("choose"),
           std::vector<std::string>{"The menu has unsaved changes. Save them first?"});
  QCOMPARE(h.prompts.shown.back().caption, std::string("Save|Discard|Cancel"));
  QCOMPARE(w.Editor().Tree().Count(), items);
  QVERIFY(w.Menu().IsModified());

  h.prompts.choices = {0};  // Save writes the menu's file, then Open goes on (cancelled here)
  w.Files().FileOpen1Execute();
  QVERIFY(h.prompts.Texts("save").empty());
  QVERIFY(!w.Menu().IsModified());
  QCOMPARE(h.prompts.Texts("open").size(), std::size_t(1));
  QCOMPARE(Slurp(mine).size(), Slurp(Demo("menus/mma_ucp_36")).size());

  w.Files().FileNew1Execute();  // in no file: Save asks for one
  edit();
  h.prompts.choices = {0};  // Save, then the save dialog is cancelled: the menu stays
  w.Files().FileOpen1Execute();
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(9));
  QVERIFY(w.Menu().IsModified());
  QCOMPARE(h.prompts.Texts("open").size(), std::size_t(1));

  const fs::path saved = ws.Dir() / "kept";
  h.prompts.choices = {0};  // Save to a file, then Open goes on
  h.prompts.files = {QString::fromStdString(saved.string()),
                     QString::fromStdString(Demo("menus/mma_ucp_22"))};
  w.Files().FileOpen1Execute();
  QVERIFY(fs::exists(saved));
  QCOMPARE(w.Editor().Document().Options.recordLength, 22);
  QVERIFY(!w.Menu().IsModified());

  edit();
  h.prompts.choices = {1};  // Discard
  w.Files().FileNew1Execute();
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(9));
}

void UndoTest::modifiedStateAndTheCloseQuestion() {
  Workspace ws("undo_modified");
  UndoHarness h(ws);
  MainWindow& w = *h.window;
  QCOMPARE(w.Status().ModifiedText(), QString());
  h.Find<QCheckBox>("CheckBox1")->click();
  QCOMPARE(w.Status().ModifiedText(), QStringLiteral("Modified"));
  h.prompts.files = {QString::fromStdString((ws.Dir() / "saved").string())};
  w.Files().FileSave1Execute();
  QCOMPARE(w.Status().ModifiedText(), QString());
  // The title names the file saved; its marker follows the history as the panel does.
  QCOMPARE(w.windowTitle(), QStringLiteral("saved[*] \u2014 Trellune v.0.21 [fix]"));
  QVERIFY(!w.isWindowModified());
  w.Menu().History().undo();  // past the save point
  QCOMPARE(w.Status().ModifiedText(), QStringLiteral("Modified"));
  QVERIFY(w.isWindowModified());
  w.Menu().History().redo();
  QCOMPARE(w.Status().ModifiedText(), QString());
  QVERIFY(!w.isWindowModified());

  // Closing with unsaved changes asks Save, Discard or Cancel. Cancel (Escape), and a Save
  // that does not happen, keep the window open with the edits. (A menu in no file: its Save
  // asks where.)
  w.Files().FileNew1Execute();
  h.Find<QCheckBox>("CheckBox1")->click();
  h.prompts.shown.clear();
  struct Attempt {
    int choice;
    QString file;  // for the save dialog; empty: cancelled
    bool closes;
  } attempts[] = {
      {2, {}, false},  // Cancel
      {0, {}, false},  // the dialog cancelled
      {0, QString::fromStdString((ws.Dir() / "no/such/dir/m").string()), false},  // not written
      {0, QString::fromStdString((ws.Dir() / "on-close").string()), true},
  };
  for (const Attempt& a : attempts) {
    h.prompts.choices = {a.choice};
    h.prompts.files = {a.file};
    QCOMPARE(w.close(), a.closes);
    QCOMPARE(w.Menu().IsModified(), !a.closes);
  }
  QCOMPARE(h.prompts.Texts("choose").size(), std::size_t(4));
  QCOMPARE(h.prompts.Texts("choose").front(),
           std::string("The menu has unsaved changes. Save them before closing?"));
  QCOMPARE(h.prompts.shown.front().caption, std::string("Save|Discard|Cancel"));
  QVERIFY(fs::exists(ws.Dir() / "on-close"));

  // Discard closes as it is.
  UndoHarness discard(ws);
  discard.Find<QCheckBox>("CheckBox1")->click();
  discard.prompts.choices = {1};
  QVERIFY(discard.window->close());

  UndoHarness clean(ws);
  clean.window->close();
  QVERIFY(clean.prompts.Texts("choose").empty());
}

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
