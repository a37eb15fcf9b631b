// Seeing the menu as the phone shows it: the tree's three columns, icons and tooltips, the
// filters, the phone preview (its screens, following edits and undo, mouse and keys), and
// the window that puts them together with the phone's own pictures.
#include <sys/stat.h>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>
#include <set>

#include "common/picture_cache.h"
#include "common/qt_text.h"
#include "core/item_views_menu.h"
#include "document/open_menu.h"
#include "preview/phone_preview.h"
#include "tree/item_icons.h"
#include "tree/menu_tree_model.h"
#include "tree/tree_filter.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

QByteArray Png(QColor color) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QImage IconImage(const QVariant& decoration) {
  return qvariant_cast<QIcon>(decoration)
      .pixmap(16, 16)
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

// A menu, its tree model and a picture cache whose "phone" holds one picture, w16.gif, red.
struct Menu {
  Menu()
      : pictures([this](const QString& path) -> std::optional<QByteArray> {
          ++phoneReads;
          if (path == QLatin1String("/a/mobile/picture/w16.gif")) return Png(Qt::red);
          return std::nullopt;
        }),
        model(menu) {
    menu.Editor().NewMenu();
    menu.Editor().ImportJson(Json::parse(trellune::test::kItemViewsMenu));
    menu.History().clear();
    model.SetPictures(&pictures);
  }
  const MenuNode* At(std::size_t position) const { return menu.Editor().Tree().NodeAt(position); }
  QModelIndex Index(std::size_t position, int column = 0) const {
    return model.IndexOf(At(position)).siblingAtColumn(column);
  }
  int phoneReads = 0;
  OpenMenu menu;
  PictureCache pictures;
  MenuTreeModel model;
};

// Counts a widget's paints: what the user sees changing.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class MenuViewTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void columnsIconsAndTooltips();
  void picturesFromALocalFolder();
  void filtersKeepMatchesAndTheirFolders();
  void previewShowsTheScreenOfTheSelection();
  void previewFollowsEditsUndoAndLanguage();
  void previewMouseAndKeys();
  void windowWithTheDemoPhone();
};

void MenuViewTest::columnsIconsAndTooltips() {
  Menu m;
  const QAbstractItemModel& model = m.model;
  QCOMPARE(model.columnCount(), 3);
  QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Item"));
  QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Title"));
  QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Function"));
  struct Row {
    std::size_t position;
    const char* title;
    const char* function;
    ItemFunctionKind icon;  // the built-in icon until a picture is loaded
  } rows[] = {
      {0, "", "", ItemFunctionKind::Folder},  // "Softkeys"
      {7, "Memo", "", ItemFunctionKind::None},
      {8, "", "", ItemFunctionKind::Folder},  // "Menu Root"
      {9, "Weather", "URL http://weather.example", ItemFunctionKind::Url},
      {10, "", "MIDlet Snake", ItemFunctionKind::Midlet},
      {11, "", "Shortcut MF-Music", ItemFunctionKind::Shortcut},
      {12, "", "Call 7, 1", ItemFunctionKind::Call},
      {13, "", "Send 3", ItemFunctionKind::Send},
      {14, "", "Send event 0x0102", ItemFunctionKind::SendEvent},
      {15, "", "Text Hello", ItemFunctionKind::ShowText},
      {16, "Nur", "", ItemFunctionKind::None},  // a title only in German
      {17, "", "", ItemFunctionKind::Folder},
      {18, "", "", ItemFunctionKind::None},
  };
  for (const Row& r : rows) {
    const MenuNode* node = m.At(r.position);
    const QString at = Latin1(node->Text);
    QCOMPARE(m.Index(r.position, 0).data().toString(), at);  // the node text stays first
    QCOMPARE(m.Index(r.position, 1).data().toString(), QString::fromUtf8(r.title));
    QCOMPARE(m.Index(r.position, 2).data().toString(), QString::fromUtf8(r.function));
    QVERIFY2(
        IconImage(m.Index(r.position).data(Qt::DecorationRole)) == IconImage(FunctionIcon(r.icon)),
        qPrintable(at));
    QVERIFY(!m.Index(r.position, 1).data(Qt::DecorationRole).isValid());
  }
  // Each kind of function has an icon of its own.
  for (int a = 0; a <= int(ItemFunctionKind::ShowText); ++a)
    for (int b = a + 1; b <= int(ItemFunctionKind::ShowText); ++b)
      QVERIFY(IconImage(FunctionIcon(ItemFunctionKind(a))) !=
              IconImage(FunctionIcon(ItemFunctionKind(b))));

  // The tooltip is the whole summary; the fixed nodes have none.
  QCOMPARE(m.Index(9).data(Qt::ToolTipRole).toString(),
           QStringLiteral("Name in menu modified\n  01 English US: Weather\n  07 German: Wetter\n"
                          "Icon(s) modified [source: file]\n"
                          "  Static icon: /a/mobile/picture/weather.gif\n"
                          "  List icon: /a/mobile/picture/w16.gif\nURL attached\n"
                          "  URL: http://weather.example\nAttributes: Lockable (0x41)"));
  QVERIFY(!m.Index(0).data(Qt::ToolTipRole).isValid());
  QVERIFY(!m.Index(8).data(Qt::ToolTipRole).isValid());

  // The list icon comes from the phone once asked for; the row then tells its views.
  QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);
  QTRY_VERIFY(!changed.isEmpty());
  QCOMPARE(m.model.NodeOf(changed.front().at(0).value<QModelIndex>()), m.At(9));
  const QImage picture = IconImage(m.Index(9).data(Qt::DecorationRole));
  QCOMPARE(picture.pixelColor(8, 8), QColor(Qt::red));
  // weather.gif is not on the phone: it was looked for once, the other rows keep their icons.
  const int reads = m.phoneReads;
  for (int i = 0; i < 3; ++i) m.Index(9).data(Qt::DecorationRole);
  QCoreApplication::processEvents();
  QCOMPARE(m.phoneReads, reads);

  // The display language: every row may change, and the titles and texts follow.
  changed.clear();
  m.model.SetDisplayLanguage(7);
  QVERIFY(!changed.isEmpty());
  QCOMPARE(m.Index(9, 1).data().toString(), QStringLiteral("Wetter"));
  QCOMPARE(m.Index(15, 2).data().toString(), QStringLiteral("Text Hallo"));
  QCOMPARE(m.Index(7, 1).data().toString(), QStringLiteral("Memo"));  // only English: kept
}

