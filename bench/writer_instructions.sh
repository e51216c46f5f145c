#!/usr/bin/env bash
# Counts the instructions of one full repaint of an 80 x 50 screen of mixed
# colours with valgrind's callgrind (independent of the machine's speed;
# target: under 400,000), and prints the bytes one changed cell costs
# (target: under 32). Usage: bench/writer_instructions.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v valgrind >/dev/null || { echo "valgrind is not installed (bash tools/setup)"; exit 1; }
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target platform_terminal >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/driver.cpp" <<'CPP'
#include <cstdio>
#include <string>
#include "platform/terminal/screen_writer.h"
using namespace platform;
using namespace platform::terminal;

// The same screen as the benchmark: every character, colours changing
// every few cells, some blinking.
static void FillMixed(VideoBuffer& video) {
  for (int i = 0; i < video.cellCount(); ++i) {
    const int run = i / 5;
    video.data()[i] = Cell{static_cast<uint8_t>(i * 7 & 255),
                           static_cast<uint8_t>((run * 37 + run / 3) & 255)};
  }
}

__attribute__((noinline)) void MeasuredRepaint(ScreenWriter& w, const VideoBuffer& v,
                                               std::string& out) {
  w.invalidate();
  w.render(v, out);
}

int main() {
  VideoBuffer video(50);
  FillMixed(video);
  video.setCursor(10, 10);
  ScreenWriter writer;
  writer.setTerminalSize(50, 80);
  std::string out;
  out.reserve(1 << 16);
  writer.render(video, out);  // first frame: buffers are allocated here
  out.clear();
  MeasuredRepaint(writer, video, out);
  const size_t repaint = out.size();
  out.clear();
  video.put(30, 40, Cell{'x', 0x4E});
  writer.render(video, out);
  std::printf("full repaint: %zu bytes\none changed cell: %zu bytes\n", repaint, out.size());
  return 0;
}
CPP
c++ -std=c++20 -O2 -g -I. "$work/driver.cpp" "$build/platform/libplatform_terminal.a" \
    "$build/platform/libplatform.a" -o "$work/driver"
"$work/driver"
valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect='MeasuredRepaint*' \
  "$work/driver" >/dev/null 2>"$work/log"
instructions=$(grep -E '^(summary|totals):' "$work/out" | tail -1 | awk '{print $2}')
echo "full repaint: $instructions instructions (target < 400000)"
[ "$instructions" -lt 400000 ]
