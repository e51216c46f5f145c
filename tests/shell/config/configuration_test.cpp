/*
 * Tests loading, mending, saving and handing over the shell's 225-byte configuration record. Most
 * tests put a file on the rig's drive, start the shell, and compare session.config byte for byte
 * with a record built from fixed offsets. A change to the record's layout therefore breaks them
 * even when the struct still compiles. Other tests cover restarts through a HandOffBlock, whose
 * record the shell takes over when started with four parameters. The rest cover saves that fail,
 * saves through a symbolic link, and a configuration name that is a FIFO or a directory.
 */
#include "shell/config/configuration.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "shell/app/startup.h"
#include "shell/config/config_check.h"
#include "shell/config/config_defaults.h"
#include "shell/core/layout.h"
#include "shell/core/main_loop.h"
#include "shell/core/prompt.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

// The default record, written out offset by offset from the table of
// fields, independently of the record's declaration.
std::vector<uint8_t> ExpectedDefaults(const std::string& editorPath) {
  // Offsets 0 to 4 stay zero; offset 4 is the loaded mark, which stays 0 when no file was read.
  // The colour table fills offsets 5 to 38.
  std::vector<uint8_t> b(225, 0);
  const uint8_t colours[34] = {0x02, 0x4F, 0x0E, 0x0F, 0x3F, 0x30, 0x71, 0x1F, 0x7B,
                               0x70, 0x3F, 0x20, 0x2F, 0x0F, 0x70, 0x03, 0x0F, 0x71,
                               0x71, 0x70, 0x70, 0x07, 0x06, 0x0F, 0x7F, 0x70, 0x30,
                               0x3F, 0x3F, 0x0E, 0x0F, 0x70, 0x1F, 0x1E};
  std::memcpy(&b[5], colours, 34);
  b[39] = 0;  // colour screen
  b[40] = 1;  // narrow
  b[42] = 'N';
  b[43] = 1;
  b[44] = 3;   // print block: reserved word
  b[48] = 66;  // page length
  b[50] = 62;  // body lines
  b[52] = 80;  // characters per line
  b[54] = 1;   // line numbers
  b[55] = 1;   // formatted
  b[57] = 1;   // tabs on
  b[58] = 8;   // tab size
  b[104] = 4;  // printer port
  // The port is length-prefixed: its length at 104, its text from 105.
  std::memcpy(&b[105], "LPT1", 4);
  b[113] = 255;  // Ctrl-Break left alone
  b[114] = 255;  // verify left alone
  b[116] = 1;    // sign-on
  b[117] = 1;    // no retrace wait on a VGA
  b[118] = 1;
  b[119] = 1;
  b[120] = '2';
  b[121] = 128;
  b[122] = '1';
  // The editor path is length-prefixed too; for "C:\ZAW.EXE" the byte at 123 is 10.
  b[123] = static_cast<uint8_t>(editorPath.size());
  std::memcpy(&b[124], editorPath.data(), editorPath.size());
  b[220] = 1;
  b[223] = 1;
  return b;
}

// Copies the record's raw bytes, so comparisons cover every byte, including any the struct fields
// don't name.
std::vector<uint8_t> Bytes(const ConfigRecord& c) {
  std::vector<uint8_t> b(sizeof c);
  std::memcpy(b.data(), &c, sizeof c);
  return b;
}

TEST(Configuration, ShouldFillEveryDefaultByteForByte) {
  ShellRig rig;
  rig.m.console.key(' ');  // past the sign-on screen
  rig.start();
  // With no configuration file on the drive, every byte must equal the defaults.
  EXPECT_EQ(Bytes(*session.config), ExpectedDefaults("C:\\ZAW.EXE"));
  EXPECT_EQ(session.homeBase, "C:\\ZAPT!");
}

