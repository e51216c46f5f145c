// Find first / find next over 10,000 long-named files, with the alias table
// built from scratch (cold) and taken from the cache (warm), beside `ls -f`
// of the same directory. The `vs_ls_f` counter is the time of one full
// listing divided by the time of one `ls -f` run (process start included),
// measured in the same run. Targets: cold <= 3, warm <= 1.5.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

extern char** environ;

namespace {

constexpr int kFiles = 10000;

const std::string& Directory() {
  static std::string dir = [] {
    char pattern[] = "/tmp/zapt-find-bench-XXXXXX";
    std::string d = mkdtemp(pattern);
    for (int i = 0; i < kFiles; ++i) {
      std::string name = d + "/a rather long file name from a modern project " + std::to_string(i) +
                         (i % 3 ? ".txt" : ".markdown");
      int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    // An ordinary directory, not one changed this instant.
    struct timespec old[2] = {{1700000000, 0}, {1700000000, 0}};
    utimensat(AT_FDCWD, d.c_str(), old, 0);
    dos::ConfigureDrives("C=" + d);
    atexit([] { std::filesystem::remove_all(Directory()); });
    return d;
  }();
  return dir;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Median of 15 runs of `ls -f DIR > /dev/null`.
double LsSeconds() {
  static double median = [] {
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) {
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      const char* argv[] = {"ls", "-f", Directory().c_str(), nullptr};
      auto start = std::chrono::steady_clock::now();
      pid_t pid;
      if (posix_spawnp(&pid, "ls", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
      }
      runs.push_back(Seconds(start, std::chrono::steady_clock::now()));
      posix_spawn_file_actions_destroy(&actions);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
  }();
  return median;
}

int ListAll() {
  dos::FindData f;
  int n = 0;
  for (dos::Result r = dos::FindFirst("C:\\*.*", 0x16, f); r == 0; r = dos::FindNext(f)) ++n;
  return n;
}

void Find(benchmark::State& state, bool cold) {
  Directory();
  ListAll();
  double total = 0;
  for (auto _ : state) {
    if (cold) dos::DiskReset();
    auto start = std::chrono::steady_clock::now();
    int n = ListAll();
    total += Seconds(start, std::chrono::steady_clock::now());
    if (n != kFiles) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(n);
  }
  state.counters["vs_ls_f"] = total / double(state.iterations()) / LsSeconds();
}

void BM_FindCold(benchmark::State& state) { Find(state, true); }
void BM_FindWarm(benchmark::State& state) { Find(state, false); }

void BM_LsF(benchmark::State& state) {
  Directory();
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"ls", "-f", Directory().c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "ls", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
      int status;
      waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
}

BENCHMARK(BM_LsF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindWarm)->Unit(benchmark::kMillisecond);

}  // namespace
