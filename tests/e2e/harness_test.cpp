/*
 * Tests the harness itself with small shell programs: colours, glyphs and cursor read back from
 * the emulated screen, keys reaching a raw-mode program whose exit status comes back, and key
 * names encoded as xterm and the Linux console send them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

TEST(Harness, ShouldReadColoursGlyphsAndCursorOfAProgram) {
  // The printf clears, moves to row 3 column 5, sets blink, bright white on blue, then writes ╔ as
  // UTF-8 and X; sleep keeps the program alive while the screen is read.
  Session s({.argv = {"/bin/sh", "-c",
                      "printf '\\033[2J\\033[3;5H\\033[5;97;44m\\342\\225\\224X\\033[0m'; sleep 5"},
             .rows = 10,
             .cols = 40});
  ASSERT_TRUE(s.waitForText("╔X")) << s.screen().dump();
  const Cell c = s.screen().cell(3, 5);
  EXPECT_EQ(c.ch, 0xC9);
  EXPECT_EQ(c.attr(), 0x9F);  // blink, blue background, bright white
  EXPECT_EQ(s.screen().find("X"), std::make_pair(3, 6));
  EXPECT_EQ(s.screen().cursorRow(), 3);
  // Column 7 is just past the two cells written from column 5.
  EXPECT_EQ(s.screen().cursorCol(), 7);
}

TEST(Harness, ShouldSendKeysAndSeeTheProgramEnd) {
  // od echoes the six key bytes in hex, so the screen shows what arrived; exit 3 gives a status to
  // check.
  Session s({.argv = {"/bin/sh", "-c", "stty raw -echo; od -An -tx1 -N6; exit 3"}});
  // The key goes once the program has the terminal raw.
  ASSERT_TRUE(s.waitFor([&] { return (s.modes().c_lflag & (ICANON | ECHO)) == 0; }));
  s.press("Ctrl-Left");
  ASSERT_TRUE(s.waitForText("1b 5b 31 3b 35 44")) << s.screen().dump();
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(Harness, ShouldEncodeKeysAsTerminalsDo) {
  const std::pair<const char*, const char*> xterm[] = {
      {"Shift-F3", "\x1B[1;2R"}, {"F3", "\x1BOR"},        {"Ctrl-PgUp", "\x1B[5;5~"},
      {"Alt-5", "\x1B" "5"},     {"Ctrl-S", "\x13"},      {"Shift-Tab", "\x1B[Z"},
      {"Esc", "\x1B"},           {"Ctrl-Backspace", "\b"}, {"Alt-F10", "\x1B[21;3~"},
  };
  for (const auto& [name, bytes] : xterm) EXPECT_EQ(XtermKey(name), bytes) << name;
  EXPECT_EQ(LinuxKey("F1"), "\x1B[[A");
  // The console keeps no Ctrl in the bytes, so this equals plain Left.
  EXPECT_EQ(LinuxKey("Ctrl-Left"), "\x1B[D");
  EXPECT_THROW(XtermKey("Hyper-X"), std::invalid_argument);
}

}  // namespace
}  // namespace e2e
