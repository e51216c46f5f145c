// The viewer on the test screen with real files: what each window shows,
// the keys, several windows, find, go-to, scan and the failures. Every
// screen case runs on an LF file and on its CR LF twin, which must look
// the same.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/scan_codes.h"
#include "shell/core/heap.h"
#include "shell/core/shell_state.h"
#include "shell/directory/read_directory.h"
#include "shell/viewer/view_command.h"
#include "shell/viewer/view_draw.h"
#include "shell/viewer/view_file.h"
#include "shell/viewer/view_find.h"
#include "shell/viewer/view_goto.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace scan = platform::scan;
using Screen = std::vector<std::string>;  // rows 1..25 at [0..24]

// Turns each LF into CR LF, to build the CR LF twin of an LF text.
std::string Crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

std::string Numbered(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// SetUp resets viewTexts so a search text kept by an earlier test cannot carry over. TearDown
// restores the read hook and the heap limit that single tests change.
struct ViewerTest : ::testing::Test {
  testing::ShellRig rig;
  std::vector<Screen> shots;
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    viewTexts = {};
    ::unsetenv("ZAPT_HEAP");
  }
  void TearDown() override {
    viewFileIo = {};
    ::unsetenv("ZAPT_HEAP");
    RefreshHeapLimit();
  }
  // The heap limit is set after rig.start, so it replaces the fixture's limit for the viewer runs
  // that follow.
  void Start() {
    rig.start();
    ::setenv("ZAPT_HEAP", "64M", 1);  // the fixture's 640K is a PC's, too small for big files
  }
  platform::testing::TestConsole& keys() { return rig.m.console; }
  // A screen taken when the viewer next waits for a key.
  void Shot() {
    keys().then([this] {
      Screen s;
      for (int r = 1; r <= 25; ++r) s.push_back(rig.m.row(r));
      shots.push_back(s);
    });
  }
  // Names are given relative to the root of drive C.
  bool View(const std::string& name) { return ViewCommand("C:\\" + name); }
  // Columns are 1-based and inclusive, so from 3 to 10 gives 8 characters.
  static std::string Cols(const std::string& row, int from, int to) {
    return row.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }
};

// One script runs over both files: shots 0 and 1 come from LF.TXT, shots 2 and 3 from CRLF.TXT.
// Rows 3 to 25 must match pairwise, while row 2, the status line holding the name, is left out.
// The status attribute is compared with bit 7 masked out.
TEST_F(ViewerTest, ShowsTheFirstScreenWithEveryStatusColumnAlikeForLfAndCrLf) {
  const std::string lf = "abcde\tf\nno final end";
  rig.drive.write("LF.TXT", lf);
  rig.drive.write("CRLF.TXT", Crlf(lf));
  Start();
  Shot();
  keys().extended(scan::kDown).extended(scan::kEnd);
  Shot();
  uint8_t statusAttr = 0;
  keys().then([&] { statusAttr = rig.m.attr(2, 1); });
  View("LF.TXT");
  Shot();
  keys().extended(scan::kDown).extended(scan::kEnd);
  Shot();
  View("CRLF.TXT");
  ASSERT_EQ(shots.size(), 4u);
  const Screen& s = shots[0];
  EXPECT_EQ(s[0], std::string(80, ' '));  // the prompt row
  EXPECT_EQ(Cols(s[1], 1, 14), "  C:\\LF.TXT   ");
  EXPECT_EQ(Cols(s[1], 34, 80), "          Tabs    8 Bit     Line 1     Col 1   ");
  EXPECT_EQ(Cols(s[2], 1, 12), "abcde   f   ");  // the tab up to column 8
  EXPECT_EQ(Cols(s[3], 1, 14), "no final end  ");
  EXPECT_EQ(Cols(s[4], 1, 80), std::string(80, ' '));
  // The second line, "no final end", has 12 characters, so End puts the cursor one past it, at Col
  // 13.
  EXPECT_EQ(Cols(shots[1][1], 62, 80), "Line 2     Col 13  ");
  for (int i : {0, 1})
    for (int r = 2; r < 25; ++r)
      EXPECT_EQ(shots[static_cast<size_t>(i)][static_cast<size_t>(r)],
                shots[static_cast<size_t>(i + 2)][static_cast<size_t>(r)])
          << "shot " << i << " row " << r + 1;
  EXPECT_EQ(statusAttr, ColourOf(Colour::ViewStatusLine) & 0x7F);
}

