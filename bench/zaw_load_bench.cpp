// Loading a 100 MB file of 2,000,001 lines of 50 bytes into a window
// (the first block, then the rest, as a command waiting for the whole text
// takes it in) and going to its last line, inside one process. Every run
// gets an arena of fresh pages, as a new editor does. Counters: the arena's
// bytes per byte of the file, and the least milliseconds the go-to-end
// walk took.
// bench/zaw_open_large.sh times the whole program in a terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/commands/editing.h"
#include "editor/commands/files.h"
#include "editor/display/screen.h"
#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"
#include "editor/text/text_line.h"
#include "editor/text/window.h"
#include "platform/dos/dos.h"
#include "platform/testing/test_console.h"

namespace {

using namespace editor;
namespace fs = std::filesystem;

constexpr int kLines = 2'000'000;

// Written once for the whole run, removed when the run ends.
struct BigFile {
  fs::path dir = fs::temp_directory_path() / ("zaw_load_" + std::to_string(::getpid()));
  BigFile() {
    fs::create_directories(dir);
    std::ofstream out(dir / "big.txt", std::ios::binary);
    std::string chunk;
    char line[64];
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(line, sizeof line, "%07d-the-quick-brown-fox-jumps-over-the-lazy-d\n", i);
      chunk += line;
      if (chunk.size() > (1 << 20)) {
        out << chunk;
        chunk.clear();
      }
    }
    out << chunk << "#######=THE=LAST=LINE=#######\n";
  }
  ~BigFile() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const fs::path& big_file() {
  static const BigFile file;
  static const fs::path path = file.dir / "big.txt";
  return path;
}

// Processor time of this thread: a busy machine stretches the clock, not this.
double thread_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_LoadLargeFileAndGoToItsEnd(benchmark::State& state) {
  platform::testing::TestMachine m{25};
  const fs::path& path = big_file();
  dos::ConfigureDrives("C=" + path.parent_path().string());
  const uint64_t fileBytes = fs::file_size(path);
  double perByte = 0, walkMs = 1e9;
  uint64_t arena = uint64_t{1} << 30;
  for (auto _ : state) {
    state.PauseTiming();
    // Another size each time: the arena is reserved afresh, so its pages
    // are new as in a new program.
    arena ^= 4096;
    heap_init(arena);
    char_class_init();
    marks_reset();
    windows_init();
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    FileSettings = FileOptions{};
    state.ResumeTiming();
    file_open_into_window("C:\\BIG.TXT");
    load_finish();
    const double walk = thread_ms();
    FileBottom();
    walkMs = std::min(walkMs, thread_ms() - walk);
    benchmark::DoNotOptimize(CurrentWindow->curLine);
    state.PauseTiming();
    perByte = static_cast<double>(heap_in_use()) / static_cast<double>(fileBytes);
    state.ResumeTiming();
  }
  state.counters["arena_per_byte"] = perByte;
  state.counters["walk_ms"] = walkMs;
}
BENCHMARK(BM_LoadLargeFileAndGoToItsEnd)->Unit(benchmark::kMillisecond);

}  // namespace
