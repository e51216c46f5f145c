#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

TEST(ZawStartup, ShouldShowTheNonameWindowAndTheRestingPromptLine) {
  const fs::path dir = fs::temp_directory_path() / ("zaw_e2e_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    Session s({.argv = {BuildPath("zaw")},
               .rows = 25,
               .env = {{"ZAPT_DRIVES", "C=" + dir.string()}, {"ZAW_HEAP", "4M"}},
               .cwd = dir.string()});
    ASSERT_TRUE(s.waitForText("<Esc> for menus")) << s.screen().dump();
    ASSERT_TRUE(s.waitForText("NONAME")) << s.screen().dump();
    s.settle(200);
    const Screen& screen = s.screen();
    // The hint ends one column before the right edge of row 1.
    EXPECT_EQ(screen.text(1, 64, 80), "<Esc> for menus  ") << screen.dump();
    EXPECT_EQ(screen.find("NONAME").first, 2) << "the status line of the start-up window";
    EXPECT_EQ(screen.cell(2, 1).attr(), 0x70) << "Window Status colour";
    EXPECT_EQ(screen.cell(5, 10).attr(), 0x17) << "Normal Text colour";
    EXPECT_FALSE(s.exited());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace e2e
