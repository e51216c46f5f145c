// A full redraw of a 50-line screen of long lines (a marked block, markers
// and control characters among them), as idle work does it after a
// structural change. The instruction count of one redraw is measured with
// callgrind by bench/editor_redraw_callgrind.sh (target: under 200,000).
#include <benchmark/benchmark.h>

#include <string>

#include "editor/core/block.h"
#include "editor/core/defaults.h"
#include "editor/core/heap.h"
#include "editor/core/screen.h"
#include "editor/core/state.h"
#include "editor/core/text_line.h"
#include "editor/core/window.h"
#include "platform/testing/test_console.h"

namespace {

using namespace editor;

// A 50-line screen with one window over 200 lines of 200 characters.
struct Scene {
  platform::testing::TestMachine m{50};
  Scene() {
    heap_init(64 << 20);
    char_class_init();
    marks_reset();
    windows_init();
    screen_init();
    EditWindow* w = window_open_startup();
    OpenWindowCount = 1;
    TextLine* last = w->topLine;
    for (int i = 0; i < 200; ++i) {
      std::string text;
      for (int c = 0; c < 200; ++c) text += static_cast<char>(c % 50 == 7 ? 1 : 'a' + (i + c) % 26);
      TextLine* line = i == 0 ? last : line_new(static_cast<int>(text.size()));
      line_reserve(line, static_cast<int>(text.size()), false);
      for (size_t c = 0; c < text.size(); ++c) line->text[c + 1] = static_cast<uint8_t>(text[c]);
      if (i > 0) {
        line->prev = last;
        last->next = line;
        last = line;
      }
    }
    w->curLine = w->topLine;
    for (int i = 1; i < 20; ++i) w->curLine = w->curLine->next;
    w->cursorRow = 20;
    w->cursorCol = 40;
    BlockBeginPos = {w->topLine->next->next, 10};
    BlockEndPos = {w->curLine->next, 30};
    BlockHidden = false;
    block_flag_lines();
    Markers[3] = {w->curLine, 5};
    w->curLine->flags |= kLineMarker;
  }
};

void BM_RedrawFull50Lines(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    RedrawNeeded = true;
    FullRedrawLock = true;
    benchmark::DoNotOptimize(redraw_all());
  }
  state.counters["rows"] = 50;
}
BENCHMARK(BM_RedrawFull50Lines);

// Exactly one redraw, for the instruction count under callgrind.
void BM_RedrawOnce(benchmark::State& state) {
  Scene scene;
  redraw_all();  // warm: the first call may fault pages in
  for (auto _ : state) benchmark::DoNotOptimize(redraw_all());
}
BENCHMARK(BM_RedrawOnce)->Iterations(1);

}  // namespace
