// The window: start-up state, enabled rules, the option rules, the file, phone and profile
// commands with their messages, backups and read-back checks, closing.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QUndoStack>
#include <array>
#include <random>

#include "common/progress_window.h"
#include "common/status_panel.h"
#include "compare/compare_window.h"
#include "document/open_menu.h"
#include "io/file_io.h"
#include "mma/menu_diff.h"
#include "mma/menu_reader.h"
#include "shell/message_bar.h"
#include "simulated_device.h"
#include "ui/ui_fixture.h"
#include "usb_phone.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Which of Save (button and menu entry), Open from phone, Save to phone, Restart Phone and
// ComboBox1 are enabled, as "SOPRK" letters or "-".
QString Enabled(const Harness& h) {
  QString s;
  s += h.Action("FileSave1")->isEnabled() && h.Action("FileSave1Button")->isEnabled() ? 'S' : '-';
  s += h.Action("PhoneOpen")->isEnabled() ? 'O' : '-';
  s += h.Action("PhoneSave")->isEnabled() ? 'P' : '-';
  s += h.Action("PhoneRestart")->isEnabled() ? 'R' : '-';
  s += h.Find<QComboBox>("ComboBox1")->isEnabled() ? 'K' : '-';
  return s;
}

QColor Indicator(const Harness& h) {
  return h.Find<QFrame>("Shape1")->palette().color(QPalette::Window);
}

// A virtual phone that misbehaves on purpose.
class OddPhone : public phone::VirtualPhone {
 public:
  using VirtualPhone::VirtualPhone;
  std::function<void()> afterList;  // runs after each file list
  bool garbleWrites = false;        // what reaches the phone differs from what was sent
  int File_ListEx(phone::P2kFileEntry* e, int n, const phone::ListProgressCallback& p) override {
    const int r = VirtualPhone::File_ListEx(e, n, p);
    if (afterList) afterList();
    return r;
  }
  int File_Write(const std::uint8_t* buffer, int size) override {
    if (!garbleWrites || size == 0) return VirtualPhone::File_Write(buffer, size);
    std::vector<std::uint8_t> changed(buffer, buffer + size);
    changed.back() ^= 0xFF;
    return VirtualPhone::File_Write(changed.data(), size);
  }
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void startUpState();
  void enabledStateFollowsThePhoneAndTheMenu();
  void openWithAProfileMismatchFallsBackToDefault();
  void openFailuresKeepTheOpenMenu();
  void optionRules();
  void statusAndSummary();
  void saveAsWritesWhatTheCommandLineWrites();
  void openFromPhone();
  void phoneFailures();
  void saveToPhoneBacksUpAndChecks();
  void saveToPhoneWithoutAUsableProfileAndWhenItFails();
  void rebootQuestionOnClosing();
  void profileSelectorAndCreateNew();
  void phoneWaitsKeepTheWindowPainting();
  void droppedFileIsOpened();
  void statusTextsNeverWidenTheWindow();
  void profilesApplyWhenChosen();
  void kindListOpensTheAddMenuWhenChosen();
  void startUpRunsOnceTheWindowIsOnScreen();
  void usbPhoneInModemModeIsSwitchedOnRequest();
  void treeColumnsAndSplitterShareTheWidth();
};

void MainWindowTest::startUpState() {
  Workspace ws("startup");
  fs::remove_all(ws.Dir() / "Profiles");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  QCOMPARE(w.objectName(), QStringLiteral("TSDIAppForm"));
  QCOMPARE(w.windowTitle(), QStringLiteral("Trellune v.0.21 [fix]"));
  // Opened in the middle of its screen.
  const QPoint offCentre = w.frameGeometry().center() - w.screen()->availableGeometry().center();
  QVERIFY2(offCentre.manhattanLength() <= 2,
           qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
  struct Command {
    const char* name;
    const char* text;
    const char* shortcut;
    bool enabled;
  } commands[] = {
      {"FileNew1", "&New", "Ctrl+N", true},
      {"FileOpen1", "&Open", "Ctrl+O", true},
      {"FileSaveInPlace1", "Sa&ve", "Ctrl+S", false},
      {"FileSave1", "&Save as...", "Ctrl+Shift+S", false},
      {"FileSave1Button", "&Save", "", false},
      {"PhoneOpen", "Open from &phone", "", false},
      {"PhoneSave", "Save to p&hone", "", false},
      {"PhoneRestart", "&Restart Phone", "", false},
      {"FileExit1", "E&xit", "Ctrl+Q", true},
      {"HelpAbout1", "&About...", "", true},
  };
  for (const Command& c : commands) {
    QAction* a = h.Action(c.name);
    QVERIFY2(a, c.name);
    QCOMPARE(a->text(), QString::fromLatin1(c.text));
    QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
    QCOMPARE(a->isEnabled(), c.enabled);
  }
  QStringList menus;
  for (QAction* a : w.menuBar()->actions()) menus << a->text();
  QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Item", "&View", "&Help"}));
  QStringList buttons;
  for (QAction* a : h.Find<QToolBar>("ToolBar1")->actions())
    if (!a->isSeparator() && !a->text().isEmpty() && a->isVisible()) buttons << a->objectName();
  QCOMPARE(buttons, (QStringList{"FileNew1", "FileOpen1", "FileSave1Button", "EditUndo1",
                                 "EditRedo1", "PhoneOpen", "PhoneSave", "PhoneRestart"}));

  auto* selector = h.Find<QComboBox>("ComboBox2");
  QVERIFY(selector->isEditable());
  QCOMPARE(Items(selector), (QStringList{"Default", "Create new..."}));
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));
  auto* kinds = h.Find<QComboBox>("ComboBox1");
  QVERIFY(!kinds->isEnabled());
  QCOMPARE(kinds->count(), 147);
  QCOMPARE(kinds->itemText(5), QStringLiteral("AirplnMode [A630]"));
  QCOMPARE(kinds->itemText(146), QStringLiteral("Custom item"));
  // The list's label, with Alt+A to reach the list it names.
  QCOMPARE(h.Find<QLabel>("Label1")->text(), QStringLiteral("&Available mma items"));
  QCOMPARE(h.Find<QLabel>("Label1")->buddy(), kinds);
  QVERIFY(h.Find<QPlainTextEdit>("TntMemo1")->isHidden());
  QVERIFY(h.Find<QTreeView>("TreeView1")->model()->rowCount() == 0);
  QCOMPARE(h.Find<QGroupBox>("RadioGroup1")->title(), QStringLiteral("MMA save mode"));
  QVERIFY(!h.Find<QRadioButton>("RadioButton1")->isChecked());
  QVERIFY(h.Find<QRadioButton>("RadioButton2")->isChecked());
  QVERIFY(!h.Find<QCheckBox>("CheckBox1")->isChecked());
  QVERIFY(!h.Find<QCheckBox>("CheckBox2")->isEnabled());
  QVERIFY(!h.Find<QCheckBox>("CheckBox2")->isChecked());
  QCOMPARE(h.Find<QGroupBox>("RadioGroup2")->title(), QStringLiteral("Custom icon attribute"));
  QVERIFY(!h.Find<QGroupBox>("RadioGroup2")->isEnabled());
  QVERIFY(h.Find<QRadioButton>("RadioGroup2Item0C")->isChecked());
  QCOMPARE(w.Status().PhoneText(), QStringLiteral("Phone: None "));
  QCOMPARE(Indicator(h), QColor(255, 0, 0));
  QVERIFY(h.prompts.shown.empty());  // no phone: silently
  // Keys go to the tree (where the item commands' keys act), not into the profile's name.
  auto* tree = h.Find<QTreeView>("TreeView1");
  QCOMPARE(w.focusWidget(), tree);

  // The shortcuts: Ctrl+S does nothing without a menu; Ctrl+N makes one, Ctrl+S saves it
  // (a new menu is in no file: it asks for one), and so does Ctrl+Shift+S.
  w.activateWindow();
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(h.prompts.shown.empty());
  h.Find<QLineEdit>("TreeFilter")->setFocus();
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(9));
  QCOMPARE(w.focusWidget(), tree);  // the new menu is where the keys go
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(h.prompts.Texts("save"), std::vector<std::string>{"Save as"});
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(h.prompts.Texts("save"), (std::vector<std::string>{"Save as", "Save as"}));
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(h.prompts.Texts("open"), std::vector<std::string>{"Open"});
}

