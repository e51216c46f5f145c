// Format: the questions, the guard before a fixed disk, and the command
// handed to the launcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/handoff.h"
#include "shell/core/menu.h"
#include "shell/core/shell_state.h"
#include "shell/utilities/utilities.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// Fixture with a removable drive A in a directory next to C; it clears any command already noted
// for the launcher.
class Formatting : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    a = rig.drive.path().string() + "-a";
    fs::create_directories(a);
    ::dos::ConfigureDrives("A=" + a.string() + ":removable,C=" + rig.drive.path().string());
    platform::handoff::NoteCommand({});
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(a, ec);
  }
  // Starts the shell with a HandOffBlock, the launched mode in which Format can hand its command
  // over; the block is reset first so each case starts empty.
  void StartLaunched() {
    block = HandOffBlock{};
    ::dos::ChangeDirectory("C:\\WORK");
    rig.start({"I", "0", "0", "C:\\"}, &block);
  }
  // The command area's text, or "" when nothing was handed over.
  std::string Handed() const {
    // commandArea[0] holds the length n, the text is in bytes 1 to n, and byte n+1 must be a
    // carriage return (13).
    const uint8_t n = block.commandArea[0];
    if (n == 0) return "";
    EXPECT_EQ(block.commandArea[n + 1], 13);
    return std::string(reinterpret_cast<const char*>(block.commandArea) + 1, n);
  }
  fs::path a;
  HandOffBlock block{};
};

TEST_F(Formatting, ShouldHandOverTheCommandTheAnswersBuild) {
  struct Case {
    const char* keys;
    std::string handed;  // empty: nothing handed over
  };
  const std::vector<Case> cases = {
      {"AYN", "/C Format A: /S "},
      {"ANY", "/C Format A: /V"},
      {"AYY", "/C Format A: /S /V"},
      {"\rNN", "/C Format C: "},  // Enter: the current drive; the guard is answered Y below
      {"\x1b", ""},
      {"A\x1b", ""},
      {"AY\x1b", ""},
  };
  // Each case starts again from StartLaunched, so no block contents or menu state carry over from
  // the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StartLaunched();
    rig.m.console.type(c.keys);
    if (std::string(c.keys) == "\rNN") rig.m.console.key('Y');
    Format(true, true);
    EXPECT_EQ(Handed(), c.handed);
    // The command key becomes 'Q' exactly when a command was handed over, and stays otherwise.
    EXPECT_EQ(menu.commandKey == 'Q', !c.handed.empty());
    EXPECT_TRUE(rig.m.console.scriptDone());
    EXPECT_EQ(menu.helpTopic, 31);
  }
}

TEST_F(Formatting, ShouldAskEachQuestionWithItsTexts) {
  StartLaunched();
  rig.m.console.then([&] {
    EXPECT_EQ(Text(2, 2, 20), "Format Which Disk ?");
    EXPECT_EQ(Text(2, 30, 36), "(A) (C)");
    EXPECT_EQ(Text(4, 2, 37), "Enter Letter of Disk Drive to Format");
    EXPECT_EQ(Text(1, 2, 78),
              "This Command Will ERASE ALL DATA on the Drive Selected Below !  <ESC> to Exit");
  });
  rig.m.console.key('A').then([&] {
    EXPECT_EQ(Text(2, 2, 75),
              "Do You Wish the Operating System (DOS) on the Formatted Disk ?  (Y) or (N)");
    EXPECT_EQ(Text(4, 2, 76),
              "Answer YES if Diskette is to be made Bootable,  NO if Disk is for Data Only");
  });
  rig.m.console.key('N').then([&] {
    EXPECT_EQ(Text(2, 2, 61), "Do You Want to Add a Volume Label to the Disk ?   (Y) or (N)");
    EXPECT_EQ(Text(4, 2, 53), "Volume Labels Serve As a Way of Identifing the Disk.");
  });
  rig.m.console.key('N');
  Format(true, true);
  EXPECT_EQ(Handed(), "/C Format A: ");

  // The expert is not warned.
  StartLaunched();
  session.config->expertLevel = '3';
  std::string message = "?";
  rig.m.console.then([&] { message = Text(1, 2, 78); }).key(27);
  Format(true, true);
  EXPECT_EQ(message, std::string(77, ' '));
}

TEST_F(Formatting, ShouldEndWithACloseOneWhenTheHardDiskGuardIsRefused) {
  // Both N and Escape at the hard-disk guard refuse, and each case must end the same way.
  for (uint8_t answer : {uint8_t('N'), uint8_t(27)}) {
    SCOPED_TRACE(int(answer));
    StartLaunched();
    std::string guard, message;
    // C picks the fixed disk and YY answers both questions, so the guard comes after the
    // questions.
    rig.m.console.type("CYY").then([&] { guard = Text(1, 2, 69); }).key(answer);
    rig.m.console.then([&] { message = Text(1, 2, 22); }).key(' ');
    Format(true, true);
    EXPECT_EQ(guard, "You are about to format a HARD Drive... Continue Format (Y)es (N)o ?");
    EXPECT_EQ(message, "That was a Close One!");
    EXPECT_EQ(Handed(), "");
    EXPECT_NE(menu.commandKey, 'Q');
  }
}

TEST_F(Formatting, ShouldRefuseWithoutTheLauncher) {
  // A plain Start gives no hand-off block, so Format refuses after the drive letter and waits for
  // a key.
  Start();
  std::string line2, line3;
  rig.m.console.then([&] {
    line2 = Line(2);
    line3 = Line(3);
  });
  rig.m.console.key('A');
  Format(true, true);
  EXPECT_EQ(line2.substr(1, 75),
            "To use Format you must start ZAPT! by typing ZAPT!.  Use Help for more info");
  EXPECT_EQ(line3.substr(26, 25), "Press Any Key to Continue");
  EXPECT_NE(menu.commandKey, 'Q');
  EXPECT_TRUE(rig.m.console.scriptDone());
}

}  // namespace
}  // namespace shell::testing
