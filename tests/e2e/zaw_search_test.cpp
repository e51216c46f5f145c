/*
 * Builds a 250000-line file and has sed write the expected result of replacing every "zebra" with
 * "horse". It then drives the editor through a global replace and a save, and compares the saved
 * file byte for byte with sed's output. The waits are long because the file is large.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ZawSearch, ShouldReplaceEveryMatchAndSaveWhatSedWrites) {
  const TempDir dir;
  const fs::path file = dir.path / "ZOO.TXT";
  {
    std::ofstream out(file, std::ios::binary);
    // Even lines hold one "zebra" each, so 250000 lines give 125000 matches, the count the editor
    // must report.
    for (int i = 0; i < 250000; ++i) {
      if (i % 2 == 0)
        out << "line " << i << " a zebra here\n";
      else
        out << "line " << i << " nothing\n";
    }
  }
  const fs::path expected = dir.path / "expected";
  const std::string sed =
      "sed 's/zebra/horse/g' '" + file.string() + "' > '" + expected.string() + "'";
  ASSERT_EQ(std::system(sed.c_str()), 0);

  Options o = ZawIn(dir.path, {"ZOO.TXT"});
  o.env[1] = {"ZAW_HEAP", "64M"};
  Session s(o);
  ASSERT_TRUE(s.waitForText("a zebra here")) << s.screen().dump();
  // The whole text first: the search runs over what has arrived.
  ASSERT_TRUE(
      s.waitFor([&] { return s.screen().rowText(1).find("Reading") == std::string::npos; }, 60000))
      << s.screen().dump();
  // The three sends after the key sequence answer its prompts in order: the text to find, its
  // replacement, and the options.
  s.send("\x11\x01");  // ^Q^A
  s.send("zebra\r");
  s.send("horse\r");
  s.send("GN\r");
  ASSERT_TRUE(s.waitForText("125000 Replacements Made", 60000)) << s.screen().dump();

  s.send("\x0b\x13");  // ^K^S
  const std::string want = read_file(expected);
  // The file is read again on each poll until it equals sed's output, since the save may still be
  // under way.
  EXPECT_TRUE(s.waitFor([&] { return read_file(file) == want; }, 60000)) << s.screen().dump();
  s.send("\x0b\x11");  // ^K^Q
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
}

}  // namespace
}  // namespace e2e
