/*
 * Exercises how the editor writes its setup back into its own program file. store_area finds a
 * length-prefixed signature exactly once and overwrites only the bytes after it, and save_setup
 * copies the main and screen areas from memory into the file. Each test builds a synthetic program
 * file in a per-process temporary directory and points ProgramFile at it. It then compares every
 * byte and the directory listing, so a failed save must leave the file untouched and nothing
 * beside it. WatchingConsole records the screen each time the editor waits for a key, which is how
 * the tests see the message boxes.
 */
#include "editor/commands/setup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/commands/install_areas.h"
#include "editor/display/bindings.h"
#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/undo_stack.h"
#include "editor_fixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_testing.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

// The signatures are put together at run time, so that this test program
// does not hold them as text and is never taken for the editor.
std::string signature(const std::string& first) {
  // The first byte is the text's length, so "MAIN" gives 22 followed by the 22 characters "MAIN
  // INSTALLATION AREA"; the char cast holds because every name used keeps the text under 256
  // bytes.
  const std::string text = first + " INSTALLATION AREA";
  return std::string(1, static_cast<char>(text.size())) + text;
}

std::string filler(size_t n, unsigned seed) {
  std::string s(n, '\0');
  // A linear congruential step that keeps bits 16 and up of each state, so one seed always gives
  // the same bytes and different seeds give different runs that will not contain a signature by
  // accident in these sizes.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  return s;
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads the whole file as bytes; a file that does not exist yields an empty string, because the
  // unopened stream gives no characters.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path& p, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, so the bytes are on
  // disk before the code under test opens the file.
  std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  // The order follows the directory iterator and is unspecified, so results are only compared
  // against a single name or an empty list.
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  return out;
}

// The program file's name in a box: its DOS name where a drive holds it.
std::string shown(const fs::path& p) {
  std::string name;
  return dos::ToDosPath(p.string(), name) == dos::err::kOk ? name : p.string();
}

