// The preview "As the phone": titles as the phone shows them, cut at the model's title width,
// pictures in the model's icon slot (marked when larger), the idle screen for the softkeys,
// the model chosen in the View menu or by the phone on the cable; and `trellune --preview-png`
// writing the very picture the window's preview draws.
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QUndoStack>

#include "common/picture_cache.h"
#include "core/item_views_menu.h"
#include "mma/menu_json.h"
#include "preview/model_screen.h"
#include "preview/phone_preview.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

const PhoneModel& Model(const char* name) {
  static PhoneModels table{BuiltinPhoneModels(), {}};
  const PhoneModel* row = FindPhoneModel(table, name);
  if (!row) qFatal("no built-in model %s", name);
  return *row;
}

struct ViewsMenu {
  ViewsMenu() : pictures(nullptr) {
    menu.Editor().NewMenu();
    menu.Editor().ImportJson(Json::parse(trellune::test::kItemViewsMenu));
    menu.History().clear();
  }
  const MenuNode* At(std::size_t position) const { return menu.Editor().Tree().NodeAt(position); }
  OpenMenu menu;
  PictureCache pictures;
};

// Runs `trellune --preview-png` in `dir` and reads the picture it wrote.
QImage PreviewPng(const fs::path& dir, const QStringList& options, const QString& menu,
                  QString* errors = nullptr, int* status = nullptr) {
  QProcess run;
  run.setWorkingDirectory(QString::fromStdString(dir.string()));
  QStringList args{QStringLiteral("--preview-png"), QStringLiteral("shot.png")};
  args << options << menu;
  run.start(QStringLiteral(TRELLUNE_GUI), args);
  run.waitForFinished(30000);
  if (errors) *errors = QString::fromUtf8(run.readAllStandardError());
  if (status) *status = run.exitCode();
  QImage image(QString::fromStdString((dir / "shot.png").string()));
  fs::remove(dir / "shot.png");
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class ModelPreviewTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void titlesAreThePhones();
  void screensFollowTheModel_data();
  void screensFollowTheModel();
  void largePicturesAreMarked();
  void theWindowAndThePngAgree();
  void thePngsMistakesAreSaid();
  void viewMenuPicksTheModel();
};

void ModelPreviewTest::titlesAreThePhones() {
  ViewsMenu m;
  PhonePreview preview(m.menu, m.pictures, nullptr);
  preview.SetMode(PhonePreview::Mode::AsPhone);
  preview.SetSelection(m.At(8));  // Menu Root
  const QStringList titles = preview.PageTitles();
  // The editor's marks are not the phone's: no "[SC]", no "~2" for an untitled custom item.
  QCOMPARE(titles.mid(0, 3), (QStringList{"Weather", "", "MF-Music"}));
  for (const QString& title : titles)
    QVERIFY2(!title.startsWith(u'~') && !title.contains(QStringLiteral(" [")), qPrintable(title));
  // The softkeys show the idle screen, not the main menu.
  QVERIFY(!preview.ShowsIdle());
  preview.SetSelection(m.At(1));
  QVERIFY(preview.ShowsIdle());
  preview.SetMode(PhonePreview::Mode::Grid);
  QVERIFY(!preview.ShowsIdle());
}

void ModelPreviewTest::screensFollowTheModel_data() {
  QTest::addColumn<QString>("model");
  QTest::addColumn<int>("perPage");  // in a submenu: a list's rows
  QTest::newRow("C650") << "C650" << 0;
  QTest::newRow("E398") << "E398" << 0;
  QTest::newRow("V3xx (an alias)") << "V3xx" << 0;
}

void ModelPreviewTest::screensFollowTheModel() {
  QFETCH(QString, model);
  const PhoneModel& row = Model(model.toLatin1().constData());
  ViewsMenu m;
  ModelScreenInput input;
  input.doc = &m.menu.Document();
  input.screen = ScreenFor(m.menu.Document(), m.At(8));
  const QImage main = DrawModelScreen(row, input);
  QCOMPARE(main.size(), QSize(row.screenWidth, row.screenHeight));
  // The main menu: 9 cells a page, all on the screen; a submenu's rows too.
  QCOMPARE(EntriesPerPage(row, true),
           row.mainMenu == MenuStyle::List ? EntriesPerPage(row, false) : 9);
  const QRect screen(0, 0, row.screenWidth, row.screenHeight);
  for (bool mainMenu : {true, false})
    for (int i = 0; i < EntriesPerPage(row, mainMenu); ++i)
      QVERIFY(screen.contains(ModelEntryRect(row, mainMenu, i)));
  // Another highlighted item changes what the screen shows (the header, or the highlight).
  input.highlighted = input.screen.entries.at(4);
  QVERIFY(DrawModelScreen(row, input) != main);
  // The idle screen is a screen of its own.
  input.idle = true;
  QVERIFY(DrawModelScreen(row, input) != main);
  // A title longer than the model's title width is cut where the width ends.
  const QString longTitle(83, QLatin1Char('W'));
  const QString cut = CutTitle(row, longTitle);
  QVERIFY(longTitle.startsWith(cut) && cut.size() < longTitle.size() && !cut.isEmpty());
  QVERIFY(QFontMetrics(TitleFont(row)).horizontalAdvance(cut) <= row.titleWidth);
  QVERIFY(QFontMetrics(TitleFont(row)).horizontalAdvance(cut + u'W') > row.titleWidth);
}

