// Tree editing in the window: the two pop-up menus and their rules, the commands, the
// keyboard, drag and drop, and a long run of edits that saves and opens back whole.
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QUndoStack>
#include <random>

#include "core/doc_checks.h"
#include "mma/menu_reader.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;
using trellune::test::Outline;
using namespace Qt::Literals::StringLiterals;

namespace {

// Softkeys [0], softkeys [1..7], Menu Root [8]: A [9] folder of A1 [10], A2 [11], A3 [12];
// B [13], which takes no subitems; C [14].
const char* const kFixture = R"({
  "softkeys": {"name": "Container", "items": [
    {"name": "PhoneBook"}, {"name": "Message"}, {"name": "RecentCall"}, {"name": "Mutilmedia"},
    {"name": "AlarmClock"}, {"name": "MMRingStyle"}, {"name": "VoiceRecord"}]},
  "menuRoot": {"name": "MenuRoot", "items": [
    {"name": "Games", "itemType": 1,
     "items": [{"name": "Camera"}, {"name": "Video", "data": [{"type": "UrlLink", "text": "v"}]},
               {"name": "Radio"}]},
    {"name": "Tools", "allowSubitems": 0},
    {"name": "Settings"}]}})";

struct EditHarness : Harness {
  explicit EditHarness(const Workspace& ws) : Harness(ws, false) {
    Show();
    window->Files().FileNew1Execute();
    window->Editor().ImportJson(Json::parse(kFixture));
    tree = Find<MenuTreeView>("TreeView1");
    model = static_cast<MenuTreeModel*>(tree->model());
    kinds = Find<QComboBox>("ComboBox1");
    for (const auto& top : window->Editor().Tree().TopNodes())
      tree->expand(model->IndexOf(top.get()));
  }
  const MenuNode* At(std::size_t position) const {
    return window->Editor().Tree().NodeAt(position);
  }
  void Select(const MenuNode* node) { window->Selection().Select(node); }
  void Kind(const char* display) {
    kinds->setCurrentIndex(kinds->findText(QString::fromLatin1(display)));
  }
  // The enabled entries of both pop-up menus as they open on a node: "SIRMDUW" or "-".
  QString Rules(const MenuNode* node) {
    Select(node);
    window->Tree().PopupMenu1Popup();
    window->Tree().PopupMenu2Popup();
    QString s;
    for (const char* name :
         {"AddFirst1", "AddFirst2", "Replace1", "MenuItem1", "Deleteitem1", "Moveup1", "Movedown1"})
      s += Action(name)->isEnabled() ? QChar(name[0]) : QChar('-');
    return s;
  }
  // Where on a row a drag points: its upper edge, its middle, its lower edge.
  enum Edge { kTop, kMiddle, kBottom };
  void Drag(const QMimeData& data, const MenuNode* target, bool drop, bool* accepted,
            Edge edge = kMiddle) {
    const QRect row = tree->visualRect(model->IndexOf(target));
    const QPoint at(row.center().x(), edge == kTop      ? row.top() + 1
                                      : edge == kBottom ? row.bottom() - 1
                                                        : row.center().y());
    // A drag enters first: Qt sends the moves and the drop to the widget that took it.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tree->viewport(), &move);
    *accepted = move.isAccepted();
    if (!drop) {  // the pointer goes elsewhere, as a drag that is not dropped here does
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(tree->viewport(), &leave);
      return;
    }
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tree->viewport(), &dropped);
  }
  // Presses on a node and moves the pointer as a user starts a drag; the data the view would
  // hand to Qt's drag loop, or nothing when no drag started.
  std::unique_ptr<QMimeData> MouseDrag(const MenuNode* node) {
    std::unique_ptr<QMimeData> taken;
    tree->SetDragRunner([&](QDrag& drag) {
      auto* copy = new QMimeData;
      for (const QString& format : drag.mimeData()->formats())
        copy->setData(format, drag.mimeData()->data(format));
      taken.reset(copy);
    });
    const QPoint from = tree->visualRect(model->IndexOf(node)).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
      const QPoint to = from + QPoint(0, step * QApplication::startDragDistance());
      QMouseEvent move(QEvent::MouseMove, to, tree->viewport()->mapToGlobal(to), Qt::NoButton,
                       Qt::LeftButton, {});
      QCoreApplication::sendEvent(tree->viewport(), &move);
    }
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, from);
    tree->SetDragRunner(nullptr);
    return taken;
  }
  // What the model puts in a drag of the node (the view's own drags start there too).
  QMimeData* NodeDrag(const MenuNode* node) { return model->mimeData({model->IndexOf(node)}); }
  QMimeData* KindDrag(const char* name) {
    return KindDragData(QString::fromLatin1(name), model->DragToken());
  }
  MenuTreeView* tree;
  MenuTreeModel* model;
  QComboBox* kinds;
};