TEST(Configuration, ShouldShowTheSignOnScreenOnAFreshStart) {
  ShellRig rig;
  // The hook lambda captures nothing, so it reaches the machine and the captured text through
  // statics.
  static std::string seen;
  static platform::testing::TestMachine* machine = &rig.m;
  // A static's initializer runs only once per process, so the pointer is aimed at this rig again
  // here.
  machine = &rig.m;
  hooks.showHelp = [] {
    seen.clear();
    // The hook copies rows 1 to 12, which hold the sign-on screen when the help hook is called.
    for (int r = 1; r <= 12; ++r) seen += machine->row(r) + "\n";
  };
  rig.m.console.extended(59);
  rig.start();
  EXPECT_NE(seen.find("Version 4.33"), std::string::npos);
  EXPECT_NE(seen.find("Press Any Key to Continue..."), std::string::npos);
  EXPECT_EQ(seen.substr(12, 9), std::string(9, '\xDB'));  // the Z's top bar
  EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");             // then the main screen
}

// Saves a record with changed fields, checks the file is the record's exact bytes, then starts
// again and reads it back.
TEST(Configuration, ShouldReadBackWhatItSavedWithTheLoadedMarkSet) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.start();
  session.config->expertLevel = '3';
  session.config->colours[13] = 0x1E;
  session.config->treeFlags[2] = 3;
  session.config->print.port.assign("COM2");
  SaveConfiguration();
  std::vector<uint8_t> saved = Bytes(*session.config);
  const std::string file = rig.drive.read("ZAPT!.cfg");
  ASSERT_EQ(file.size(), 225u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), saved);

  // The second start loads the saved file, so the record must match it except for the loaded mark
  // at offset 4, which the load sets to 1.
  rig.start();
  saved[4] = 1;
  EXPECT_EQ(Bytes(*session.config), saved);
}

TEST(Configuration, ShouldReadOnlyTheFirst225BytesOfALongerFile) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  // The appended text lies past offset 224; a loaded mark of 1 and the quiet file's sign-on of 0
  // show the first 225 bytes were used as they were.
  rig.drive.write("ZAPT!.cfg", rig.drive.read("ZAPT!.cfg") + "trailing bytes");
  rig.start();
  EXPECT_EQ(session.config->loadedMark, 1);
  EXPECT_EQ(session.config->signOn, 0);
}

TEST(Configuration, ShouldCallAShortFileOutdatedAndKeepTheDefaults) {
  ShellRig rig;
  WriteQuietConfig(rig.drive, 0, 0, 0);
  // 224 bytes is one short of a record, so the file counts as outdated and none of it is used.
  rig.drive.write("ZAPT!.cfg", rig.drive.read("ZAPT!.cfg").substr(0, 224));
  static std::string seen;
  static platform::testing::TestMachine* machine;
  machine = &rig.m;
  // Row 1 holds the outdated-file message at the time the help hook fires.
  hooks.showHelp = [] { seen = machine->row(1); };
  rig.m.console.extended(59).key(' ');  // the message, then the sign-on
  rig.start();
  EXPECT_EQ(seen.substr(0, 76),
            "Outdated Configuration File, After Configuring System goto Options and Save ");
  // The defaults keep sign-on set, which is why a space was queued to get past it.
  EXPECT_EQ(Bytes(*session.config), ExpectedDefaults("C:\\ZAW.EXE"));
}

TEST(Configuration, ShouldSayWhenItCannotSave) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.start();
  // A home base in a directory that doesn't exist makes the write fail while the old file stays
  // where it was.
  session.homeBase = "C:\\MISSING\\ZAPT!";
  // This key dismisses the failure message.
  rig.m.console.key('x');
  SaveConfiguration();
  EXPECT_TRUE(rig.drive.read("ZAPT!.cfg").size() == 225u);  // the old file stays
  EXPECT_EQ(rig.m.text(22, 1, 40), std::string(40, ' '));
  // The message was shown until the key: the key is gone with it.
  rig.m.console.key('y');
  // AskKeyQuiet reads 'y' and returns 'Y', which shows the 'x' was used by the message and not
  // left in the queue.
  EXPECT_EQ(AskKeyQuiet("XY"), 'Y');
}