void MenuViewTest::picturesFromALocalFolder() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  {
    QFile file(folder.filePath(QStringLiteral("w16.gif")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Png(Qt::blue));
  }
  OpenMenu menu;
  menu.Editor().NewMenu();
  menu.Editor().ImportJson(Json::parse(trellune::test::kItemViewsMenu));
  PictureCache noPhone([](const QString&) { return std::optional<QByteArray>(); });
  MenuTreeModel model(menu);
  model.SetPictures(&noPhone);
  const QModelIndex weather = model.IndexOf(menu.Editor().Tree().NodeAt(9));
  // Without a phone or a folder: the built-in icon, and it stays.
  weather.data(Qt::DecorationRole);
  QCoreApplication::processEvents();
  QVERIFY(IconImage(weather.data(Qt::DecorationRole)) ==
          IconImage(FunctionIcon(ItemFunctionKind::Url)));
  // A folder set: the picture is looked for there by its file name.
  noPhone.SetFolder(folder.path());
  weather.data(Qt::DecorationRole);
  QTRY_COMPARE(IconImage(weather.data(Qt::DecorationRole)).pixelColor(8, 8), QColor(Qt::blue));
  // Only regular files are read: a named pipe no one writes to under the picture's name (never
  // opened from here) leaves the built-in icon, and the window goes on.
  QTemporaryDir hostile;
  QVERIFY(::mkfifo(QFile::encodeName(hostile.filePath(QStringLiteral("w16.gif"))).constData(),
                   0644) == 0);
  noPhone.SetFolder(hostile.path());
  weather.data(Qt::DecorationRole);
  QCoreApplication::processEvents();  // a read that waited for a writer would never return
  QVERIFY(IconImage(weather.data(Qt::DecorationRole)) ==
          IconImage(FunctionIcon(ItemFunctionKind::Url)));
}

