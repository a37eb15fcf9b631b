// Items on the clipboard: the payload (JSON form and outline), Cut, Copy, Paste, Paste as
// subitem and Duplicate in the window and between two windows, their keys and enabled state,
// refusals, and undo.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>
#include <QUndoStack>

#include "mma/menu_json.h"
#include "tree/item_clipboard.h"
#include "tree/menu_tree_model.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

// A window with the demo menu open. Positions: Menu Root [8], PhoneBook [9], Message [10],
// WebAccess [11] with Browser [12], ~1 "Weather" [13], Bookmarks [14]; Games [15] with ~2
// "Snake" [16]; MF-Music [17], Settings [18], Tools [19].
struct DemoWindow : Harness {
  explicit DemoWindow(const Workspace& ws, const char* menu = "menus/mma_ucp_36")
      : Harness(ws, false) {
    Show();
    if (menu) QVERIFY(window->Files().OpenPath(Demo(menu)));
    tree = Find<QTreeView>("TreeView1");
    model = static_cast<MenuTreeModel*>(tree->model());
  }
  const MenuNode* At(std::size_t p) const { return window->Editor().Tree().NodeAt(p); }
  void Select(const MenuNode* node) {
    window->Selection().Select(node);
    tree->setFocus();
  }
  // The key on the tree, as the user presses it there.
  void Key(QKeySequence keys) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    tree->setFocus();
    QTest::keySequence(tree, keys);
  }
  Json ItemJson(const MenuNode* node) const {
    Json j = SubtreeToJson(window->Editor().Document(), *node);
    j.erase("record");
    return j;
  }
  QTreeView* tree = nullptr;
  MenuTreeModel* model = nullptr;
};

QClipboard& Clipboard() {
  return *QGuiApplication::clipboard();
}

}  // namespace

class ClipboardTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void payloadCarriesTheSubtreeAndAnOutline();
  void copyAndPasteBetweenTwoWindows();
  void cutDuplicateAndPasteAsSubitem();
  void refusalsAndEnabledState();
};

void ClipboardTest::payloadCarriesTheSubtreeAndAnOutline() {
  Workspace ws("clip_payload");
  DemoWindow h(ws);
  const MenuDocument& doc = h.window->Editor().Document();
  const MenuNode* web = h.At(11);
  std::unique_ptr<QMimeData> data(ItemMimeData(doc, *web));
  QVERIFY(data->hasFormat(QString::fromLatin1(kItemMime)));
  QCOMPARE(data->text(), QStringLiteral("WebAccess\n"
                                        "  Browser\n"
                                        "  ~1\tWeather\tURL http://wap.example.com/weather\n"
                                        "  Bookmarks\n"));
  // Read back, the subtree is the one copied, every value and block.
  const Subtree copy = SubtreeOfMimeData(*data, doc);
  const Subtree original = CaptureSubtree(*web, doc.ItemData);
  QCOMPARE(copy.Count(), std::size_t(4));
  QVERIFY(copy.Children[1].Node.Data->Entries == original.Children[1].Node.Data->Entries);
  QCOMPARE(copy.Children[1].Node.Item.Attributes, original.Children[1].Node.Item.Attributes);
  // A payload that is no item.
  QMimeData junk;
  junk.setData(QString::fromLatin1(kItemMime), "{\"name\": 5}");
  QVERIFY_THROWS_EXCEPTION(MenuJsonError, SubtreeOfMimeData(junk, doc));
}