void MainWindowTest::enabledStateFollowsThePhoneAndTheMenu() {
  Workspace ws("enabled");
  Harness h(ws);
  ws.Unplug();
  h.Show();
  MainWindow& w = *h.window;
  PhoneController& phone = w.Phone();
  QCOMPARE(Enabled(h), QStringLiteral("-----"));
  ws.Plug();
  phone.Poll();  // connected, with an empty tree: no Save to phone
  QCOMPARE(Enabled(h), QStringLiteral("-O-R-"));
  QCOMPARE(Indicator(h), QColor(0, 255, 0));
  QCOMPARE(w.Status().PhoneText(), QStringLiteral("Phone: E398  [R3443H1_G_0A.65.45R] "));
  ws.Unplug();
  phone.Poll();
  QCOMPARE(Enabled(h), QStringLiteral("-----"));
  QCOMPARE(w.Status().PhoneText(), QStringLiteral("Phone: None "));
  ws.Plug();
  phone.Poll();
  QCOMPARE(Enabled(h), QStringLiteral("-O-R-"));  // still no menu

  w.Files().FileNew1Execute();
  QCOMPARE(Enabled(h), QStringLiteral("SOPRK"));
  ws.Unplug();
  phone.Poll();
  QCOMPARE(Enabled(h), QStringLiteral("S---K"));
  h.prompts.files = {QString::fromStdString(Demo("menus/mma_ucp_22"))};
  w.Files().FileOpen1Execute();
  QCOMPARE(Enabled(h), QStringLiteral("S---K"));
  ws.Plug();
  phone.Poll();
  QCOMPARE(Enabled(h), QStringLiteral("SOPRK"));

  // The phone's profile, applied as it arrived, changed the open menu's options: a change
  // like any other, so replacing the menu asks first.
  QVERIFY(w.Menu().IsModified());
  h.prompts.choices = {1};  // Discard
  w.PhoneCommands().OpenFromPhone();
  QCOMPARE(h.prompts.Texts("choose").size(), std::size_t(1));
  QCOMPARE(Enabled(h), QStringLiteral("SOPRK"));
  fs::remove(ws.PhoneFile("/a/mobile/system/mma_ucp"));
  w.PhoneCommands().OpenFromPhone();  // no menu on the phone: said so, and the open menu stays
  QCOMPARE(Enabled(h), QStringLiteral("SOPRK"));
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(9 + 14));
  QCOMPARE(h.prompts.Texts().back(), std::string("Error opening mma_ucp"));

  // Without a menu open, there is still nothing to save.
  Harness fresh(ws);
  fresh.Show();
  fresh.window->PhoneCommands().OpenFromPhone();
  QCOMPARE(Enabled(fresh), QStringLiteral("-O-RK"));
  QVERIFY(fresh.window->Editor().Tree().Empty());
}

void MainWindowTest::openWithAProfileMismatchFallsBackToDefault() {
  Workspace ws("mismatch");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  auto* selector = h.Find<QComboBox>("ComboBox2");
  QCOMPARE(Items(selector), (QStringList{"Default", "Narrow", "R3443H1", "R364", "Create new..."}));
  w.Profiles().Select(1);  // Narrow: softkey kinds only
  QCOMPARE(selector->currentText(), QStringLiteral("Narrow"));
  QCOMPARE(h.Find<QComboBox>("ComboBox1")->count(), 8);

  h.prompts.files = {QString::fromStdString(Demo("menus/mma_ucp_36"))};
  w.Files().FileOpen1Execute();
  QCOMPARE(h.prompts.shown.size(), std::size_t(2));  // the file dialog, then the warning
  const Shown& warning = h.prompts.shown[1];
  QCOMPARE(
      warning.text,
      std::string("Selected profile doesn't match mma_ucp\r\n    Default profile will be applied"));
  QCOMPARE(warning.caption, std::string("Profile error"));
  QCOMPARE(warning.icon, MessageIcon::Warning);
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));
  QCOMPARE(h.Find<QComboBox>("ComboBox1")->count(), 147);
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(9 + 14));

  // With "Default" the same file reads in one pass, without a word.
  h.prompts.shown.clear();
  h.prompts.files = {QString::fromStdString(Demo("menus/mma_ucp_36"))};
  w.Files().FileOpen1Execute();
  QCOMPARE(h.prompts.Texts().size(), std::size_t(0));
  // Cancelling the dialog leaves the menu as it was.
  w.Files().FileOpen1Execute();
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(9 + 14));
}

// A file that cannot be read is reported, and the open menu stays with its history.
void MainWindowTest::openFailuresKeepTheOpenMenu() {
  Workspace ws("openfail");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  const std::string whole = Slurp(Demo("menus/mma_ucp_36"));
  Spit(ws.Dir() / "damaged", whole.substr(0, 300));
  Spit(ws.Dir() / "cut", whole.substr(0, 600));
  std::mt19937 rng(5);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(rng() & 0xFF);
  noise[2] = char(0x80);  // the header's record count: room for the records
  Spit(ws.Dir() / "noise", noise);
  const std::string program = TRELLUNE_CLI;
  auto cannotOpen = [](const fs::path& p) { return "Cannot open " + p.string() + ": "; };
  struct Case {
    fs::path file;
    std::string message;  // the start of what the box says
    MessageIcon icon;
    bool opens;
  } cases[] = {
      {ws.Dir() / "damaged", cannotOpen(ws.Dir() / "damaged") + "mma_ucp is damaged",
       MessageIcon::Error, false},
      {ws.Dir() / "missing", cannotOpen(ws.Dir() / "missing") + "No such file", MessageIcon::Error,
       false},
      {ws.Dir() / "noise",
       cannotOpen(ws.Dir() / "noise") + "it is not a menu file: the name field of record 2 holds "
                                        "the bytes ",
       MessageIcon::Error, false},
      {program, cannotOpen(program) + "it is not a menu file: the name field of record ",
       MessageIcon::Error, false},
      {ws.Dir() / "cut", "mma_ucp ends inside its item records", MessageIcon::Warning, true},
  };
  for (const Case& c : cases) {
    w.Files().OpenPath(Demo("menus/mma_ucp_22"));
    h.Find<QCheckBox>("CheckBox1")->click();  // an edit to undo
    h.prompts.shown.clear();
    QCOMPARE(w.Files().OpenPath(c.file), c.opens);
    QCOMPARE(h.prompts.shown.size(), std::size_t(1));
    QVERIFY2(h.prompts.shown[0].text.starts_with(c.message), h.prompts.shown[0].text.c_str());
    QCOMPARE(h.prompts.shown[0].icon, c.icon);
    QCOMPARE(Enabled(h).at(0), QChar('S'));
    if (c.opens) continue;
    QCOMPARE(w.Editor().Tree().Count(), std::size_t(9 + 14));
    QCOMPARE(w.Editor().Document().Options.recordLength, 22);
    QVERIFY(w.Menu().IsModified() && h.Action("EditUndo1")->isEnabled());
    w.Menu().History().undo();
    QVERIFY(!w.Editor().Document().Options.saveAllData);
  }
}

