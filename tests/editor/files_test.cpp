/*
 * Runs the file commands against a temporary directory mapped as drive C. Names are brought to DOS
 * form, texts of every line-end style, size and content load and save byte for byte, and each
 * failed save leaves the old file as it was. FilesTest gives each test a fresh editor with a 64
 * MiB arena, one window and its own directory, and its put and get helpers read and write the host
 * files directly. FileTableTest runs tables of rows, each against a directory emptied for it.
 * BackgroundLoadTest and PartialTextTest build a file of about 2 MiB to check texts that arrive in
 * idle time or are cut short by memory.
 */
#include "editor/commands/files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/app/dispatch.h"
#include "editor/app/startup.h"
#include "editor/commands/command_state.h"
#include "editor/commands/directory_pick.h"
#include "editor/commands/file_commands.h"
#include "editor/commands/file_prompt.h"
#include "editor/commands/install_areas.h"
#include "editor/display/screen.h"
#include "editor_fixture.h"
#include "platform/dos/dos.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

class FilesTest : public EditorTest {
 protected:
  // The large arena lets the multi-megabyte files load whole. The directory name includes the
  // process id and the test name, so separate runs and tests never share a directory.
  FilesTest() : EditorTest(64 << 20) {
    dir = fs::temp_directory_path() /
          ("zaw_files_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that used the same name.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Maps drive C onto the directory, so "C:\\NAME" refers to dir/NAME.
    dos::ConfigureDrives("C=" + dir.string());
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    FileSettings = FileOptions{};
    // Tab expansion is off, so tabs in the round-trip files come back unchanged.
    FileSettings.expandTabs = false;
    Remembered = RememberedNames{};
    file_formats_reset();
  }
  ~FilesTest() override {
    std::error_code ec;
    // Gives the owner full rights on "ro" again first, because the entries of a directory without
    // write permission cannot be removed.
    fs::permissions(dir / "ro", fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // New files get lower-case host names.
  std::string get(std::string name) {
    // Tries the name as given first, then in lower case.
    if (!fs::exists(dir / name))
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool open(const std::string& name) { return file_open_into_window("C:\\" + name); }
  // Reads the whole text of the current window's file as strings, one per line.
  std::vector<std::string> lines() { return texts_from(file_first_line(CurrentWindow)); }
  fs::path dir;
};

TEST(FileNamesTest, NamesAreNormalisedAndGetTheirExtensions) {
  // Never cut to 8.3: the open or save refuses what is no DOS name.
  EXPECT_EQ(normalise_name("  letter.text more"), "LETTER.TEXT");
  EXPECT_EQ(normalise_name("c:\\work\\averylongname.c"), "C:\\WORK\\AVERYLONGNAME.C");
  EXPECT_EQ(normalise_name(".."), "..");
  // A trailing dot counts as an empty extension. A dot in a directory part is no extension.
  EXPECT_TRUE(has_extension("NOTES."));
  EXPECT_FALSE(has_extension("C:\\A.DIR\\NOTES"));
  struct Case { const char* name; const char* ext; const char* want; };
  // An extension is added only when the name has none, and an empty extension counts. An empty
  // default therefore gives "NOTES.".
  for (const Case& c : {Case{"NOTES", "TXT", "NOTES.TXT"}, Case{"NOTES.", "TXT", "NOTES."},
                        Case{"NOTES", "", "NOTES."}, Case{"A.B", "TXT", "A.B"}})
    EXPECT_EQ(add_default_extension(c.name, c.ext), c.want) << c.name;
  // The backup replaces the extension with BAK, or appends .BAK when there is none. A dot in a
  // directory part is ignored.
  EXPECT_EQ(backup_name("C:\\LETTER.TXT"), "C:\\LETTER.BAK");
  EXPECT_EQ(backup_name("README"), "README.BAK");
  EXPECT_EQ(backup_name("C:\\A.DIR\\README"), "C:\\A.DIR\\README.BAK");
}

TEST(CompressBlanksTest, BlanksBeforeTabStopsBecomeTabsOutsideQuotes) {
  struct Case { const char* in; const char* out; };
  // A blank run that reaches a tab stop (every 8 columns) becomes one tab, but a single blank
  // stays, as in "abcdefg b". In the last case the escaped quote does not end the quoted part. The
  // real closing quote is at index 10, the blanks at 11–15 reach the stop at 16 and become one
  // tab, and the two at 16–17 stay.
  for (const Case& c : {Case{"a       b", "a\tb"}, Case{"abcdefg b", "abcdefg b"},
                        Case{"        x", "\tx"}, Case{"'a      ' b", "'a      ' b"},
                        Case{"\"\\\"       \"       x", "\"\\\"       \"\t  x"}})
    EXPECT_EQ(compress_blanks(c.in, 8), c.out) << c.in;
}

TEST_F(FilesTest, TextFilesRoundTripByteForByte) {
  const std::string cases[] = {
      "one\r\ntwo\r\n\x1A",        // DOS text with its end mark
      "one\r\ntwo",                // no final line end, no mark
      "one\ntwo\n",                // Linux text
      "one\ntwo",                  // Linux text without a final line end
      "\n\nx\n\n",                 // empty lines
      std::string("a\0b\x1A" "c\r\n\x1A", 8),  // NUL and 1Ah inside
      "",
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    // Names F1.TXT, F2.TXT and so on, so each case has its own file and its own backup.
    const std::string name = std::string(1, 'F').append(std::to_string(++n)).append(".TXT");
    put(name, bytes);
    ASSERT_TRUE(open(name)) << n;
    ASSERT_TRUE(save_file("C:\\" + name, false)) << n;
    EXPECT_EQ(get(name), bytes) << "case " << n;
    EXPECT_EQ(get("F" + std::to_string(n) + ".BAK"), bytes) << "the backup holds the old file";
  }
}

// A line longer than 998 characters is held as several lines: 2500 = 998 + 998 + 504.
TEST_F(FilesTest, LongLinesArePiecesOf998AndBigFilesLoadWhole) {
  put("LONG.TXT", std::string(2500, 'x') + "\r\nend\r\n");
  ASSERT_TRUE(open("LONG.TXT"));
  const auto l = lines();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0].size(), 998u);
  EXPECT_EQ(l[1].size(), 998u);
  EXPECT_EQ(l[2].size(), 504u);
  EXPECT_EQ(l[3], "end");

  // Lines of many lengths, across the reading blocks, with CR LF split
  // between two of them.
  std::string big;
  std::vector<std::string> want;
  // Builds more than 3 MiB of lines. Line i is i*37%1500 characters long, so lengths vary and many
  // pass 998. `want` gets the same 998-character pieces, and an empty line still gives one entry
  // through the at == 0 case.
  for (int i = 0; big.size() < (3u << 20); ++i) {
    std::string t(static_cast<size_t>(i * 37 % 1500), static_cast<char>('a' + i % 26));
    big += t + "\r\n";
    for (size_t at = 0; at < t.size() || at == 0; at += 998) want.push_back(t.substr(at, 998));
  }
  put("BIG.TXT", big);
  ASSERT_TRUE(open("BIG.TXT"));
  // Only part of the file is present right after the open, so there are fewer lines than in `want`
  // until the steps finish.
  ASSERT_TRUE(load_in_background()) << "a big file shows its first block at once";
  EXPECT_GT(lines().size(), 100u);
  EXPECT_LT(lines().size(), want.size());
  while (load_background_step()) {
  }
  EXPECT_FALSE(load_in_background());
  EXPECT_EQ(lines(), want);
  ASSERT_TRUE(save_file("C:\\BIG2.TXT", false));
  ASSERT_TRUE(open("BIG2.TXT"));
  load_finish();
  EXPECT_EQ(lines(), want) << "written back as it was read";
}

TEST_F(FilesTest, TabsExpandAndStripHighBitRewritesLeadingDots) {
  // With tab stops every 8, "a\tb" becomes "a", seven blanks and "b", and two leading tabs become
  // 16 blanks.
  FileSettings.expandTabs = true;
  put("T.TXT", "a\tb\r\n\t\tc\r\n");
  ASSERT_TRUE(open("T.TXT"));
  EXPECT_EQ(lines(), (std::vector<std::string>{"a       b", "                c"}));
  FileSettings.expandTabs = false;
  // With stripHighBit on, 0xC1 less its top bit is 0x41 ('A') and 0xE2 gives 'b'. Leading dots
  // come out as '@'.
  FileSettings.stripHighBit = true;
  put("H.TXT", "..pa\r\n.x\r\n\xC1\xE2z\r\n");
  ASSERT_TRUE(open("H.TXT"));
  EXPECT_EQ(lines(), (std::vector<std::string>{"@@pa", "@x", "Abz"}));
}

TEST_F(FilesTest, SavingKeepsTheOldFileAsBakAndClearsModifiedEverywhere) {
  put("LETTER.TXT", "old\r\n\x1A");
  ASSERT_TRUE(open("LETTER.TXT"));
  give_text(CurrentWindow, {"new"});
  // finalLineEnd makes the one-line text end with CR LF, and the file's end mark is written again
  // as it was read.
  file_format(CurrentWindow->fileId).finalLineEnd = true;
  CurrentWindow->modified = true;
  ASSERT_TRUE(save_file("C:\\LETTER.TXT", false));
  EXPECT_EQ(get("LETTER.TXT"), "new\r\n\x1A");
  EXPECT_EQ(get("LETTER.BAK"), "old\r\n\x1A");
  EXPECT_FALSE(CurrentWindow->modified);

  // A name without an extension gets .BAK appended for its backup.
  put("README", "r1\n");
  ASSERT_TRUE(open("README"));
  ASSERT_TRUE(save_file("C:\\README", false));
  EXPECT_EQ(get("README.BAK"), "r1\n");
}

TEST_F(FilesTest, ANewFileIsDosTextAndAPrinterGetsNoMarkNorBackup) {
  ASSERT_TRUE(open("NOTES.TXT"));
  EXPECT_EQ(CurrentWindow->fileName, "C:\\NOTES.TXT");
  // Opening a missing name gives an empty text under that name and creates nothing on disk.
  EXPECT_FALSE(fs::exists(dir / "NOTES.TXT")) << "the name was only tried";
  give_text(CurrentWindow, {"one", "two"});
  ASSERT_TRUE(save_file("C:\\NOTES.TXT", false));
  // A new file gets CR LF between lines, none after the last line, and a 1Ah end mark.
  EXPECT_EQ(get("NOTES.TXT"), "one\r\ntwo\x1A");

  // Routes LPT1 to dir/printed. Writing there sends the text out without the end mark but does not
  // count as a save: the call returns false, modified stays set, error 441 is shown and no backup
  // is made.
  ASSERT_EQ(dos::ConfigureDevice("LPT1", (dir / "printed").string()), 0);
  // Printed, but kept nowhere: the text stays unsaved.
  CurrentWindow->modified = true;
  EXPECT_FALSE(save_file("LPT1", false));
  EXPECT_TRUE(CurrentWindow->modified);
  EXPECT_EQ(last_error_number(), 441);
  EXPECT_EQ(get("printed"), "one\r\ntwo");
  EXPECT_FALSE(fs::exists(dir / "LPT1.BAK"));
  EXPECT_FALSE(open("LPT1")) << "a device is not read";
  EXPECT_EQ(last_error_number(), 34);
  // Unroutes the device so later writes to LPT1 reach no file.
  dos::ConfigureDevice("LPT1", "");
}

TEST_F(FilesTest, WriteBlockAppendsAtTheMarkAndOverwritesWithBackup) {
  give_text(CurrentWindow, {"skip", "  p and", "q rest"});
  TextLine* second = CurrentWindow->topLine->next;
  BlockBeginPos = TextPos{second, 3};
  // The end column is exclusive: the block runs from column 3 of "  p and" to before column 2 of
  // "q rest", giving "p and" and "q".
  BlockEndPos = TextPos{second->next, 2};
  BlockHidden = false;
  put("OUT.TXT", "x\r\ny\r\n\x1A");
  // Appending puts the block before the old end mark and keeps a single 1Ah at the new end.
  ASSERT_TRUE(write_block("C:\\OUT.TXT", true, true));
  EXPECT_EQ(get("OUT.TXT"), "x\r\ny\r\np and\r\nq\x1A") << "exactly one 1Ah at the new end";
  put("GLUE.TXT", "x\r\ny\x1A");
  ASSERT_TRUE(write_block("C:\\GLUE.TXT", true, true));
  EXPECT_EQ(get("GLUE.TXT"), "x\r\ny\r\np and\r\nq\x1A") << "the block starts on its own line";
  put("LF.TXT", "x\n");
  ASSERT_TRUE(write_block("C:\\LF.TXT", true, true));
  // An LF file gets LF line ends, a final LF and no end mark.
  EXPECT_EQ(get("LF.TXT"), "x\np and\nq\n");
  ASSERT_TRUE(write_block("C:\\OUT.TXT", true, false));
  // Overwriting keeps the previous text as OUT.BAK.
  EXPECT_EQ(get("OUT.TXT"), "p and\r\nq\x1A");
  EXPECT_EQ(get("OUT.BAK"), "x\r\ny\r\np and\r\nq\x1A");
  ASSERT_TRUE(write_block("C:\\NEW.TXT", false, false));
  EXPECT_EQ(get("NEW.TXT"), "p and\r\nq\x1A");
  BlockHidden = true;
  // With the block hidden, writing it is refused with error 26.
  EXPECT_FALSE(write_block("C:\\NEW.TXT", true, true));
  EXPECT_EQ(last_error_number(), 26);
}

TEST_F(FilesTest, AFailedSaveLeavesTheOriginalAndSaysWhy) {
  put("KEEP.TXT", "precious\r\n\x1A");
  ASSERT_TRUE(open("KEEP.TXT"));
  give_text(CurrentWindow, {std::string(900, 'z'), std::string(900, 'y')});
  CurrentWindow->modified = true;
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Caps file size at 1000 bytes while the text needs more than 1800, so the write fails part way.
  // The cap is restored right after the call so the rest of the test can write.
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = save_file("C:\\KEEP.TXT", false);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_NE(last_error_number(), 0);
  EXPECT_EQ(get("KEEP.TXT"), "precious\r\n\x1A");
  EXPECT_FALSE(fs::exists(dir / "KEEP.BAK"));
  EXPECT_TRUE(CurrentWindow->modified);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1u) << "no half-written file is left behind";
}

TEST_F(FilesTest, ASaveOntoAFullDiskLeavesTheOriginal) {
  const fs::path full = dir / "full";
  fs::create_directories(full);
  // Skips without root. Otherwise a 64 KiB filesystem receives a text of about 180 KB, which
  // cannot fit.
  if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  // Unmounts on every way out of the test, including a failed assertion.
  struct Unmount {
    const fs::path& at;
    ~Unmount() { umount(at.c_str()); }
  } unmount{full};
  put("full/KEEP.TXT", "precious\r\n\x1A");
  std::string text;
  for (int i = 0; i < 200; ++i) text += std::string(900, static_cast<char>('a' + i % 26)) + "\r\n";
  put("BIG.TXT", text);
  ASSERT_TRUE(open("BIG.TXT"));
  load_finish();
  const bool saved = save_file("C:\\FULL\\KEEP.TXT", false);
  EXPECT_FALSE(saved);
  EXPECT_NE(last_error_number(), 0);
  EXPECT_EQ(get("full/KEEP.TXT"), "precious\r\n\x1A");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(full)) ++entries;
  EXPECT_EQ(entries, 1u) << "no half-written file is left behind";
}