// The issue's whole: an item copied from the demo menu pastes into a second window with all
// its data, in one step that undoes.
void ClipboardTest::copyAndPasteBetweenTwoWindows() {
  Workspace ws("clip_two");
  DemoWindow a(ws);
  DemoWindow b(ws, nullptr);
  b.window->Files().FileNew1Execute();
  const MenuNode* weather = a.At(13);
  a.Select(weather);
  a.Key(QKeySequence::Copy);
  QVERIFY(Clipboard().mimeData()->hasFormat(QString::fromLatin1(kItemMime)));

  // Into the new menu's root: Ctrl+Shift+V, as its last subitem.
  const MenuNode* root = b.window->Editor().Tree().MenuRoot();
  b.Select(root);
  QVERIFY(b.Action("EditPasteSubitem1")->isEnabled());
  QVERIFY(!b.Action("EditPaste1")->isEnabled());  // nothing goes beside "Menu Root"
  b.Key(QKeySequence(QStringLiteral("Ctrl+Shift+V")));
  QCOMPARE(root->Children.size(), std::size_t(1));
  const MenuNode* pasted = root->Children.front().get();
  QCOMPARE(b.model->NodeOf(b.tree->currentIndex()), pasted);  // selected
  Json expected = a.ItemJson(weather);
  Json got = b.ItemJson(pasted);
  // The copy is a new custom item of this menu: the next name of its own count.
  QCOMPARE(got["name"].get<std::string>(), std::string("~1"));
  got.erase("name");
  got.erase("text");
  expected.erase("name");
  expected.erase("text");
  QCOMPARE(QString::fromStdString(got.dump()), QString::fromStdString(expected.dump()));
  QCOMPARE(b.window->Menu().History().undoText(), QStringLiteral("Paste as subitem"));

  // Ctrl+V before the selected item; the source window is unchanged.
  b.Select(pasted);
  b.Key(QKeySequence::Paste);
  QCOMPARE(root->Children.size(), std::size_t(2));
  QCOMPARE(root->Children[1].get(), pasted);
  QCOMPARE(a.window->Editor().Tree().Count(), std::size_t(23));
  b.window->Menu().History().undo();
  b.window->Menu().History().undo();
  QVERIFY(root->Children.empty());
  b.window->Menu().History().redo();
  QCOMPARE(root->Children.size(), std::size_t(1));
}

void ClipboardTest::cutDuplicateAndPasteAsSubitem() {
  Workspace ws("clip_cut");
  DemoWindow h(ws);
  const MenuTree& tree = h.window->Editor().Tree();
  const std::size_t count = tree.Count();
  // Cut takes a folder out in one step, no question asked; Paste puts it back elsewhere.
  const MenuNode* games = h.At(15);
  h.Select(games);
  h.Key(QKeySequence::Cut);
  QCOMPARE(tree.Count(), count - 2);
  QVERIFY(h.prompts.shown.empty());
  QCOMPARE(h.window->Menu().History().undoText(), QStringLiteral("Cut item"));
  h.Select(h.At(9));  // PhoneBook
  h.Key(QKeySequence::Paste);
  QCOMPARE(tree.Count(), count);
  QCOMPARE(h.At(9)->Text, std::string("Games"));
  QCOMPARE(h.At(10)->Text, std::string("~3"));  // the copy's custom item is a new one
  QCOMPARE(h.window->Editor().Document().CustomItemCount, 3);

  // Duplicate: a copy just after, selected; the clipboard keeps what it had.
  const QByteArray held = Clipboard().mimeData()->data(QString::fromLatin1(kItemMime));
  const MenuNode* settings = h.At(18);
  QCOMPARE(settings->Text, std::string("Settings"));
  h.Select(settings);
  h.Key(QKeySequence(QStringLiteral("Ctrl+D")));
  const MenuNode* twin = tree.NextSibling(settings);
  QVERIFY(twin && twin->Text == "Settings");
  QCOMPARE(h.model->NodeOf(h.tree->currentIndex()), twin);
  const ItemDataTable& data = h.window->Editor().Document().ItemData;
  QVERIFY(data[twin->Item.Id] && data[twin->Item.Id]->Entries == data[settings->Item.Id]->Entries);
  QCOMPARE(Clipboard().mimeData()->data(QString::fromLatin1(kItemMime)), held);

  // Paste as subitem into an item with a function: it becomes a folder, losing the function
  // (one step: undo gives it back).
  const MenuNode* music = h.At(17);
  QCOMPARE(music->Text, std::string("MF-Music [SC]"));
  const std::uint8_t type = music->Item.ItemType;
  h.Select(music);
  h.Key(QKeySequence(QStringLiteral("Ctrl+Shift+V")));
  QCOMPARE(music->Item.ItemType, std::uint8_t(1));
  QCOMPARE(music->Children.size(), std::size_t(1));
  h.window->Menu().History().undo();
  QCOMPARE(music->Item.ItemType, type);
  QVERIFY(music->Children.empty());
  QVERIFY(h.window->Editor().Document().ItemData[music->Item.Id]);

  // In a text field the keys are the field's: Ctrl+C copies its text, Ctrl+D adds nothing.
  auto* filter = h.Find<QLineEdit>("TreeFilter");
  filter->setText(QStringLiteral("music"));
  filter->selectAll();
  filter->setFocus();
  const std::size_t before = tree.Count();
  QTest::keySequence(filter, QKeySequence::Copy);
  QTest::keySequence(filter, QKeySequence(QStringLiteral("Ctrl+D")));
  QCOMPARE(Clipboard().text(), QStringLiteral("music"));
  QCOMPARE(tree.Count(), before);
}