TEST(Configuration, ShouldKeepAnUnsavedRecordAcrossALauncherRestart) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  HandOffBlock block{};
  // With four parameters and "I", the shell runs on block.config, so what it loads lands in the
  // block.
  rig.start({"I", "3", "77", "C:\\"}, &block);
  EXPECT_TRUE(session.launched);
  EXPECT_EQ(session.config, &block.config);
  EXPECT_EQ(block.config.loadedMark, 1);
  // Changed in the first run and never saved, then a restart.
  block.config.expertLevel = '2';
  block.config.statusWindows = 0;
  block.recall.runCommand.assign("dir");
  const std::vector<uint8_t> before = Bytes(block.config);
  // "R" restarts over the same block: it must not reload the file over the block's record, and it
  // keeps the recalled command; statusWindows 0 keeps the status windows hidden.
  rig.start({"R", "3", "77", "C:\\"}, &block);
  EXPECT_FALSE(session.firstStart);
  EXPECT_EQ(Bytes(block.config), before);
  EXPECT_EQ(block.recall.runCommand.str(), "dir");
  EXPECT_FALSE(layout.statusShown);
}

TEST(Configuration, ShouldRunOnItsOwnRecordsWithOtherParameterCounts) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  HandOffBlock block{};
  // With three parameters the shell ignores the block and keeps its own record and no command
  // area.
  rig.start({"I", "3", "77"}, &block);
  EXPECT_FALSE(session.launched);
  EXPECT_TRUE(session.firstStart);
  EXPECT_NE(session.config, &block.config);
  EXPECT_EQ(session.commandArea, nullptr);
}

TEST(Configuration, ShouldMakeHomeBaseFromTheStartUpDirectory) {
  // The root gives "C:\ZAPT!" with no doubled backslash; any other directory gets "\ZAPT!"
  // appended.
  const std::pair<const char*, const char*> cases[] = {{"C:\\", "C:\\ZAPT!"},
                                                       {"C:\\TOOLS", "C:\\TOOLS\\ZAPT!"}};
  for (const auto& [dir, base] : cases) {
    ShellRig rig;
    WriteQuietConfig(rig.drive);
    HandOffBlock block{};
    rig.start({"I", "1", "2", dir}, &block);
    EXPECT_EQ(session.homeBase, base);
  }
}

TEST(Configuration, ShouldSwitchTo50LinesFromTheRecord) {
  ShellRig rig;
  // '5' goes into the screen-lines field, offset 120, whose default is '2'.
  WriteQuietConfig(rig.drive, 1, 1, 1, '5');
  rig.start();
  EXPECT_EQ(rig.m.machine.video.rows(), 50);
  EXPECT_EQ(layout.R, 50);
  // ShutDown must give the 25-row mode back.
  ShutDown();
  EXPECT_EQ(rig.m.machine.video.rows(), 25);
}

// A record with a few settings away from their defaults, as a user saves it.
std::string TunedRecord() {
  // Every field set here is one the mend must keep; the damage cases alter other bytes.
  ConfigRecord c;
  FillConfigDefaults(c, "C:\\");
  c.blackWhite = 0;
  c.noRetraceWait = 1;
  c.signOn = 0;
  c.expertLevel = '2';
  c.colours[13] = 0x1E;
  c.print.tabSize = 4;
  c.print.port.assign("COM2");
  c.treeFlags[2] = 3;
  std::string bytes(sizeof c, '\0');
  std::memcpy(bytes.data(), &c, sizeof c);
  return bytes;
}

