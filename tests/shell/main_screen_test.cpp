#include <gtest/gtest.h>

#include "shell/core/layout.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

TEST(MainScreen, Dump) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.start();
  std::string all;
  for (int r = 1; r <= 25; ++r) all += Row(rig.m, r) + "|\n";
  std::cout << all;
}

}  // namespace
}  // namespace shell::testing
