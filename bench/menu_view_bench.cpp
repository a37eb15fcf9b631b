// How fast the window shows the full-size menu (255 records, every main item titled, with an
// icon and a URL), drawn off screen:
// - BM_TreeFill: a tree view given the menu, every folder opened, and the whole tree drawn
//   once, every row's three columns and icon (the phone's picture, loaded);
// - BM_TreeFirstScreen: the same up to the rows a window shows at first (about 20);
// - BM_PreviewAfterEdit: one edit of an item the preview shows (its titles change) and the
//   preview drawn again, the tree's model following the edit as in the window;
// - BM_PhoneScreenAfterEdit: the same "As the phone" on a 240x320 screen (the V3x), drawn at
//   the model's pixels, with the item's submenu as a list; the goal here is 2 ms.
// - BM_CheckAfterEdit: one edit and the whole menu checked again (kinds, titles measured
//   against the V3x's screen, custom titles, softkeys), as the check dock does; goal 2 ms.
// - BM_StockMarksAfterEdit: one edit and the whole menu compared again with its stock menu
//   (the menu as it was before the edits), as the tree's marks and the check dock do; goal 2 ms.
// The goal for each other is one frame, 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "common/picture_cache.h"
#include "document/open_menu.h"
#include "full_menu.h"
#include "mma/menu_check.h"
#include "mma/stock_menu.h"
#include "preview/phone_preview.h"
#include "tree/menu_tree_model.h"
#include "tree/menu_tree_view.h"

using namespace trellune;
using namespace trellune::ui;

namespace {

// The phone's picture of every item: a 24-pixel GIF-sized image (as PNG bytes).
QByteArray IconBytes() {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct Window {
  Window()
      : pictures([](const QString&) { return std::optional<QByteArray>(IconBytes()); }),
        model(menu) {
    bench::MakeFullMenu(menu.Editor());
    model.SetPictures(&pictures);
    // The pictures are read once; later fills find them in the cache, as while editing.
    pictures.Picture(QStringLiteral("/a/mobile/picture/icon.gif"));
    QCoreApplication::processEvents();
  }
  OpenMenu menu;
  PictureCache pictures;
  MenuTreeModel model;
};

// A tree view as the window has it, filled from the model and drawn whole.
void Fill(benchmark::State& state, int height) {
  Window w;
  QImage canvas(560, height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    MenuTreeView tree(nullptr);
    tree.resize(canvas.size());
    tree.setModel(&w.model);
    tree.expandAll();
    tree.render(&canvas);
  }
  state.counters["rows"] = double(w.menu.Editor().Tree().Count());
}

void BM_TreeFill(benchmark::State& state) {
  Fill(state, 18 * 260);  // tall enough for every row
}

void BM_TreeFirstScreen(benchmark::State& state) {
  Fill(state, 385);
}

// One edit of an item the preview shows, then the preview drawn again, as often as it takes.
void RedrawAfterEdit(benchmark::State& state, Window& w, PhonePreview& preview) {
  preview.resize(preview.sizeHint());
  MenuEditor& editor = w.menu.Editor();
  const MenuNode* folder = editor.Tree().MenuRoot()->Children.front().get();
  const MenuNode* item = folder->Children[4].get();
  preview.SetSelection(item);
  QImage canvas(preview.size(), QImage::Format_ARGB32_Premultiplied);
  preview.render(&canvas);
  int i = 0;
  for (auto _ : state) {
    editor.ApplyItemProperties(item, bench::FullMenuProperties(item, ++i));
    editor.TakeChange();
    preview.render(&canvas);
  }
}

void BM_PreviewAfterEdit(benchmark::State& state) {
  Window w;
  PhonePreview preview(w.menu, w.pictures, nullptr);
  RedrawAfterEdit(state, w, preview);
}

void BM_PhoneScreenAfterEdit(benchmark::State& state) {
  Window w;
  PhonePreview preview(w.menu, w.pictures, nullptr);
  preview.SetMode(PhonePreview::Mode::AsPhone);
  const PhoneModels table{BuiltinPhoneModels(), {}};
  preview.SetPhoneModel(*FindPhoneModel(table, "V3x"));
  RedrawAfterEdit(state, w, preview);
  state.counters["pixels"] =
      double(preview.ShownModel().screenWidth * preview.ShownModel().screenHeight);
}

void BM_CheckAfterEdit(benchmark::State& state) {
  Window w;
  MenuEditor& editor = w.menu.Editor();
  const MenuNode* item = editor.Tree().MenuRoot()->Children.front()->Children[4].get();
  const PhoneModels table{BuiltinPhoneModels(), {}};
  MenuCheckContext context;
  context.profileName = "Default";
  context.model = FindPhoneModel(table, "V3x");
  int i = 0;
  std::size_t problems = 0;
  for (auto _ : state) {
    editor.ApplyItemProperties(item, bench::FullMenuProperties(item, ++i));
    editor.TakeChange();
    problems = CheckMenu(editor.Document(), context).size();
    benchmark::DoNotOptimize(problems);
  }
  state.counters["problems"] = double(problems);
}

void BM_StockMarksAfterEdit(benchmark::State& state) {
  Window w;
  MenuEditor& editor = w.menu.Editor();
  const MenuDocument stock = editor.Document();
  const MenuNode* item = editor.Tree().MenuRoot()->Children.front()->Children[4].get();
  int i = 0;
  int differing = 0;
  for (auto _ : state) {
    editor.ApplyItemProperties(item, bench::FullMenuProperties(item, ++i));
    editor.TakeChange();
    differing = CompareWithStock(stock, editor.Document()).differing;
    benchmark::DoNotOptimize(differing);
  }
  state.counters["differing"] = double(differing);
  state.counters["items"] = double(editor.Tree().Count());
}

BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneScreenAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockMarksAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
