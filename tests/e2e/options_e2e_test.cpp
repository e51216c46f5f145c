// Options in a real terminal: a colour saved survives into the next start,
// the expert level drops the Quit question, W hides the status windows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

// The home directory is the drive itself, so the saved configuration lands in the drive's root,
// where ConfigFile looks for it.
e2e::Options ShellIn(const e2e::TempDir& drive) {
  return {.argv = {e2e::BuildPath("zapt!")},
          .env = {{"ZAPT_DRIVES", "C=" + drive.path.string()}, {"ZAPT_HOME", drive.path.string()}},
          .cwd = drive.path.string()};
}

// Past the sign-on screen to the main menu.
void ToMainScreen(e2e::Session& s) {
  ASSERT_TRUE(s.waitForText("Version 4.33")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();
}

void QuitAndWait(e2e::Session& s) {
  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Finds zapt!.cfg in any letter case and returns its bytes, or an empty string when the file is
// absent.
std::string ConfigFile(const e2e::TempDir& drive) {
  for (const auto& e : std::filesystem::directory_iterator(drive.path)) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "zapt!.cfg") {
      std::ifstream in(e.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return {};
}

TEST(OptionsEndToEnd, ShouldStartWithTheMenuColourItSaved) {
  e2e::TempDir drive;
  {
    e2e::Session s(ShellIn(drive));
    ToMainScreen(s);
    s.type("o");
    ASSERT_TRUE(s.waitForText("(V)ertical Sync")) << s.screen().dump();
    s.type("c");
    ASSERT_TRUE(s.waitForText("Set Colors")) << s.screen().dump();
    // Thirteen Down presses move from the first colour entry to the fourteenth, which is index 13
    // and the entry named "Menu".
    for (int i = 0; i < 13; ++i) s.press("Down");  // to "Menu"
    s.type("c");
    s.press("Up");  // bright white to yellow
    s.type("q");
    ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Set Colors"); })) << s.screen().dump();
    // S saves; the wait lasts until the file has all 225 bytes, so the read after the session does
    // not see a partial write.
    s.type("s");
    ASSERT_TRUE(s.waitFor([&] { return ConfigFile(drive).size() == 225; }));
    s.type("q");
    ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
    s.settle();
    QuitAndWait(s);
  }
  // Reading from byte 5, entry 13 is at offset 18, and Up moved it from bright white to yellow,
  // which is 0x0E.
  EXPECT_EQ(static_cast<uint8_t>(ConfigFile(drive)[5 + 13]), 0x0E);

  e2e::Session s(ShellIn(drive));
  ToMainScreen(s);
  // A row of 0 is treated here as "Copy" not being on the screen.
  const auto [row, col] = s.screen().find("Copy");
  ASSERT_NE(row, 0) << s.screen().dump();
  // The second session reads the saved file, so the menu text is drawn in yellow from the start.
  EXPECT_EQ(s.screen().cell(row, col).attr(), 0x0E) << s.screen().dump();
}

TEST(OptionsEndToEnd, ShouldQuitWithoutTheQuestionAtExpertLevelThree) {
  e2e::TempDir drive;
  e2e::Session s(ShellIn(drive));
  ToMainScreen(s);
  s.type("o");
  ASSERT_TRUE(s.waitForText("(E)xpert Level")) << s.screen().dump();
  s.type("e");
  ASSERT_TRUE(s.waitForText("Set Expert Level to")) << s.screen().dump();
  s.type("3");
  ASSERT_TRUE(s.waitForText("(E)xpert Level")) << s.screen().dump();
  s.type("q");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();
  // At expert level 3 this q exits at once, with no (Y)es question to answer.
  s.type("q");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << s.screen().dump();
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(OptionsEndToEnd, ShouldHideTheStatusWindowsOnW) {
  e2e::TempDir drive;
  e2e::Session s(ShellIn(drive));
  ToMainScreen(s);
  // The "File System" status window must be on screen first, so that its disappearance after W
  // proves the change.
  ASSERT_TRUE(s.screen().contains("File System"));
  s.type("o");
  ASSERT_TRUE(s.waitForText("(W)ide File Window")) << s.screen().dump();
  s.type("w");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("File System"); })) << s.screen().dump();
  s.type("q");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();
  QuitAndWait(s);
}

}  // namespace
