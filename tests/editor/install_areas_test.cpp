/*
 * Checks that the program file built beside the tests holds each installation-area signature
 * exactly once, directly followed by its expected default bytes, and that applying the areas fills
 * the editor's settings. The first test reads the whole built program as bytes and skips itself
 * when the build directory is not given. The second calls install_areas_apply and then reads
 * words, strings and single bytes back through the area accessors.
 */
#include "editor/commands/install_areas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace editor {
namespace {

// Returns an empty string when ZAPT_BUILD_DIR is unset, and also when the file cannot be opened,
// because the failed stream yields no characters; the caller treats empty as "skip".
std::string read_program(const std::string& name) {
  const char* dir = std::getenv("ZAPT_BUILD_DIR");
  if (dir == nullptr) return {};
  std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The signatures are put together here at run time, so that this test
// program does not hold them as text.
std::string signature(const std::string& first, const std::string& rest) {
  // Prefixes the text with one byte holding its length. For example, "MAIN INSTALLATION AREA" is 4
  // + 1 + 17 = 22 characters, so the result is the byte 22 followed by those 22 characters.
  std::string s;
  s += static_cast<char>(first.size() + 1 + rest.size());
  return s + first + " " + rest;
}

TEST(InstallAreas, EachSignatureOccursOnceInTheProgramFile) {
  const std::string zaw = read_program("zaw");
  if (zaw.empty()) GTEST_SKIP() << "zaw not built beside the tests (ZAPT_BUILD_DIR)";
  struct Case {
    std::string signature;
    std::string data;  // what must follow it directly
  } cases[] = {
      {signature("KEYBOARD", "INSTALLATION AREA"),
       std::string("\x00\x04\x02\x00\x4b\x00\x01\x13\x00", 9)},  // 1024, <Lft>, ^S
      {signature("SCREEN", "INSTALLATION AREA"),
       std::string("\x07\x70\x70\x07\x70\x07\x0f\x70\x0f\x17", 10)},
      {signature("MAIN", "INSTALLATION AREA"), std::string("\x14\x00\x00\x00\x00\x00\x08\x00\x01", 9)},
  };
  for (const Case& c : cases) {
    const size_t at = zaw.find(c.signature);
    ASSERT_NE(at, std::string::npos) << c.signature.substr(1);
    // The text without its length byte starts at at + 1, so searching from at + 2 skips the first
    // copy and catches any later copy, whether or not it has a length byte.
    EXPECT_EQ(zaw.find(c.signature.substr(1), at + 2), std::string::npos)
        << c.signature.substr(1) << " occurs twice";
    EXPECT_EQ(zaw.substr(at + c.signature.size(), c.data.size()), c.data) << c.signature.substr(1);
  }
}

TEST(InstallAreas, DefaultsReachTheSettings) {
  install_areas_apply();
  EXPECT_EQ(main_area_word(main_area::kRightMargin), 65);
  EXPECT_EQ(main_area_word(main_area::kPageLength), 66);
  EXPECT_EQ(main_area_string(main_area::kPrinterFile, 64), "PLAIN.PDF");
  EXPECT_EQ(MainInstallation.data[229], 1);
  // The capacity is two bytes with the low byte first, and << binds tighter than |. So the value
  // 1024 is stored as low 0 and high 4.
  EXPECT_EQ(KeyboardInstallation.capacity[0] | KeyboardInstallation.capacity[1] << 8, 1024);
}

}  // namespace
}  // namespace editor