TEST_F(FilesTest, SavingIntoAReadOnlyDirectoryFailsWithTheOriginalKept) {
  // Root ignores permissions: the save runs in a child without them.
  fs::create_directories(dir / "ro");
  put("ro/KEEP.TXT", "precious\n");
  fs::permissions(dir / "ro" / "KEEP.TXT", fs::perms::all);
  // KEEP.TXT itself is writable by anyone, and only its directory lacks write permission.
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // The parent keeps full permissions so a child running as another user can still reach "ro".
  fs::permissions(dir, fs::perms::all);
  ASSERT_TRUE(open("RO\\KEEP.TXT"));
  give_text(CurrentWindow, {"changed"});
  const pid_t child = fork();
  if (child == 0) {
    // Root ignores permissions, so the child drops to another user first. It exits with 3 if that
    // fails, with 0 when the save is refused with error 5, and otherwise with 1 or 2 as the
    // message says.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    const bool saved = save_file("C:\\RO\\KEEP.TXT", false);
    _exit(saved ? 1 : last_error_number() == 5 ? 0 : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved, 2: another error than access denied";
  EXPECT_EQ(get("ro/KEEP.TXT"), "precious\n");
}

TEST_F(FilesTest, PermissionsAndSymbolicLinksSurviveASave) {
  put("RUN.SH", "echo hi\n");
  // The saved file must come back with exactly these permission bits.
  fs::permissions(dir / "RUN.SH", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_TRUE(open("RUN.SH"));
  ASSERT_TRUE(save_file("C:\\RUN.SH", false));
  EXPECT_EQ(fs::status(dir / "RUN.SH").permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

  fs::create_directories(dir / "real");
  put("real/target.txt", "t\n");
  // A save through a symbolic link must leave the link in place and write the target. The backup
  // is named after the link and lies beside it.
  fs::create_symlink("real/target.txt", dir / "LINK.TXT");
  ASSERT_TRUE(open("LINK.TXT"));
  give_text(CurrentWindow, {"through"});
  file_format(CurrentWindow->fileId).finalLineEnd = true;
  ASSERT_TRUE(save_file("C:\\LINK.TXT", false));
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.TXT"));
  EXPECT_EQ(get("real/target.txt"), "through\n");
  EXPECT_EQ(get("LINK.BAK"), "t\n");
}

TEST_F(FilesTest, AShortageOfMemoryKeepsWhatWasRead) {
  // A 200 KiB arena cannot hold 20000 lines. The open still succeeds with error 35, and the
  // editor's memory reserve is back at its normal size afterwards.
  reset_editor(200 << 10);
  screen_init();
  window_open_startup();
  OpenWindowCount = 1;
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
  put("HUGE.TXT", big);
  ASSERT_TRUE(open("HUGE.TXT"));
  EXPECT_EQ(last_error_number(), 35);
  EXPECT_FALSE(ErrorFlag) << "the file counts as loaded";
  const auto l = lines();
  ASSERT_GT(l.size(), 100u);
  EXPECT_LT(l.size(), 20000u);
  EXPECT_EQ(l[99], "line 99");
  EXPECT_EQ(MemoryReserve, kNormalReserve);
}

// Lines held as read are made many at a time; the others (tabs, blanks at
// the end, long lines) one by one between them. Both kinds must come out in
// file order, and every record and buffer must go back to the arena alone.
TEST_F(FilesTest, LinesMadeInBatchesKeepTheirOrderAndAreReleasedOneByOne) {
  FileSettings.expandTabs = true;
  std::string bytes;
  for (int i = 0; i < 12000; ++i) {
    // Seven kinds of line rotate by i%7. Kind 3 is 1200 characters with an LF end, so it loads as
    // pieces of 998 and 202.
    switch (i % 7) {
      case 0:
        bytes += "\tt" + std::to_string(i) + "\r\n";
        break;  // a tab
      case 1:
        bytes += "b" + std::to_string(i) + "  \r\n";
        break;  // blanks at the end
      case 2:
        bytes += "\r\n";
        break;  // empty
      case 3:
        bytes += std::string(1200, 'L') + "\n";
        break;  // two pieces, other end
      default:
        bytes += "plain " + std::to_string(i) + "\r\n";
    }
  }
  put("MIX.TXT", bytes);
  // The arena use is measured before the load so the end of the test can check that releasing the
  // text gives back every byte.
  const uint64_t before = heap_in_use();
  ASSERT_TRUE(open("MIX.TXT"));
  load_finish();
  const auto l = lines();
  size_t at = 0;
  for (int i = 0; i < 12000; ++i) {
    ASSERT_LT(at, l.size());
    switch (i % 7) {
      case 0:
        EXPECT_EQ(l[at++], "        t" + std::to_string(i));
        break;
      case 1:
        EXPECT_EQ(l[at++], "b" + std::to_string(i));
        break;
      case 2:
        EXPECT_EQ(l[at++], "");
        break;
      case 3:
        EXPECT_EQ(l[at++], std::string(998, 'L'));
        EXPECT_EQ(l[at++], std::string(202, 'L'));
        break;
      default:
        EXPECT_EQ(l[at++], "plain " + std::to_string(i)) << i;
    }
  }
  EXPECT_EQ(at, l.size());
  ASSERT_TRUE(save_file("C:\\MIX.TXT", false));
  // Tabs were expanded and trailing blanks dropped on load, yet the save gives back the file's own
  // bytes.
  EXPECT_EQ(get("MIX.TXT"), bytes) << "untouched lines are written as read";

  // Releasing the text gives back every byte the load took.
  TextLine* fresh = line_new(0);
  ASSERT_NE(fresh, nullptr);
  file_release(file_first_line(CurrentWindow));
  CurrentWindow->topLine = CurrentWindow->curLine = fresh;
  EXPECT_EQ(heap_in_use(), before) << "a record or buffer was released with the wrong size";
}

// The batches must not stop a load early: a text cut short by memory holds
// every line there was room for.
TEST_F(FilesTest, AShortageOfMemoryStopsAtTheFirstLineWithoutRoom) {
  // 300 KiB of arena cannot hold 40000 lines, so the load stops with error 35 part way.
  reset_editor(300 << 10);
  screen_init();
  window_open_startup();
  OpenWindowCount = 1;
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "row " + std::to_string(i) + "\r\n";
  put("FULL.TXT", big);
  ASSERT_TRUE(open("FULL.TXT"));
  EXPECT_EQ(last_error_number(), 35);
  const auto l = lines();
  ASSERT_GT(l.size(), 1000u);
  for (size_t i = 0; i < l.size(); ++i) ASSERT_EQ(l[i], "row " + std::to_string(i));
  const std::string next = "row " + std::to_string(l.size());
  // After the stop, the free space at the arena's top must be smaller than the reserve plus one
  // line record plus the next line's rounded buffer. Otherwise the next line would have fitted.
  EXPECT_LE(heap_top_space(), kCopyLoadReserve + sizeof(TextLine) + heap_round(next.size() + 1))
      << "room for the next line was left unused";
}

TEST_F(FilesTest, MergingMakesTheReadLinesTheBlock) {
  give_text(CurrentWindow, {"first", "last"});
  put("IN.TXT", "m1\r\nm2\r\n");
  // Merging puts the read lines after the cursor line. The block begins at the first read line and
  // ends at column 3 of "m2", just past its two characters.
  ASSERT_TRUE(load_file("C:\\IN.TXT", true));
  EXPECT_EQ(lines(), (std::vector<std::string>{"first", "m1", "m2", "last"}));
  EXPECT_EQ(BlockBeginPos.line, CurrentWindow->topLine->next);
  EXPECT_EQ(BlockEndPos.col, 3);
}

TEST_F(FilesTest, RescueFilesGoBesideTheFileNeverOverIt) {
  put("WORK.TXT", "saved\n");
  ASSERT_TRUE(open("WORK.TXT"));
  give_text(CurrentWindow, {"unsaved"});
  CurrentWindow->modified = true;
  // An earlier rescue file is never overwritten: the unsaved text goes to the next free name,
  // "-2", and the file itself is left alone.
  put("WORK.TXT.zaw-rescue", "older rescue");
  files_rescue_all();
  EXPECT_EQ(get("WORK.TXT"), "saved\n");
  EXPECT_EQ(get("WORK.TXT.zaw-rescue"), "older rescue");
  EXPECT_EQ(get("WORK.TXT.zaw-rescue-2"), "unsaved\n");
}

TEST(DirectoryJumpTest, TypedLettersMoveToTheNearestFittingName) {
  const std::vector<std::string> names{"ALPHA", "MAIN.C", "MENU.C", "NOTES", "ZAP.TXT"};
  // From index 4, 'M' goes back to MENU.C, the last name starting with M. From index 0 it goes
  // forward to MAIN.C, the first name not below M. 'Y' reaches ZAP.TXT, and '0' reaches ALPHA
  // since every name sorts after it. At MAIN.C, 'M' stays put.
  EXPECT_EQ(directory_jump(names, 4, 'M'), 2u) << "backwards to the last name starting with M";
  EXPECT_EQ(directory_jump(names, 0, 'M'), 1u) << "forwards to the first not below M";
  EXPECT_EQ(directory_jump(names, 0, 'Y'), 4u);
  EXPECT_EQ(directory_jump(names, 3, '0'), 0u);
  EXPECT_EQ(directory_jump(names, 1, 'M'), 1u);
}

TEST_F(FilesTest, TheFilePromptAddsTheDefaultExtensionAndListsMasks) {
  FileSettings.defaultExtension = "TXT";
  std::string remembered;
  m.console.type("notes").key(13);
  // The typed name is upper-cased and gets the default extension. `remembered` keeps what was
  // typed, without the added extension.
  EXPECT_EQ(ask_file_name(" Pathname of file", 20, 0, remembered, true), "NOTES.TXT");
  EXPECT_EQ(remembered, "NOTES");
  remembered.clear();
  m.console.type("NOTES.").key(13);
  // A trailing dot means no extension, so nothing is added and the dot is dropped.
  EXPECT_EQ(ask_file_name(" Pathname of file", 20, 0, remembered, false), "NOTES")
      << "no extension added: the dot says there is none";
  put("B.TXT", "");
  put("A.TXT", "");
  put("CC", "");
  remembered.clear();
  FileSettings.defaultExtension.clear();
  // An empty answer lists the "*.*" mask, and two Downs from the first entry pick CC, so A.TXT and
  // B.TXT are listed ahead of it. The mask becomes the remembered answer.
  m.console.key(13).key(0, 0x50).key(0, 0x50).key(13);  // "*.*", Down, Down
  EXPECT_EQ(ask_file_name(" Pathname of file", 20, 0, remembered, true), "CC");
  EXPECT_EQ(remembered, "*.*");
}

// Files on disk by host name, for the tables below.
using HostFiles = std::vector<std::pair<std::string, std::string>>;

class FileTableTest : public FilesTest {
 protected:
  // A fresh directory and editor for each row.
  void setup_row(const HostFiles& files) {
    for (const auto& e : fs::directory_iterator(dir)) {
      // Gives the owner rights back first, so a row's read-only file can be removed before the
      // next row.
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
      fs::remove_all(e.path());
    }
    dos::DiskReset();
    for (const auto& [name, bytes] : files) {
      fs::create_directories((dir / name).parent_path());
      std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // Each row starts from a fresh editor with an 8 MiB arena.
    reset_editor(8 << 20);
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    file_formats_reset();
    ErrorFlag = false;
  }
  std::string bytes_of(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Regular files in the directory tree, backups included.
  size_t file_count() {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

// Saves never lose a file: each row opens a file (or a new name), gives the
// window the text "new" and saves it under a typed name.
TEST_F(FileTableTest, SavesKeepTheFileAndTellWhatTheyCouldNotDo) {
  struct Case {
    const char* what;
    HostFiles before;
    const char* readOnly;  // a host file made read-only first
    const char* openAs;    // typed at the open prompt
    const char* saveAs;    // typed at the save prompt
    bool saved;
    int error;  // the message shown; 0: none
    HostFiles after;
    size_t files;  // regular files afterwards, backups included
    const char* link = nullptr;  // a second name given to the opened file first
  } cases[] = {
      {"a .BAK file is not its own backup: it is saved and kept", {{"data.bak", "precious\n"}},
       nullptr, "data.bak", "data.bak", true, 0, {{"data.bak", "new\n"}}, 1},
      {"a read-only NAME.BAK is refused and kept; the save goes through",
       {{"notes.txt", "old\n"}, {"notes.bak", "keep\n"}}, "notes.bak", "notes.txt", "notes.txt", true,
       104, {{"notes.txt", "new\n"}, {"notes.bak", "keep\n"}}, 2},
      {"a regular file with a device's name opens and saves as that file", {{"nul.txt", "data\n"}},
       nullptr, "nul.txt", "nul.txt", true, 0, {{"nul.txt", "new\n"}}, 2},
      {"a text written to a device stays unsaved", {}, nullptr, "new.txt", "aux.txt", false, 441,
       {{"serial", "new"}}, 1},
      {"a new name that is no DOS name is refused, never cut", {{"abcdefgh.txt", "eight\n"}}, nullptr,
       "new.txt", "abcdefghij.txt", false, 440, {{"abcdefgh.txt", "eight\n"}}, 1},
      {"a file's hard links are kept, its old text copied to the backup", {{"linked.txt", "old\n"}},
       nullptr, "linked.txt", "linked.txt", true, 0,
       {{"linked.txt", "new\n"}, {"other.txt", "new\n"}, {"linked.bak", "old\n"}}, 3, "other.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup_row(c.before);
    // Routes COM1 to dir/serial. The row that saves as aux.txt expects its text in that file.
    ASSERT_EQ(dos::ConfigureDevice("COM1", (dir / "serial").string()), 0);
    // Clears the owner's write bit, making that file read-only before the open.
    if (c.readOnly != nullptr) fs::permissions(dir / c.readOnly, fs::perms::owner_write, fs::perm_options::remove);
    // The second name is linked before the open, so the opened file already has two links.
    if (c.link != nullptr) fs::create_hard_link(dir / c.openAs, dir / c.link);
    ASSERT_TRUE(file_open_into_window(normalise_name(c.openAs)));
    give_text(CurrentWindow, {"new"});
    CurrentWindow->modified = true;
    ErrorFlag = false;
    EXPECT_EQ(save_file(normalise_name(c.saveAs), false), c.saved);
    // The text stays modified exactly when the save fails.
    EXPECT_EQ(CurrentWindow->modified, !c.saved);
    EXPECT_EQ(ErrorFlag, c.error != 0);
    if (c.error != 0) {
      EXPECT_EQ(last_error_number(), c.error);
    }
    for (const auto& [name, bytes] : c.after) EXPECT_EQ(bytes_of(name), bytes) << name;
    EXPECT_EQ(file_count(), c.files);
    if (c.readOnly != nullptr) {
      // A file refused for being read-only must still be read-only afterwards.
      EXPECT_EQ(fs::status(dir / c.readOnly).permissions() & fs::perms::owner_write, fs::perms::none);
    }
    dos::ConfigureDevice("COM1", "");
  }
}

TEST_F(FileTableTest, AFailedWriteInPlaceSaysSoAndTheBackupHoldsTheOldText) {
  setup_row({{"linked.txt", "precious\r\n\x1A"}});
  fs::create_hard_link(dir / "linked.txt", dir / "other.txt");
  ASSERT_TRUE(file_open_into_window(normalise_name("linked.txt")));
  // Two 900-character lines pass the 1000-byte cap set below, so writing the linked file in place
  // fails with error 443. The backup still holds the old text, and the two names remain one file.
  give_text(CurrentWindow, {std::string(900, 'z'), std::string(900, 'y')});
  CurrentWindow->modified = true;
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = save_file(CurrentWindow->fileName, false);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_EQ(last_error_number(), 443);
  EXPECT_TRUE(CurrentWindow->modified);
  EXPECT_EQ(bytes_of("linked.bak"), "precious\r\n\x1A");
  EXPECT_EQ(fs::hard_link_count(dir / "other.txt"), 2u) << "the links are still one file";
}

TEST_F(FileTableTest, WritingABlockOverALinkedFileKeepsItsLinks) {
  setup_row({{"out.txt", "old\r\n\x1A"}});
  fs::create_hard_link(dir / "out.txt", dir / "alias.txt");
  give_text(CurrentWindow, {"p and", "q"});
  BlockBeginPos = TextPos{CurrentWindow->topLine, 1};
  BlockEndPos = TextPos{CurrentWindow->topLine->next, 2};
  BlockHidden = false;
  // Overwriting a hard-linked file writes through both names, and the old text goes to out.bak.
  ASSERT_TRUE(write_block("C:\\OUT.TXT", true, false));
  EXPECT_EQ(bytes_of("out.txt"), "p and\r\nq\x1A");
  EXPECT_EQ(bytes_of("alias.txt"), "p and\r\nq\x1A");
  EXPECT_EQ(bytes_of("out.bak"), "old\r\n\x1A");
}

// Names are never cut to fit 8.3: each row types a name at the open
// prompt, edits what opened and saves it; only the named file changes.
TEST_F(FileTableTest, NamesOpenAndSaveExactlyTheFileTheyName) {
  struct Case {
    const char* what;
    HostFiles before;
    const char* typed;
    const char* opened;  // the host file expected; nullptr: refused
    const char* shows;   // its first line
    HostFiles after;     // bytes on disk after the save
  } cases[] = {
      {"a long host name is found through its alias, not cut to another file",
       {{"abcdefgh.txt", "short\n"}, {"abcdefghij.txt", "long\n"}}, "abcdefghij.txt", "abcdefghij.txt", "long",
       {{"abcdefghij.txt", "new\n"}, {"abcdefgh.txt", "short\n"}}},
      {"a long new name is refused, the short file left alone", {{"abcdefgh.txt", "short\n"}},
       "abcdefghij.txt", nullptr, "", {{"abcdefgh.txt", "short\n"}}},
      {"of two case variants, the exact host name wins",
       {{"readme.txt", "lower\n"}, {"README.TXT", "upper\n"}}, "readme.txt", "readme.txt", "lower",
       {{"readme.txt", "new\n"}, {"README.TXT", "upper\n"}}},
      {"and the other variant is its own",
       {{"readme.txt", "lower\n"}, {"README.TXT", "upper\n"}}, "README.TXT", "README.TXT", "upper",
       {{"README.TXT", "new\n"}, {"readme.txt", "lower\n"}}},
      {"a long name in a subdirectory",
       {{"sub/abcdefghij.txt", "deep\n"}, {"sub/abcd.txt", "decoy\n"}}, "sub\\abcdefghij.txt",
       "sub/abcdefghij.txt", "deep", {{"sub/abcdefghij.txt", "new\n"}, {"sub/abcd.txt", "decoy\n"}}},
      {"a device's name in capitals still finds the regular file", {{"nul.txt", "data\n"}}, "NUL.TXT",
       "nul.txt", "data", {{"nul.txt", "new\n"}}},
      {"a DOS name in any case finds its file", {{"NOTES.TXT", "n\n"}}, "notes.txt", "NOTES.TXT", "n",
       {{"NOTES.TXT", "new\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup_row(c.before);
    // Counted first, so the refused row can show that nothing was created.
    const size_t files = file_count();
    const std::string name = normalise_name(c.typed);
    if (c.opened == nullptr) {
      EXPECT_FALSE(file_open_into_window(name)) << name;
      EXPECT_EQ(last_error_number(), 440);
      EXPECT_EQ(file_count(), files) << "nothing created";
    } else {
      ASSERT_TRUE(file_open_into_window(name)) << name;
      load_finish();
      std::string host;
      // The window's DOS name must map back to exactly the host file that was opened, not to a
      // case variant or a shorter name.
      ASSERT_EQ(dos::ToHostPath(CurrentWindow->fileName, host), 0);
      EXPECT_EQ(fs::path(host), dir / c.opened) << "the window names the file it shows";
      EXPECT_EQ(lines().front(), c.shows);
      give_text(CurrentWindow, {"new"});
      CurrentWindow->modified = true;
      EXPECT_TRUE(save_file(CurrentWindow->fileName, false));
    }
    for (const auto& [file, bytes] : c.after) EXPECT_EQ(bytes_of(file), bytes) << file;
  }
}

}  // namespace
}  // namespace editor::testing

namespace editor::testing {
namespace {

class FileCommandsTest : public FilesTest {};

TEST_F(FileCommandsTest, QuitAllAsksForEachModifiedTextAndSaveAllExitSaves) {
  file_commands_register();
  put("A.TXT", "a\n");
  ASSERT_TRUE(open("A.TXT"));
  CurrentWindow->modified = true;
  // 'n' answers the save question, so QuitAll exits and the file keeps its old text.
  m.console.key('n');  // " A.TXT not saved. Save? (Y/N)"
  QuitAll();
  EXPECT_TRUE(ExitRequested);
  EXPECT_EQ(get("A.TXT"), "a\n");

  ExitRequested = false;
  // A fresh editor for the second half, whose Esc answer must stop the quit.
  reset_editor(1 << 20);
  window_open_startup();
  OpenWindowCount = 1;
  file_commands_register();
  ASSERT_TRUE(open("A.TXT"));
  CurrentWindow->modified = true;
  m.console.key(27);
  QuitAll();
  EXPECT_FALSE(ExitRequested) << "Esc stops the command";
  give_text(CurrentWindow, {"b"});
  CurrentWindow->modified = true;
  AbortFlag = false;  // as the dispatcher clears it
  // SaveAllExit writes the modified text without asking, then exits.
  SaveAllExit();
  EXPECT_TRUE(ExitRequested);
  EXPECT_EQ(get("A.TXT"), "b\n");
}

// A large file arriving in idle time: the text the user acts on is always
// the whole file, except when quitting, which needs none of it.
class BackgroundLoadTest : public FilesTest {
 protected:
  BackgroundLoadTest() {
    commands_register();
    // About 2 MiB of LF lines, which the open leaves partly loaded in the background.
    for (int i = 0; body.size() < (2u << 20); ++i) body += "line " + std::to_string(i) + "\n";
    put("BIG.TXT", body);
  }
  ~BackgroundLoadTest() override { Hooks = DispatchHooks{}; }
  std::string body;
};

TEST_F(BackgroundLoadTest, IdleTimeBringsTheRestAndTheFileKeepsItsFormat) {
  ASSERT_TRUE(open("BIG.TXT"));
  ASSERT_TRUE(load_in_background());
  // Idle work is repeated until it returns true. After that the load is over and every line is
  // counted.
  while (!idle_work()) {
  }
  EXPECT_FALSE(load_in_background());
  EXPECT_EQ(CurrentWindow->lineCount, static_cast<int>(std::count(body.begin(), body.end(), '\n')));
  ASSERT_TRUE(save_file("C:\\BIG.TXT", false));
  EXPECT_EQ(get("BIG.TXT"), body) << "LF line ends, no end mark";
}

TEST_F(BackgroundLoadTest, TypingOrACommandFirstTakesInTheRest) {
  const auto count = static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
  // Either a typed character or the ^C command first brings in the rest of the file, so the
  // command sees all of it.
  for (const char* keys : {"Z", "\x03"}) {  // a character, ^C (page down)
    SCOPED_TRACE(keys);
    // Replaces the window's text with a new file, so each round reopens BIG.TXT from the start.
    window_new_file(CurrentWindow);
    ASSERT_TRUE(open("BIG.TXT"));
    ASSERT_TRUE(load_in_background());
    key_push_text(keys);
    process_key();
    EXPECT_FALSE(load_in_background());
    EXPECT_EQ(lines().size(), count);
  }
  window_new_file(CurrentWindow);
  ASSERT_TRUE(open("BIG.TXT"));
  key_push_text("Z");
  process_key();
  ASSERT_TRUE(save_file("C:\\OUT.TXT", false));
  EXPECT_EQ(get("OUT.TXT"), "Z" + body);
}

TEST_F(BackgroundLoadTest, QuittingNeitherWaitsForNorKeepsATextStillArriving) {
  put("A.TXT", "a\n");
  ASSERT_TRUE(open("A.TXT"));
  CurrentWindow->modified = true;
  // The second window becomes current and starts loading BIG.TXT, while A.TXT in the first window
  // stays modified.
  EditWindow* second = window_divide(1);
  ASSERT_NE(second, nullptr);
  window_make_current(window_index_of(second));
  ASSERT_TRUE(open("BIG.TXT"));
  ASSERT_TRUE(load_in_background());
  m.console.key(27);  // Esc to " A.TXT not saved. Save? (Y/N)"
  key_push_text("\x0b\x11");  // ^K ^Q
  // ^K ^Q quits the current window and releases its half-loaded text. The quit then stops at
  // A.TXT's question when Esc answers it, leaving A.TXT current and BIG.TXT untouched on disk.
  process_key();
  process_key();
  EXPECT_FALSE(ExitRequested) << "stopped at the modified text";
  EXPECT_EQ(CurrentWindow->fileName, "C:\\A.TXT");
  EXPECT_FALSE(load_background_step()) << "its lines went with its window";
  EXPECT_FALSE(load_in_background());
  EXPECT_EQ(get("BIG.TXT"), body);
}

// The abort key is for a load the user sees; while a command waits for
// the rest of a text it would leave the text short under the file's name.
TEST_F(BackgroundLoadTest, TheAbortKeyNeverCutsATextStillArriving) {
  const auto count = static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
  ASSERT_TRUE(open("BIG.TXT"));
  // Makes the load's next key check due, so the typeahead ^U is seen while PageDown waits for the
  // text.
  m.console.advance(1000);        // the load's next look at the keys is due
  m.console.key(21).typeahead();  // ^U while PageDown waits
  dispatch_command(cmd::PageDown);
  EXPECT_EQ(lines().size(), count);

  window_new_file(CurrentWindow);
  ASSERT_TRUE(open("BIG.TXT"));
  m.console.advance(1000);
  m.console.key(21).typeahead();  // ^U while the save waits
  // ^U during the save's wait must not cut the text, so the save writes the whole body.
  EXPECT_TRUE(save_file("C:\\BIG.TXT", false));
  EXPECT_EQ(get("BIG.TXT"), body);

  window_new_file(CurrentWindow);
  ASSERT_TRUE(open("BIG.TXT"));
  // An abort flag already set when the command starts also leaves the load whole.
  AbortFlag = true;  // left over from a stopped macro
  m.console.advance(1000);
  key_push_text("Z");
  process_key();
  AbortFlag = false;
  EXPECT_EQ(lines().size(), count);
}

// Files ending on the reading blocks' boundaries, in every line-end style.
TEST_F(BackgroundLoadTest, FilesEndingOnBlockBoundariesComeBackByteForByte) {
  // The first reading block is 256 KiB and later ones 1 MiB. Each case ends exactly on a boundary
  // or one byte past one, in CR LF, LF, a lone CR or no line end.
  const size_t first = size_t{256} << 10, block = size_t{1} << 20;
  // Builds a text of exactly `size` bytes: digit lines while 12 bytes of room remain, then x's put
  // at the front until the text plus `end` fills the size.
  const auto make = [](size_t size, const std::string& end, bool crlf) {
    std::string t;
    for (int i = 0; t.size() + 12 < size; ++i) t += std::to_string(i % 10) + (crlf ? "\r\n" : "\n");
    while (t.size() + end.size() < size) t.insert(t.begin(), 'x');
    return t + end;
  };
  struct Case { size_t size; const char* end; bool crlf; };
  for (const Case& c : {Case{first, "\r\n\x1a", true}, Case{first + block, "abc", false},
                        Case{first + block, "\r\n", true}, Case{first + 2 * block + 1, "\r\n\x1a", true},
                        Case{first + block, "z\r", true}, Case{first * 3, "\n", false}}) {
    const std::string text = make(c.size, c.end, c.crlf);
    SCOPED_TRACE(c.size);
    put("B.TXT", text);
    window_new_file(CurrentWindow);
    ASSERT_TRUE(open("B.TXT"));
    while (!idle_work()) {
    }
    ASSERT_TRUE(save_file("C:\\OUT.TXT", false));
    // EXPECT_TRUE on the comparison keeps a failure from printing both multi-megabyte strings.
    EXPECT_TRUE(get("OUT.TXT") == text);
  }
}

class PartialTextTest : public FilesTest {
 protected:
  PartialTextTest() {
    // A 2 MiB arena holding a file of over 2 MiB, so only part of it loads.
    reset_editor(2 << 20);
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    for (int i = 0; body.size() < (2u << 20); ++i) body += "line " + std::to_string(i) + "\n";
    put("BIG.TXT", body);
  }
  std::string body;
};

// A file larger than memory keeps what fitted, as a plain load does; but
// that part never replaces the file, or the rest would be lost for good.
TEST_F(PartialTextTest, APartOfAFileIsNeverSavedOverIt) {
  ASSERT_TRUE(open("BIG.TXT"));
  // Saving the partial text over its own file is refused with error 35. The file and its lack of a
  // backup stay as they were, while saving under another name works.
  const bool saved = save_file("C:\\BIG.TXT", false);
  EXPECT_LT(lines().size(), static_cast<size_t>(std::count(body.begin(), body.end(), '\n')));
  EXPECT_FALSE(saved);
  EXPECT_EQ(last_error_number(), 35);  // " Insufficient memory"
  EXPECT_EQ(get("BIG.TXT"), body);
  EXPECT_FALSE(fs::exists(dir / "BIG.BAK"));
  EXPECT_TRUE(save_file("C:\\PART.TXT", false)) << "another name is fine";
}

TEST_F(FileCommandsTest, DirectoryCommandsChangeListAndSetTheHome) {
  fs::create_directories(dir / "SUB");
  fs::create_directories(dir / "TWO");
  put("SUB/A.TXT", "");
  put("SUB/B.DOC", "");
  const auto cwd = [] {
    std::string p;
    dos::GetCurrentDirectory(0, p);
    return p;
  };
  // The typed path is upper-cased when it becomes the current directory.
  m.console.type("c:\\sub").key(13);
  ChangeDirectory();
  EXPECT_EQ(cwd(), "C:\\SUB");
  // A missing directory fails with error 122. The Esc that follows clears the error, and the
  // current directory stays as it was.
  m.console.type("C:\\NOPE").key(13).key(27);
  ChangeDirectory();
  EXPECT_EQ(last_error_number(), 122);
  EXPECT_EQ(cwd(), "C:\\SUB") << "a missing directory changes nothing";
  // The "*.*" answer lists directories, and typing T moves the choice to TWO.
  m.console.type("C:\\*.*").key(13).type("T").key(13);  // the list of directories
  ChangeDirectory();
  EXPECT_EQ(cwd(), "C:\\TWO");

  // The home directory lives in the installation area, which outlasts the
  // test: it is put back afterwards.
  uint8_t* field = MainInstallation.data + main_area::kHomeDirectory;
  struct KeepHome {
    uint8_t* at;
    std::vector<uint8_t> bytes{at, at + 65};
    std::string home = HomeDirectory;
    ~KeepHome() {
      std::copy(bytes.begin(), bytes.end(), at);
      HomeDirectory = home;
    }
  } keepHome{field};
  m.console.type("C:\\SUB").key(13);
  HomeDirectoryCommand();
  // The home directory is stored with a trailing backslash.
  EXPECT_EQ(HomeDirectory, "C:\\SUB\\");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(field + 1), field[0]), "C:\\SUB\\");

  std::string shown;
  // The callback captures the screen while the list is still shown, before the last key closes it.
  m.console.type("C:\\SUB\\*.TXT").key(13).then([&] { shown = m.dump(); }).key(13);
  Directory();
  EXPECT_NE(shown.find("A.TXT"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("B.DOC"), std::string::npos) << shown;
  EXPECT_EQ(cwd(), "C:\\TWO") << "only a look";
  EXPECT_EQ(Remembered.directoryMask, "C:\\SUB\\*.TXT");
  EXPECT_EQ(m.dump().find("A.TXT"), std::string::npos) << "the list is gone";
  dos::ChangeDirectory("C:\\");
}

TEST_F(FileCommandsTest, DefaultExtensionAnswersAreCleanedAndWildcardsRefused) {
  // The answer box holds three characters. A leading dot is dropped and the rest is upper-cased.
  m.console.type(".dc").key(13);  // the box holds three characters
  DefaultExtension();
  EXPECT_EQ(FileSettings.defaultExtension, "DC");
  // The extension ends at the first blank, so "a b" gives "A".
  m.console.key(8).key(8).type("a b").key(13);
  DefaultExtension();
  EXPECT_EQ(FileSettings.defaultExtension, "A");
  // A wildcard is refused with error 49. After Esc, the next answer, "md", is taken as MD.
  m.console.key(8).type("*").key(13).key(27).key(8).type("md").key(13);
  DefaultExtension();
  EXPECT_EQ(last_error_number(), 49);
  EXPECT_EQ(FileSettings.defaultExtension, "MD");
}

}  // namespace
}  // namespace editor::testing