TEST_F(ViewerTest, ShowsEmptyFilesLongLinesAndStopsAtCtrlZ) {
  rig.drive.write("EMPTY.TXT", "");
  rig.drive.write("LONG.TXT", std::string(2500, 'y'));
  rig.drive.write("CTRLZ.TXT", "seen\n\x1Anot seen\n");
  Start();
  for (const char* name : {"EMPTY.TXT", "LONG.TXT", "CTRLZ.TXT"}) {
    Shot();
    keys().extended(scan::kCtrlPgDn);
    Shot();
    View(name);
  }
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(Cols(shots[1][1], 62, 72), "Line 1     ");  // one blank line
  EXPECT_EQ(shots[1][2], std::string(80, ' '));
  EXPECT_EQ(Cols(shots[3][1], 62, 80), "Line 3     Col 505 ");  // 998 + 998 + 504
  EXPECT_EQ(shots[4][2], "seen" + std::string(76, ' '));
  EXPECT_EQ(shots[4][3], std::string(80, ' '));
  EXPECT_EQ(Cols(shots[5][1], 62, 72), "Line 1     ");
}

TEST_F(ViewerTest, FourWindowsShareTheRowsAndClosingTheTopGivesItsRowsBelow) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) rig.drive.write(n, Numbered(40));
  Start();
  // O shows the file window: Down picks the next file each time.
  keys().type("O").extended(scan::kDown).key(13);
  keys().type("O").extended(scan::kDown).key(13);
  keys().type("O").extended(scan::kDown).key(13);
  Shot();
  keys().type("O");
  Shot();                            // the message
  keys().key(27).type("W").key(27);  // to the top window and close it
  Shot();
  View("A.TXT");
  ASSERT_EQ(shots.size(), 3u);
  const Screen& four = shots[0];
  EXPECT_EQ(Cols(four[1], 3, 10), "C:\\A.TXT");
  EXPECT_EQ(Cols(four[7], 3, 10), "C:\\C.TXT");
  EXPECT_EQ(Cols(four[13], 3, 10), "C:\\B.TXT");
  EXPECT_EQ(Cols(four[19], 3, 10), "C:\\D.TXT");
  EXPECT_EQ(Cols(four[24], 1, 6), "line 5");  // five text rows each
  EXPECT_EQ(shots[1][0].find(" Only 4 View Windows Can Be Open ! - Press <ESC> to Continue..."),
            0u);
  const Screen& three = shots[2];
  EXPECT_EQ(Cols(three[1], 3, 10), "C:\\C.TXT");  // rows 2-13 now
  EXPECT_EQ(Cols(three[12], 1, 7), "line 11");
  EXPECT_EQ(Cols(three[13], 3, 10), "C:\\B.TXT");
}

TEST_F(ViewerTest, LinkedKeysMoveEveryWindow) {
  rig.drive.write("A.TXT", Numbered(100));
  rig.drive.write("B.TXT", Crlf(Numbered(100)));
  Start();
  keys().type("O").extended(scan::kDown).key(13).type("L").extended(scan::kPgDn);
  Shot();
  keys().type("L").extended(scan::kPgDn);  // unlinked: only the current one
  Shot();
  View("A.TXT");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(Cols(shots[0][1], 34, 39), "Linked");
  EXPECT_EQ(Cols(shots[0][1], 62, 72), "Line 11    ");  // 11 text rows, 10 down
  EXPECT_EQ(Cols(shots[0][13], 34, 39), "Linked");
  EXPECT_EQ(Cols(shots[0][13], 62, 72), "Line 11    ");
  EXPECT_EQ(Cols(shots[1][1], 34, 39), "      ");
  EXPECT_EQ(Cols(shots[1][1], 62, 72), "Line 11    ");
  EXPECT_EQ(Cols(shots[1][13], 62, 72), "Line 21    ");
}