void MainWindowTest::optionRules() {
  Workspace ws("options");
  Harness h(ws, false);
  h.Show();
  auto* r22 = h.Find<QRadioButton>("RadioButton1");
  auto* r36 = h.Find<QRadioButton>("RadioButton2");
  auto* marker = h.Find<QGroupBox>("RadioGroup2");
  auto* m06 = h.Find<QRadioButton>("RadioGroup2Item06");
  auto* m0C = h.Find<QRadioButton>("RadioGroup2Item0C");
  auto* fix = h.Find<QCheckBox>("CheckBox2");
  const FormatOptions& o = h.window->Editor().Document().Options;

  r22->click();  // enables the marker and the fix; the marker stays "0C"
  QVERIFY(marker->isEnabled() && fix->isEnabled() && m0C->isChecked());
  QCOMPARE(o.recordLength, 22);
  m06->click();
  fix->click();
  QVERIFY(o.iconMarker == IconMarker::k06 && o.c698pFix);
  r36->click();  // back to "0C", the fix cleared; both disabled
  QVERIFY(!marker->isEnabled() && !fix->isEnabled() && m0C->isChecked() && !fix->isChecked());
  QVERIFY(o.recordLength == 36 && o.iconMarker == IconMarker::k0C && !o.c698pFix);
  h.Find<QCheckBox>("CheckBox1")->click();
  QVERIFY(o.saveAllData);

  // A file read sets the controls: the 22-byte demo menu with its fix.
  h.window->Files().OpenPath(Demo("menus/mma_ucp_22"));
  QVERIFY(r22->isChecked() && marker->isEnabled() && fix->isEnabled());
  QCOMPARE(fix->isChecked(), h.window->Editor().Document().Options.c698pFix);
}

void MainWindowTest::statusAndSummary() {
  Workspace ws("summary");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  w.Files().FileNew1Execute();
  QCOMPARE(w.Status().FormatText(), QStringLiteral("Format: 0-byte  Entries: 0"));
  auto* tree = h.Find<QTreeView>("TreeView1");
  auto* memo = h.Find<QPlainTextEdit>("TntMemo1");
  QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("Menu Root"));
  QVERIFY(memo->isHidden());

  w.Files().OpenPath(Demo("menus/mma_ucp_36"));
  QCOMPARE(w.Status().FormatText(), QStringLiteral("Format: 36-byte  Entries: 14"));
  // Nodes are found by their text through the view's model.
  auto indexOf = [&](const QString& text) {
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
                             Qt::MatchRecursive | Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.front();
  };
  struct Case {
    QString node;
    QStringList lines;  // empty: hidden
  } cases[] = {
      {"Softkeys", {}},
      {"Menu Root", {}},
      {"PhoneBook", {"Item summary:", "", "[Not modified]", "Attributes: Lockable (0x41)"}},
      {"Smart: VoiceRecord",
       {"Item summary:", "", "Softkey name modified", "  01 English US: Memo",
        "Attributes: Lockable (0x41)"}},
      // Each entry's line, then what it holds.
      {"~1",
       {"Item summary:", "", "Name in menu modified", "  01 English US: Weather",
        "Icon(s) modified [source: file]", "  Static icon: /a/mobile/picture/weather.gif",
        "URL attached", "  URL: http://wap.example.com/weather", "Attributes: Protected (0x60)"}},
      {"~2",
       {"Item summary:", "", "Name in menu modified", "  01 English US: Snake",
        "Icon(s) modified [source: DRM]", "  Static icon: DRM 300", "MIDlet attached",
        "  MIDlet-1: Snake, /icon.png, com.example.Snake", "  MIDlet name: Snake",
        "  MIDlet vendor: Example Games", "Attributes: Protected (0x60)"}},
      {"MF-Music [SC]",
       {"Item summary:", "", "Shortcut data", "  Shortcut: MF-Music",
        "Attributes: Lockable (0x41)"}},
  };
  for (const Case& c : cases) {
    const QModelIndex at = indexOf(c.node);
    QVERIFY2(at.isValid(), qPrintable(c.node));
    tree->setCurrentIndex(at);
    QCOMPARE(memo->isHidden(), c.lines.isEmpty());
    if (!c.lines.isEmpty()) QCOMPARE(memo->toPlainText(), c.lines.join('\n'));
  }
}

void MainWindowTest::saveAsWritesWhatTheCommandLineWrites() {
  Workspace ws("saveas");
  Harness h(ws, false);
  h.Show();
  for (const char* menu : {"menus/mma_ucp_36", "menus/mma_ucp_22"}) {
    h.window->Files().OpenPath(Demo(menu));
    const fs::path out = ws.Dir() / "saved";
    h.prompts.files = {QString::fromStdString(out.string())};
    h.window->Files().FileSave1Execute();
    const fs::path converted = ws.Dir() / "converted";
    const std::string cmd =
        std::string(TRELLUNE_CLI) + " convert " + Demo(menu) + " " + converted.string();
    QCOMPARE(std::system(cmd.c_str()), 0);
    QCOMPARE(Slurp(out), Slurp(converted));
  }
  QCOMPARE(h.prompts.shown.back().kind, std::string("save"));
  QCOMPARE(h.prompts.shown.back().caption, std::string("All Files (*)"));
}

void MainWindowTest::openFromPhone() {
  Workspace ws("phoneopen");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  // The phone's arrival applied the profile named after its firmware.
  QCOMPARE(h.Find<QComboBox>("ComboBox2")->currentText(), QStringLiteral("R3443H1"));
  QCOMPARE(h.Find<QComboBox>("ComboBox1")->count(), 26);
  w.PhoneCommands().OpenFromPhone();
  QVERIFY(h.prompts.Texts().empty());
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(9 + 14));
  QVERIFY(w.PhoneReads().MidletListLoaded());
  QCOMPARE(w.PhoneReads().InstalledMidlets()[0]->SlotName, std::string("Snake"));
  QVERIFY(fs::exists(w.PhoneCommands().MenuTempFile()) &&
          fs::exists(w.PhoneCommands().MidletTempFile()));
  QVERIFY(w.Phone().Session().PhoneIdle);
  QVERIFY(!w.Progress().isVisible());

  // A J2MEST of a size no layout has: the menu opens, the list is not loaded.
  Spit(ws.PhoneFile("/a/mobile/kjava/J2MEST"), std::string(100, 'x'));
  h.prompts.shown.clear();
  w.PhoneCommands().OpenFromPhone();
  QCOMPARE(h.prompts.Texts(), std::vector<std::string>{"Unsupported J2MEST format"});
  QCOMPARE(h.prompts.shown[0].caption, std::string("Error"));
  QVERIFY(!w.PhoneReads().MidletListLoaded());
  QVERIFY(!w.Editor().Tree().Empty());
}