const char* const kFixtureOutline = "Games(Camera Video Radio) Tools Settings";

}  // namespace

class TreeEditingTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void menusFollowTheRules();
  void addReplaceDeleteMove();
  void customItemsAndShortcuts();
  void keyboard();
  void dragAndDrop();
  void dropPlacesThroughTheModel();
  void dropPlacesUnderThePointer();
  void longRunSavesAndOpensBack();
};

void TreeEditingTest::menusFollowTheRules() {
  Workspace ws("rules");
  EditHarness h(ws);
  h.window->show();
  struct Row {
    std::size_t position;
    const char* rules;
  } rows[] = {
      {0, "-------"},  {1, "--RM---"},  {8, "A------"},  {9, "AARMD-M"},  {10, "AARMD-M"},
      {11, "AARMDMM"}, {12, "AARMDM-"}, {13, "-ARMDMM"}, {14, "AARMDM-"},
  };
  for (const Row& r : rows) QCOMPARE(h.Rules(h.At(r.position)), QString::fromLatin1(r.rules));
  // Nothing opens without a selected node.
  h.tree->setCurrentIndex({});
  h.window->Tree().ComboBox1Click(0);
  QVERIFY(!h.window->Tree().PopupMenu1()->isVisible());
  h.window->Tree().PopupMenu1Popup();
  QVERIFY(!h.Action("AddFirst1")->isEnabled() && !h.Action("Replace1")->isEnabled());
  Q_EMIT h.tree->customContextMenuRequested(QPoint(5, 5));
  QVERIFY(!h.window->Tree().PopupMenu2()->isVisible());
  // With a node, a click in the list opens PopupMenu1 below the list.
  h.Select(h.At(9));
  h.window->Tree().ComboBox1Click(0);
  QVERIFY(h.window->Tree().PopupMenu1()->isVisible());
  h.window->Tree().PopupMenu1()->hide();
}

void TreeEditingTest::addReplaceDeleteMove() {
  Workspace ws("commands");
  EditHarness h(ws);
  MainWindow& w = *h.window;
  const MenuNode* a = h.At(9);
  const MenuNode* a2 = h.At(11);
  h.Kind("Calculator");
  // "Add subitem" > "Add First" on A: records renumber, data follows its item.
  h.Select(a);
  h.Action("AddFirst1")->trigger();
  QCOMPARE(QString::fromStdString(a->Children[0]->Text), QStringLiteral("Calculator"));
  QVERIFY(h.tree->isExpanded(h.model->IndexOf(a)));
  QCOMPARE(trellune::test::NumberingProblem(w.Editor().Document()), std::string());
  QCOMPARE(w.Editor().Document().ItemData[a2->Item.Id]->Entries.at(0).Text, std::string("v"));
  // "Add item" > "Add Before" on C.
  const MenuNode* c = h.At(15);
  h.Select(c);
  h.Action("AddItem1")->trigger();
  QCOMPARE(w.Editor().Tree().IndexOf(c), std::size_t(3));
  // "Replace" on a softkey keeps its prefix.
  h.Select(h.At(2));
  h.Kind("WebAccess");
  h.Action("Replace1")->trigger();
  QCOMPARE(h.At(2)->Text, std::string("RSK: WebAccess"));
  // "Move down" on the second-to-last makes it last; then it cannot move down.
  h.Select(a2);
  h.Action("Movedown1")->trigger();
  QCOMPARE(w.Editor().Tree().IndexOf(a2), std::size_t(3));
  QCOMPARE(w.Editor().Document().ItemData[a2->Item.Id]->Entries.at(0).Text, std::string("v"));
  h.window->Tree().PopupMenu2Popup();
  QVERIFY(!h.Action("Movedown1")->isEnabled());
  QCOMPARE(h.model->NodeOf(h.tree->currentIndex()), a2);  // the selection stays on the item
  // "Delete item": the question; No keeps the folder, Yes removes it with its data.
  h.Select(a);
  h.prompts.answers = {false};
  h.Action("Deleteitem1")->trigger();
  // The question as it always read, then the item it is about.
  QCOMPARE(QString::fromStdString(h.prompts.shown.back().text),
           QStringLiteral("The item and all its subitems will be deleted\r\n           Continue?"
                          "\r\n\r\nGames and its 4 subitems"));
  QCOMPARE(h.prompts.shown.back().caption, std::string("Warning"));
  QCOMPARE(h.prompts.shown.back().icon, MessageIcon::Warning);
  QVERIFY(w.Editor().Tree().Contains(a));
  h.prompts.answers = {true};
  h.Action("Deleteitem1")->trigger();
  QVERIFY(!w.Editor().Tree().Contains(a));
  for (int id = 10; id < 256; ++id) QVERIFY(!w.Editor().Document().ItemData.Slots[std::size_t(id)]);
  QCOMPARE(trellune::test::NumberingProblem(w.Editor().Document()), std::string());
  QCOMPARE(w.Status().FormatText(), QStringLiteral("Format: 36-byte  Entries: 3"));
}