TEST_F(ViewerTest, GoToLineCountsPast65535AndStepsRelatively) {
  rig.drive.write("BIG.TXT", Numbered(70000));
  Start();
  keys().extended(scan::kCtrlPgDn);
  Shot();
  keys().type("G").key(24).type("65537\r");
  Shot();
  keys().type("G").key(24).type("10\r").type("G").key(24).type("+5\r");
  Shot();
  keys().type("G").key(24).type("-20\r");
  Shot();
  keys().type("G").key(24).type("x1\r");
  Shot();
  View("BIG.TXT");
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(Cols(shots[0][1], 62, 72), "Line 70000 ");
  EXPECT_EQ(Cols(shots[1][1], 62, 72), "Line 65537 ");
  EXPECT_EQ(Cols(shots[1][2], 1, 11), "line 65537 ");
  EXPECT_EQ(Cols(shots[2][1], 62, 72), "Line 15    ");
  EXPECT_EQ(Cols(shots[3][1], 62, 72), "Line 1     ");
  EXPECT_EQ(Cols(shots[4][0], 1, 16), " Invalid Integer");
}

// A sign may also follow the digits ("5-"). "0" and "" parse but give target 0, meaning no move. A
// digit string too big for 64 bits saturates at UINT64_MAX instead of wrapping. "1 2" and a lone
// "+" are invalid.
TEST(ViewGoto, ParsesSignsAnywhereAndNeverOverflows) {
  const struct {
    const char* text;
    uint64_t current, target;  // 0: no move
    bool invalid;
  } cases[] = {
      {"+5", 10, 15, false}, {"-20", 10, 1, false},
      {"5-", 10, 5, false},  {"12", 3, 12, false},
      {"0", 3, 0, false},    {"", 3, 0, false},
      {"abc", 3, 0, true},   {"+", 3, 0, true},
      {"1 2", 3, 0, true},   {"99999999999999999999999999", 3, UINT64_MAX, false},
  };
  for (const auto& c : cases) {
    const GotoTarget t = ParseGotoText(c.text);
    EXPECT_EQ(t.kind == GotoTarget::Kind::Invalid, c.invalid) << c.text;
    if (!c.invalid) {
      EXPECT_EQ(GotoResult(t, c.current), c.target) << c.text;
    }
  }
}

// A window loaded straight from text, for the search alone.
struct Loaded {
  ViewWindow w;
  // The window is filled without any screen: bottomRow is set to 25 and the file is loaded to its
  // end in 4096-byte steps, ready for ViewSearchText.
  Loaded(const testing::TempDrive& drive, const std::string& text) {
    drive.write("S.TXT", text);
    w.bottomRow = 25;
    w.file.open("C:\\S.TXT", false, 8, false);
    while (w.file.step(4096) == LoadState::Reading) {
    }
  }
};

