// The help system over small help files written for each case, and the
// help file the build makes.
#include "editor/commands/help.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/commands/home_files.h"
#include "editor/commands/menu_tree.h"
#include "editor/display/colours.h"
#include "editor/display/command_codes.h"
#include "editor/display/dialog.h"
#include "editor/display/message.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor_fixture.h"
#include "platform/dos/dos.h"
#include "platform/scan_codes.h"

namespace editor {
namespace {

namespace fs = std::filesystem;
namespace sc = platform::scan;

// A help file: an index of `entries` entries, then the texts of the
// sections, each after the last or at a given offset with a given length.
struct Section {
  std::string text;
  int64_t offset = -1;  // -1: placed after the texts before it
  int length = -1;      // -1: the text's own
};
// Builds the bytes in ascending section order, since std::map iterates by key. The file starts
// with an index of `entries` six-byte entries, each a little-endian 32-bit offset then a 16-bit
// length, and zero for any section not given. Section numbers must be below `entries`, because
// each entry is written in place. Example: {34, {"ab\x1a"}} with 191 entries gives a 1146-byte
// index. Entry 34, at byte 204, holds offset 1146 and length 3, and the text follows the index.
std::string make_help_file(const std::map<int, Section>& sections, int entries = 191) {
  std::string file(static_cast<size_t>(entries) * 6, '\0');
  for (const auto& [n, s] : sections) {
    // The offset is taken before this text is appended, so a text without its own offset starts
    // where the file currently ends.
    const uint32_t at = static_cast<uint32_t>(s.offset >= 0 ? s.offset : int64_t(file.size()));
    const uint32_t length =
        s.length >= 0 ? static_cast<uint32_t>(s.length) : static_cast<uint32_t>(s.text.size());
    // Only the low 16 bits of the length survive in the two bytes written.
    for (int i = 0; i < 4; ++i) file[n * 6 + i] = static_cast<char>(at >> (8 * i));
    for (int i = 0; i < 2; ++i) file[n * 6 + 4 + i] = static_cast<char>(length >> (8 * i));
    // A text given an explicit offset is not written at all, so its entry can point anywhere, even
    // past the end of the file.
    if (s.offset < 0) file += s.text;
  }
  return file;
}

// n pages "P1".."Pn", each one line.
std::string pages_text(int n) {
  // For n = 3 the result is "P1\x0cP2\x0cP3\x1a": 0x0C between pages and 0x1A as the end mark.
  std::string t;
  for (int p = 1; p <= n; ++p) t += (p > 1 ? "\x0c" : "") + ("P" + std::to_string(p));
  return t + "\x1a";
}

// Each page after the first starts just past a 0x0C. A 0x0C followed only by the end mark, or by
// the end of the bytes, starts no page.
TEST(HelpPages, FoundByPageEndsUpToTheEndMarkOrTwentyPages) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<size_t> starts;
  };
  // In "three pages" the page ends sit at indexes 1 and 4, so pages start at 0, 2 and 5. Empty
  // input still yields one page, at 0.
  const std::vector<Case> cases = {
      {"one page",
       "abc\x0e"
       "def\x1a",
       {0}},
      {"three pages",
       "a\x0c"
       "bb\x0c"
       "c\x1a",
       {0, 2, 5}},
      {"a page end right before the end mark opens no page",
       "a\x0c"
       "b\x0c\x1a",
       {0, 2}},
      {"nothing after the end mark counts",
       "a\x1a\x0c"
       "b\x0c"
       "c",
       {0}},
      {"no end mark: the bytes end it",
       "a\x0c"
       "b",
       {0, 2}},
      {"a page end as the last byte opens no page", "a\x0c", {0}},
      {"empty", "", {0}},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.text.data());
    std::vector<size_t> starts;
    for (const HelpPage& p : help_pages(bytes, c.text.size())) starts.push_back(p.start);
    EXPECT_EQ(starts, c.starts) << c.what;
  }
  // 21 pages are built, but only the first 20 are kept.
  const std::string many = pages_text(21);
  const auto pages = help_pages(reinterpret_cast<const uint8_t*>(many.data()), many.size());
  EXPECT_EQ(pages.size(), 20u) << "at most 20 pages";
}