// Every damaged file reaches the main screen with each bad field at its
// default and every good field as the file had it.
TEST(Configuration, ShouldMendDamagedFieldsAndKeepTheGoodOnes) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    // Offset and value of each field expected back at its default.
    std::vector<std::pair<int, uint8_t>> mended;
  };
  const std::string tuned = TunedRecord();
  // The default port bytes: length 4, then LPT1.
  const std::vector<std::pair<int, uint8_t>> kLpt1 = {
      {104, 4}, {105, 'L'}, {106, 'P'}, {107, 'T'}, {108, '1'}};
  // Traces: tab size 300 is 0x2C + 1 × 256 in the two bytes at 58, mended to 8 with the high byte
  // 0. Body lines of 70 exceed the page length of 66, so both come back as 66 and 62. Clearing
  // offset 223 makes it equal to offset 221, and both come back as 0 and 1.
  const Case cases[] = {
      {"tab size 0", [](std::string& b) { b[58] = 0; }, {{58, 8}}},
      {"tab size 300", [](std::string& b) { b[58] = 0x2C, b[59] = 1; }, {{58, 8}, {59, 0}}},
      {"editor path length 255", [](std::string& b) { b[123] = char(255); }, {{123, 10}}},
      {"screen lines x", [](std::string& b) { b[120] = 'x'; }, {{120, '2'}}},
      {"expert level 0", [](std::string& b) { b[122] = '0'; }, {{122, '1'}}},
      {"port ZZZ9", [](std::string& b) { b.replace(105, 4, "ZZZ9"); }, kLpt1},
      {"port length 9", [](std::string& b) { b[104] = 9; }, kLpt1},
      {"sort key Q", [](std::string& b) { b[42] = 'Q'; }, {{42, 'N'}}},
      {"init string 41", [](std::string& b) { b[60] = 41; }, {{60, 0}}},
      {"body lines past the page", [](std::string& b) { b[50] = 70; }, {{48, 66}, {50, 62}}},
      {"one button for both", [](std::string& b) { b[223] = 0; }, {{221, 0}, {223, 1}}},
      {"tree flag 7", [](std::string& b) { b[194 + 3] = 7; }, {{197, 0}}},
      {"overwrite mode 3", [](std::string& b) { b[115] = 3; }, {{115, 0}}},
      {"Ctrl-Break 2", [](std::string& b) { b[113] = 2; }, {{113, 255}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShellRig rig;
    std::string bytes = tuned;
    k.damage(bytes);
    rig.drive.write("ZAPT!.cfg", bytes);
    // The shell must reach the main screen, showing "Select:", even with a damaged file.
    rig.start();
    EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");
    std::vector<uint8_t> want(tuned.begin(), tuned.end());
    // Loading sets the loaded mark; every other byte not listed in mended must be as the tuned
    // file had it.
    want[4] = 1;
    for (const auto& [offset, value] : k.mended) want[size_t(offset)] = value;
    EXPECT_EQ(Bytes(*session.config), want);
  }
}

// Files with nothing right in them: whatever is left must be in its domain.
TEST(Configuration, ShouldLoadAFileOfOneRepeatedByteIntoAUsableRecord) {
  for (const char fill : {'\x00', '\xFF', 'x'}) {
    SCOPED_TRACE(int(uint8_t(fill)));
    ShellRig rig;
    // The whole 225 bytes are one value, so nearly every field is out of range at once.
    rig.drive.write("ZAPT!.cfg", std::string(225, fill));
    rig.m.console.key(' ');  // a sign-on screen when the flag came back on
    rig.start();
    EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");
    ConfigRecord defaults;
    FillConfigDefaults(defaults, "C:\\");
    ConfigRecord copy = *session.config;
    // Mending the loaded record again against fresh defaults must return 0.
    EXPECT_EQ(MendConfigRecord(copy, defaults), 0);
    // A tab size of at least 1 and an editor path of at most 70 characters are the limits these
    // fills break directly.
    EXPECT_GE(session.config->print.tabSize, 1);
    EXPECT_LE(session.config->editorPath.length, 70);
  }
}

// before runs just ahead of SaveConfiguration to make it fail; after runs right after it, so the
// checks that follow can read the drive.
struct SaveFailure {
  const char* name;
  std::function<void(ShellRig&)> before;
  std::function<void(ShellRig&)> after;
};

// Raw rows without UTF-8 conversion, enough for finding ASCII messages.
std::string ScreenText(const platform::testing::TestMachine& m) {
  std::string all;
  for (int r = 1; r <= 25; ++r) all += m.row(r) + "\n";
  return all;
}

// However the write fails, the old file stays byte for byte and no
// half-written file is left beside it.
TEST(Configuration, ShouldKeepTheOldFileWhenASaveFails) {
  rlimit old{};
  // The current file-size limit is saved so the disk-full case can put it back.
  getrlimit(RLIMIT_FSIZE, &old);
  const SaveFailure cases[] = {
      {"disk full",
       [&](ShellRig&) {
         rlimit small = old;
         // A 100-byte limit is below the 225 bytes of a record, so the write can't complete.
         small.rlim_cur = 100;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&](ShellRig&) { setrlimit(RLIMIT_FSIZE, &old); }},
      {"read-only directory", [](ShellRig& rig) { chmod(rig.drive.path().c_str(), 0555); },
       [](ShellRig& rig) { chmod(rig.drive.path().c_str(), 0755); }},
      {"read-only file",
       [](ShellRig& rig) { chmod((rig.drive.path() / "ZAPT!.cfg").c_str(), 0444); },
       [](ShellRig&) {}},
  };
  for (const SaveFailure& k : cases) {
    SCOPED_TRACE(k.name);
    // Root ignores directory permissions, so that case can't fail there and is skipped.
    if (geteuid() == 0 && std::string(k.name) == "read-only directory") continue;  // root may
    ShellRig rig;
    WriteQuietConfig(rig.drive);
    const std::string before = rig.drive.read("ZAPT!.cfg");
    rig.start();
    session.config->expertLevel = '3';
    std::string seen;
    // The snapshot is taken at the wait on 'x', while the failure message is on screen.
    rig.m.console.then([&] { seen = ScreenText(rig.m); }).key('x');
    k.before(rig);
    SaveConfiguration();
    k.after(rig);
    EXPECT_NE(seen.find("Cannot Save Configuration File"), std::string::npos) << seen;
    EXPECT_EQ(rig.drive.read("ZAPT!.cfg"), before);
    // Exactly one entry may remain, the old file; anything more is a leftover from the failed
    // write.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(rig.drive.path())) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 1);
  }
}

TEST(Configuration, ShouldSaveThroughALinkAndKeepThePermissionBits) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  const auto dir = rig.drive.path();
  std::filesystem::create_directory(dir / "keep");
  std::filesystem::rename(dir / "ZAPT!.cfg", dir / "keep" / "real.cfg");
  chmod((dir / "keep" / "real.cfg").c_str(), 0640);
  // The link target is relative to the drive's directory.
  std::filesystem::create_symlink("keep/real.cfg", dir / "ZAPT!.cfg");
  rig.start();
  session.config->expertLevel = '3';
  // The save must write through the link to its target, not replace the link.
  SaveConfiguration();
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "ZAPT!.cfg"));
  const std::string saved = rig.drive.read("keep/real.cfg");
  ASSERT_EQ(saved.size(), 225u);
  // Offset 122 is the expert level set above.
  EXPECT_EQ(saved[122], '3');
  struct stat st {};
  ASSERT_EQ(stat((dir / "keep" / "real.cfg").c_str(), &st), 0);
  // The target keeps its 0640 mode after the save.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A configuration name that is no regular file loads the defaults without
// waiting on it, and a save refuses to replace it.
TEST(Configuration, ShouldTreatAFifoOrADirectoryAsNoConfigurationFile) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "fifo" : "directory");
    ShellRig rig;
    const auto name = rig.drive.path() / "ZAPT!.cfg";
    if (fifo)
      ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
    else
      std::filesystem::create_directory(name);
    rig.m.console.key(' ');  // the sign-on screen of a fresh start
    // alarm(20) ends the process if opening the FIFO blocks, so a hang becomes a failure.
    alarm(20);
    rig.start();
    alarm(0);
    EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");
    // A loaded mark of 0 shows the defaults were used and the name was not read as a file.
    EXPECT_EQ(session.config->loadedMark, 0);
    std::string seen;
    rig.m.console.then([&] { seen = ScreenText(rig.m); }).key('x');
    // The save must report failure and leave the FIFO or directory as it was.
    SaveConfiguration();
    EXPECT_NE(seen.find("Cannot Save Configuration File"), std::string::npos) << seen;
    EXPECT_EQ(std::filesystem::is_fifo(name), fifo);
    EXPECT_EQ(std::filesystem::is_directory(name), !fifo);
  }
}

}  // namespace
}  // namespace shell::testing