// Every case runs on the LF text and on its CR LF twin. line is 0-based, while col and from are
// 1-based. For example, in "xx ab ab" with the cursor on col 5, a forward search starts at the
// cursor, so the "ab" at col 4 is passed and the one at col 7 is found. The search text "b\r\n"
// matches at the end of a line in both files, but not after a last line that has no line end.
TEST_F(ViewerTest, SearchesForwardBackwardWholeWordAndUpper) {
  const struct {
    const char* name;
    std::string text, find, options;
    size_t line;
    int col;
    bool found;
    size_t foundLine;
    int from;
  } cases[] = {
      {"forward from the cursor", "xx ab ab\nab\n", "ab", "", 0, 5, true, 0, 7},
      {"the same column finds it", "xx ab\n", "ab", "", 0, 4, true, 0, 4},
      {"backward from column 1 starts above", "ab\nab\n", "ab", "B", 1, 1, true, 0, 1},
      {"backward ends before the cursor", "ab ab\n", "ab", "b", 0, 5, true, 0, 1},
      {"whole word between a blank and a comma", "XABY AB,\n", "AB", "W", 0, 1, true, 0, 6},
      {"whole word not inside a word", "XABY\n", "AB", "W", 0, 1, false, 0, 0},
      {"upper finds any case", "xx aBc\n", "abc", "U", 0, 1, true, 0, 4},
      {"without upper the case counts", "xx aBc\n", "abc", "", 0, 1, false, 0, 0},
      {"CR LF finds a line end", "ab\ncd\n", "b\r\n", "", 0, 1, true, 0, 2},
      {"no line end after the last line", "ab", "b\r\n", "", 0, 1, false, 0, 0},
      {"trailing blanks are not searched", "ab   \n", "b ", "", 0, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    for (bool crlf : {false, true}) {
      Loaded l(rig.drive, crlf ? Crlf(c.text) : c.text);
      l.w.currentLine = l.w.topLine = c.line;
      l.w.cursorCol = c.col;
      ViewMatch m;
      bool escaped = false;
      // The escaped flag is passed but not checked here.
      const bool found = ViewSearchText(l.w, ViewSearchFrom(c.find, c.options), m, escaped);
      EXPECT_EQ(found, c.found) << c.name << (crlf ? " (CR LF)" : " (LF)");
      if (found && c.found) {
        EXPECT_EQ(m.line, c.foundLine) << c.name;
        EXPECT_EQ(m.from, c.from) << c.name;
      }
    }
  }
}

TEST_F(ViewerTest, FindMovesTheCursorHighlightsAndARepeatFindsTheNextOne) {
  rig.drive.write("F.TXT", Numbered(30) + "the word\n" + Numbered(30) + "one more word\n");
  Start();
  keys().type("F").type("word\r\r");
  Shot();
  keys().type("A");
  Shot();
  keys().type("N");
  Shot();
  View("F.TXT");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(Cols(shots[0][1], 62, 80), "Line 31    Col 9   ");
  EXPECT_EQ(Cols(shots[0][24], 1, 8), "the word");  // scrolled to the last row
  EXPECT_EQ(Cols(shots[1][1], 62, 80), "Line 62    Col 14  ");
  EXPECT_EQ(Cols(shots[2][0], 1, 12), " Not Found -");
  EXPECT_EQ(viewTexts.searchText, "word");  // kept for the next View
}

TEST_F(ViewerTest, ScanComparesTwinsToTheEndAndStopsAtADifference) {
  const std::string text = "alpha\nbeta  \ngamma\n";
  rig.drive.write("CRLF.TXT", Crlf(text));
  rig.drive.write("LF.TXT", text);
  rig.drive.write("WRAP.TXT", "alpha\nbe\nta  \ngamma\n");
  Start();
  // The file window lists CRLF.TXT, LF.TXT, WRAP.TXT.
  keys().type("O").extended(scan::kHome).key(13).type("S\r");
  Shot();
  keys().key(' ').type("L").extended(scan::kCtrlPgUp).type("LSE\r");
  Shot();
  keys().key(' ').type("Q").type("O").extended(scan::kHome).extended(scan::kDown);
  keys().extended(scan::kDown).key(13).type("L").extended(scan::kCtrlPgUp).type("LS\r");
  std::vector<uint8_t> marks;
  keys().then([&] { marks = {rig.m.attr(4, 3), rig.m.attr(4, 4), rig.m.attr(16, 3)}; });
  Shot();
  View("LF.TXT");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(Cols(shots[0][0], 1, 40), "Full Compare - Terminated at End of File");
  EXPECT_EQ(Cols(shots[1][0], 1, 40), "Full Compare - Terminated at End of File");
  EXPECT_EQ(Cols(shots[2][0], 1, 43), "Non Compare - Terminated Before End of File");
  EXPECT_EQ(Cols(shots[2][1], 62, 80), "Line 2     Col 3   ");  // "bet" against "be "
  EXPECT_EQ(Cols(shots[2][13], 62, 80), "Line 2     Col 3   ");
  const uint8_t mark = ColourOf(Colour::ViewStatusLine);
  EXPECT_EQ(marks, (std::vector<uint8_t>{mark, ColourOf(Colour::ViewWindow), mark}));
}

// With a single window open, S only shows its message.
TEST_F(ViewerTest, ScanNeedsTwoWindows) {
  rig.drive.write("A.TXT", "a\n");
  Start();
  keys().type("S");
  Shot();
  View("A.TXT");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0][0].find("Scan Needs at Least 2 Files Displayed to Work - Press <ESC>"), 0u);
}

