// Print in a real pseudo-terminal: formatted pages to a piped printer, the
// listing on the screen, and a printer that never reads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

using e2e::TempDir;

// Reads the whole file as bytes. While the printer command has not yet created the file, this
// gives an empty string, so a poll on its size simply keeps waiting.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// q asks for confirmation and y confirms it. The exit must be normal, not by a signal. An ASSERT
// failure here returns from Quit only, not from the calling test.
void Quit(e2e::Session& s) {
  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
}

TEST(PrintEndToEnd, ShouldPrintFormattedPagesThroughAPipeAndListTheDirectoryOnScreen) {
  TempDir c, t;
  std::ofstream(c.path / "a.txt") << "first line\nsecond\tline\n";
  const fs::path out = t.path / "out.prn";
  // A printer value starting with "|" is a command that receives the printer output. Here cat
  // writes it to out.prn, outside drive C, so the output file never appears in the file list.
  e2e::Session s(
      {.argv = {e2e::BuildPath("zapt")},
       .env = {{"ZAPT_DRIVES", "C=" + c.path.string()}, {"ZAPT_LPT1", "|cat >" + out.string()}},
       .cwd = c.path.string()});
  ASSERT_TRUE(s.waitForText("Press Any Key to Continue...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("p");
  ASSERT_TRUE(s.waitForText("(H)ex-Ascii")) << s.screen().dump();
  s.type("t");
  ASSERT_TRUE(s.waitForText("Print file to:")) << s.screen().dump();
  s.type("p");
  ASSERT_TRUE(s.waitForText("Hit a key when ready to print...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select File Name to Print")) << s.screen().dump();
  // a.txt is the only file, so Enter picks it.
  s.press("Enter");
  ASSERT_TRUE(s.waitFor([&] {
    // 66 lines ending in CR LF need at least 132 bytes, so waiting for that much keeps the checks
    // below from reading a page still in the pipe.
    return s.screen().contains("Select:") && Read(out).size() >= 66 * 2;
  })) << s.screen().dump();
  const std::string pages = Read(out);
  EXPECT_EQ(pages.find("       Zapt! Formatted Print Utility Version 4.33"), 0u) << pages;
  // The tab after "second" is expanded from text column 6 to the stop at 8, giving two spaces.
  // Each line ends in CR LF.
  EXPECT_NE(pages.find("   1:  first line\r\n   2:  second  line\r\n"), std::string::npos) << pages;
  // A two-line file still fills one 66-line page.
  EXPECT_EQ(std::count(pages.begin(), pages.end(), '\n'), 66);

  s.type("p");
  ASSERT_TRUE(s.waitForText("(H)ex-Ascii")) << s.screen().dump();
  s.type("d");
  ASSERT_TRUE(s.waitForText("Print file to:")) << s.screen().dump();
  s.type("s");
  ASSERT_TRUE(s.waitForText("Directory Listing of Volume")) << s.screen().dump();
  // The listing shows names as padded 8.3 fields.
  EXPECT_TRUE(s.screen().contains("A        TXT")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("Press Any Key to Continue ...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  // The listing disappears once the menu is back.
  EXPECT_FALSE(s.screen().contains("Directory Listing of Volume")) << s.screen().dump();
  Quit(s);
}

TEST(PrintEndToEnd, ShouldGiveNotReadyForAPrinterThatNeverReadsAndAbortToTheMenu) {
  TempDir c;
  std::ofstream(c.path / "a.txt") << "text\n";
  // The piped command never reads anything. ZAPT_DEVICE_TIMEOUT_MS sets how long, in milliseconds,
  // the printer is waited on before Not Ready shows.
  e2e::Session s({.argv = {e2e::BuildPath("zapt")},
                  .env = {{"ZAPT_DRIVES", "C=" + c.path.string()},
                          {"ZAPT_LPT1", "|sleep 600"},
                          {"ZAPT_DEVICE_TIMEOUT_MS", "300"}},
                  .cwd = c.path.string()});
  ASSERT_TRUE(s.waitForText("Press Any Key to Continue...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("p");
  ASSERT_TRUE(s.waitForText("(H)ex-Ascii")) << s.screen().dump();
  s.type("t");
  ASSERT_TRUE(s.waitForText("Print file to:")) << s.screen().dump();
  s.type("p");
  ASSERT_TRUE(s.waitForText("Hit a key when ready to print...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select File Name to Print")) << s.screen().dump();
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("(A)bort")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("Not Ready")) << s.screen().dump();
  // a takes the Abort choice and must lead back to the main menu.
  s.type("a");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  Quit(s);
}

}  // namespace
