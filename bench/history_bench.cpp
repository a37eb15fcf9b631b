// The undo history on a full-size menu (245 main items, 255 records, about 69 KB): the heap
// bytes it holds after 200 edits (100 moves, 50 item properties, 25 replaced kinds, 25 option
// changes), and the time of one undo and one redo of a move, of a property change and of a
// replace. The history keeps what each edit changed, never a copy of the menu.
#include <benchmark/benchmark.h>

#include <QUndoStack>
#include <random>

#include "document/open_menu.h"
#include "full_menu.h"
#include "mma/menu_editor.h"

using namespace trellune;
using trellune::ui::OpenMenu;

// Heap bytes held now (live_bytes.cpp).
extern std::size_t g_liveBytes;

namespace {

using bench::FullMenuProperties;
using bench::MakeFullMenu;

// 200 edits at nodes picked by a fixed seed.
void Edit200(OpenMenu& menu) {
  MenuEditor& editor = menu.Editor();
  std::mt19937 rng(2026);
  auto main = [&] {
    const std::size_t count = editor.Tree().Count() - kFirstMainPosition;
    return editor.Tree().NodeAt(kFirstMainPosition + rng() % count);
  };
  const int radio = editor.Document().Kinds.FindKindIndex("Radio");
  for (int i = 0; i < 200; ++i) {
    if (i < 100) {
      const MenuNode* node = main();
      menu.Step("Move", [&] {
        if (!editor.MoveUp(node)) editor.MoveDown(node);
      });
    } else if (i < 150) {
      const MenuNode* node = main();
      menu.Step("Modify item",
                [&] { editor.ApplyItemProperties(node, FullMenuProperties(node, i)); });
    } else if (i < 175) {
      const MenuNode* node = main();
      menu.Step("Replace", [&] { editor.Replace(node, radio); });
    } else {
      menu.Step(i % 2 ? "22-byte" : "Save all data", [&] {
        if (i % 2)
          editor.SelectRecordLength(editor.Document().Options.recordLength == 22 ? 36 : 22);
        else
          editor.SetSaveAllData(!editor.Document().Options.saveAllData);
      });
    }
  }
}

void BM_HistoryHeldAfter200Edits(benchmark::State& state) {
  std::size_t held = 0;
  for (auto _ : state) {
    OpenMenu menu;
    MakeFullMenu(menu.Editor());
    Edit200(menu);
    const std::size_t with = g_liveBytes;
    const int steps = menu.History().count();
    menu.History().clear();
    held = with - g_liveBytes;
    state.counters["steps"] = steps;
  }
  state.counters["history_bytes"] = double(held);
  state.counters["history_KiB"] = double(held) / 1024.0;
}

// One undo and one redo of the last step of a kind on the full menu.
void UndoRedo(benchmark::State& state, int kind) {
  OpenMenu menu;
  MakeFullMenu(menu.Editor());
  MenuEditor& editor = menu.Editor();
  const MenuNode* node = editor.Tree().NodeAt(kFirstMainPosition + 40);
  switch (kind) {
    case 0:
      menu.Step("Move", [&] { editor.MoveDown(node); });
      break;
    case 1:
      menu.Step("Modify item",
                [&] { editor.ApplyItemProperties(node, FullMenuProperties(node, 1)); });
      break;
    default:
      menu.Step("Delete item", [&] { editor.Delete(editor.Tree().NodeAt(kFirstMainPosition)); });
      break;
  }
  for (auto _ : state) {
    menu.History().undo();
    menu.History().redo();
  }
}

void BM_UndoRedoMove(benchmark::State& state) {
  UndoRedo(state, 0);
}
void BM_UndoRedoModifyItem(benchmark::State& state) {
  UndoRedo(state, 1);
}
// A folder of 15 items with their data, taken out and put back.
void BM_UndoRedoDeleteFolder(benchmark::State& state) {
  UndoRedo(state, 2);
}

BENCHMARK(BM_HistoryHeldAfter200Edits)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoRedoMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoModifyItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoDeleteFolder)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