// The screen each time the program waited for a key.
class WatchingConsole : public platform::testing::TestConsole {
 public:
  void wait(platform::InputSink& sink, int ms, bool wantInput) override {
    // The snapshot is taken before delegating, so it is the screen as it stood while the program
    // waited.
    const platform::VideoBuffer& v = platform::video();
    std::string shot;
    // Only each cell's character is kept, row after row with no separator, so text ending one row
    // runs straight into the start of the next.
    for (int i = 0; i < v.cellCount(); ++i) shot += static_cast<char>(v.data()[i].ch);
    shots.push_back(shot);
    TestConsole::wait(sink, ms, wantInput);
  }
  bool showed(const std::string& text) const {
    // Any earlier screen counts as well, which is why the failure loop clears shots for each case.
    for (const std::string& s : shots)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> shots;
};

class SetupTest : public ::testing::Test {
 protected:
  // The video mode is set on the machine before the editor starts, so start-up picks its colours
  // from it; MonochromeSetupTest passes 7.
  explicit SetupTest(uint8_t mode = 3) : machine(console) {
    machine.videoState.mode = mode;
    reset_editor(1 << 20);
    screen_init();
    bindings_derive();
    window_open_startup();
    OpenWindowCount = 1;
    // Tests and save_setup change the installation areas, so the copies taken after start-up are
    // restored in the destructor and serve as the expected defaults.
    savedScreen = ScreenInstallation;
    savedMain = MainInstallation;
    // The process id keeps concurrent runs apart, and removing first clears anything a crashed
    // earlier run left behind.
    dir = fs::temp_directory_path() / ("zaw-setup-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    program = dir / "zaw";
    // The read chunk size store_area uses; the first test changes it per case, so each test starts
    // from this value.
    StoreReadSize = 32256;
  }
  ~SetupTest() override {
    // An injected replace-step failure must not carry into the next test.
    dos::testing::FailReplaceStep(dos::testing::ReplaceStep::None);
    ScreenInstallation = savedScreen;
    MainInstallation = savedMain;
    // One case makes the directory read-only; write permission is needed again before its entries
    // can be removed.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
    ProgramFile.clear();
  }
  // A program file: the keyboard area, then the main and screen areas.
  std::string fixture(size_t size = 4096) {
    // Layout: 100 filler bytes, the keyboard signature, 40 filler, the main signature and its 230
    // data bytes, 30 filler, then the screen signature and its 21 data bytes, 496 bytes in all.
    // The data bytes start as zeros so any stored value shows.
    std::string f = filler(100, 1) + signature("KEYBOARD") + filler(40, 2) + signature("MAIN") +
                    std::string(230, '\0') + filler(30, 3) + signature("SCREEN") +
                    std::string(21, '\0');
    // A requested size below 496 leaves the file as built.
    if (f.size() < size) f += filler(size - f.size(), 4);
    return f;
  }
  static size_t data_at(const std::string& file, const std::string& sig) {
    // Offset of the first byte after the signature; only used where the signature is present,
    // since find's npos would wrap around.
    return file.find(sig) + sig.size();
  }
  WatchingConsole console;
  platform::Machine machine;
  ScreenArea savedScreen;
  MainArea savedMain;
  fs::path dir, program;
};

TEST_F(SetupTest, StoreAreaFindsTheSignatureOnceAndRewritesOnlyItsData) {
  const std::string sig = signature("MAIN");
  const std::string data = filler(230, 9);
  // Read size 7 makes the 23-byte signature span several reads; a second copy of the signature, or
  // only 229 bytes after it, one short of the data, must refuse the store.
  struct Case {
    const char* what;
    std::string file;
    size_t readSize;
    bool stored;
  } cases[] = {
      {"first in the file", sig + std::string(230, 'x') + filler(500, 5), 32256, true},
      {"last in the file", filler(500, 5) + sig + std::string(230, 'x'), 32256, true},
      {"straddling two reads", filler(5, 5) + sig + std::string(230, 'x') + filler(50, 6), 7, true},
      {"among other areas", fixture(), 64, true},
      {"missing", filler(800, 5), 32256, false},
      {"twice", sig + std::string(230, 'x') + sig + std::string(230, 'x'), 32256, false},
      {"no room for the data", filler(50, 5) + sig + std::string(229, 'x'), 32256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_all(program, c.file);
    StoreReadSize = c.readSize;
    // Cleared so each case's error state comes from its own call.
    ErrorFlag = false;
    const bool stored = store_area(program.string(), sig,
                                   reinterpret_cast<const uint8_t*>(data.data()), data.size());
    EXPECT_EQ(stored, c.stored);
    std::string expected = c.file;
    // On success exactly the 230 bytes after the signature change; on failure the file must be as
    // written and error 240 is expected.
    if (c.stored)
      expected.replace(data_at(c.file, sig), data.size(), data);
    else
      EXPECT_EQ(last_error_number(), 240);
    EXPECT_EQ(read_all(program), expected) << "every other byte unchanged";
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"zaw"}) << "nothing left beside it";
  }
}

TEST_F(SetupTest, SaveSetupStoresBothAreasAndKeepsModeAndTheRunningImage) {
  const std::string before = fixture();
  write_all(program, before);
  // Set-user-id on top of 0751, so the test can see the rewritten file lose it.
  fs::permissions(program, fs::perms(04751));
  // Opened before the save and read only at the end: a save that overwrote the file in place would
  // make this stream see the new bytes instead of before.
  std::ifstream running(program, std::ios::binary);  // a second editor's image
  ProgramFile = program.string();
  // Four settings that differ from the defaults, each checked at its place in the stored main and
  // screen data.
  CurrentWindow->rightMargin = 72;
  CurrentWindow->insertMode = false;
  UndoStackLimit = 99;
  Colours[kMenuSelect] = 0x1E;
  save_setup();
  EXPECT_FALSE(ErrorFlag);
  EXPECT_TRUE(
      console.showed(" Stored defaults in " + shown(program) + " - Press <Esc> to continue "));
  const std::string after = read_all(program);
  ASSERT_EQ(after.size(), before.size());
  const size_t main = data_at(after, signature("MAIN")),
               screen = data_at(after, signature("SCREEN"));
  EXPECT_EQ(uint8_t(after[main + main_area::kRightMargin]), 72);
  EXPECT_EQ(uint8_t(after[main + main_area::kInsertMode]), 0);
  EXPECT_EQ(uint8_t(after[main + main_area::kUndoLimit]), 99);
  // In colour mode the colour set, nine bytes into the screen data, takes the change, while the
  // monochrome set before it gets the in-memory values, not the fixture's zeros.
  EXPECT_EQ(uint8_t(after[screen + 9 + kMenuSelect]), 0x1E) << "the colour set";
  EXPECT_EQ(uint8_t(after[screen + kMenuSelect]), savedScreen.monoColors[kMenuSelect])
      << "the monochrome set as it was";
  std::string rest = after;
  // Putting back the old bytes of both data blocks must give the original file, so nothing outside
  // them moved.
  rest.replace(main, 230, before, main, 230);
  rest.replace(screen, 21, before, screen, 21);
  EXPECT_EQ(rest, before) << "the keyboard area and every other byte unchanged";
  EXPECT_EQ(fs::status(program).permissions(), fs::perms(0751)) << "set-id bits dropped";
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(running), {}), before);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"zaw"});
}