void MenuViewTest::filtersKeepMatchesAndTheirFolders() {
  Menu m;
  QTreeView view;
  view.setModel(&m.model);
  const MenuTree& tree = m.menu.Editor().Tree();
  struct Case {
    const char* text;
    std::vector<std::size_t> matches;
  } cases[] = {
      {"SNAKE", {10}},           // the MIDlet, any case
      {"weather.example", {9}},  // the URL
      {"wetter", {9}},           // a title in another language
      {"radio", {18}},           // a kind inside a folder
      {"memo", {7}},             // a softkey's title
      {"  camera ", {14}},       // spaces around do not count
      {"no such item", {}},
  };
  for (const Case& c : cases) {
    view.collapseAll();
    std::vector<const MenuNode*> expected;
    for (std::size_t p : c.matches) expected.push_back(m.At(p));
    QVERIFY(FilterTree(view, m.model, QString::fromLatin1(c.text)) == expected);
    std::set<const MenuNode*> shown;
    for (std::size_t p : c.matches)
      for (const MenuNode* n = m.At(p); n; n = n->Parent) shown.insert(n);
    for (std::size_t p = 0; p < tree.Count(); ++p) {
      const QModelIndex at = m.Index(p);
      QVERIFY2(view.isRowHidden(at.row(), at.parent()) == !shown.count(m.At(p)),
               qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(c.text)).arg(p)));
    }
    // The folders above a match open to show it.
    for (std::size_t p : c.matches)
      for (const MenuNode* n = m.At(p)->Parent; n; n = n->Parent)
        QVERIFY(view.isExpanded(m.model.IndexOf(n)));
  }
  QVERIFY(FilterTree(view, m.model, QString()).empty());  // cleared: every node shows again
  for (std::size_t p = 0; p < tree.Count(); ++p)
    QVERIFY(!view.isRowHidden(m.Index(p).row(), m.Index(p).parent()));

  // Escape clears a field with text, and passes on when it is empty (a dialog then closes).
  FilterField field(QStringLiteral("Filter"), nullptr);
  field.setText(QStringLiteral("snake"));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&field, &escape);
  QVERIFY(field.text().isEmpty() && escape.isAccepted());
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&field, &again);
  QVERIFY(!again.isAccepted());

  // The kinds: the entries without the text hide, the choice moves to the first shown.
  QComboBox kinds;
  kinds.addItems({"PhoneBook", "Message", "Radio", "Camera", "CallRadio"});
  QCOMPARE(FilterKinds(kinds, QStringLiteral("RA")), 3);
  QCOMPARE(kinds.currentText(), QStringLiteral("Radio"));
  auto* list = qobject_cast<QListView*>(kinds.view());
  QVERIFY(list->isRowHidden(0) && list->isRowHidden(1) && !list->isRowHidden(3));
  QCOMPARE(FilterKinds(kinds, QStringLiteral("call")), 1);
  QCOMPARE(kinds.currentText(), QStringLiteral("CallRadio"));
  QCOMPARE(FilterKinds(kinds, QString()), 5);
  QCOMPARE(kinds.currentText(), QStringLiteral("CallRadio"));  // a shown choice stays
  QCOMPARE(FilterKinds(kinds, QStringLiteral("zzz")), 0);
  QCOMPARE(kinds.currentText(), QStringLiteral("CallRadio"));
}

void MenuViewTest::previewShowsTheScreenOfTheSelection() {
  Menu m;
  PhonePreview preview(m.menu, m.pictures, nullptr);
  const QStringList mainMenu{"Weather", "~2",    "MF-Music [SC]", "Settings", "Tools",
                             "Camera",  "Notes", "Nur",           "Games"};
  struct Case {
    const MenuNode* selected;
    QStringList titles;
  } cases[] = {
      {nullptr, mainMenu},   {m.At(0), mainMenu}, {m.At(7), mainMenu},    // softkeys: the main menu
      {m.At(8), mainMenu},   {m.At(9), mainMenu}, {m.At(17), {"Radio"}},  // a folder: its items
      {m.At(18), {"Radio"}},
  };
  for (const Case& c : cases) {
    preview.SetSelection(c.selected);
    QCOMPARE(preview.PageTitles(), c.titles);
    QCOMPARE(preview.LeftSoftkeyTitle(), QStringLiteral("PhoneBook"));
    QCOMPARE(preview.RightSoftkeyTitle(), QStringLiteral("Message"));
    QCOMPARE(preview.PageCount(), 1);
  }
  QCOMPARE(m.model.index(0, 0).data().toString(), QStringLiteral("Softkeys"));
  QVERIFY(mainMenu[2] == Latin1(m.At(11)->Text));  // untitled: the kind's name stands in

  // A tenth entry starts a second grid page; the page of the selection is shown.
  const int radio = m.menu.Document().Kinds.FindKindIndex("Radio");
  const EditOutcome added = m.menu.Step(QStringLiteral("Add"), [&] {
    return m.menu.Editor().Add(m.At(8), AddPlacement::SubitemLast, radio);
  });
  QVERIFY(added);
  preview.SetSelection(added.node);
  QCOMPARE(preview.PageCount(), 2);
  QCOMPARE(preview.Page(), 1);
  QCOMPARE(preview.PageTitles(), QStringList{"Radio"});
  preview.SetSelection(m.At(9));
  QCOMPARE(preview.Page(), 0);
  // A list shows eight rows a page.
  preview.SetMode(PhonePreview::Mode::List);
  QCOMPARE(preview.PageTitles().size(), 8);
  QCOMPARE(preview.PageCount(), 2);
}

