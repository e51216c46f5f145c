// Reading a directory of 1024 long-named files into the table, sorted by
// each key, with the alias tables cold (after a disk reset) and warm, beside
// `ls -l` of the same directory in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/testing/test_console.h"
#include "shell/config/config_defaults.h"
#include "shell/core/config_record.h"
#include "shell/core/layout.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/read_directory.h"

extern char** environ;

namespace {

// One directory for the whole run: 1024 names far from 8.3, so every one
// needs an alias.
const std::filesystem::path& Directory() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zapt-bench-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    for (int i = 0; i < shell::kMaxEntries; ++i) {
      char name[96];
      std::snprintf(name, sizeof name, "a rather long file name number %04d of the benchmark.%s", i,
                    i % 3 == 0   ? "text"
                    : i % 3 == 1 ? "cpp"
                                 : "markdown");
      std::ofstream(root / name) << std::string(static_cast<size_t>(i * 7 % 5000), 'x');
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Directory(), ec);
    });
    return root;
  }();
  return dir;
}

void RunReads(benchmark::State& state, bool cold) {
  platform::testing::TestMachine machine;
  ::dos::ConfigureDrives("C=" + Directory().string());
  shell::ResetShellState();
  shell::FillConfigDefaults(*shell::session.config, "C:\\");
  shell::ComputeLayout();
  shell::session.config->sortKey = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      ::dos::DiskReset();
      state.ResumeTiming();
    }
    shell::ReadDirectory();
    benchmark::DoNotOptimize(shell::dirTable.entryCount);
  }
  if (shell::dirTable.entryCount != shell::kMaxEntries)
    state.SkipWithError("not every entry was read");
  state.SetLabel(std::string("sort ") + static_cast<char>(state.range(0)));
}

void BM_ReadDirectoryCold(benchmark::State& state) { RunReads(state, true); }
void BM_ReadDirectoryWarm(benchmark::State& state) { RunReads(state, false); }

// The standard tool over the same directory, output thrown away. Its own
// processor time (user + system, from the child's usage) is the counter
// ls_cpu_us, for a fair look on a busy machine.
void BM_LsLong(benchmark::State& state) {
  const std::string dir = Directory().string();
  double childCpuUs = 0;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("ls"), const_cast<char*>("-l"),
                    const_cast<char*>(dir.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("ls did not start");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    childCpuUs += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    posix_spawn_file_actions_destroy(&actions);
  }
  state.counters["ls_cpu_us"] = benchmark::Counter(childCpuUs, benchmark::Counter::kAvgIterations);
}

#define SORT_KEYS Arg('N')->Arg('E')->Arg('D')->Arg('S')->Arg('T')->Arg('O')
BENCHMARK(BM_ReadDirectoryCold)->SORT_KEYS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDirectoryWarm)->SORT_KEYS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LsLong)->Unit(benchmark::kMicrosecond);

}  // namespace