class MonochromeSetupTest : public SetupTest {
 protected:
  MonochromeSetupTest() : SetupTest(7) {}
};

TEST_F(MonochromeSetupTest, AMonochromeStartStoresTheMonochromeSetOnly) {
  const std::string before = fixture();
  write_all(program, before);
  ProgramFile = program.string();
  // Start-up in mode 7 uses the monochrome set, whose menu-select default is checked before it is
  // changed.
  ASSERT_EQ(Colours[kMenuSelect], 0x70);
  Colours[kMenuSelect] = 0x0F;
  save_setup();
  const std::string after = read_all(program);
  const size_t screen = data_at(after, signature("SCREEN"));
  EXPECT_EQ(uint8_t(after[screen + kMenuSelect]), 0x0F);
  EXPECT_EQ(after.substr(screen + 9, 9), std::string("\x17\x30\x70\x0F\x70\x70\x70\x1F\x7F", 9))
      << "the colour set keeps its defaults";
}

TEST_F(SetupTest, AFailedSaveLeavesTheProgramFileAsItWasAndNothingBeside) {
  struct Case {
    const char* what;
    std::string shows;
    // prepare sets up one way for the save to fail, after the program file has been written.
    void (*prepare)(const fs::path& dir, const fs::path& program);
  } cases[] = {
      {"a read-only file", " is read-only",
       [](const fs::path&, const fs::path& p) { fs::permissions(p, fs::perms(0555)); }},
      {"a read-only directory", " is read-only",
       [](const fs::path& d, const fs::path&) { fs::permissions(d, fs::perms(0555)); }},
      {"a full disk", " Disk write error occurred",
       [](const fs::path&, const fs::path&) {
         dos::testing::FailReplaceStep(dos::testing::ReplaceStep::Write);
       }},
      {"a failing rename", " Disk write error occurred",
       [](const fs::path&, const fs::path&) {
         dos::testing::FailReplaceStep(dos::testing::ReplaceStep::Rename);
       }},
      {"the file gone since start-up", " Main program file not found",
       [](const fs::path&, const fs::path& p) { fs::remove(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = fixture();
    write_all(program, before);
    // Each case starts from a writable file, since the read-only case leaves it at 0555.
    fs::permissions(program, fs::perms(0755));
    ProgramFile = program.string();
    console.shots.clear();
    ErrorFlag = false;
    c.prepare(dir, program);
    // Flipping bits makes the setup differ from the file every time, so a save that wrote anything
    // would change bytes.
    Colours[kMenuSelect] ^= 0x11;
    save_setup();
    // Both undone before any check, so the comparisons and the next case run without the injected
    // failure or the locked directory.
    dos::testing::FailReplaceStep(dos::testing::ReplaceStep::None);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(ErrorFlag);
    EXPECT_TRUE(console.showed(c.shows));
    // Only the case that removed the file takes the else branch, and then the save must not have
    // created anything.
    if (fs::exists(program)) {
      EXPECT_EQ(read_all(program), before);
      EXPECT_EQ(names_in(dir), std::vector<std::string>{"zaw"});
    } else {
      EXPECT_TRUE(names_in(dir).empty());
    }
  }
  // A name too long for the box is shortened from the left.
  program = dir / "LONGNAME" / "LONGNAME" / "LONGNAME" / "ZAW";
  fs::create_directories(program.parent_path());
  write_all(program, fixture());
  // Read-only again so the box shows the long name together with the read-only message.
  fs::permissions(program, fs::perms(0555));
  ProgramFile = program.string();
  save_setup();
  EXPECT_TRUE(console.showed(" Setup not stored: ..."));
  // The tail may appear with DOS or host separators, depending on whether a drive holds the file.
  EXPECT_TRUE(console.showed("NAME\\ZAW is read-only - Press <Esc> to continue ") ||
              console.showed("NAME/ZAW is read-only - Press <Esc> to continue "));
}

TEST(ProgramFileTest, APackageManagedProgramIsNeverReplacedEvenByRoot) {
  if (!fs::exists("/usr/bin/env")) GTEST_SKIP() << "no /usr/bin/env here";
  // /usr/bin/env must be refused as access denied and a missing path reported as not found.
  EXPECT_EQ(dos::HostFileWritable("/usr/bin/env"), dos::err::kAccessDenied);
  EXPECT_EQ(dos::HostFileWritable("/no/such/program"), dos::err::kFileNotFound);
}

TEST_F(SetupTest, TheFileSizeLimitIsADiskWriteErrorNotACrash) {
  // 64 KiB, four times the 16 KiB soft limit set below, so writing a full new copy must cross it.
  const std::string before = fixture(64 * 1024);
  write_all(program, before);
  ProgramFile = program.string();
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 16 * 1024;
  // Crossing RLIMIT_FSIZE normally raises SIGXFSZ, whose default action ends the process; the test
  // passes only if the save ends instead with error 240.
  setrlimit(RLIMIT_FSIZE, &small);
  save_setup();
  // Restored at once so the checks and later tests can write freely.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(last_error_number(), 240);
  EXPECT_EQ(read_all(program), before);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"zaw"});
}

TEST_F(SetupTest, AFieldOutOfRangeTakesItsDefaultAndIsStoredRepaired) {
  using namespace main_area;
  // bytes are written at offset low byte first, so {0xE8, 0x03} is 1000 and {0x00, 0x80} is 32768;
  // in text fields the first byte is the length. The left margin 65 equals the right margin's
  // default of 65.
  struct Case {
    const char* what;
    int offset;
    std::vector<uint8_t> bytes;
    int repairedWord;  // the field's default, read as a word
  } cases[] = {
      {"undo limit above 32767", kUndoLimit, {0x00, 0x80}, 20},
      {"tab size 0", kTabSize, {0, 0}, 8},
      {"tab size 101", kTabSize, {101, 0}, 8},
      {"left margin 0", kLeftMargin, {0, 0}, 1},
      {"right margin 1000", kRightMargin, {0xE8, 0x03}, 65},
      {"left margin not left of the right", kLeftMargin, {65, 0}, 1},
      {"page length 0", kPageLength, {0, 0}, 66},
      {"top margin 1000", kTopMargin, {0xE8, 0x03}, 3},
      {"extension longer than 3", kDefaultExtension, {4, 'A'}, 0},
      {"home directory longer than 64", kHomeDirectory, {65, 'C'}, 0},
      {"home directory with a control character", kHomeDirectory, {2, 'C', 0x01}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the sound defaults, so only its own field is out of range.
    MainInstallation = savedMain;
    for (size_t i = 0; i < c.bytes.size(); ++i) MainInstallation.data[c.offset + i] = c.bytes[i];
    install_areas_apply();
    EXPECT_TRUE(InstallAreasDamaged);
    // A repaired text field reads as word 0: a zero length byte followed by a zero byte.
    EXPECT_EQ(main_area_word(c.offset), c.repairedWord);
  }
  MainInstallation = savedMain;
  install_areas_apply();
  EXPECT_FALSE(InstallAreasDamaged) << "the defaults are sound";
  // The ends of both ranges, 100 for tab size and 32767 for the undo limit, must pass without
  // marking damage.
  main_area_set_word(kTabSize, 100);
  main_area_set_word(kUndoLimit, 32767);
  install_areas_apply();
  EXPECT_FALSE(InstallAreasDamaged) << "the ends of the ranges are sound";
  EXPECT_EQ(Installed.tabSize, 100);
}

}  // namespace
}  // namespace editor::testing
