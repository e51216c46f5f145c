// Reading a whole drive's tree: R in the Tree window until the box shows
// its title again, beside `find DIR -xdev -type d | wc -l` over the same
// directory, each several times interleaved, warm cache; then the tree
// file written for it loaded back. Targets: the scan within 2x of find,
// the tree file reload under 50 ms.
//
//   build/bench/tree_scan_bench [directory] [runs]     (default /usr, 5)
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/testing/test_console.h"
#include "shell/config/config_defaults.h"
#include "shell/core/layout.h"
#include "shell/core/shell_state.h"
#include "shell/tree/directory_tree.h"
#include "shell/tree/tree_window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double FindMs(const std::string& dir) {
  const std::string command = "find '" + dir + "' -xdev -type d 2>/dev/null | wc -l >/dev/null";
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return Ms(start, Clock::now());
}

// Opens the Tree window once, then times R until the window waits again.
double ScanMs(platform::testing::TestMachine& m) {
  Clock::time_point start, end;
  m.console.then([&] { start = Clock::now(); }).key('R').then([&] { end = Clock::now(); });
  m.console.key(27);
  shell::TreeCommand();
  return Ms(start, end);
}

void Report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-28s median %9.1f ms   spread %9.1f .. %9.1f ms\n", what, v[v.size() / 2],
              v.front(), v.back());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/usr";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "zapt-tree-bench";
  std::filesystem::create_directories(home);
  if (::dos::ConfigureDrives("C=" + dir + ",H=" + home.string()) != 0) return 1;
  platform::testing::TestMachine m;
  shell::ResetShellState();
  shell::FillConfigDefaults(*shell::session.config, "C:\\");
  shell::ComputeLayout();
  shell::session.homeBase = "H:\\ZAPT!";
  shell::session.validDrives = "CH";
  shell::ResetTree();

  std::vector<double> ours, find, reload;
  FindMs(dir);  // warm the cache for both
  shell::ScanTree('C');
  for (int i = 0; i < runs; ++i) {
    ours.push_back(ScanMs(m));
    find.push_back(FindMs(dir));
  }
  std::printf("%s: %d directories in the tree\n", dir.c_str(), shell::directoryTree.last + 1);
  shell::SaveTreeFile();
  for (int i = 0; i < runs; ++i) {
    shell::ResetTree();
    const auto start = Clock::now();
    const bool ok = shell::LoadTreeFile('C');
    reload.push_back(Ms(start, Clock::now()));
    if (!ok) std::printf("tree file did not load\n");
  }
  Report("tree scan (R in the window)", ours);
  Report("find -xdev -type d | wc -l", find);
  Report("tree file reload", reload);
  std::filesystem::remove_all(home);
  return 0;
}
