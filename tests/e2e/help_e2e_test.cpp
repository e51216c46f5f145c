// Help in a real terminal: the launcher puts the built help file into the
// start-up directory, F1 on the main screen shows its page, H the index.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"

namespace {

TEST(HelpEndToEnd, ShouldShowTheMainScreenPageOnF1AndTheIndexOnH) {
  e2e::TempDir drive;
  e2e::Session s(
      {.argv = {e2e::BuildPath("zapt!")},
       .env = {{"ZAPT_DRIVES", "C=" + drive.path.string()}, {"ZAPT_HOME", drive.path.string()}},
       .cwd = drive.path.string()});
  ASSERT_TRUE(s.waitForText("Version 4.33")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();

  s.press("F1");
  ASSERT_TRUE(s.waitForText("The Main Screen")) << s.screen().dump();
  s.waitFor([&] { return s.screen().text(1, 6, 9) == "Help" && s.screen().contains("<PgDn>"); });
  EXPECT_EQ(s.screen().text(1, 6, 9), "Help");
  EXPECT_TRUE(s.screen().contains("Page 1 of 2")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("<PgDn> for Next Page"));
  s.press("PgDn");
  ASSERT_TRUE(s.waitForText("Page 2 of 2")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("Main menu"));
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Page 2 of 2"); })) << s.screen().dump();

  s.type("h");
  ASSERT_TRUE(s.waitForText("Help Index")) << s.screen().dump();
  s.waitFor([&] { return s.screen().text(6, 16, 35) == " Help On Help       "; });
  EXPECT_EQ(s.screen().text(6, 16, 35), " Help On Help       ");
  s.press("Down");
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Intro to Menus")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("Page 1 of 2")) << s.screen().dump();
  s.press("F1");  // nothing happens inside help
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Page 1 of 2"); })) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("Help Index"));
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Help Index"); })) << s.screen().dump();
  s.settle();  // the box goes before the command ends: a key sent now could be taken by it

  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