// Bytes 1 to 3 switch the colour. Each page records the colour in effect at the page end before
// it, and the first page starts in colour 3.
TEST(HelpPages, APageStartsInTheColourInEffectAtItsPageEnd) {
  // Page 1 ends after \x02, so page 2 starts in colour 2. Page 2 ends after \x03, so page 3 starts
  // in colour 3.
  const std::string t =
      "\x01title\x02sel\x0c"
      "x\x03\x0c"
      "y\x1a";
  const auto pages = help_pages(reinterpret_cast<const uint8_t*>(t.data()), t.size());
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].colour, 3);
  EXPECT_EQ(pages[1].colour, 2);
  EXPECT_EQ(pages[2].colour, 3);
}

class HelpTest : public testing::EditorTest {
 protected:
  // Each test process gets its own directory, mapped as drive C, which holds the help file
  // C:\ZAW.HLP. The screen and one startup window are set up, and commands registered, before any
  // test uses help.
  HelpTest() {
    dir_ = fs::temp_directory_path() / ("zaw_help_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    dos::ConfigureDrives("C=" + dir_.string());
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
    HomeDirectory = "C:\\";
    HelpFileName = "C:\\ZAW.HLP";
  }
  ~HelpTest() override {
    // The help file is closed and marked unavailable before its directory is removed, so no test
    // inherits an open handle.
    if (HelpAvailable) dos::Close(HelpFile);
    HelpAvailable = false;
    fs::remove_all(dir_);
  }
  void install(const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, before help_open
    // reads the file.
    std::ofstream(dir_ / "ZAW.HLP", std::ios::binary) << bytes;
    help_open();
    // Every test that installs a file depends on help_open accepting it; otherwise the assertion
    // stops the test here.
    ASSERT_TRUE(HelpAvailable);
  }
  std::string row(int r) const { return m.row(r); }
  std::string text(int r, int from, int to) const { return m.text(r, from, to); }
  // The message's text without its added blank.
  static std::string message(int n) {
    // The message text carries one trailing character, which this drops.
    std::string t = get_message(n);
    t.pop_back();
    return t;
  }

  fs::path dir_;
};

// m.console.then queues a check that runs when the help window waits for its first key. The queued
// Esc then closes the window.
TEST_F(HelpTest, ASectionOfOnePageShowsNoHint) {
  install(make_help_file({{34, {"\x01Title\x0e\x03line two\x1a"}}}));
  const std::string before = row(23);
  bool looked = false;
  m.console.then([&] {
    looked = true;
    // Row 7 is the top border, rows 8 to 23 the inside and row 24 the bottom. Text starts at
    // column 7, and the frame spans columns 5 to 68.
    EXPECT_EQ(text(7, 24, 48), message(247)) << "title centred in the top border";
    EXPECT_EQ(text(8, 7, 11), "Title");
    EXPECT_EQ(m.attr(8, 7), Colours[kMenuHilite]);
    EXPECT_EQ(text(9, 7, 14), "line two");
    EXPECT_EQ(m.attr(9, 7), Colours[kMenuText]);
    // Columns 6 to 67 of row 23 are the inside of the hint row, which stays blank when there is
    // only one page.
    EXPECT_EQ(text(23, 6, 67), std::string(62, ' ')) << "no page hint";
    EXPECT_EQ(row(1).substr(0, message(298).size()), message(298));
    EXPECT_EQ(m.ch(7, 5), 0xDA);
    EXPECT_EQ(m.ch(24, 68), 0xD9);
  });
  m.console.key(27);
  help_show(34);
  EXPECT_TRUE(looked);
  // Row 23 was captured before help_show, so the restored screen can be compared with it byte for
  // byte.
  EXPECT_EQ(row(23), before) << "the screen under the window is back";
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(HelpTest, PageKeysAndTheHintOfEachPage) {
  install(make_help_file({{40, {pages_text(3)}}}));
  // Messages 300 and 299 are the prior and next hints; the middle page joins them with a comma.
  const std::string prior = get_message(300), next = get_message(299);
  std::vector<std::string> seen;  // page text, hint row's right part
  auto look = [&] { seen.push_back(text(8, 7, 8) + "|" + text(23, 6, 64)); };
  // The hint is right-aligned in the 59 columns 6 to 64, so a hint of 22 characters gets 37
  // leading blanks.
  auto hint = [](const std::string& h) { return std::string(59 - h.size(), ' ') + h; };
  m.console.then(look);
  // PgDn, ^C and Down all move forward, PgUp and ^R move back, Home and ^T go to the first page
  // and End to the last. Each look records the page left by the key before it.
  m.console.extended(sc::kPgDn).then(look);  // page 2 of 3
  m.console.key(3).then(look);               // ^C: next
  m.console.extended(sc::kDown).then(look);  // already the last: unchanged
  m.console.extended(sc::kHome).then(look);
  m.console.extended(sc::kEnd).then(look);
  m.console.key(18).then(look);            // ^R: prior
  // 'q' is not a page key, so the page stays at 2 until ^T moves to page 1.
  m.console.type("q").key(20).then(look);  // ignored; ^T: first
  m.console.key(27);
  help_show(40);
  const std::vector<std::string> want = {"P1|" + hint(next),
                                         "P2|" + hint(prior + "," + next),
                                         "P3|" + hint(prior),
                                         "P3|" + hint(prior),
                                         "P1|" + hint(next),
                                         "P3|" + hint(prior),
                                         "P2|" + hint(prior + "," + next),
                                         "P1|" + hint(next)};
  EXPECT_EQ(seen, want);
  // Pins the joined hint's exact text, so the widths that hint computes come from the real
  // messages.
  EXPECT_EQ(prior + "," + next, " <PgUp> for prior page , <PgDn> for next page ");
}

TEST_F(HelpTest, HintIsInMenuHiliteAndEndsAtColumn64) {
  install(make_help_file({{40, {pages_text(2)}}}));
  m.console.then([&] {
    const std::string next = get_message(299);
    // from puts the hint's last character exactly at column 64; column 65 must stay blank.
    const int from = 64 - static_cast<int>(next.size()) + 1;
    EXPECT_EQ(text(23, from, 64), next);
    EXPECT_EQ(m.attr(23, from + 1), Colours[kMenuHilite]);
    EXPECT_EQ(m.ch(23, 65), ' ');
  });
  m.console.key(27);
  help_show(40);
}

TEST_F(HelpTest, AbsentSectionsShowTheNoHelpBox) {
  // Section 10 has length 0 and section 11 offset 0. Sections 191 and 255 lie past the 191-entry
  // index, and section 12 was never written.
  install(make_help_file({{10, {"x\x1a", -1, 0}}, {11, {"", 0, 5}}}));
  // Length 0, offset 0, a section above 190 and one never written.
  for (int section : {10, 11, 191, 255, 12}) {
    std::string shown;
    // Neither 'x' nor Enter closes the box; only the queued Esc does. scriptDone confirms that
    // every scripted key was consumed.
    m.console.type("x").key(13).then([&] { shown = row(14); }).key(27);
    help_show(section);
    EXPECT_NE(shown.find(message(52)), std::string::npos) << section << "\n" << shown;
    EXPECT_TRUE(m.console.scriptDone()) << "only Esc closes it: " << section;
  }
}

TEST_F(HelpTest, ReadFailuresShowTheirMessage) {
  struct Case {
    const char* what;
    std::string file;
    int section;
    int message;
  };
  // The first file has only 3 index entries, so section 5 lies past the index and gives message
  // 51. An offset or length running past the end of the file gives 53.
  const std::vector<Case> cases = {
      {"a short index", make_help_file({{2, {"ab\x1a"}}}, 3), 5, 51},
      {"an offset past the end", make_help_file({{7, {"", 5000, 40}}}), 7, 53},
      {"a length past the end", make_help_file({{7, {"abc\x1a", -1, 400}}}), 7, 53},
  };
  for (const Case& c : cases) {
    // Each case writes a new file over the previous one and opens it again.
    install(c.file);
    ErrorFlag = false;
    m.console.key(27);
    help_show(c.section);
    EXPECT_TRUE(ErrorFlag) << c.what;
    EXPECT_EQ(last_error_number(), c.message) << c.what;
    EXPECT_TRUE(HelpAvailable) << "the help file stays open";
    // Row 8 is the window's first inside row, so a blank row there shows that no window remained
    // after the error.
    EXPECT_EQ(row(8), std::string(80, ' ')) << c.what << ": no window left behind";
  }
}

TEST_F(HelpTest, WithoutAHelpFileHelpSaysSo) {
  // The unary + turns each lambda without captures into a plain function pointer, so both fit one
  // initializer list.
  for (void (*action)() : {+[] { help_show(34); }, +[] { help_index(); }}) {
    // No help file was written in this test's directory, so opening fails.
    help_open();
    ASSERT_FALSE(HelpAvailable);
    ErrorFlag = false;
    m.console.key(27);
    action();
    EXPECT_EQ(last_error_number(), 64);
  }
}

TEST_F(HelpTest, ASectionBiggerThanFreeMemoryIsRefused) {
  // After the editor is reset, the screen and startup window that the fixture set up must be set
  // up again.
  testing::reset_editor(64 * 1024);
  screen_init();
  window_open_startup();
  OpenWindowCount = 1;
  // 65000 bytes of text exceed what is free after the reset, so help_show refuses with message 54.
  const std::string big(65000, 'x');
  install(make_help_file({{34, {big + "\x1a"}}}));
  m.console.key(27);
  help_show(34);
  EXPECT_EQ(last_error_number(), 54);
}

TEST_F(HelpTest, TextNeverLeavesTheWindowAndStopsAtTwentyPages) {
  // A foreign file: long lines, too many rows, no end mark, 21 pages; page
  // p is written in letter p.
  std::string bytes;
  // Builds 21 pages of 30 rows, each row 100 letters long, with no 0x1A, so only the end of the
  // bytes ends the section.
  for (int p = 0; p < 21; ++p) {
    if (p > 0) bytes += "\x0c";
    for (int r = 0; r < 30; ++r) bytes += std::string(100, static_cast<char>('A' + p)) + "\x0e";
  }
  install(make_help_file({{90, {bytes}}}));
  std::string letters;
  auto look = [&] {
    letters += static_cast<char>(m.ch(8, 7));
    // However long the lines are, rows 8 to 23 must keep the vertical frame at columns 5 and 68, a
    // blank at column 6 and nothing at column 69.
    for (int r = 8; r <= 23; ++r) {
      EXPECT_EQ(m.ch(r, 5), 0xB3) << r;
      EXPECT_EQ(m.ch(r, 68), 0xB3) << r;
      EXPECT_EQ(m.ch(r, 6), ' ') << "the first inside column stays blank";
      EXPECT_EQ(m.ch(r, 69), ' ') << "nothing right of the frame";
    }
    EXPECT_EQ(text(24, 6, 67), std::string(62, static_cast<char>(0xC4))) << "bottom edge intact";
    // Row 22, column 67 is the last cell of the 15 rows by 61 columns of text (rows 8 to 22,
    // columns 7 to 67). The page's letter there shows that lines are cut off, not carried onto the
    // next row.
    EXPECT_EQ(m.ch(22, 67), static_cast<uint8_t>(letters.back())) << "clipped, not wrapped";
    EXPECT_EQ(row(25), std::string(80, ' '));
  };
  m.console.then(look).extended(sc::kEnd).then(look).key(27);
  help_show(90);
  // 'T' is 'A' + 19, the letter of page 20; page 21 was never read.
  EXPECT_EQ(letters, "AT") << "End shows page 20, the last one read";
  EXPECT_EQ(text(24, 1, 80), std::string(80, ' ')) << "screen restored";
}

TEST_F(HelpTest, F1InTheSearchFieldShowsFindsSection) {
  // Section 0 holds other text, so the test fails if the wrong section is shown, not only if none
  // is.
  install(make_help_file({{34, {"Finding text\x1a"}}, {0, {"wrong\x1a"}}}));
  std::string shown;
  // F1 inside the Find field opens section 34 without leaving the field. The two Esc keys then
  // close the help and the field.
  m.console.type("abc").extended(sc::kF1).then([&] { shown = text(8, 7, 18); });
  m.console.key(27).key(27);  // leaves the help, then the field
  dispatch_command(cmd::Find);
  EXPECT_EQ(shown, "Finding text");
  EXPECT_TRUE(m.console.scriptDone());
}

TEST_F(HelpTest, CtrlJInAQuestionFieldShowsTheRunningCommandsSection) {
  install(make_help_file({{18, {"Line numbers\x1a"}}}));
  std::string shown;
  // Key 10 is ^J, which in the GotoLine field opens section 18.
  m.console.key(10).then([&] { shown = text(8, 7, 18); }).key(27).key(27);
  dispatch_command(cmd::GotoLine);
  EXPECT_EQ(shown, "Line numbers");
}

TEST_F(HelpTest, F1InAQuestionExplainsTheCommandButNotInANotice) {
  install(make_help_file({{41, {"Quitting\x1a"}}}));
  // Help asked for from a yes/no question shows the section of LastCommand, here section 41 for
  // QuitAll.
  LastCommand = cmd::QuitAll;
  std::string shown;
  auto look = [&] { shown = text(8, 7, 14); };
  // After Esc leaves the help, the question is still waiting, and it takes 'y' as its answer.
  m.console.extended(sc::kF1).then(look).key(27).type("y");
  EXPECT_TRUE(ask_yes_no(" Save? "));
  EXPECT_EQ(shown, "Quitting");
  EXPECT_TRUE(m.console.scriptDone());

  shown.clear();
  m.console.key(10).then(look).key(27).type("n");
  EXPECT_FALSE(ask_yes_no(" Save? "));
  EXPECT_EQ(shown, "Quitting") << "^J too";

  shown.clear();
  // The error box ignores F1 and ^J and only Esc closes it, so the look never sees the Quitting
  // section.
  m.console.extended(sc::kF1).key(10).then(look).key(27);
  show_error(35);
  EXPECT_NE(shown, "Quitting") << "an error box only waits for Esc";
  EXPECT_TRUE(m.console.scriptDone());
}

TEST_F(HelpTest, TheIndexShowsSubjectsAndComesBackToTheOneShown) {
  std::map<int, Section> sections;
  // Subjects 1 to 14 are sections 175 to 188.
  for (int k = 1; k <= 14; ++k) sections[174 + k] = {"Subject " + std::to_string(k) + "\x1a"};
  install(make_help_file(sections));
  std::vector<std::string> seen;
  auto look = [&] { seen.push_back(text(8, 7, 15)); };
  std::string list;
  m.console.then([&] {
    // Reads the subject list from columns 36 to 59 of rows 7 to 22 while the index waits for its
    // first key; row 1 holds the index prompt.
    for (int r = 7; r <= 22; ++r) list += text(r, 36, 59) + "\n";
    seen.push_back(row(1).substr(0, get_message(304).size() - 1));
  });
  m.console.extended(sc::kDown).key(13).then(look);          // subject 2
  // Esc from a subject returns to the list with the highlight where it was, so one Down reaches
  // subject 3.
  m.console.key(27).extended(sc::kDown).key(13).then(look);  // back in the list at 2: now 3
  // The first Esc closes the subject shown last, and the second closes the index.
  m.console.key(27).key(27);
  dispatch_command(cmd::Help);
  EXPECT_EQ(seen, (std::vector<std::string>{message(304), "Subject 2", "Subject 3"}));
  EXPECT_NE(list.find(message(324)), std::string::npos) << list;
  EXPECT_NE(list.find("Help and status"), std::string::npos);
  EXPECT_NE(list.find("Function keys"), std::string::npos);
  EXPECT_TRUE(m.console.scriptDone());

  // Each Help starts at the first subject again.
  seen.clear();
  // Enter pressed at once shows subject 1, so the highlight from the previous run was not kept.
  m.console.key(13).then(look).key(27).key(27);
  dispatch_command(cmd::Help);
  EXPECT_EQ(seen, std::vector<std::string>{"Subject 1"});
}

TEST_F(HelpTest, StatusAndSectionCommandsShowTheirSections) {
  install(make_help_file({{175, {"Status\x1a"}}, {180, {"Files\x1a"}}, {190, {"Last\x1a"}}}));
  struct Case {
    uint8_t code;
    std::string shown;
  };
  for (const Case& c :
       {Case{cmd::HelpStatus, "Status"}, Case{cmd::HelpSection0, "Status"},
        Case{cmd::HelpSection0 + 5, "Files"}, Case{cmd::HelpSection0 + 15, "Last"}}) {
    std::string shown;
    // Reads exactly the expected text's width, from column 7 to column 6 plus its length.
    m.console.then([&] { shown = text(8, 7, 6 + static_cast<int>(c.shown.size())); }).key(27);
    dispatch_command(c.code);
    EXPECT_EQ(shown, c.shown) << int(c.code);
  }
}

TEST_F(HelpTest, TheHomeDirectorysCopyIsTheOneOpened) {
  install(make_help_file({{34, {"home copy\x1a"}}}));
  std::string shown;
  m.console.then([&] { shown = text(8, 7, 15); }).key(27);
  help_show(34);
  EXPECT_EQ(shown, "home copy");
  // A path that does not exist leaves help unavailable; no other copy is opened in its place.
  HelpFileName = "C:\\NOWHERE\\ZAW.HLP";
  help_open();
  EXPECT_FALSE(HelpAvailable) << "none in the home directory, none beside the test program";
}

// The help file the build makes.
std::vector<uint8_t> built_help_file() {
  // Without ZAPT_BUILD_DIR the file is looked for in the current directory. A missing file yields
  // an empty vector, which the size checks catch.
  const char* dir = std::getenv("ZAPT_BUILD_DIR");
  std::ifstream in(fs::path(dir != nullptr ? dir : ".") / "ZAW.HLP", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(BuiltHelpFile, EveryCommandAndSubjectHasASectionThatFitsTheWindow) {
  const std::vector<uint8_t> file = built_help_file();
  ASSERT_GE(file.size(), 191u * 6) << "ZAW.HLP not built (ZAPT_BUILD_DIR)";
  // Reads `bytes` bytes of entry n starting at byte `at`, most significant first, so the
  // little-endian bytes 0x7A, 0x04 become 0x047A.
  auto entry = [&](int n, int bytes, int at) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | file[static_cast<size_t>(n * 6 + at + i)];
    return v;
  };
  // Every command of the command table up to the last help section: those
  // with menu items, questions, fields and lists among them, the colours,
  // help itself, and HelpSection0-15 (the 14 subjects and two more).
  std::vector<int> wanted;
  // Codes without a command name are skipped, as are all codes from kHelpSectionCount on.
  for (int code = 0; code < kHelpSectionCount; ++code)
    if (!command_name(static_cast<uint8_t>(code)).empty()) wanted.push_back(code);
  // Section 190 must be the last named code, matching an index of 191 entries.
  ASSERT_EQ(wanted.back(), 190);
  for (int n : wanted) {
    SCOPED_TRACE(n);
    const uint32_t offset = entry(n, 4, 0), length = entry(n, 2, 4);
    ASSERT_TRUE(offset != 0 && length != 0) << command_name(static_cast<uint8_t>(n));
    ASSERT_LE(offset + length, file.size());
    const uint8_t* text = file.data() + offset;
    // Each text must have the end mark 0x1A as its last byte.
    EXPECT_EQ(text[length - 1], 0x1A);
    const auto pages = help_pages(text, length);
    EXPECT_LE(pages.size(), 20u);
    for (const HelpPage& p : pages) {
      int rows = 1, width = 0, widest = 0;
      // A page runs until the next 0x0C or 0x1A. Each 0x0E starts a new row, and only bytes above
      // 3 take a column, so bytes 0 to 3 add no width.
      for (size_t i = p.start; i < length && text[i] != 0x0C && text[i] != 0x1A; ++i) {
        if (text[i] == 0x0E) {
          ++rows;
          width = 0;
        } else if (text[i] > 3) {
          widest = std::max(widest, ++width);
        }
      }
      // 15 rows fill rows 8 to 22, which leaves row 23 for the page hint.
      EXPECT_LE(rows, 15) << "the hint's row stays free";
      EXPECT_LE(widest, 61);
    }
  }
  // Section 176 is subject 2.
  EXPECT_GE(help_pages(file.data() + entry(176, 4, 0), entry(176, 2, 4)).size(), 2u)
      << "Cursor movement has a second page (the end-to-end test pages to it)";
}

// Whatever the menus offer, F1 on it explains: each command an item of the
// default menus runs has a section of its own in the built file.
TEST(BuiltHelpFile, EveryCommandInTheMenusHasASection) {
  const std::vector<uint8_t> file = built_help_file();
  ASSERT_GE(file.size(), 191u * 6) << "ZAW.HLP not built (ZAPT_BUILD_DIR)";
  MenuTree tree;
  ASSERT_EQ(menu_build(default_menu_description(), tree), 0);
  int commands = 0;
  for (const Menu& menu : tree.menus) {
    for (const MenuItem& item : menu.items) {
      // Separators and items that only open a submenu run no command of their own, so they need no
      // section.
      if (item.separator() || item_only_opens(item.command)) continue;
      SCOPED_TRACE(item.label);
      ++commands;
      ASSERT_LT(item.command, kHelpSectionCount);
      const size_t at = static_cast<size_t>(item.command) * 6;
      // Byte 3 is cast before it is shifted by 24, because it would otherwise be promoted to int,
      // and a byte of 128 or more shifted that far does not fit a signed int.
      const uint32_t offset = file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                              static_cast<uint32_t>(file[at + 3]) << 24;
      const uint32_t length = file[at + 4] | file[at + 5] << 8;
      ASSERT_TRUE(offset != 0 && length != 0) << "no section " << int(item.command);
      ASSERT_LE(offset + length, file.size());
      // A length above 2 rules out a text that is only the end mark or barely more.
      EXPECT_GT(length, 2u) << "an empty text for " << int(item.command);
      EXPECT_EQ(file[offset + length - 1], 0x1A);
    }
  }
  // More than 60 commands shows that the walk went past the top-level menus.
  EXPECT_GT(commands, 60) << "the walk reached the nested menus";
}

// The help compiler in the editor's form: what does not fit the window
// fails the build, with the place in the source.
struct Compiled {
  int status = -1;
  std::string file;
  std::string errors;
};
Compiled compile_help(const std::string& source) {
  const char* dir = std::getenv("ZAPT_BUILD_DIR");
  // The compiler is looked for under the build directory, or under the current one when
  // ZAPT_BUILD_DIR is unset.
  const fs::path tool = fs::path(dir != nullptr ? dir : ".") / "tools/help_compiler/help_compiler";
  const fs::path work = fs::temp_directory_path() / ("zaw_hc_" + std::to_string(::getpid()));
  fs::create_directories(work);
  std::ofstream(work / "in.txt", std::ios::binary) << source;
  Compiled out;
  // Each path is single-quoted for the shell, and stderr goes to err, which is read back as the
  // error text.
  const std::string command = "'" + tool.string() + "' --editor '" + (work / "OUT.HLP").string() +
                              "' '" + (work / "in.txt").string() + "' 2>'" +
                              (work / "err").string() + "'";
  out.status = std::system(command.c_str());
  // If the compiler wrote no output file, out.file stays empty.
  std::ifstream file(work / "OUT.HLP", std::ios::binary), err(work / "err");
  out.file.assign(std::istreambuf_iterator<char>(file), {});
  out.errors.assign(std::istreambuf_iterator<char>(err), {});
  // The work directory is removed on every call, so the cases never see each other's files.
  fs::remove_all(work);
  return out;
}

TEST(HelpCompiler, RefusesWhatDoesNotFitTheEditorsWindow) {
  std::string fifteen, sixteen, twentyOne;
  for (int i = 0; i < 15; ++i) fifteen += "line\n";
  sixteen = fifteen + "one too many\n";
  // Each page after the first begins with an @page line, giving 21 pages.
  for (int i = 0; i < 21; ++i) twentyOne += (i ? "@page\n" : "") + std::string("page\n");
  struct Case {
    const char* what;
    std::string source;
    const char* error;  // nullptr: builds
  };
  const std::vector<Case> cases = {
      {"15 rows fit", "@topic 34\n" + fifteen, nullptr},
      {"a 16th row is the hint's", "@topic 34\n" + sixteen, "in.txt:17: error: page has 16 lines"},
      {"61 columns fit", "@topic 34\n" + std::string(61, 'x') + "\n", nullptr},
      {"62 do not", "@topic 34\n" + std::string(62, 'x') + "\n", "in.txt:2: error: line is 62"},
      {"21 pages", "@topic 34\n" + twentyOne, "more than 20 pages"},
      {"section 0 exists", "@topic 0\nx\n", nullptr},
      {"section 191 does not", "@topic 191\nx\n", "topic number must be 0..190"},
      {"a section twice", "@topic 5\nx\n@topic 3-6\ny\n", "topic 5 already defined"},
  };
  for (const Case& c : cases) {
    const Compiled out = compile_help(c.source);
    if (c.error == nullptr) {
      EXPECT_EQ(out.status, 0) << c.what << ": " << out.errors;
      // Even a single topic must give the full 191-entry index.
      EXPECT_EQ(out.file.size() >= 191 * 6, true) << c.what << ": the whole index";
    } else {
      EXPECT_NE(out.status, 0) << c.what;
      EXPECT_NE(out.errors.find(c.error), std::string::npos) << c.what << ": " << out.errors;
    }
  }
}

TEST(HelpCompiler, ARangeOfSectionsSharesOneText) {
  const Compiled out = compile_help("@topic 62-64 markers\n= Markers\n{^K0}\n@topic 70\nother\n");
  ASSERT_EQ(out.status, 0) << out.errors;
  // Sections 62 to 64 share one identical six-byte entry, while entry 65 stays all zero.
  const std::string entry62 = out.file.substr(62 * 6, 6);
  EXPECT_EQ(out.file.substr(63 * 6, 6), entry62);
  EXPECT_EQ(out.file.substr(64 * 6, 6), entry62);
  EXPECT_EQ(out.file.substr(65 * 6, 6), std::string(6, '\0'));
  // Only the low two bytes of the offset are read, which is enough for offsets below 65536 such as
  // these.
  const auto at = [&](int n) {
    return static_cast<uint8_t>(out.file[n * 6]) | static_cast<uint8_t>(out.file[n * 6 + 1]) << 8;
  };
  // The expected bytes are \x01 before the title and \x03 after it, 0x0E for the line break, \x02
  // and \x03 around ^K0, and the end mark.
  const std::string text = "\x01Markers\x03\x0e\x02^K0\x03\x1a";
  EXPECT_EQ(out.file.substr(static_cast<size_t>(at(62)), text.size()), text);
  // Only the low byte of the length is compared, against the text's 16 bytes.
  EXPECT_EQ(static_cast<uint8_t>(out.file[62 * 6 + 4]), text.size());
  // 191 * 6 = 1146, so the first text begins right after the index, ahead of topic 70's text.
  EXPECT_EQ(at(62), 191 * 6) << "the text follows the whole index";
}

}  // namespace
}  // namespace editor
