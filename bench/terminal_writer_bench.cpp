// The terminal writer's cost per frame: bytes sent and CPU time for one
// changed cell, one changed row, and a whole 80 x 50 screen of mixed
// colours drawn anew (as after a resize or a child program).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/screen_writer.h"

namespace {

using platform::Cell;
using platform::VideoBuffer;
using platform::terminal::ScreenWriter;

// Every character, colours changing every few cells as in a real screen
// (file lists, frames, status boxes), some of them blinking.
void FillMixed(VideoBuffer& video) {
  for (int i = 0; i < video.cellCount(); ++i) {
    const int run = i / 5;
    video.data()[i] = Cell{static_cast<uint8_t>(i * 7 & 255),
                           static_cast<uint8_t>((run * 37 + run / 3) & 255)};
  }
}

void Report(benchmark::State& state, size_t bytes) {
  state.counters["bytes/frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

void BM_OneChangedCell(benchmark::State& state) {
  VideoBuffer video(50);
  FillMixed(video);
  video.setCursor(10, 10);
  ScreenWriter writer;
  writer.setTerminalSize(50, 80);
  std::string out;
  writer.render(video, out);
  size_t bytes = 0;
  uint8_t ch = 'a';
  for (auto _ : state) {
    out.clear();
    video.put(30, 40, Cell{ch, static_cast<uint8_t>(ch & 0x7F)});
    ch = static_cast<uint8_t>(ch == 'z' ? 'a' : ch + 1);
    writer.render(video, out);
    bytes += out.size();
  }
  Report(state, bytes);
}
BENCHMARK(BM_OneChangedCell);

void BM_OneChangedRow(benchmark::State& state) {
  VideoBuffer video(50);
  FillMixed(video);
  ScreenWriter writer;
  writer.setTerminalSize(50, 80);
  std::string out;
  writer.render(video, out);
  size_t bytes = 0;
  int round = 0;
  for (auto _ : state) {
    out.clear();
    ++round;
    for (int c = 1; c <= 80; ++c)
      video.put(20, c, Cell{static_cast<uint8_t>('A' + (c + round) % 26),
                            static_cast<uint8_t>(0x1E + (round & 1))});
    writer.render(video, out);
    bytes += out.size();
  }
  Report(state, bytes);
}
BENCHMARK(BM_OneChangedRow);

void BM_FullRepaint80x50(benchmark::State& state) {
  VideoBuffer video(50);
  FillMixed(video);
  ScreenWriter writer;
  writer.setTerminalSize(50, 80);
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    writer.invalidate();
    writer.render(video, out);
    bytes += out.size();
  }
  Report(state, bytes);
}
BENCHMARK(BM_FullRepaint80x50);

}  // namespace