void TreeEditingTest::customItemsAndShortcuts() {
  Workspace ws("custom");
  EditHarness h(ws);
  MainWindow& w = *h.window;
  h.Kind("Custom item");
  h.prompts.onExec = [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    return d.result();
  };
  h.Select(w.Editor().Tree().MenuRoot());
  h.Action("AddChild1")->trigger();
  h.Select(w.Editor().Tree().MenuRoot());
  h.Action("AddChild1")->trigger();
  // Each new custom item opens its properties at once, on the new node.
  const std::vector<std::string> dialogs{"TForm3", "TForm3"};
  QCOMPARE(h.prompts.Texts("exec"), dialogs);
  QCOMPARE(h.model->NodeOf(h.tree->currentIndex())->Item.Name, std::string("~2"));
  w.Files().FileNew1Execute();  // New does not restart the numbering
  h.Select(w.Editor().Tree().MenuRoot());
  h.Action("AddFirst1")->trigger();
  QCOMPARE(w.Editor().Tree().NodeAt(9)->Item.Name, std::string("~3"));
  QCOMPARE(w.Editor().Tree().NodeAt(9)->Item.Flags, std::uint8_t(0x18));
  // The delete question names an item without subitems by itself, a folder with its count.
  QCOMPARE(DeletedItemText(w.Editor().Document(), *w.Editor().Tree().NodeAt(9), 1),
           QStringLiteral("~3"));
  QCOMPARE(DeletedItemText(w.Editor().Document(), *w.Editor().Tree().MenuRoot(), 1),
           QStringLiteral("Menu Root and its 9 subitems"));

  // A shortcut kind carries its shortcut data, and the summary says so.
  h.Kind("MF-Music [SC]");
  h.Select(w.Editor().Tree().NodeAt(9));
  h.Action("AddFirst2")->trigger();
  h.Select(w.Editor().Tree().NodeAt(9));
  QCOMPARE(w.Editor().Tree().NodeAt(9)->Text, std::string("MF-Music [SC]"));
  QCOMPARE(
      h.Find<QPlainTextEdit>("TntMemo1")->toPlainText(),
      QStringLiteral(
          "Item summary:\n\nShortcut data\n  Shortcut: MF-Music\nAttributes: Lockable (0x41)"));
}

void TreeEditingTest::keyboard() {
  Workspace ws("keys");
  EditHarness h(ws);
  h.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  const MenuNode* a1 = h.At(10);
  h.Select(a1);
  h.tree->setFocus();
  QTest::keyClick(h.tree, Qt::Key_Down, Qt::ControlModifier);
  QCOMPARE(h.window->Editor().Tree().IndexOf(a1), std::size_t(1));
  QTest::keyClick(h.tree, Qt::Key_Up, Qt::ControlModifier);
  QCOMPARE(h.window->Editor().Tree().IndexOf(a1), std::size_t(0));
  QTest::keyClick(h.tree, Qt::Key_Up, Qt::ControlModifier);  // the first: nothing
  QCOMPARE(h.window->Editor().Tree().IndexOf(a1), std::size_t(0));
  QTest::keyClick(h.tree, Qt::Key_F2);
  QCOMPARE(h.prompts.Texts("exec"), std::vector<std::string>{"TForm3"});
  h.prompts.answers = {true};
  QTest::keyClick(h.tree, Qt::Key_Delete);
  QVERIFY(!h.window->Editor().Tree().Contains(a1));
  // On a softkey the same keys do nothing: the rules are the menus' rules.
  h.Select(h.At(3));
  h.tree->setFocus();
  const std::size_t count = h.window->Editor().Tree().Count();
  QTest::keyClick(h.tree, Qt::Key_Delete);
  QTest::keyClick(h.tree, Qt::Key_Down, Qt::ControlModifier);
  QCOMPARE(h.window->Editor().Tree().Count(), count);
  QCOMPARE(h.prompts.Texts("ask").size(), std::size_t(1));
}