void MainWindowTest::phoneFailures() {
  Workspace ws("phonefail");
  {
    // A busy phone: the file count is retried 300 ms apart; then the menu opens.
    ws.Faults("File_CountEx 3\n");
    Harness h(ws);
    h.Show();
    h.window->PhoneCommands().OpenFromPhone();
    QCOMPARE(h.sleeper.pauses, (std::vector<int>{300, 300, 300}));
    QVERIFY(!h.window->Editor().Tree().Empty());
  }
  {
    // A read that fails: the message, and the menu that was open stays.
    ws.Faults("File_Read always\n");
    Harness h(ws);
    h.Show();
    h.window->Files().FileNew1Execute();
    h.window->PhoneCommands().OpenFromPhone();
    QCOMPARE(h.prompts.Texts(), std::vector<std::string>{"Error reading mma_ucp"});
    QCOMPARE(h.prompts.shown[0].icon, MessageIcon::Error);
    QCOMPARE(h.prompts.shown[0].caption, std::string());
    QCOMPARE(h.window->Editor().Tree().Count(), std::size_t(9));
    QCOMPARE(Enabled(h), QStringLiteral("SOPRK"));
  }
  {
    // Pulled out during a transfer: Restart Phone does nothing until the next transfer ends
    // with the phone connected.
    ws.Faults("");
    auto odd = std::make_unique<OddPhone>(ws.Phone());
    OddPhone* phone = odd.get();
    Harness h(ws, true, std::move(odd));
    h.Show();
    phone->afterList = [&] { ws.Unplug(); };
    h.window->PhoneCommands().OpenFromPhone();
    phone->afterList = nullptr;
    QVERIFY(!h.window->Phone().Session().PhoneConnected);
    QVERIFY(!h.window->Phone().Session().PhoneIdle);
    ws.Plug();
    h.window->Phone().Poll();
    h.window->PhoneCommands().Restart();
    QVERIFY(!fs::exists(ws.Phone() / "restarts"));
    QVERIFY(h.window->Status().NoteText().isEmpty());  // nothing was sent
    h.window->PhoneCommands().OpenFromPhone();
    h.window->PhoneCommands().Restart();
    QCOMPARE(Slurp(ws.Phone() / "restarts"), std::string("1\n"));
    QCOMPARE(h.window->Status().NoteText(), QStringLiteral("Restarting the phone..."));
  }
}

void MainWindowTest::saveToPhoneBacksUpAndChecks() {
  Workspace ws("phonesave");
  auto odd = std::make_unique<OddPhone>(ws.Phone());
  OddPhone* phone = odd.get();
  Harness h(ws, true, std::move(odd));
  h.Show();
  MainWindow& w = *h.window;
  const fs::path phoneMenu = ws.PhoneFile("/a/mobile/system/mma_ucp");
  const std::string before = Slurp(phoneMenu);
  auto backups = [&] {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ws.Dir() / "backups", ec))
      found.push_back(e.path());
    return found;
  };

  // A menu in another dialect than the phone's profile (R3443H1: 36-byte records) is refused
  // once the phone's menu is read: no backup, nothing written.
  w.Files().OpenPath(Demo("menus/mma_ucp_22"));
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(h.prompts.Texts(),
           std::vector<std::string>{"The menu has 22-byte records, but the phone's profile "
                                    "R3443H1 has 36-byte records; nothing was sent to the phone"});
  QCOMPARE(h.prompts.shown[0].icon, MessageIcon::Error);
  QCOMPARE(Slurp(phoneMenu), before);
  QVERIFY(backups().empty());
  QVERIFY(!w.Phone().Session().SavedToPhone);
  QVERIFY(w.Messages().Text().isEmpty());
  // So is a kind the phone's profile does not know, whatever the selector says.
  h.Find<QComboBox>("ComboBox2")->setCurrentIndex(0);
  w.Profiles().Select(0);  // "Default"
  w.Files().OpenPath(Demo("menus/mma_ucp_36"));
  h.window->Selection().Select(w.Editor().Tree().MenuRoot());
  h.Find<QComboBox>("ComboBox1")
      ->setCurrentIndex(h.Find<QComboBox>("ComboBox1")->findText(QStringLiteral("Chat")));
  w.Tree().AddCommand(AddPlacement::SubitemLast);
  h.prompts.shown.clear();
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(h.prompts.Texts().size(), std::size_t(1));
  QVERIFY2(h.prompts.Texts()[0].starts_with("The menu: record ") &&
               h.prompts.Texts()[0].ends_with(
                   " holds the item kind \"Chat\", which the phone's profile R3443H1 does not "
                   "know; nothing was sent to the phone"),
           h.prompts.Texts()[0].c_str());
  QCOMPARE(Slurp(phoneMenu), before);

  // The phone holds the demo menu already: nothing to write, and it says so.
  w.Files().OpenPath(Demo("menus/mma_ucp_36"));
  h.prompts.shown.clear();
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(h.prompts.Texts(), std::vector<std::string>{"The phone's menu is this menu already: "
                                                       "nothing was written to the phone."});
  QVERIFY(backups().empty());
  QVERIFY(!w.Phone().Session().SavedToPhone);

  // A menu that differs: the question says what changes; Cancel writes nothing, Show
  // details opens the comparison and asks again, Write writes. The phone's menu as it was is
  // kept in backups/, the menu is read back, and the status bar says so.
  MenuEditor& editor = w.Editor();
  // Tools and its 3 items, an edit of the history.
  w.Menu().Step(QStringLiteral("Delete item"), [&] { editor.Delete(editor.Tree().NodeAt(19)); });
  const std::string question = "Writing to the phone E398 changes its menu: 4 items removed.";
  h.prompts.shown.clear();
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(h.prompts.Texts("choose"), std::vector<std::string>{question});
  QCOMPARE(h.prompts.shown.back().caption, std::string("Write|Show details|Cancel"));
  QCOMPARE(Slurp(phoneMenu), before);
  QVERIFY(backups().empty());
  std::vector<std::string> listed;
  h.prompts.onExec = [&](QDialog& d) {
    auto* details = qobject_cast<CompareWindow*>(&d);
    for (const MenuDifference& m : details->Differences())
      for (const std::string& line : DifferenceLines(m)) listed.push_back(line);
    return int(QDialog::Rejected);
  };
  h.prompts.choices = {1, 0};
  h.prompts.shown.clear();
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(h.prompts.Texts("exec"), std::vector<std::string>{"CompareWindow"});
  QCOMPARE(listed, std::vector<std::string>{"removed  Menu Root/Tools (with 3 subitems)"});
  QCOMPARE(h.prompts.Texts("choose").size(), std::size_t(2));
  QVERIFY(h.prompts.Texts().empty());
  QVERIFY(w.Phone().Session().SavedToPhone);
  QCOMPARE(Slurp(phoneMenu), Slurp(w.PhoneCommands().MenuTempFile()));
  QCOMPARE(backups().size(), std::size_t(2));  // the backup and its label
  const fs::path backup = backups()[0].extension() == ".txt" ? backups()[1] : backups()[0];
  QVERIFY(backup.filename().string().starts_with("mma_ucp-"));
  QCOMPARE(Slurp(backup), before);
  QCOMPARE(Slurp(backup.string() + ".txt"), std::string("phone: E398\nfirmware: "
                                                        "R3443H1_G_0A.65.45R\n"));
  // The result stays above the menu, where no status tip covers it, the backup's full path in
  // its tooltip and the backups a click away.
  QCOMPARE(w.Messages().Text(), QString::fromStdString("Saved to phone E398: read back identical; "
                                                       "the phone's previous menu is in backups/" +
                                                       backup.filename().string()));
  QCOMPARE(w.Messages().findChild<QLabel*>(QStringLiteral("MessageBarText"))->toolTip(),
           QStringLiteral("The phone's previous menu: ") + QString::fromStdString(backup.string()));
  w.Messages().ActionButton()->click();
  QCOMPARE(h.prompts.Texts("folder shown"),
           std::vector<std::string>{(ws.Dir() / "backups").string()});
  // The phone is not the file the title names: that file still lacks the edit.
  QVERIFY(w.Menu().IsModified());
  // The line takes its room from the tree: the controls beside it do not start to scroll.
  auto* scroller = h.Find<QScrollArea>("CentralScroller");
  w.Selection().Select(w.Editor().Tree().NodeAt(9));  // its summary shows too
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QVERIFY(h.Find<QWidget>("TntMemo1")->isVisible());
  QVERIFY(w.Messages().isVisible());
  QVERIFY(!scroller->verticalScrollBar()->isVisible());

  // The next save that changes something keeps another backup; none is overwritten.
  editor.Delete(editor.Tree().NodeAt(18));
  h.prompts.choices = {0};
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(backups().size(), std::size_t(4));

  // What the phone holds afterwards differs from what was sent: an error, not a success.
  editor.Delete(editor.Tree().NodeAt(17));
  h.prompts.choices = {0};
  phone->garbleWrites = true;
  h.prompts.shown.clear();
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(h.prompts.Texts().size(), std::size_t(1));
  QVERIFY(h.prompts.Texts()[0].starts_with(
      "The menu on the phone differs from what was sent; the phone's previous menu is in "
      "backups/mma_ucp-"));
  QVERIFY(!w.Phone().Session().SavedToPhone);
  phone->garbleWrites = false;

  // A backup that cannot be written stops the save: nothing is sent.
  fs::remove_all(ws.Dir() / "backups");
  Spit(ws.Dir() / "backups", "a file where the folder should be");
  const std::string onPhone = Slurp(phoneMenu);
  h.prompts.shown.clear();
  h.prompts.choices = {0};
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(h.prompts.Texts().size(), std::size_t(1));
  QVERIFY(h.prompts.Texts()[0].find("nothing was sent to the phone") != std::string::npos);
  QCOMPARE(Slurp(phoneMenu), onPhone);

  // A menu with a kind the selected profile does not know is refused by the writer.
  fs::remove(ws.Dir() / "backups");
  h.window->Profiles().Select(1);  // Narrow
  h.prompts.shown.clear();
  w.PhoneCommands().SaveToPhone();
  QCOMPARE(h.prompts.Texts(), std::vector<std::string>{"mma_ucp doesn't match current profile"});
  QCOMPARE(h.prompts.shown[0].caption, std::string("Profile error"));
  QCOMPARE(Slurp(phoneMenu), onPhone);
}

