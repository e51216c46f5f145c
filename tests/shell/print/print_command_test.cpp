// The Print command driven by keys: the print file, the settings screens,
// print configuration files and the printer port.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/read_directory.h"
#include "shell/print/print.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

using testing::ShellRig;

class PrintCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    rig.drive.write("a.txt", "alpha\r\n");
    rig.start();
  }
  // Searches all 25 screen rows for the text.
  bool ScreenHas(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (rig.m.row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // Returns the settings as raw bytes, the same image a saved configuration file holds, so files
  // and settings compare byte for byte.
  std::string Settings() const {
    return std::string(reinterpret_cast<const char*>(&session.config->print),
                       sizeof(PrintSettings));
  }
  ShellRig rig;
};

TEST_F(PrintCommandTest, ShouldPrintToAFileAndRefuseTheFileItself) {
  // T, to a file OUT.PRN, the cursor's file (A.TXT is first).
  rig.m.console.type("TFOUT.PRN\r\r");
  PrintCommand();
  EXPECT_NE(rig.drive.read("out.prn").find("alpha"), std::string::npos);

  // The print file is the file to print: it is refused and stays whole.
  bool refused = false;
  // A then() callback runs when the console reaches that point in its script, so the screen is
  // checked while the message is still up, before the space below dismisses it.
  rig.m.console.type("TFA.TXT\rY\r").then([&] {
    refused = ScreenHas("Cannot Print a File Onto Itself");
  });
  rig.m.console.type(" ");
  PrintCommand();
  EXPECT_TRUE(refused);
  // After the refusal, A.TXT still holds exactly its original bytes.
  EXPECT_EQ(rig.drive.read("a.txt"), "alpha\r\n");
}

TEST_F(PrintCommandTest, ShouldStoreTheSerialBytes) {
  // COM2 at 9600, even, 1 stop bit, 8 bits; COM1 at 1200, none, 2, 7.
  rig.m.console.type("OC28E18").type("OC15N27").key(platform::scan::kEsc);
  PrintCommand();
  // Each port's setup byte is stored at its own index, COM2 at 1 and COM1 at 0. SerialSetupText
  // turns each byte back into the choices the keys made.
  EXPECT_EQ(session.config->print.serialSetup[1], 0xFB);
  EXPECT_EQ(session.config->print.serialSetup[0], 0x86);
  EXPECT_EQ(SerialSetupText(0xFB), "9600,E,1,8");
  EXPECT_EQ(SerialSetupText(0x86), "1200,N,2,7");
}

TEST_F(PrintCommandTest, ShouldSaveAndLoadTheSettingsWithPortAndSerialBytes) {
  PrintSettings& s = session.config->print;
  s.port.assign("COM2");
  s.serialSetup[1] = 0xFB;
  s.leftMargin = 7;
  const std::string saved = Settings();
  // The saved file must equal the settings' raw image exactly.
  rig.m.console.type("SPRT.CFG\r").key(platform::scan::kEsc);
  PrintCommand();
  EXPECT_EQ(rig.drive.read("prt.cfg"), saved);

  s.port.assign("LPT1");
  s.serialSetup[1] = 0;
  s.leftMargin = 0;
  // The settings are changed first so the load can be seen to restore them. Enter alone loads
  // PRT.CFG again, as the equal settings show.
  rig.m.console.type("L\r").key(platform::scan::kEsc);
  PrintCommand();
  EXPECT_EQ(Settings(), saved);

  // Saving again over the file asks first.
  s.leftMargin = 9;
  // The Y answers the question about overwriting PRT.CFG.
  rig.m.console.type("S\rY").key(platform::scan::kEsc);
  PrintCommand();
  EXPECT_EQ(rig.drive.read("prt.cfg"), Settings());
}

TEST_F(PrintCommandTest, ShouldLeaveTheSettingsWhenAFileIsShortOrMissing) {
  const std::string before = Settings();
  // 68 bytes is shorter than a full settings block, and ApplyPrintSettings refuses that length.
  // DiskReset follows each direct host write in these tests, before the shell reads the file.
  rig.drive.write("short.cfg", std::string(68, '\x01'));
  ::dos::DiskReset();
  // The space dismisses the error for the short file. The missing file that follows must also
  // leave the settings untouched.
  rig.m.console.type("LSHORT.CFG\r ").key(platform::scan::kEsc);
  PrintCommand();
  EXPECT_EQ(Settings(), before);
  rig.m.console.type("LNONE.CFG\r").key(platform::scan::kEsc);
  PrintCommand();
  EXPECT_EQ(Settings(), before);
}

TEST_F(PrintCommandTest, ShouldMendWhatALoadedBlockHolds) {
  PrintSettings block{};
  block.pageLength = 66;
  block.port.length = 4;
  std::memcpy(block.port.chars, "XYZ1", 4);
  block.initString.length = 200;
  PrintSettings s{};
  // A full-size block is accepted and mended: the unknown port name becomes LPT1 and an
  // init-string length of 200 is cut to 40.
  ASSERT_TRUE(ApplyPrintSettings(reinterpret_cast<const uint8_t*>(&block), sizeof block, s));
  EXPECT_EQ(s.port.str(), "LPT1");
  EXPECT_EQ(s.initString.length, 40);
  // A 68-byte buffer is refused outright, whatever it holds.
  EXPECT_FALSE(ApplyPrintSettings(reinterpret_cast<const uint8_t*>(&block), 68, s));
}

TEST_F(PrintCommandTest, ShouldAskBeforeAPortTheMachineLacks) {
  // One serial port.
  ::dos::ConfigureDevice("COM1", (rig.drive.path() / "a.txt").string());
  for (const char* com : {"COM2", "COM3", "COM4"})
    ::dos::ConfigureDevice(com, (rig.drive.path() / "none").string());
  EXPECT_EQ(InstalledPorts().serial, 1);
  // Expert level '1' is set so that the question about a missing port is asked.
  session.config->expertLevel = '1';
  // Answers N: the list comes back, and Escape leaves the port.
  bool asked = false;
  // O, P and 6 pick COM3 from the port list. N declines, the list returns, and two Escapes leave
  // with the port still LPT1. The second run answers Y, so COM3 is kept.
  rig.m.console.type("OP6").then(
      [&] { asked = ScreenHas("ZAPT! thinks that COM3 is an illegal port."); });
  rig.m.console.type("N").key(platform::scan::kEsc).key(platform::scan::kEsc);
  PrintCommand();
  EXPECT_TRUE(asked);
  EXPECT_EQ(session.config->print.port.str(), "LPT1");
  rig.m.console.type("OP6Y").key(platform::scan::kEsc);
  PrintCommand();
  EXPECT_EQ(session.config->print.port.str(), "COM3");
  // Unmaps all four ports so later tests see none.
  for (const char* com : {"COM1", "COM2", "COM3", "COM4"}) ::dos::ConfigureDevice(com, "");
}

TEST_F(PrintCommandTest, ShouldPrintEveryTaggedFileAndAskAfterAnEscapeOnTheScreen) {
  rig.drive.write("b.txt", "bravo\r\n");
  rig.drive.write("c.txt", "charlie\r\n");
  ::dos::DiskReset();
  ReadDirectory();
  // multipleFiles makes the command print every tagged file. formatted is off, so the print file
  // holds just the files' bytes, one after another.
  session.config->print.multipleFiles = 1;
  session.config->print.formatted = 0;
  // A.TXT, B.TXT and C.TXT tagged, into one print file.
  rig.m.console.type("TFOUT.PRN\r   \r");
  PrintCommand();
  EXPECT_EQ(rig.drive.read("out.prn"), "alpha\r\nbravo\r\ncharlie\r\n");
  // Printing clears every tag. Entries are indexed from 1 to entryCount.
  for (int i = 1; i <= dirTable.entryCount; ++i) EXPECT_EQ(dirTable.entries[i]->tagged, 0);

  // On the screen: Escape after the first file, then N goes on, and Escape
  // after the second with Q ends the print.
  bool asked = false;
  rig.m.console.type("TS   \r").key(kEsc).then([&] {
    asked = ScreenHas("File Cancelled! .... (R)eselect files  (N)ext file  (Q)uit print");
  });
  rig.m.console.type("N").key(kEsc).type("Q");
  PrintCommand();
  EXPECT_TRUE(asked);
  // scriptDone and zero fallbacks show that every scripted key was consumed and no fallback key
  // was needed for a prompt.
  EXPECT_TRUE(rig.m.console.scriptDone());
  EXPECT_EQ(rig.m.console.fallbacksUsed(), 0);
}

TEST_F(PrintCommandTest, ShouldRefuseNumbersTheEngineCannotUseOnTheOptionsScreen) {
  PrintSettings& s = session.config->print;
  s.tabSize = 8;
  s.bodyLines = 62;
  s.pageLength = 66;
  s.lineWidth = 80;
  s.wrapLines = 0;
  // OO opens the options screen. A wrong number is refused and asked for again. An Escape at that
  // point keeps the old value.
  rig.m.console.type("OO");
  rig.m.console.type("S0\r4\r");         // tab size 0 refused, then 4
  rig.m.console.type("B3\r").key(kEsc);  // a body of 3 refused, Escape keeps 62
  rig.m.console.type("P62\r70\r");       // a page no longer than the body refused
  // A line width of 255 is refused, and Escape keeps 80.
  rig.m.console.type("C255\r").key(kEsc);
  rig.m.console.type("I\\027e\r");  // typed as is, not upper-cased
  // w turns wrapping on, from 0 to 1. Q leaves the options and Escape leaves the command.
  rig.m.console.type("wQ").key(kEsc);
  PrintCommand();
  EXPECT_EQ(s.tabSize, 4);
  EXPECT_EQ(s.bodyLines, 62);
  EXPECT_EQ(s.pageLength, 70);
  EXPECT_EQ(s.lineWidth, 80);
  EXPECT_EQ(s.initString.str(), "\\027e");
  EXPECT_EQ(s.wrapLines, 1);
  EXPECT_TRUE(rig.m.console.scriptDone());
  EXPECT_EQ(rig.m.console.fallbacksUsed(), 0);
}

TEST_F(PrintCommandTest, ShouldPauseTheScreenOnAKeyAndGoOnAfterTheNext) {
  std::string text;
  // Fifty lines keep output running long enough for the typed-ahead space to arrive while
  // printing.
  for (int i = 1; i <= 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  rig.drive.write("a.txt", text);
  ::dos::DiskReset();
  bool paused = false, resumed = false;
  rig.m.console.type("TS\r").type(" ").typeahead().then(
      [&] { paused = ScreenHas("** Paused **"); });
  rig.m.console.type(" ").then(
      [&] { resumed = !ScreenHas("** Paused **") && ScreenHas("line 50"); });
  rig.m.console.type(" ");
  PrintCommand();
  EXPECT_TRUE(paused);
  EXPECT_TRUE(resumed);
}

// A print file on a small real disk: the write fails and says so.
TEST_F(PrintCommandTest, ShouldSayTheDiskIsFullWhenThePrintFileDoesNotFit) {
  const std::filesystem::path small = rig.drive.path().string() + "-small";
  std::filesystem::create_directories(small);
  // Mounting a tmpfs needs root, so without it the test is skipped.
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  ::dos::ConfigureDrives("C=" + rig.drive.path().string() + ",D=" + small.string());
  // A small file printed with a wide margin makes a print file too big.
  std::ofstream(small / "b.txt") << std::string(400, '\n');
  session.config->print.leftMargin = 255;
  ASSERT_EQ(::dos::SelectDrive('D'), 0);
  ReadDirectory();
  bool full = false;
  rig.m.console.type("TFOUT.PRN\r\r").then([&] { full = ScreenHas("Disk is Full !"); });
  rig.m.console.type(" ");
  PrintCommand();
  // Unmounted and removed before the check, so a failing expectation leaves no mount behind.
  umount(small.c_str());
  std::filesystem::remove_all(small);
  EXPECT_TRUE(full);
}

TEST_F(PrintCommandTest, ShouldShowTextInItsBoxAndDumpPagesWithTheirKeys) {
  bool boxed = false;
  rig.m.console.type("TS\r").then([&] {
    boxed = ScreenHas("Print Text") && ScreenHas("alpha") && ScreenHas("Press Any Key to Continue");
  });
  rig.m.console.type(" ");
  PrintCommand();
  EXPECT_TRUE(boxed);
  // After the dismissing space the print box is gone from the screen.
  EXPECT_FALSE(ScreenHas("Print Text"));

  std::string bytes(600, 'q');
  // 600 bytes span two 512-byte sectors, and the last byte is Z.
  bytes[599] = 'Z';
  rig.drive.write("a.txt", bytes);
  ::dos::DiskReset();
  std::vector<bool> seen;
  // look returns the check as a callback. text is captured by value because look's parameter ends
  // when look returns, while seen is captured by reference.
  const auto look = [&](const char* text) {
    return [&, text] { seen.push_back(ScreenHas(text)); };
  };
  rig.m.console.type("HS\r").then(look("Sector    1 of A.TXT"));
  // End moves to the last row with data. Row 0025 hex holds bytes from 37 × 16 = 592, so it shows
  // 592 to 598 as q (71), 599 as Z (5A), then zero padding.
  rig.m.console.extended(platform::scan::kEnd).then(look("0025   71 71 71 71 71 71 71 5A 00"));
  rig.m.console.extended(platform::scan::kPgDn).then(look("1st Half of  Sector    2"));
  // E switches the dump to EBCDIC, and that choice stays in the settings, as the final check
  // shows.
  rig.m.console.type("E").then(look("EBCDIC"));
  rig.m.console.extended(platform::scan::kHome).then(look("0000   71"));
  rig.m.console.type("Q");
  PrintCommand();
  EXPECT_EQ(seen, std::vector<bool>(5, true));
  EXPECT_EQ(session.config->print.ebcdic, 1);
}

}  // namespace
}  // namespace shell