// A FIFO, a link to /dev/zero, a directory and the NUL device must all be refused, with the
// message shown on row 22. The mode-0 file is tried only when not running as root, because root
// can still read it.
TEST_F(ViewerTest, RefusesWhatCannotBeReadAtOnce) {
  namespace fs = std::filesystem;
  ::mkfifo((rig.drive.path() / "fifo").c_str(), 0644);
  fs::create_symlink("/dev/zero", rig.drive.path() / "zero");
  fs::create_directory(rig.drive.path() / "dir");
  rig.drive.write("SECRET.TXT", "x");
  ::chmod((rig.drive.path() / "SECRET.TXT").c_str(), 0);
  Start();
  std::vector<std::string> names = {"FIFO", "ZERO", "DIR", "NUL"};
  if (::geteuid() != 0) names.push_back("SECRET.TXT");
  for (const std::string& n : names) {
    std::string message;
    keys().then([&] { message = rig.m.text(22, 2, 22); });
    EXPECT_FALSE(View(n)) << n;
    EXPECT_EQ(message, "Cannot Read this File") << n;
  }
}

// The screen is saved first, then the heap is limited to 16K so the load runs out partway. Escape
// dismisses the message, and Ctrl-PgDn goes to the last line that was loaded. That line's number
// is read from status columns 67-72.
TEST_F(ViewerTest, ASmallHeapKeepsThePartReadAndTheScreenComesBack) {
  rig.drive.write("BIG.TXT", Numbered(5000));
  Start();
  Screen before;
  for (int r = 1; r <= 25; ++r) before.push_back(testing::Row(rig.m, r));
  ::setenv("ZAPT_HEAP", "16K", 1);
  Shot();  // the message
  keys().key(27).extended(scan::kCtrlPgDn);
  Shot();
  View("BIG.TXT");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(Cols(shots[0][0], 1, 22), "  Insufficient Memory-");
  EXPECT_EQ(Cols(shots[1][1], 62, 66), "Line ");
  const std::string last = Cols(shots[1][1], 67, 72);
  EXPECT_LT(std::stoi(last), 5000);
  EXPECT_EQ(Cols(shots[1][24], 1, 6 + last.find(' ')),
            "line " + last.substr(0, last.find(' ')) + " ");
  // After the viewer closes, every line must be given back to the heap, and rows 2 to 25 must be
  // as they were before View.
  EXPECT_EQ(HeapUsed(), 0u);
  for (int r = 1; r <= 25; ++r)
    if (r != 1) {
      EXPECT_EQ(testing::Row(rig.m, r), before[static_cast<size_t>(r - 1)]) << r;
    }
}

// Any read that starts past position 0 fails with 30, so only the first block of the file is ever
// read.
dos::Result FailAfterFirstBlock(dos::Handle h, void* buffer, uint32_t count, uint32_t& got) {
  uint32_t position = 0;
  dos::Seek(h, 0, dos::SeekFrom::Current, position);
  if (position > 0) return 30;
  return dos::Read(h, buffer, count, got);
}

// View still returns true, yet the failed window is removed, which leaves no viewer window at all.
TEST_F(ViewerTest, AReadFailingMidFileRemovesTheWindow) {
  rig.drive.write("BIG.TXT", std::string(600000, 'a'));
  rig.drive.write("OK.TXT", "fine\n");
  Start();
  viewFileIo.read = FailAfterFirstBlock;
  Shot();
  EXPECT_TRUE(View("BIG.TXT"));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(Cols(shots[0][0], 1, 16), "View File Error-");
  EXPECT_EQ(viewer.first, nullptr);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// The window's fields are set directly and only the status text is built. currentLine is 0-based,
// so 999998 shows as 999999. A seven-digit number fills the whole field, leaving no gap after
// "Line" or before "Col". substr(61) starts at column 62.
TEST_F(ViewerTest, AWideLineNumberEndsBeforeCol) {
  Start();
  ViewWindow w;
  w.fileName = "C:\\BIG.TXT";
  w.cursorCol = 999;
  for (const auto& [line, want] : std::vector<std::pair<size_t, std::string>>{
           {999998, "Line 999999Col 999 "}, {1234566, "Line1234567Col 999 "}}) {
    w.currentLine = line;
    EXPECT_EQ(ViewStatusText(w).substr(61), want);
  }
}

}  // namespace
}  // namespace shell