// Deletes the demo menu's Tools folder as the Delete command does: one step of the history.
static void DeleteTools(MainWindow& w) {
  MenuEditor& editor = w.Editor();
  w.Menu().Step(QStringLiteral("Delete item"), [&] { editor.Delete(editor.Tree().NodeAt(19)); });
}

void MainWindowTest::saveToPhoneWithoutAUsableProfileAndWhenItFails() {
  Workspace ws("phonesave_noprofile");
  const fs::path profile = ws.Dir() / "Profiles" / "R3443H1.prf";
  const fs::path phoneMenu = ws.PhoneFile("/a/mobile/system/mma_ucp");
  const std::string before = Slurp(phoneMenu);
  auto backups = [&] { return phone::ListBackups(ws.Dir() / "backups").entries.size(); };
  {
    // No profile: the phone's own menu (36-byte) tells the dialect.
    fs::remove(profile);
    Harness h(ws);
    h.Show();
    h.window->Files().OpenPath(Demo("menus/mma_ucp_22"));
    h.prompts.shown.clear();
    h.window->PhoneCommands().SaveToPhone();
    QCOMPARE(h.prompts.Texts(),
             std::vector<std::string>{"The menu has 22-byte records, but the menu on the phone "
                                      "has 36-byte records; nothing was sent to the phone"});
    QCOMPARE(Slurp(phoneMenu), before);
  }
  {
    // A profile that cannot be used is named, with why, before the write is asked for.
    Spit(profile, "[mma ucp format]\r\n36 0C 0\r\n[mma items]\r\nPhoneBook\r\n");
    Harness h(ws);
    h.Show();
    h.window->Files().OpenPath(Demo("menus/mma_ucp_36"));
    DeleteTools(*h.window);
    h.prompts.shown.clear();
    h.window->PhoneCommands().SaveToPhone();
    QCOMPARE(h.prompts.Texts("choose"),
             std::vector<std::string>{
                 "The phone's profile " + profile.string() +
                 " could not be used: Invalid profile formatting\nThe menu was checked against "
                 "the menu on the phone (36-byte records), not against the kinds of the phone's "
                 "model\n\nWriting to the phone E398 changes its menu: 4 items removed."});
    QCOMPARE(Slurp(phoneMenu), before);  // Cancel
  }
  fs::copy(Demo("Profiles/R3443H1.prf"), profile, fs::copy_options::overwrite_existing);
  {
    // A write the phone refuses: its error, then what the phone holds now and where its menu
    // was kept; the menu stays modified, and the phone is not taken to hold it.
    ws.Faults("File_Write always\n");
    Harness h(ws);
    h.Show();
    h.window->Files().OpenPath(Demo("menus/mma_ucp_36"));
    DeleteTools(*h.window);
    h.prompts.choices = {0};
    h.prompts.shown.clear();
    h.window->PhoneCommands().SaveToPhone();
    QCOMPARE(h.prompts.Texts().size(), std::size_t(1));
    QVERIFY2(h.prompts.Texts()[0].starts_with(
                 "Error writing file\nThe phone E398 did not take the menu; its menu is as it "
                 "was (it is also kept in backups/mma_ucp-"),
             h.prompts.Texts()[0].c_str());
    QCOMPARE(h.prompts.shown.back().icon, MessageIcon::Error);
    QCOMPARE(Slurp(phoneMenu), before);
    QVERIFY(h.window->Menu().IsModified());
    QVERIFY(!h.window->Phone().Session().SavedToPhone);
    QVERIFY(h.window->Messages().Text().isEmpty());
    ws.Faults("");
  }
  {
    // The phone pulled out while the question is open: nothing is written, no backup made.
    Harness h(ws);
    h.Show();
    const std::size_t kept = backups();
    h.window->Files().OpenPath(Demo("menus/mma_ucp_36"));
    DeleteTools(*h.window);
    h.prompts.choices = {0};
    h.prompts.whileChoosing = [&] {
      ws.Unplug();
      h.window->Phone().Poll();
    };
    h.prompts.shown.clear();
    h.window->PhoneCommands().SaveToPhone();
    QCOMPARE(h.prompts.Texts(),
             std::vector<std::string>{"The phone was disconnected while the question was open; "
                                      "nothing was sent to the phone"});
    QCOMPARE(backups(), kept);
    ws.Plug();
  }
  {
    // Pulled out and back in (or another phone of the same model and firmware in its place)
    // while the question is open: its menu may be another one now, which the backup read
    // before the question does not hold. Nothing is written; what the arrival had to say
    // (here: no profile for it) waits until the question is answered.
    const fs::path profile = ws.Dir() / "Profiles" / "R3443H1.prf";
    const std::string profileText = Slurp(profile);
    Harness h(ws);
    h.Show();
    const std::size_t kept = backups();
    h.window->Files().OpenPath(Demo("menus/mma_ucp_36"));
    DeleteTools(*h.window);
    h.prompts.choices = {0, 1};  // Write; then "Not now" to creating the profile
    fs::remove(profile);
    h.prompts.whileChoosing = [&] {
      h.prompts.whileChoosing = nullptr;
      ws.Unplug();
      h.window->Phone().Poll();
      ws.Plug();
      h.window->Phone().Poll();
      QCOMPARE(h.prompts.shown.size(), std::size_t(1));  // nothing shown over the question
    };
    h.prompts.shown.clear();
    h.window->PhoneCommands().SaveToPhone();
    std::vector<std::string> kinds;
    for (const auto& shown : h.prompts.shown) kinds.push_back(shown.kind);
    QCOMPARE(kinds, (std::vector<std::string>{"choose", "show", "choose", "show"}));
    QCOMPARE(h.prompts.shown[1].text,
             std::string("Profile not found. Default profile will be applied"));
    QCOMPARE(h.prompts.shown.back().text,
             std::string("The phone was disconnected while the question was open; nothing was "
                         "sent to the phone"));
    QCOMPARE(backups(), kept);
    Spit(profile, profileText);
  }
  {
    // The result line goes with the menu it was about, and when another write starts.
    Harness h(ws);
    h.Show();
    h.window->Files().OpenPath(Demo("menus/mma_ucp_36"));
    DeleteTools(*h.window);
    h.prompts.choices = {0};
    h.window->PhoneCommands().SaveToPhone();
    QVERIFY(!h.window->Messages().Text().isEmpty());
    h.window->Files().OpenPath(Demo("menus/mma_ucp_22"));
    QVERIFY(h.window->Messages().Text().isEmpty());
    h.window->Files().OpenPath(Demo("menus/mma_ucp_36"));
    h.prompts.choices = {0};
    h.window->PhoneCommands().SaveToPhone();  // the phone's menu back as it was
    QVERIFY(!h.window->Messages().Text().isEmpty());
    h.Find<QRadioButton>("RadioButton1")->click();  // 22-byte records: refused by the phone's
    h.prompts.shown.clear();                        // profile
    h.window->PhoneCommands().SaveToPhone();
    QCOMPARE(h.prompts.Texts().size(), std::size_t(1));
    QVERIFY(h.window->Messages().Text().isEmpty());
  }
  {
    // The phone's own menu, opened from it, edited and written back: the phone holds it now.
    Harness h(ws);
    h.Show();
    h.window->PhoneCommands().OpenFromPhone();
    DeleteTools(*h.window);
    QVERIFY(h.window->Menu().IsModified());
    h.prompts.choices = {0};
    h.window->PhoneCommands().SaveToPhone();
    QVERIFY(h.window->Phone().Session().SavedToPhone);
    QVERIFY(!h.window->Menu().IsModified());
  }
}