void ModelPreviewTest::largePicturesAreMarked() {
  ViewsMenu m;
  const PhoneModel& row = Model("E398");
  ModelScreenInput input;
  input.doc = &m.menu.Document();
  input.screen = ScreenFor(m.menu.Document(), m.At(8));
  const QRect slot = ModelIconRect(row, true, 0);
  auto markIn = [&](const QImage& image) {
    int red = 0;
    for (int y = slot.top(); y < slot.top() + slot.height() / 3; ++y)
      for (int x = slot.right() - slot.width() / 3; x <= slot.right() + 1; ++x)
        if (image.pixelColor(x, y) == QColor(215, 40, 30)) ++red;
    return red;
  };
  QImage fits(row.iconSize, row.iconSize, QImage::Format_RGB32);
  fits.fill(Qt::blue);
  QImage larger(row.iconSize * 3, row.iconSize * 3, QImage::Format_RGB32);
  larger.fill(Qt::blue);
  input.picture = [&](const QString&) { return fits; };
  QCOMPARE(markIn(DrawModelScreen(row, input)), 0);
  input.picture = [&](const QString&) { return larger; };
  QVERIFY(markIn(DrawModelScreen(row, input)) > 0);
}

void ModelPreviewTest::theWindowAndThePngAgree() {
  Workspace ws("model_preview_png");
  Harness h(ws, false);
  h.Show();
  MainWindow& w = *h.window;
  const QString menu = QString::fromStdString(Demo("menus/mma_ucp_36"));
  QVERIFY(w.Files().OpenPath(menu.toStdString()));
  PhonePreview& preview = w.Preview();
  h.Find<QComboBox>("PreviewMode")->setCurrentIndex(0);  // As the phone
  MenuEditor& editor = w.Editor();
  const MenuNode* games = nullptr;
  for (const auto& child : editor.Tree().MenuRoot()->Children)
    if (child->Text == "Games") games = child.get();
  QVERIFY(games);
  struct Case {
    const char* model;
    QStringList options;
    const MenuNode* selected;
  } cases[] = {
      {"E398", {}, editor.Tree().MenuRoot()},
      {"V3x", {"--model", "V3x", "--folder", "Games"}, games},
      {"C650", {"--model", "C650", "--idle"}, editor.Tree().SoftkeyContainer()},
  };
  for (const Case& c : cases) {
    w.View().SetPhoneModel(c.model);
    w.Selection().Select(c.selected);
    const QImage shown = preview.ModelImage().convertToFormat(QImage::Format_RGB32);
    const QImage written = PreviewPng(ws.Dir(), c.options, menu);
    QCOMPARE(written.size(),
             QSize(preview.ShownModel().screenWidth, preview.ShownModel().screenHeight));
    QVERIFY2(written == shown, c.model);
  }
}

void ModelPreviewTest::thePngsMistakesAreSaid() {
  Workspace ws("model_preview_errors");
  const QString menu = QString::fromStdString(Demo("menus/mma_ucp_36"));
  QString errors;
  int status = 0;
  QVERIFY(PreviewPng(ws.Dir(), {"--model", "X1000"}, menu, &errors, &status).isNull());
  QCOMPARE(status, 1);
  QVERIFY2(
      errors.contains(QStringLiteral("There is no phone model X1000; the models known are C650")),
      qPrintable(errors));
  QVERIFY(PreviewPng(ws.Dir(), {"--folder", "Nowhere"}, menu, &errors, &status).isNull());
  QVERIFY2(errors.contains(QStringLiteral("The menu has no folder Nowhere")), qPrintable(errors));
  QVERIFY(PreviewPng(ws.Dir(), {}, QStringLiteral("no-such-menu"), &errors, &status).isNull());
  QCOMPARE(status, 1);
  // A model the working folder's file adds is drawn as well.
  Spit(ws.Dir() / "Profiles" / "phone-models.ini",
       "[Tiny]\nscreen = 96x64\nmain menu = list\nicon = 12\ntitle font = 9\ntitle width = 90\n");
  QCOMPARE(PreviewPng(ws.Dir(), {"--model", "Tiny"}, menu).size(), QSize(96, 64));
}

void ModelPreviewTest::viewMenuPicksTheModel() {
  Workspace ws("model_preview_view");
  {
    Harness h(ws);
    // No choice yet: "As the phone" first and chosen. The phone on the cable (an E398) picks
    // its model over the one chosen before it came.
    auto* mode = h.Find<QComboBox>("PreviewMode");
    QCOMPARE(mode->itemText(0), QStringLiteral("As the phone"));
    QCOMPARE(mode->currentIndex(), 0);
    h.window->View().SetPhoneModel("C650");
    QCOMPARE(h.window->Preview().ShownModel().name, std::string("C650"));
    h.Show();
    QCOMPARE(h.window->Preview().ShownModel().name, std::string("E398"));
    // Another model chosen in the View menu is remembered.
    QMenu* models = h.Find<QMenu>("PhoneModel");
    QAction* v3 = nullptr;
    for (QAction* a : models->actions())
      if (a->data().toString() == QStringLiteral("V3")) v3 = a;
    QVERIFY(v3);
    v3->trigger();
    QVERIFY(v3->isChecked());
    QCOMPARE(h.window->Preview().ShownModel().name, std::string("V3"));
  }
  ws.keepSettings = true;
  Harness again(ws, false);
  QCOMPARE(again.window->Preview().ShownModel().name, std::string("V3"));
}

QTEST_MAIN(ModelPreviewTest)
#include "model_preview_test.moc"