void MenuViewTest::previewFollowsEditsUndoAndLanguage() {
  Menu m;
  PhonePreview preview(m.menu, m.pictures, nullptr);
  PaintCounter counter;
  preview.installEventFilter(&counter);
  preview.show();
  QVERIFY(QTest::qWaitForWindowExposed(&preview));
  preview.SetSelection(m.At(8));
  QUndoStack& history = m.menu.History();
  MenuEditor& editor = m.menu.Editor();
  // Each change is on screen at once: the widget paints again, with the titles it now has.
  auto change = [&](auto&& edit) {
    counter.paints = 0;
    edit();
    QTRY_VERIFY(counter.paints > 0);
  };
  auto shown = [&](int entry) { return preview.PageTitles().value(entry); };
  change([&] { m.menu.Step("Delete", [&] { return editor.Delete(m.At(9)); }); });
  QCOMPARE(shown(0), QStringLiteral("~2"));
  QCOMPARE(shown(7), QStringLiteral("Games"));
  change([&] { history.undo(); });
  QCOMPARE(shown(0), QStringLiteral("Weather"));
  QCOMPARE(shown(7), QStringLiteral("Nur"));
  ItemProperties renamed;
  renamed.data = ItemDataBlock{};
  renamed.data->Entries.push_back(MakeTitlesEntry(kMenuTitles, {TitleCell{1, u"Rain"}}));
  renamed.Flags = 8;
  renamed.Attributes = m.At(16)->Item.Attributes;
  change(
      [&] { m.menu.Step("Item", [&] { return editor.ApplyItemProperties(m.At(16), renamed); }); });
  QCOMPARE(shown(7), QStringLiteral("Rain"));
  change([&] { history.undo(); });
  QCOMPARE(shown(7), QStringLiteral("Nur"));
  change([&] { history.redo(); });
  QCOMPARE(shown(7), QStringLiteral("Rain"));
  change([&] { m.menu.Step("Move up", [&] { return editor.MoveUp(m.At(10)); }); });
  QCOMPARE(shown(0), QStringLiteral("~2"));
  QCOMPARE(shown(1), QStringLiteral("Weather"));
  change([&] { preview.SetDisplayLanguage(7); });
  QCOMPARE(shown(1), QStringLiteral("Wetter"));
  // Another menu altogether: a new one has no main items, and its default softkeys.
  counter.paints = 0;
  editor.NewMenu();
  QTRY_VERIFY(counter.paints > 0);
  QVERIFY(preview.PageTitles().isEmpty());
  QCOMPARE(preview.LeftSoftkeyTitle(), Latin1(editor.Tree().NodeAt(1)->Item.Name));
}