void MainWindowTest::rebootQuestionOnClosing() {
  Workspace ws("reboot");
  const std::string question = "mma_ucp was stored to the phone\r\n      Should we reboot it?";
  {
    Harness h(ws);
    h.Show();
    h.window->PhoneCommands().OpenFromPhone();
    h.window->Editor().Delete(h.window->Editor().Tree().NodeAt(9));
    h.prompts.choices = {0};  // Write
    h.window->PhoneCommands().SaveToPhone();
    QVERIFY(fs::exists(h.window->PhoneCommands().MenuTempFile()));
    h.prompts.answers = {true};
    h.window->close();
    QCOMPARE(h.prompts.Texts("ask"), std::vector<std::string>{question});
    QCOMPARE(h.prompts.shown.back().icon, MessageIcon::Question);
    QCOMPARE(h.prompts.shown.back().caption, std::string());
    QCOMPARE(Slurp(ws.Phone() / "restarts"), std::string("1\n"));
    QVERIFY(!fs::exists(h.window->PhoneCommands().MenuTempFile()) &&
            !fs::exists(h.window->PhoneCommands().MidletTempFile()));
  }
  for (bool restartFirst : {true, false}) {
    Harness h(ws);
    h.Show();
    h.window->PhoneCommands().OpenFromPhone();
    h.window->Editor().Delete(h.window->Editor().Tree().NodeAt(9));
    h.prompts.choices = {0};
    h.window->PhoneCommands().SaveToPhone();
    QVERIFY(h.window->Phone().Session().SavedToPhone);
    if (restartFirst) {
      h.window->PhoneCommands().Restart();
    } else {
      ws.Unplug();
      h.window->Phone().Poll();
    }
    h.window->close();
    QVERIFY(h.prompts.Texts("ask").empty());
    if (!restartFirst) ws.Plug();
  }
}

void MainWindowTest::profileSelectorAndCreateNew() {
  Workspace ws("profiles");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  auto* selector = h.Find<QComboBox>("ComboBox2");
  const int createNew = selector->count() - 1;

  // A firmware image of the demo, whose profile R3443H1.prf is there already (its kinds
  // written by hand, without 2CLICK): the user is asked, naming the file. Cancel keeps the
  // file and the profile in effect, and says nothing more.
  const fs::path byHand = ws.Dir() / "Profiles" / "R3443H1.prf";
  const std::string handText = Slurp(byHand);
  const QString firmware = QString::fromStdString(Demo("firmware/R3443H1_demo.smg"));
  h.prompts.files = {firmware};
  h.prompts.choices = {1};  // Cancel
  w.Profiles().Select(createNew);
  const std::vector<std::string> asked = h.prompts.Texts("choose");
  QCOMPARE(asked.size(), std::size_t(1));
  QVERIFY2(asked[0].starts_with("There is a profile R3443H1 already: " + byHand.string() + "."),
           asked[0].c_str());
  QCOMPARE(h.prompts.shown.back().caption, std::string("Replace|Cancel"));
  QCOMPARE(h.prompts.shown.back().icon, MessageIcon::Warning);
  QVERIFY(h.prompts.Texts().empty());
  QCOMPARE(Slurp(byHand), handText);
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));
  QCOMPARE(h.Find<QComboBox>("ComboBox1")->count(), 147);

  // Replace: the profile is written, listed once and loaded.
  h.prompts.shown.clear();
  h.prompts.files = {firmware};
  h.prompts.choices = {0};  // Replace
  w.Profiles().Select(createNew);
  QCOMPARE(h.prompts.shown[0].kind, std::string("open"));
  QCOMPARE(h.prompts.shown[0].text, std::string("Select CG1 to create FW profile"));
  QCOMPARE(h.prompts.shown[0].caption, std::string("CG1 binaries (*.bin *.smg);;All files (*)"));
  QCOMPARE(h.prompts.Texts("choose").size(), std::size_t(1));
  QCOMPARE(h.prompts.Texts(), std::vector<std::string>{"Profile was successfully created"});
  QCOMPARE(h.prompts.shown.back().caption, std::string());
  QCOMPARE(h.prompts.shown.back().icon, MessageIcon::None);
  QCOMPARE(Items(selector), (QStringList{"Default", "Narrow", "R3443H1", "R364", "Create new..."}));
  QCOMPARE(selector->currentText(), QStringLiteral("R3443H1"));
  QCOMPARE(h.Find<QComboBox>("ComboBox1")->count(), 27);  // 2CLICK and the 25 kinds, Custom item
  QVERIFY(!w.Progress().isVisible());
  QCOMPARE(w.Progress().windowTitle(), QStringLiteral("Scanning CG1"));

  // An image without a version marker, and a cancelled dialog.
  Spit(ws.Dir() / "empty.bin", std::string(5000, 'x'));
  h.prompts.shown.clear();
  h.prompts.files = {QString::fromStdString((ws.Dir() / "empty.bin").string())};
  w.Profiles().Select(createNew);
  QCOMPARE(h.prompts.Texts(), std::vector<std::string>{"Failed to create profile"});
  h.prompts.shown.clear();
  w.Profiles().Select(createNew);
  QVERIFY(h.prompts.Texts().empty());

  // "Default", a profile deleted after the start, a profile with a problem.
  w.Profiles().Select(0);
  QCOMPARE(h.Find<QComboBox>("ComboBox1")->count(), 147);
  fs::remove(ws.Dir() / "Profiles" / "R364.prf");
  h.prompts.shown.clear();
  w.Profiles().Select(3);
  QCOMPARE(h.prompts.Texts(),
           std::vector<std::string>{"Profile not found. Default profile will be applied"});
  QCOMPARE(h.prompts.shown[0].caption, std::string("Missing profile"));
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));
  Spit(ws.Dir() / "Profiles" / "Narrow.prf", "[mma_ucp format]\r\n22 0c 0\r\n[mma items]\r\n");
  h.prompts.shown.clear();
  w.Profiles().Select(1);
  QCOMPARE(h.prompts.Texts(), std::vector<std::string>{"Invalid user icon marker (0C assumed)"});
  QCOMPARE(h.prompts.shown[0].caption, std::string("Profile error"));
  QCOMPARE(h.prompts.shown[0].icon, MessageIcon::Warning);
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));
}

