// A full redraw of a 50-line screen of long lines (a marked block, markers
// and control characters among them), as idle work does it after a
// structural change. The instruction count of one redraw is measured with
// callgrind by bench/editor_redraw_callgrind.sh (target: under 200,000).
//
// And the bytes the terminal writer sends for one typed character in the
// middle of a window: the cursor row drawn at once, then idle work's count
// and redraw, then one frame (target: under 48 bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "editor/display/screen.h"
#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"
#include "editor/text/text_line.h"
#include "editor/text/window.h"
#include "platform/terminal/screen_writer.h"
#include "platform/testing/test_console.h"

namespace {

using namespace editor;

// A fresh editor with its one empty window on the machine's screen.
EditWindow* start_editor() {
  // screen_init keeps 43/50 lines for every later start once it has seen a
  // taller screen; each scene starts from the default.
  Installed.lines43 = false;
  heap_init(64 << 20);
  char_class_init();
  marks_reset();
  windows_init();
  screen_init();
  EditWindow* w = window_open_startup();
  OpenWindowCount = 1;
  return w;
}

// A 50-line screen with one window over 200 lines of 200 characters.
struct Scene {
  platform::testing::TestMachine m{50};
  Scene() {
    EditWindow* w = start_editor();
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

// Types one character into the middle row of a 25-line window, with the
// cursor after the text (typing new text) or inside it (the rest of the
// line moves), and counts the bytes of the frame that shows it.
void typed_character(benchmark::State& state, int lineLength, int col) {
  platform::testing::TestMachine m;
  EditWindow* w = start_editor();
  TextLine* last = w->topLine;
  for (int i = 1; i < 40; ++i) {
    TextLine* line = line_new(lineLength);
    for (int c = 1; c <= lineLength; ++c) line->text[c] = static_cast<uint8_t>('a' + (i + c) % 26);
    line->prev = last;
    last->next = line;
    last = line;
  }
  w->curLine = w->topLine;
  for (int i = 1; i < 12; ++i) w->curLine = w->curLine->next;
  w->cursorRow = 12;
  w->cursorCol = col;
  count_lines(w);
  redraw_all();
  place_cursor();
  platform::terminal::ScreenWriter writer;
  std::string frame;
  writer.render(m.machine.video, frame);
  size_t bytes = 0;
  for (auto _ : state) {
    TextLine* line = w->curLine;
    line_insert_blanks(line, col, 1);
    line->text[col] = 'x';
    w->cursorCol = col + 1;
    draw_text_row(w, w->textTop + w->cursorRow - 1, line);  // typing shows at once
    place_cursor();
    count_lines(w);  // idle work
    redraw_all();
    place_cursor();
    frame.clear();
    writer.render(m.machine.video, frame);
    bytes = frame.size();
    state.PauseTiming();  // take the character out again, off the count
    std::memmove(line->text + col, line->text + col + 1, static_cast<size_t>(line->size - col));
    line->text[line->size] = ' ';
    w->cursorCol = col;
    count_lines(w);
    redraw_all();
    place_cursor();
    frame.clear();
    writer.render(m.machine.video, frame);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_TypedCharacterAtLineEnd(benchmark::State& state) { typed_character(state, 40, 41); }
BENCHMARK(BM_TypedCharacterAtLineEnd);

void BM_TypedCharacterInsideLine(benchmark::State& state) { typed_character(state, 70, 35); }
BENCHMARK(BM_TypedCharacterInsideLine);

}  // namespace
