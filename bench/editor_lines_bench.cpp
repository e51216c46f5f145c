// Building a file of 1,000,000 lines of typical lengths with the editor's
// line primitives (as the file loader does, in exact-size mode), beside
// reading the same lines into a std::vector<std::string>, in one run.
// Targets: the line store no slower than the vector, and at most 32 bytes
// of overhead per line beyond its text (counter "overhead_per_line").
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/text/heap.h"
#include "editor/text/text_line.h"

namespace {

constexpr int kLines = 1'000'000;

// Source text: blank lines now and then, mostly 10-70 characters, a few
// long ones, like program source and prose.
const std::vector<std::string>& source_lines() {
  static const std::vector<std::string> lines = [] {
    std::mt19937 random(12345);
    std::vector<std::string> out;
    out.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
      const unsigned roll = random() % 100;
      size_t length = roll < 12 ? 0 : roll < 95 ? 10 + random() % 61 : 70 + random() % 120;
      std::string line(length, ' ');
      for (size_t c = 0; c < length; ++c) line[c] = static_cast<char>('a' + random() % 26);
      out.push_back(std::move(line));
    }
    return out;
  }();
  return lines;
}

void BM_LinePrimitives(benchmark::State& state) {
  const auto& source = source_lines();
  uint64_t textBytes = 0;
  for (const std::string& s : source) textBytes += s.size();
  double overhead = 0;
  for (auto _ : state) {
    state.PauseTiming();
    editor::heap_init(editor::heap_default_size());
    state.ResumeTiming();
    editor::ExactSizeMode = true;
    editor::TextLine* first = nullptr;
    editor::TextLine* last = nullptr;
    for (const std::string& s : source) {
      editor::TextLine* line = editor::line_new(static_cast<int>(s.size()));
      std::memcpy(line->text + 1, s.data(), s.size());
      line->prev = last;
      if (last != nullptr) last->next = line;
      else first = line;
      last = line;
    }
    editor::ExactSizeMode = false;
    benchmark::DoNotOptimize(first);
    state.PauseTiming();
    overhead = static_cast<double>(editor::heap_in_use() - textBytes) / kLines;
    state.ResumeTiming();
  }
  state.counters["overhead_per_line"] = overhead;
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_LinePrimitives)->Unit(benchmark::kMillisecond);

void BM_VectorOfStrings(benchmark::State& state) {
  const auto& source = source_lines();
  for (auto _ : state) {
    auto* lines = new std::vector<std::string>;
    for (const std::string& s : source) lines->emplace_back(s.data(), s.size());
    benchmark::DoNotOptimize(lines->data());
    state.PauseTiming();
    delete lines;
    state.ResumeTiming();
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_VectorOfStrings)->Unit(benchmark::kMillisecond);

}  // namespace
