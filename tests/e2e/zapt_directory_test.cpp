// The shell's file window on a real terminal: a directory of our making,
// listed sorted with its dates and sizes, the window switches, a mouse pick.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

class Directory {
 public:
  // A file with a local modification time, as DOS stamps are local.
  void file(const std::string& name, size_t size, int year, int month, int day, int h, int m,
            int s) const {
    const std::string path = (root_ / name).string();
    std::ofstream(path, std::ios::binary) << std::string(size, 'z');
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    t.tm_isdst = -1;
    const timeval times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    utimes(path.c_str(), times);
  }
  void dir(const std::string& name) const { std::filesystem::create_directory(root_ / name); }
  const std::filesystem::path& root() const { return root_; }

 private:
  TempDir temp_;
  const std::filesystem::path& root_ = temp_.path;
};

// A click as a hand makes it: the button stays down for a moment.
void Click(Session& s, int col, int row) {
  s.send(SgrMouse(col, row, 0, true));
  s.pump(120);
  s.send(SgrMouse(col, row, 0, false));
}

Options ZaptIn(const Directory& d) {
  Options o;
  o.argv = {BuildPath("zapt")};
  o.rows = 25;
  o.env = {{"ZAPT_DRIVES", "C=" + d.root().string()}, {"ZAPT_HOME", d.root().string()}};
  o.cwd = d.root().string();
  return o;
}

TEST(ZaptDirectory, ShouldListSwitchAndPickOnARealTerminal) {
  Directory d;
  d.file("zebra.txt", 1234, 1990, 2, 3, 13, 5, 4);
  d.file("apple.c", 7, 2001, 12, 24, 23, 59, 58);
  d.file("mango.h", 99999, 2010, 6, 30, 8, 0, 0);
  d.dir("tools");
  Session s(ZaptIn(d));
  if (s.waitForText("Press Any Key", 3000)) s.press("Enter");
  ASSERT_TRUE(s.waitForText("Filename")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("ZEBRA")) << s.screen().dump();
  s.waitFor([&] {
    return s.screen().text(6, 2, 15) == " ZEBRA    TXT " && s.screen().cell(3, 2).attr() == 0x0F;
  });
  // Sorted by name, the directory first.
  EXPECT_EQ(s.screen().text(3, 2, 15), "►TOOLS        ") << s.screen().dump();
  EXPECT_EQ(s.screen().text(4, 2, 15), " APPLE    C   ");
  EXPECT_EQ(s.screen().text(5, 2, 15), " MANGO    H   ");
  EXPECT_EQ(s.screen().text(6, 2, 15), " ZEBRA    TXT ");
  EXPECT_EQ(s.screen().cell(3, 2).attr(), 0x0F);  // the cursor
  EXPECT_EQ(s.screen().cell(4, 2).attr(), 0x30);

  // Alt-V: the wide window with sizes, dates and times.
  s.press("Alt-v");
  ASSERT_TRUE(s.waitForText("Size")) << s.screen().dump();
  s.waitFor([&] { return s.screen().text(6, 2, 49).find("13:05:04") != std::string::npos; });
  EXPECT_EQ(s.screen().text(3, 2, 26), " TOOLS        │Directory│");
  EXPECT_EQ(s.screen().text(4, 2, 49), " APPLE    C   │       7 │ 12/24/2001 │ 23:59:58 ")
      << s.screen().dump();
  EXPECT_EQ(s.screen().text(5, 2, 49), " MANGO    H   │   99999 │ 06/30/2010 │ 08:00:00 ");
  EXPECT_EQ(s.screen().text(6, 2, 49), " ZEBRA    TXT │    1234 │ 02/03/1990 │ 13:05:04 ");

  // Alt-W: the status windows go, the corner arrow turns.
  s.press("Alt-w");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("File System"); })) << s.screen().dump();
  s.waitFor([&] { return s.screen().text(21, 50, 50) == "←"; });
  EXPECT_EQ(s.screen().text(21, 50, 50), "←");
  EXPECT_EQ(s.screen().text(6, 2, 15), " ZEBRA    TXT ");

  // A click on ZEBRA moves the cursor there.
  Click(s, 5, 6);
  ASSERT_TRUE(s.waitFor([&] { return s.screen().cell(6, 2).attr() == 0x0F; })) << s.screen().dump();
  EXPECT_EQ(s.screen().cell(3, 2).attr(), 0x30);
  // A click below the last entry leaves it there.
  Click(s, 5, 12);
  s.settle();
  EXPECT_EQ(s.screen().cell(6, 2).attr(), 0x0F);
  // A quick click, press and release in one read, still picks. (Apart from
  // the last click by more than the double-click wait.)
  s.pump(400);
  s.send(SgrMouse(5, 4, 0, true) + SgrMouse(5, 4, 0, false));
  ASSERT_TRUE(s.waitFor([&] { return s.screen().cell(4, 2).attr() == 0x0F; })) << s.screen().dump();
}

}  // namespace
}  // namespace e2e