// Identification retries 500 ms apart when the phone is busy. The waits run the event loop,
// so the window repaints meanwhile; the wait here is armed with 0 ms, so nothing sleeps.
void MainWindowTest::phoneWaitsKeepTheWindowPainting() {
  Workspace ws("painting");
  ws.Faults("Seem_Read 3\n");
  class Painted : public QWidget {
   public:
    int paints = 0;

   protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
  };
  Painted probe;
  probe.show();
  QVERIFY(QTest::qWaitForWindowExposed(&probe));
  const int before = probe.paints;
  int waits = 0;
  EventLoopSleeper sleeper([&](int, std::function<void()> wake) {
    ++waits;
    probe.update();
    QTimer::singleShot(0, std::move(wake));
  });
  WindowSetup setup;
  setup.appDir = ws.Dir();
  setup.phone = std::make_unique<phone::VirtualPhone>(ws.Phone());
  ScriptedPrompts prompts;
  setup.prompts = &prompts;
  setup.sleeper = &sleeper;
  MainWindow w(std::move(setup));
  w.show();
  QTRY_VERIFY(w.HasStartedUp());
  QCOMPARE(sleeper.Pauses(), (std::vector<int>{500, 500, 500}));
  QVERIFY(probe.paints >= before + waits);
  QCOMPARE(w.Status().PhoneText(), QStringLiteral("Phone: E398  [R3443H1_G_0A.65.45R] "));
}

void MainWindowTest::droppedFileIsOpened() {
  Workspace ws("drop");
  Harness h(ws, false);
  h.Show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Demo("menus/mma_ucp_22")))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(h.window.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(h.window.get(), &drop);
  QCOMPARE(h.window->Editor().Tree().Count(), std::size_t(9 + 14));
  QCOMPARE(h.window->Editor().Document().Options.recordLength, 22);
}

// A long phone name, the format, "Modified" and a command's message: the window keeps the
// width the user gave it; a text that does not fit is cut, and whole in its tooltip.
void MainWindowTest::statusTextsNeverWidenTheWindow() {
  Workspace ws("panels");
  Harness h(ws);
  h.Show();
  MainWindow& w = *h.window;
  // The window at its narrowest, as it opens without the preview beside the tree.
  QAction* preview = h.Action("PhonePreviewToggle");
  if (preview->isChecked()) preview->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  w.resize(462, 512);
  QTRY_COMPARE(w.width(), 462);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const char* const panels[] = {"StatusBar1Panel0", "StatusBar1Panel2", "StatusBar1Panel1",
                                "Shape1"};
  // Every panel shows its text whole or cut with its tooltip, and none overlaps the next.
  auto check = [&](bool someCut) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(w.width(), 462);
    bool cut = false;
    QRect previous;
    for (const char* name : panels) {
      auto* panel = h.Find<QWidget>(name);
      if (!panel->isVisible()) continue;
      if (auto* label = qobject_cast<StatusPanel*>(panel)) {
        QVERIFY2(
            label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
            name);
        QCOMPARE(label->toolTip(), label->Elided() ? label->FullText() : QString());
        cut = cut || label->Elided();
      }
      QVERIFY2(!panel->geometry().intersects(previous), name);
      QVERIFY2(panel->geometry().right() < panel->parentWidget()->width(), name);
      previous = panel->geometry();
    }
    QCOMPARE(cut, someCut);
  };
  w.Files().OpenPath(Demo("menus/mma_ucp_36"));
  h.Find<QCheckBox>("CheckBox1")->click();
  QCOMPARE(w.Status().ModifiedText(), QStringLiteral("Modified"));
  QVERIFY(w.Status().PhoneText().size() > 30);
  check(true);
  w.Editor().Delete(w.Editor().Tree().NodeAt(9));
  h.prompts.choices = {0};
  w.PhoneCommands().SaveToPhone();
  // The long result above the menu wraps: the window keeps its width.
  QVERIFY(w.Messages().Text().startsWith(QStringLiteral("Saved to phone E398: ")));
  check(true);
  // Given room, every text shows whole.
  w.resize(1400, 512);
  QTRY_COMPARE(w.width(), 1400);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (const char* name : panels)
    if (auto* label = qobject_cast<StatusPanel*>(h.Find<QWidget>(name)))
      QVERIFY2(!label->isVisible() || !label->Elided(), name);
}

// A profile is applied when it is chosen (Enter, or a click in the open list), not while the
// arrow keys walk through the list; whatever comes to no profile leaves the selector naming
// the profile in effect.
void MainWindowTest::profilesApplyWhenChosen() {
  Workspace ws("choose");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  auto* selector = h.Find<QComboBox>("ComboBox2");
  auto* kinds = h.Find<QComboBox>("ComboBox1");
  w.Files().OpenPath(Demo("menus/mma_ucp_36"));
  h.Find<QCheckBox>("CheckBox1")->click();  // an edit, undoable
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  selector->setFocus();
  // Down through Narrow, R3443H1 and R364 to "Create new...": nothing is applied, no
  // firmware dialog opens, the history stays.
  for (int i = 0; i < 4; ++i) QTest::keyClick(selector, Qt::Key_Down);
  QCOMPARE(selector->currentText(), QStringLiteral("Create new..."));
  QVERIFY(h.prompts.shown.empty());
  QCOMPARE(kinds->count(), 147);
  QVERIFY(h.Action("EditUndo1")->isEnabled());
  QTest::keyClick(selector, Qt::Key_Escape);  // back to the profile in effect
  QCOMPARE(selector->currentText(), QStringLiteral("Default"));

  // Enter chooses.
  QTest::keyClick(selector, Qt::Key_Down);
  QTest::keyClick(selector, Qt::Key_Down);
  QCOMPARE(kinds->count(), 147);
  QTest::keyClick(selector, Qt::Key_Return);
  QCOMPARE(selector->currentText(), QStringLiteral("R3443H1"));
  QCOMPARE(kinds->count(), 26);

  // Walked to another entry and left: the selector names R3443H1 again.
  QTest::keyClick(selector, Qt::Key_Down);
  QCOMPARE(selector->currentText(), QStringLiteral("R364"));
  h.Find<QTreeView>("TreeView1")->setFocus();
  QCOMPARE(selector->currentText(), QStringLiteral("R3443H1"));
  QCOMPARE(kinds->count(), 26);

  // "Create new..." chosen, then cancelled or failed: R3443H1 is still in effect and named.
  Spit(ws.Dir() / "empty.bin", std::string(5000, 'x'));
  for (const QString& file :
       {QString(), QString::fromStdString((ws.Dir() / "empty.bin").string())}) {
    selector->setFocus();
    for (int i = 0; i < 2; ++i) QTest::keyClick(selector, Qt::Key_Down);
    QCOMPARE(selector->currentText(), QStringLiteral("Create new..."));
    h.prompts.files = {file};
    h.prompts.shown.clear();
    QTest::keyClick(selector, Qt::Key_Return);
    QVERIFY(!h.prompts.shown.empty());
    QCOMPARE(h.prompts.shown.front().kind, std::string("open"));
    QCOMPARE(selector->currentText(), QStringLiteral("R3443H1"));
    QCOMPARE(kinds->count(), 26);
  }
  QCOMPARE(h.prompts.Texts(), std::vector<std::string>{"Failed to create profile"});
  // A menu the profile covers opens without the "doesn't match" warning.
  h.prompts.shown.clear();
  w.Files().OpenPath(Demo("menus/mma_ucp_36"));
  QVERIFY(h.prompts.shown.empty());
}

