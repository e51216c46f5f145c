#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The lines of a saved DOS text: CR LF between lines, an optional ^Z and
// line end at its end.
std::vector<std::string> saved_lines(const fs::path& p) {
  std::string body = read_file(p);
  if (!body.empty() && body.back() == '\x1a') body.pop_back();
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < body.size()) {
    const size_t end = body.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(body.substr(at));
      break;
    }
    lines.push_back(body.substr(at, end - at));
    at = end + 2;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Rows 3 on: the window's text lines.
std::vector<std::string> text_rows(Session& s, int n) {
  std::vector<std::string> rows;
  for (int r = 3; r < 3 + n; ++r) rows.push_back(trimmed(s.screen().rowText(r)));
  return rows;
}

TEST(ZawBlocks, ShouldMarkCopyDeleteUndoAndSaveTheText) {
  const TempDir dir;
  std::ofstream(dir.path / "LIST.TXT", std::ios::binary) << "one\r\ntwo\r\nthree\r\nfour\r\n";
  Session s(ZawIn(dir.path, {"LIST.TXT"}));
  ASSERT_TRUE(s.waitForText("LIST.TXT")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("four")) << s.screen().dump();
  s.settle(200);

  s.press("F7");  // the block begins at line 1
  s.press("Down");
  s.press("Down");
  s.press("F8");  // and ends at the start of line 3: "one" and "two"
  s.press("Down");
  s.send("\x0b\x03");  // ^K^C: a copy before "four"
  using Rows = std::vector<std::string>;
  EXPECT_TRUE(s.waitFor([&] {
    return text_rows(s, 6) == Rows{"one", "two", "three", "one", "two", "four"};
  })) << s.screen().dump();

  s.send("\x0b\x19");  // ^K^Y: the source goes onto the undo stack
  EXPECT_TRUE(s.waitFor([&] {
    return text_rows(s, 4) == Rows{"three", "one", "two", "four"};
  })) << s.screen().dump();

  // Three Undos bring back the deleted lines above the cursor, in order.
  for (int i = 0; i < 3; ++i) s.send("\x11\x15");
  EXPECT_TRUE(s.waitFor([&] {
    return text_rows(s, 7) == Rows{"three", "one", "two", "", "one", "two", "four"};
  })) << s.screen().dump();

  s.send("\x0b\x13");  // ^K^S
  const fs::path file = dir.path / "LIST.TXT";
  EXPECT_TRUE(s.waitFor([&] {
    return saved_lines(file) == Rows{"three", "one", "two", "", "one", "two", "four"};
  })) << read_file(file);
  s.send("\x0b\x11");  // ^K^Q
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
}

}  // namespace
}  // namespace e2e