void MenuViewTest::previewMouseAndKeys() {
  Menu m;
  PhonePreview preview(m.menu, m.pictures, nullptr);
  // The window selects in the tree what the preview asks for; the tree then tells it back.
  std::vector<const MenuNode*> asked;
  connect(&preview, &PhonePreview::Activated, &preview, [&](const MenuNode* node) {
    asked.push_back(node);
    preview.SetSelection(node);
  });
  preview.show();
  QVERIFY(QTest::qWaitForWindowExposed(&preview));
  preview.SetSelection(m.At(8));
  const QStringList mainMenu = preview.PageTitles();
  QTest::mouseClick(&preview, Qt::LeftButton, {}, preview.EntryRect(1).center());
  QCOMPARE(asked.back(), m.At(10));
  // A folder clicked is chosen, and the screen stays where it was.
  QTest::mouseClick(&preview, Qt::LeftButton, {}, preview.EntryRect(8).center());
  QCOMPARE(asked.back(), m.At(17));
  QCOMPARE(preview.PageTitles(), mainMenu);
  // Double-click opens it: its first item is chosen.
  QTest::mouseDClick(&preview, Qt::LeftButton, {}, preview.EntryRect(8).center());
  QCOMPARE(asked.back(), m.At(18));
  QCOMPARE(preview.PageTitles(), QStringList{"Radio"});
  // Backspace goes back out, the folder chosen among its neighbours.
  QTest::keyClick(&preview, Qt::Key_Backspace);
  QCOMPARE(asked.back(), m.At(17));
  QCOMPARE(preview.PageTitles(), mainMenu);
  // The arrows step through the grid, three to a row; the ends hold.
  struct Key {
    Qt::Key key;
    std::size_t position;
  } keys[] = {{Qt::Key_Right, 17}, {Qt::Key_Left, 16}, {Qt::Key_Up, 13},   {Qt::Key_Up, 10},
              {Qt::Key_Up, 9},     {Qt::Key_Left, 9},  {Qt::Key_Down, 12}, {Qt::Key_End, 17},
              {Qt::Key_Home, 9},   {Qt::Key_Return, 9}};
  for (const Key& k : keys) {
    QTest::keyClick(&preview, k.key);
    QCOMPARE(asked.back(), m.At(k.position));
    QCOMPARE(preview.PageTitles(), mainMenu);
  }
  QTest::keyClick(&preview, Qt::Key_End);
  QTest::keyClick(&preview, Qt::Key_Enter);  // into the folder
  QCOMPARE(asked.back(), m.At(18));
  QTest::keyClick(&preview, Qt::Key_Backspace);
  QTest::keyClick(&preview, Qt::Key_Backspace);  // the main menu has no way further out
  QCOMPARE(asked.back(), m.At(17));
  // A folder selected elsewhere (in the tree) shows its items, as the tree has it.
  preview.SetSelection(m.At(8));
  preview.SetSelection(m.At(17));
  QCOMPARE(preview.PageTitles(), QStringList{"Radio"});
  // Clicks outside the entries choose nothing.
  const std::size_t before = asked.size();
  QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(1, 1));
  QCOMPARE(asked.size(), before);
}