void ClipboardTest::refusalsAndEnabledState() {
  Workspace ws("clip_refused");
  DemoWindow h(ws);
  // The fixed nodes are not copied: the commands are off there.
  for (std::size_t fixed : {0u, 3u, 8u}) {
    h.Select(h.At(fixed));
    QVERIFY(!h.Action("EditCopy1")->isEnabled());
    QVERIFY(!h.Action("EditCut1")->isEnabled());
    QVERIFY(!h.Action("EditDuplicate1")->isEnabled());
  }
  // With no item on the clipboard, nothing pastes.
  Clipboard().setText(QStringLiteral("PhoneBook"));
  h.Select(h.At(9));
  QVERIFY(h.Action("EditCopy1")->isEnabled());
  QVERIFY(!h.Action("EditPaste1")->isEnabled());
  // A copy holding a kind the profile in effect does not know: refused, the kind named.
  auto* narrow = new QMimeData;
  narrow->setData(QString::fromLatin1(kItemMime), R"({"name": "NoSuchKind"})");
  Clipboard().setMimeData(narrow);
  QVERIFY(h.Action("EditPaste1")->isEnabled());
  const std::size_t count = h.window->Editor().Tree().Count();
  const int steps = h.window->Menu().History().count();
  h.Key(QKeySequence::Paste);
  QCOMPARE(h.window->Editor().Tree().Count(), count);
  QCOMPARE(h.window->Menu().History().count(), steps);
  QCOMPARE(h.prompts.Texts("show").back(),
           std::string("The active profile does not know the kind \"NoSuchKind\""));
  // A payload that is no item says so.
  auto* junk = new QMimeData;
  junk->setData(QString::fromLatin1(kItemMime), "not json");
  Clipboard().setMimeData(junk);
  h.Key(QKeySequence::Paste);
  QVERIFY(QString::fromStdString(h.prompts.Texts("show").back())
              .startsWith(QStringLiteral("The clipboard holds no item this menu can take: ")));
  QCOMPARE(h.window->Editor().Tree().Count(), count);
  // So does one nested deeper than any item, which once took the window down with its edits.
  auto* deep = new QMimeData;
  deep->setData(QString::fromLatin1(kItemMime),
                QByteArray(R"({"name": "Games", "x": )") + QByteArray(100000, '[') +
                    QByteArray(100000, ']') + QByteArray(R"(, "y": 1})"));
  Clipboard().setMimeData(deep);
  h.Key(QKeySequence::Paste);
  QVERIFY(QString::fromStdString(h.prompts.Texts("show").back())
              .endsWith(QStringLiteral("nested more than 1024 levels deep")));
  QCOMPARE(h.window->Editor().Tree().Count(), count);
  QCOMPARE(h.window->Menu().History().count(), steps);
  // The tree's pop-up menu has the same entries.
  QStringList entries;
  for (QAction* a : h.window->Tree().PopupMenu2()->actions()) entries << a->objectName();
  QVERIFY(entries.contains(QStringLiteral("EditPaste1")) &&
          entries.contains(QStringLiteral("EditDuplicate1")));
}

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