void TreeEditingTest::dragAndDrop() {
  Workspace ws("drag");
  EditHarness h(ws);
  h.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  MainWindow& w = *h.window;
  const MenuNode* a = h.At(9);
  const MenuNode* c = h.At(14);
  bool accepted = false;
  // Refusals: onto "Softkeys" and a softkey, a softkey dragged, another program's data.
  std::unique_ptr<QMimeData> kind(h.KindDrag("Radio"));
  for (std::size_t target : {0u, 3u}) {
    h.Drag(*kind, h.At(target), false, &accepted);
    QVERIFY(!accepted);
  }
  // With the mouse, a softkey or a fixed node does not even start a drag.
  for (std::size_t fixed : {0u, 2u, 8u}) QVERIFY(!h.MouseDrag(h.At(fixed)));
  QVERIFY(!std::unique_ptr<QMimeData>(h.NodeDrag(h.At(2))));  // nor does the model give one
  QMimeData text;
  text.setText(QStringLiteral("PhoneBook"));
  h.Drag(text, c, false, &accepted);
  QVERIFY(!accepted);
  // Another window's item is copied in, its data with it; its node there stays. Its kind
  // goes by name. Each is one step.
  {
    Workspace otherWs("drag_other");
    EditHarness other(otherWs);
    const MenuNode* video = other.At(11);  // with a URL
    std::unique_ptr<QMimeData> foreign(other.NodeDrag(video));
    QVERIFY(foreign);
    std::unique_ptr<QMimeData> foreignKind(other.KindDrag("Radio"));
    const int steps = w.Menu().History().count();
    h.Drag(*foreign, c, true, &accepted);
    QVERIFY(accepted);
    const MenuNode* copied = w.Editor().Tree().PrevSibling(c);
    QCOMPARE(copied->Text, std::string("Video"));
    QCOMPARE(h.model->NodeOf(h.tree->currentIndex()), copied);
    QVERIFY(w.Editor().Document().ItemData[copied->Item.Id]);
    QCOMPARE(other.window->Editor().Tree().Count(), std::size_t(15));  // the other keeps it
    h.Drag(*foreignKind, c, true, &accepted);
    QVERIFY(accepted);
    QCOMPARE(w.Editor().Tree().PrevSibling(c)->Text, std::string("Radio"));
    QCOMPARE(w.Editor().Tree().Count(), std::size_t(17));
    QCOMPARE(w.Menu().History().count(), steps + 2);
    w.Menu().History().undo();
    w.Menu().History().undo();
    QCOMPARE(w.Editor().Tree().Count(), std::size_t(15));
    QCOMPARE(w.Editor().Tree().IndexOf(c), std::size_t(2));
  }
  // A folder into its own subitems is refused.
  h.tree->expand(h.model->IndexOf(a));
  std::unique_ptr<QMimeData> folder(h.NodeDrag(a));
  h.Drag(*folder, a->Children[1].get(), false, &accepted);
  QVERIFY(!accepted);

  // Hovering a closed folder opens it; after a drop elsewhere it closes again.
  h.tree->collapse(h.model->IndexOf(a));
  std::unique_ptr<QMimeData> moving = h.MouseDrag(c);  // a main item drags
  QVERIFY(moving);
  h.Drag(*moving, a, false, &accepted);
  QVERIFY(accepted);
  QVERIFY(h.tree->isExpanded(h.model->IndexOf(a)));
  h.Drag(*moving, h.At(h.window->Editor().Tree().PositionOf(a) + 4), true, &accepted);  // onto B
  QVERIFY(!h.tree->isExpanded(h.model->IndexOf(a)));
  QCOMPARE(w.Editor().Tree().IndexOf(c), std::size_t(1));  // before B
  // Dropped into the folder hovered open, it stays open.
  h.tree->collapse(h.model->IndexOf(a));
  h.Drag(*kind, a, false, &accepted);
  h.Drag(*kind, a->Children[2].get(), true, &accepted);
  QVERIFY(h.tree->isExpanded(h.model->IndexOf(a)));
  QCOMPARE(a->Children[2]->Text, std::string("Radio"));
  QCOMPARE(h.model->NodeOf(h.tree->currentIndex()), a->Children[2].get());  // selected
  QVERIFY(h.tree->DragExpandedNodes().empty());
  QCOMPARE(trellune::test::NumberingProblem(w.Editor().Document()), std::string());
}