void MenuViewTest::windowWithTheDemoPhone() {
  QSettings().clear();
  Workspace ws("menu_view");
  auto h = std::make_unique<Harness>(ws);
  h->Show();
  MainWindow& w = *h->window;
  QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
  auto* dock = h->Find<QDockWidget>("PhonePreviewDock");
  auto* preview = h->Find<PhonePreview>("PhonePreview");
  auto* tree = h->Find<QTreeView>("TreeView1");
  auto* model = static_cast<MenuTreeModel*>(tree->model());
  QVERIFY(dock->isVisible());  // the screen has room beside the window
  QCOMPARE(preview->PageTitles().mid(0, 4),
           (QStringList{"PhoneBook", "Messages", "WebAccess", "Games"}));
  const MenuTree& menuTree = w.Editor().Tree();
  const MenuNode* games = menuTree.NodeAt(15);
  QCOMPARE(games->Text, std::string("Games"));

  // The phone's own picture of the folder, once read from it.
  QImage phonePicture(QString::fromStdString(ws.PhoneFile("/a/mobile/picture/Games.GIF").string()));
  QVERIFY(!phonePicture.isNull());
  const QImage expected = phonePicture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
  QTRY_VERIFY(IconImage(model->IndexOf(games).data(Qt::DecorationRole)) == expected);

  // A click in the preview selects in the tree; the preview stays on the main menu.
  QTest::mouseClick(preview, Qt::LeftButton, {}, preview->EntryRect(3).center());
  QCOMPARE(model->NodeOf(tree->currentIndex()), games);
  QCOMPARE(preview->PageTitles().value(3), QStringLiteral("Games"));

  // The filter over the tree finds "Snake" inside "Games"; the selection it would hide
  // ("Settings") moves to the match, so no key acts on an item out of sight.
  w.Selection().Select(menuTree.NodeAt(18));
  auto* filter = h->Find<QLineEdit>("TreeFilter");
  QTest::keyClicks(filter, QStringLiteral("snake"));
  const MenuNode* snake = games->Children.front().get();
  QVERIFY(IsShown(*tree, model->IndexOf(snake)));
  QVERIFY(tree->isRowHidden(0, {}));  // "Softkeys"
  QVERIFY(!IsShown(*tree, model->IndexOf(menuTree.NodeAt(18))));
  QCOMPARE(model->NodeOf(tree->currentIndex()), snake);
  // An item an edit adds shows though it does not match; so does one an edit moves.
  w.Tree().PopupMenu1Popup();
  h->Action("AddFirst2")->trigger();
  const MenuNode* added = games->Children.front().get();
  QVERIFY(added != snake);
  QVERIFY(IsShown(*tree, model->IndexOf(added)));
  QVERIFY(IsShown(*tree, model->IndexOf(snake)));
  QVERIFY(!IsShown(*tree, model->IndexOf(menuTree.NodeAt(9))));  // the others stay hidden
  w.Selection().Select(added);
  h->Action("Movedown1")->trigger();
  QCOMPARE(games->Children.back().get(), added);
  QVERIFY(IsShown(*tree, model->IndexOf(added)));
  h->Action("EditUndo1")->trigger();
  h->Action("EditUndo1")->trigger();
  QCOMPARE(games->Children.size(), std::size_t(1));
  QTest::keyClick(filter, Qt::Key_Escape);
  QVERIFY(filter->text().isEmpty() && !tree->isRowHidden(0, {}));
  QVERIFY(IsShown(*tree, model->IndexOf(menuTree.NodeAt(18))));

  // The field over "Available mma items" narrows its list to the kinds that hold the text.
  auto* kinds = h->Find<QComboBox>("ComboBox1");
  int holding = 0;
  for (int r = 0; r < kinds->count(); ++r)
    holding += kinds->itemText(r).contains(QLatin1String("phone"), Qt::CaseInsensitive);
  QVERIFY(holding > 0 && holding < kinds->count());
  QTest::keyClicks(h->Find<QLineEdit>("KindFilter"), QStringLiteral("PHONE"));
  auto* kindRows = qobject_cast<QListView*>(kinds->view());
  int shown = 0;
  for (int r = 0; r < kinds->count(); ++r) shown += !kindRows->isRowHidden(r);
  QCOMPARE(shown, holding);
  QVERIFY(kinds->currentText().contains(QLatin1String("phone"), Qt::CaseInsensitive));
  QTest::keyClick(h->Find<QLineEdit>("KindFilter"), Qt::Key_Escape);
  QVERIFY(!kindRows->isRowHidden(0) && !kindRows->isRowHidden(kinds->count() - 1));

  // View > Expand all, Collapse all.
  h->Action("ExpandAll")->trigger();
  QVERIFY(tree->isExpanded(model->IndexOf(menuTree.NodeAt(11))));  // WebAccess
  h->Action("CollapseAll")->trigger();
  QVERIFY(!tree->isExpanded(model->IndexOf(menuTree.MenuRoot())));

  // The display language, chosen in the View menu, shows and is remembered.
  QAction* german = nullptr;
  for (QAction* a : h->Find<QMenu>("DisplayLanguage")->actions())
    if (a->text() == QLatin1String("German")) german = a;
  QVERIFY(german);
  german->trigger();
  const MenuNode* message = menuTree.NodeAt(10);
  QCOMPARE(model->IndexOf(message).siblingAtColumn(1).data().toString(),
           QStringLiteral("Nachrichten"));
  w.Selection().Select(menuTree.MenuRoot());
  QCOMPARE(preview->PageTitles().value(1), QStringLiteral("Nachrichten"));
  // View > Phone preview hides the dock, and shows it again.
  QAction* toggle = h->Action("PhonePreviewToggle");
  toggle->trigger();
  QVERIFY(!dock->isVisible());
  toggle->trigger();
  QVERIFY(dock->isVisible());

  h.reset();
  ws.keepSettings = true;
  Harness again(ws);
  again.Show();
  QVERIFY(again.window->Files().OpenPath(Demo("menus/mma_ucp_36")));
  auto* againTree = again.Find<QTreeView>("TreeView1");
  const MenuNode* againMessage = again.window->Editor().Tree().NodeAt(10);
  QCOMPARE(static_cast<MenuTreeModel*>(againTree->model())
               ->IndexOf(againMessage)
               .siblingAtColumn(1)
               .data()
               .toString(),
           QStringLiteral("Nachrichten"));
  QSettings().clear();
}

QTEST_MAIN(MenuViewTest)
#include "menu_view_test.moc"