// The arrow keys walk "Available mma items" without opening the add menu at every step;
// Enter (or a click) on a kind opens it.
void MainWindowTest::kindListOpensTheAddMenuWhenChosen() {
  Workspace ws("kindkeys");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  w.Files().FileNew1Execute();
  auto* kinds = h.Find<QComboBox>("ComboBox1");
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  kinds->setFocus();
  const int start = kinds->currentIndex();
  for (int i = 0; i < 3; ++i) QTest::keyClick(kinds, Qt::Key_Down);
  QCOMPARE(kinds->currentIndex(), start + 3);
  QVERIFY(!w.Tree().PopupMenu1()->isVisible());
  QTest::keyClick(kinds, Qt::Key_Return);
  QVERIFY(w.Tree().PopupMenu1()->isVisible());
  w.Tree().PopupMenu1()->hide();

  // Its open list keeps to 16 rows of the 147 kinds.
  kinds->showPopup();
  QVERIFY(kinds->view()->isVisible());
  QVERIFY2(kinds->view()->height() <= 17 * kinds->view()->sizeHintForRow(0),
           qPrintable(QString::number(kinds->view()->height())));
  kinds->hidePopup();
}

// The start-up's messages (here: the phone's firmware has no profile) come once the window is
// on screen, not before; the menu given at start opens after the phone was looked for, with
// its profile.
void MainWindowTest::startUpRunsOnceTheWindowIsOnScreen() {
  Workspace ws("startup_order");
  {
    fs::rename(ws.Dir() / "Profiles", ws.Dir() / "Kept");
    Harness h(ws);
    h.window->show();
    QVERIFY(h.prompts.shown.empty());
    QVERIFY(!h.window->HasStartedUp());
    QTRY_VERIFY(h.window->HasStartedUp());
    QCOMPARE(h.prompts.Texts(),
             std::vector<std::string>{"Profile not found. Default profile will be applied"});
    QVERIFY(h.prompts.shown[0].overShownWindow);
    fs::rename(ws.Dir() / "Kept", ws.Dir() / "Profiles");
  }
  WindowSetup setup;
  setup.appDir = ws.Dir();
  setup.phone = std::make_unique<phone::VirtualPhone>(ws.Phone());
  ScriptedPrompts prompts;
  setup.prompts = &prompts;
  NoWait sleeper;
  setup.sleeper = &sleeper;
  setup.openAtStart = Demo("menus/mma_ucp_36");
  MainWindow w(std::move(setup));
  bool signalled = false;
  connect(&w, &MainWindow::StartedUp, this, [&] { signalled = true; });
  w.show();
  QTRY_VERIFY(signalled);
  QVERIFY(prompts.shown.empty());
  QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->currentText(),
           QStringLiteral("R3443H1"));
  QCOMPARE(w.Editor().Tree().Count(), std::size_t(9 + 14));
  QVERIFY(!w.Menu().IsModified());
}

// A phone on the (simulated) USB cable that is still a modem: the window says so and offers
// the switch; after it the phone is connected and identified through the USB protocol.
void MainWindowTest::usbPhoneInModemModeIsSwitchedOnRequest() {
  Workspace ws("usbmodem");
  Spit(ws.Phone() / "usb-mode", "modem\n");
  static NoWait usbWaits;
  Harness h(ws, true,
            std::make_unique<phone::usb::UsbPhone>(
                std::make_unique<phone::usb::SimulatedPhoneDevice>(ws.Phone()), usbWaits));
  h.Show();
  MainWindow& w = *h.window;
  QAction* connect = h.Action("PhoneConnect");
  QVERIFY(connect);
  w.Phone().Poll();
  QVERIFY(connect->isVisible());
  QCOMPARE(w.Status().PhoneText(), QStringLiteral("Phone: modem mode "));
  QCOMPARE(Indicator(h), QColor(255, 0, 0));

  connect->trigger();
  QVERIFY(!connect->isVisible());
  QCOMPARE(w.Status().PhoneText(), QStringLiteral("Phone: E398  [R3443H1_G_0A.65.45R] "));
  QCOMPARE(Indicator(h), QColor(0, 255, 0));
  QVERIFY(h.prompts.shown.empty());
}

void MainWindowTest::treeColumnsAndSplitterShareTheWidth() {
  Workspace ws("columns");
  ws.keepSettings = true;
  QSettings().clear();
  auto columns = [](QTreeView* tree) {
    return std::array<int, 3>{tree->columnWidth(0), tree->columnWidth(1), tree->columnWidth(2)};
  };
  std::array<int, 3> before{};
  QList<int> sides;
  {
    Harness h(ws, false);
    h.Show();
    MainWindow& w = *h.window;
    QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
    auto* tree = h.Find<QTreeView>("TreeView1");
    w.resize(900, 600);
    QApplication::processEvents();
    // Item fits its names; Title and Function share the rest about equally.
    before = columns(tree);
    tree->resizeColumnToContents(0);
    QCOMPARE(tree->columnWidth(0), before[0]);
    QVERIFY2(std::abs(before[1] - before[2]) <= before[1] / 5 + 2,
             qPrintable(QStringLiteral("%1 %2").arg(before[1]).arg(before[2])));
    // Wider: Title and Function both take of the room, Item keeps its width.
    w.resize(1200, 600);
    QApplication::processEvents();
    const std::array<int, 3> wider = columns(tree);
    QCOMPARE(wider[0], before[0]);
    QVERIFY(wider[1] > before[1] + 50 && wider[2] > before[2] + 50);
    // The user's Title width is kept as a share, and remembered.
    tree->header()->resizeSection(1, wider[1] / 2);
    // The splitter between the tree and the side column: dragged, remembered.
    auto* split = h.Find<QSplitter>("TreeSplitter");
    sides = split->sizes();
    sides = {sides[0] - 80, sides[1] + 80};
    split->setSizes(sides);
    Q_EMIT split->splitterMoved(sides[0], 1);
    sides = split->sizes();
    w.close();
  }
  {
    Harness h(ws, false);
    h.Show();
    MainWindow& w = *h.window;
    QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
    w.resize(1200, 600);
    QApplication::processEvents();
    auto* tree = h.Find<QTreeView>("TreeView1");
    const std::array<int, 3> again = columns(tree);
    QVERIFY2(again[1] < again[2] * 3 / 4,
             qPrintable(QStringLiteral("%1 %2").arg(again[1]).arg(again[2])));
    QCOMPARE(h.Find<QSplitter>("TreeSplitter")->sizes().value(1), sides.value(1));
  }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