// Drops as Qt's views hand them to the model: a row among a parent's subitems (its number of
// subitems: after the last) or row -1, onto the parent itself. A moved item and a new item of
// a kind go to the same place; each drop is one step, which undo takes back whole.
void TreeEditingTest::dropPlacesThroughTheModel() {
  Workspace ws("drop_model");
  EditHarness h(ws);
  MainWindow& w = *h.window;
  const std::size_t top = std::size_t(-1);  // the invisible root: the top level
  struct Row {
    const char* what;
    std::size_t parent;  // position, or `top`
    int row;
    std::size_t moved;      // position of the item dragged
    const char* afterMove;  // nullptr: refused
    const char* afterKind;  // "Calculator" dropped
  } rows[] = {
      {"before an item", 9, 1, 14, "Games(Camera Settings Video Radio) Tools",
       "Games(Camera Calculator Video Radio) Tools Settings"},
      {"onto an item: before it", 11, -1, 14, "Games(Camera Settings Video Radio) Tools",
       "Games(Camera Calculator Video Radio) Tools Settings"},
      {"after the last item of a folder", 9, 3, 14, "Games(Camera Video Radio Settings) Tools",
       "Games(Camera Video Radio Calculator) Tools Settings"},
      {"onto a folder: its last item", 9, -1, 13, "Games(Camera Video Radio Tools) Settings",
       "Games(Camera Video Radio Calculator) Tools Settings"},
      {"onto Menu Root: its last item", 8, -1, 10, "Games(Video Radio) Tools Settings Camera",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      {"after the last main item", 8, 3, 11, "Games(Camera Radio) Tools Settings Video",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      {"into an item that takes subitems", 14, 0, 11, "Games(Camera Radio) Tools Settings(Video)",
       "Games(Camera Video Radio) Tools Settings(Calculator)"},
      {"onto itself", 9, -1, 9, nullptr, "Games(Camera Video Radio Calculator) Tools Settings"},
      {"onto its own subitem", 11, -1, 9, nullptr,
       "Games(Camera Calculator Video Radio) Tools Settings"},
      {"into an item that takes none", 13, 0, 14, nullptr, nullptr},
      {"onto a softkey", 3, -1, 14, nullptr, nullptr},
      {"onto \"Softkeys\"", 0, -1, 14, nullptr, nullptr},
      {"after the last softkey", 0, 7, 14, nullptr, nullptr},
      {"the top level", top, 2, 14, nullptr, nullptr},
      {"the empty area", top, -1, 14, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    for (const bool kind : {false, true}) {
      w.Editor().ImportJson(Json::parse(kFixture));
      QCOMPARE(Outline(*w.Editor().Tree().MenuRoot()), std::string(kFixtureOutline));
      const QString what = QString::fromLatin1(r.what) + (kind ? u", kind"_s : u", moved"_s);
      const MenuNode* moved = h.At(r.moved);
      std::unique_ptr<QMimeData> data(kind ? h.KindDrag("Calculator") : h.NodeDrag(moved));
      const QModelIndex parent = r.parent == top ? QModelIndex() : h.model->IndexOf(h.At(r.parent));
      const Qt::DropAction action = kind ? Qt::CopyAction : Qt::MoveAction;
      const MenuDocument before = w.Editor().Document();
      const int steps = w.Menu().History().index();
      const char* expected = kind ? r.afterKind : r.afterMove;
      QCOMPARE_EQ(h.model->canDropMimeData(data.get(), action, r.row, 0, parent), bool(expected));
      QCOMPARE_EQ(h.model->dropMimeData(data.get(), action, r.row, 0, parent), bool(expected));
      if (!expected) {
        QVERIFY2(trellune::test::SameDocument(before, w.Editor().Document()), qPrintable(what));
        QCOMPARE(w.Menu().History().index(), steps);
        continue;
      }
      QCOMPARE(Outline(*w.Editor().Tree().MenuRoot()), std::string(expected));
      // The item dropped is selected; one step takes it back.
      const MenuNode* selected = h.model->NodeOf(h.tree->currentIndex());
      QVERIFY2(selected && selected->Text == (kind ? "Calculator" : moved->Text), qPrintable(what));
      QCOMPARE(w.Menu().History().index(), steps + 1);
      w.Menu().History().undo();
      QVERIFY2(trellune::test::SameDocument(before, w.Editor().Document()), qPrintable(what));
      w.Menu().History().redo();
      QCOMPARE(Outline(*w.Editor().Tree().MenuRoot()), std::string(expected));
    }
  }
  // An empty main menu takes a new item dropped onto "Menu Root", and one between its items.
  for (const int row : {-1, 0}) {
    w.Editor().NewMenu();
    std::unique_ptr<QMimeData> data(h.KindDrag("Games"));
    const QModelIndex root = h.model->IndexOf(w.Editor().Tree().MenuRoot());
    QVERIFY(h.model->dropMimeData(data.get(), Qt::CopyAction, row, 0, root));
    QCOMPARE(Outline(*w.Editor().Tree().MenuRoot()), std::string("Games"));
  }
}

// Drops through the view's own drag events, at a row's upper edge, middle and lower edge
// (the tree open): before the item, onto it (into a folder, before any other item), after it
// (before the first subitem of an open folder).
void TreeEditingTest::dropPlacesUnderThePointer() {
  Workspace ws("drop_view");
  EditHarness h(ws);
  h.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  MainWindow& w = *h.window;
  using Edge = EditHarness::Edge;
  struct Row {
    std::size_t target;
    Edge edge;
    std::size_t moved;
    const char* afterMove;  // nullptr: refused
    const char* afterKind;
  } rows[] = {
      {10, Edge::kTop, 14, "Games(Settings Camera Video Radio) Tools",
       "Games(Calculator Camera Video Radio) Tools Settings"},
      {11, Edge::kMiddle, 14, "Games(Camera Settings Video Radio) Tools",
       "Games(Camera Calculator Video Radio) Tools Settings"},
      {11, Edge::kBottom, 14, "Games(Camera Video Settings Radio) Tools",
       "Games(Camera Video Calculator Radio) Tools Settings"},
      {12, Edge::kBottom, 14, "Games(Camera Video Radio Settings) Tools",
       "Games(Camera Video Radio Calculator) Tools Settings"},
      {9, Edge::kTop, 14, "Settings Games(Camera Video Radio) Tools",
       "Calculator Games(Camera Video Radio) Tools Settings"},
      {9, Edge::kMiddle, 13, "Games(Camera Video Radio Tools) Settings",
       "Games(Camera Video Radio Calculator) Tools Settings"},
      {9, Edge::kBottom, 14, "Games(Settings Camera Video Radio) Tools",
       "Games(Calculator Camera Video Radio) Tools Settings"},
      {13, Edge::kMiddle, 14, "Games(Camera Video Radio) Settings Tools",
       "Games(Camera Video Radio) Calculator Tools Settings"},
      {14, Edge::kBottom, 10, "Games(Video Radio) Tools Settings Camera",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      {8, Edge::kTop, 10, "Games(Video Radio) Tools Settings Camera",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      {8, Edge::kMiddle, 10, "Games(Video Radio) Tools Settings Camera",
       "Games(Camera Video Radio) Tools Settings Calculator"},
      {8, Edge::kBottom, 14, "Settings Games(Camera Video Radio) Tools",
       "Calculator Games(Camera Video Radio) Tools Settings"},
      {11, Edge::kMiddle, 9, nullptr, "Games(Camera Calculator Video Radio) Tools Settings"},
      {3, Edge::kTop, 14, nullptr, nullptr},
      {3, Edge::kMiddle, 14, nullptr, nullptr},
      {7, Edge::kBottom, 14, nullptr, nullptr},
      {0, Edge::kMiddle, 14, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    for (const bool kind : {false, true}) {
      w.Editor().ImportJson(Json::parse(kFixture));
      QCOMPARE(Outline(*w.Editor().Tree().MenuRoot()), std::string(kFixtureOutline));
      for (std::size_t folder : {0u, 8u, 9u}) h.tree->expand(h.model->IndexOf(h.At(folder)));
      const QString what = QStringLiteral("row %1, edge %2, %3")
                               .arg(r.target)
                               .arg(int(r.edge))
                               .arg(kind ? u"kind"_s : u"moved"_s);
      const MenuNode* moved = h.At(r.moved);
      std::unique_ptr<QMimeData> data(kind ? h.KindDrag("Calculator") : h.NodeDrag(moved));
      const MenuDocument before = w.Editor().Document();
      const int steps = w.Menu().History().index();
      const char* expected = kind ? r.afterKind : r.afterMove;
      bool accepted = false;
      h.Drag(*data, h.At(r.target), true, &accepted, r.edge);
      QVERIFY2(accepted == bool(expected), qPrintable(what));
      // Where the drop is refused, no indicator shows a place.
      QVERIFY2(h.tree->showDropIndicator() == bool(expected), qPrintable(what));
      if (!expected) {
        QVERIFY2(trellune::test::SameDocument(before, w.Editor().Document()), qPrintable(what));
        continue;
      }
      QVERIFY2(Outline(*w.Editor().Tree().MenuRoot()) == expected,
               qPrintable(what + u": "_s +
                          QString::fromStdString(Outline(*w.Editor().Tree().MenuRoot()))));
      QCOMPARE(w.Menu().History().index(), steps + 1);
      w.Menu().History().undo();
      QVERIFY2(trellune::test::SameDocument(before, w.Editor().Document()), qPrintable(what));
    }
  }
}

// Edits at random through the window's own commands; then Save as, Open gives back the same
// tree and data, and the command line reads the file.
void TreeEditingTest::longRunSavesAndOpensBack() {
  Workspace ws("longrun");
  EditHarness h(ws);
  MainWindow& w = *h.window;
  h.prompts.onExec = [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    return d.result();
  };
  std::mt19937 rng(11);
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  const char* commands[] = {"AddFirst1", "AddChild1",   "AddFirst2", "AddItem1",
                            "Replace1",  "Deleteitem1", "Moveup1",   "Movedown1"};
  for (int step = 0; step < 600; ++step) {
    h.Select(w.Editor().Tree().NodeAt(std::size_t(pick(int(w.Editor().Tree().Count())))));
    h.kinds->setCurrentIndex(pick(h.kinds->count() - 1));  // no "Custom item"
    if (pick(20) == 0) h.kinds->setCurrentIndex(h.kinds->count() - 1);
    h.prompts.answers = {true};
    const char* command = commands[pick(8)];
    w.Tree().PopupMenu1Popup();
    w.Tree().PopupMenu2Popup();
    if (h.Action(command)->isEnabled()) h.Action(command)->trigger();
    QCOMPARE(trellune::test::NumberingProblem(w.Editor().Document()), std::string());
  }
  QVERIFY(w.Editor().Tree().Count() > 30);
  const fs::path saved = ws.Dir() / "edited";
  h.prompts.files = {QString::fromStdString(saved.string())};
  w.Files().FileSave1Execute();
  const MenuDocument edited = w.Editor().Document();
  w.Files().OpenPath(saved);
  const MenuDocument& back = w.Editor().Document();
  QCOMPARE(back.Tree.Count(), edited.Tree.Count());
  for (std::size_t p = 0; p < edited.Tree.Count(); ++p) {
    QCOMPARE(back.Tree.NodeAt(p)->Text, edited.Tree.NodeAt(p)->Text);
    QCOMPARE(back.Tree.NodeAt(p)->Item.Id, edited.Tree.NodeAt(p)->Item.Id);
  }
  QVERIFY(back.ItemData.Slots == edited.ItemData.Slots);
  const std::string cmd = std::string(TRELLUNE_CLI) + " export " + saved.string() + " >/dev/null";
  QCOMPARE(std::system(cmd.c_str()), 0);
}

QTEST_MAIN(TreeEditingTest)
#include "tree_editing_test.moc"
