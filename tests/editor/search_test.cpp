// Search and replace: the options, a table of golden searches, and the
// commands run on small texts with their dialog answers as pushed keys.
#include "editor/commands/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/display/bindings.h"
#include "editor/display/macros.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

// Option letters count in either case, and N turns off asking. Digits set the repeat count. A
// count of 0 gives 1, other characters are ignored, and a number too big is clamped to
// kMaxRepeatCount.
TEST(SearchOptionsTest, ParsesLettersAndCount) {
  struct Case {
    const char* text;
    bool u, b, g, l, w, ask;
    int count;
  };
  const Case cases[] = {
      {"", false, false, false, false, false, true, 1},
      {"BG", false, true, true, false, false, true, 1},
      {"3U", true, false, false, false, false, true, 3},
      {"ngw", false, false, true, false, true, false, 1},
      {"l0", false, false, false, true, false, true, 1},
      {"x12?", false, false, false, false, false, true, 12},
      {"99999999999", false, false, false, false, false, true, kMaxRepeatCount},
  };
  for (const Case& c : cases) {
    const SearchOptions o = parse_options(c.text);
    EXPECT_EQ(o.ignoreCase, c.u) << c.text;
    EXPECT_EQ(o.backward, c.b) << c.text;
    EXPECT_EQ(o.global, c.g) << c.text;
    EXPECT_EQ(o.limit, c.l) << c.text;
    EXPECT_EQ(o.wholeWords, c.w) << c.text;
    EXPECT_EQ(o.ask, c.ask) << c.text;
    EXPECT_EQ(o.count, c.count) << c.text;
  }
}

std::string xs(int n, char c = 'x') { return std::string(static_cast<size_t>(n), c); }

// 0-based: nth(first, 0) is first. Walking past the last line gives nullptr instead of following
// null.
TextLine* nth(TextLine* first, int n) {
  for (int i = 0; i < n && first != nullptr; ++i) first = first->next;
  return first;
}
// Counts prev links back to the head of the list, so the result is the line's 0-based index.
int index_of(const TextLine* line) {
  int n = 0;
  for (; line->prev != nullptr; line = line->prev) ++n;
  return n;
}

class SearchTest : public EditorTest {
 protected:
  // Search is global state. It is reset here so that text, options or lastKind from an earlier
  // test do not carry into this one.
  SearchTest() {
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
    Search = SearchState{};
  }

  // first keeps the head of the new text, so that cursor, block, nth and all count lines from it,
  // starting at 0.
  void text(std::initializer_list<std::string> lines) {
    give_text(CurrentWindow, lines);
    first = CurrentWindow->curLine;
  }
  // The chosen line becomes the window's top line with cursorRow 1, so the cursor is on screen
  // without any scrolling. The line is 0-based and the column 1-based.
  void cursor(int line, int col) {
    EditWindow* w = CurrentWindow;
    w->topLine = w->curLine = nth(first, line);
    w->cursorRow = 1;
    w->cursorCol = col;
  }
  // Lines are 0-based from first and columns are 1-based. BlockHidden is cleared so the block
  // counts as marked.
  void block(int l1, int c1, int l2, int c2) {
    BlockBeginPos = TextPos{nth(first, l1), c1};
    BlockEndPos = TextPos{nth(first, l2), c2};
    BlockHidden = false;
  }
  // Runs a command with its answers pushed as played-back keys; a key
  // left over ends the waits for a key after a shown match or count.
  void command(void (*action)(), const std::string& keys) {
    // Flags are cleared and queued keys flushed, so each command starts without an earlier
    // command's error, abort or leftover answers.
    AbortFlag = ErrorFlag = false;
    key_flush();
    key_push_text(keys + "\x1b");
    action();
  }
  int line_at() const { return index_of(CurrentWindow->curLine); }
  std::vector<std::string> all() const { return texts_from(first); }

  TextLine* first = nullptr;
};

// Line indexes are 0-based from the first line and columns are 1-based. A foundLine of -1 expects
// no match. A blockFrom of -1 leaves no block marked, and otherwise the four block fields give
// begin line and column, then end line and column.
struct Golden {
  const char* name;
  std::vector<std::string> lines;
  std::string find;
  const char* options;
  int line, col;            // start
  int foundLine, foundCol;  // -1: none
  int blockFrom = -1, blockFromCol = 0, blockTo = 0, blockToCol = 0;
};

TEST_F(SearchTest, GoldenSearches) {
  // 996 x's followed by "abc" make a 999-character line with "abc" at columns 997–999. The cases
  // at column 999 test the last column a line holds.
  const std::string long999 = xs(996) + "abc";
  const Golden cases[] = {
      {"whole word skips the word's start", {"then the moves"}, "the", "W", 0, 1, 0, 6},
      {"from the start column on", {"abcabc"}, "abc", "", 0, 2, 0, 4},
      {"an occurrence at the start column", {"abcabc"}, "abc", "", 0, 1, 0, 1},
      {"next line", {"xx", "yabc"}, "abc", "", 0, 1, 1, 2},
      {"none after the last line", {"abc", "x"}, "abc", "", 0, 2, -1, 0},
      {"backward ends at the start column", {"abcabc"}, "abc", "B", 0, 6, 0, 4},
      {"backward one short", {"abcabc"}, "abc", "B", 0, 5, 0, 1},
      {"backward to the previous line", {"abc", "xyz"}, "abc", "B", 1, 2, 0, 1},
      {"ignore case", {"xaBc"}, "Abc", "U", 0, 1, 0, 2},
      {"case counts without U", {"xaBc", "abc"}, "abc", "", 0, 1, 1, 1},
      {"CR LF only at a line end", {"c c", "abc", "abc"}, "c\r\n", "", 0, 1, 0, 3},
      {"CR LF not on the last line", {"abc"}, "c\r\n", "", 0, 1, -1, 0},
      {"a lone LF at a line end", {"ab", "cd"}, "b\n", "", 0, 1, 0, 2},
      {"whole word at line start and end", {"ab"}, "ab", "W", 0, 1, 0, 1},
      {"whole word between separators", {"x(ab)"}, "ab", "W", 0, 1, 0, 3},
      {"whole word retried in the line", {"ab abc ab"}, "ab", "W", 0, 2, 0, 8},
      {"whole word backward retried", {"ab xab"}, "ab", "BW", 0, 7, 0, 1},
      {"whole word at a line end before CR LF", {"xx ab", "z"}, "ab", "W", 0, 1, 0, 4},
      {"a match ending at column 999", {long999}, "abc", "", 0, 1, 0, 997},
      {"a start at column 999", {long999}, "c", "", 0, 999, 0, 999},
      {"case-blind at column 999", {long999}, "ABC", "U", 0, 1, 0, 997},
      {"a blank after column 999", {long999}, "c ", "", 0, 1, 0, 999},
      {"limit: inside the block",
       {"zz", "a zz", "zz", "zz b", "zz"},
       "zz",
       "L",
       1,
       1,
       1,
       3,
       1,
       3,
       3,
       3},
      {"limit: an occurrence before the begin is skipped",
       {"zz", "a zz", "zz", "zz b", "zz"},
       "zz",
       "L",
       1,
       1,
       2,
       1,
       1,
       4,
       3,
       3},
      {"limit: the end line is the last",
       {"zz", "a zz", "zz", "zz b", "zz"},
       "zz",
       "L",
       3,
       2,
       -1,
       0,
       1,
       3,
       3,
       3},
      {"limit backward: the begin line is the last",
       {"zz", "a zz", "zz"},
       "zz",
       "BL",
       1,
       2,
       -1,
       0,
       1,
       3,
       2,
       3},
  };
  for (const Golden& g : cases) {
    // Each case gets a fresh text, built by hand one line at a time with prev and next linked.
    // marks_reset then clears the block left by the previous case before this case's block is set.
    window_release_file(CurrentWindow);
    TextLine* head = nullptr;
    TextLine* last = nullptr;
    for (const std::string& t : g.lines) {
      TextLine* l = make_lines({t});
      l->prev = last;
      if (last != nullptr)
        last->next = l;
      else
        head = l;
      last = l;
    }
    CurrentWindow->topLine = CurrentWindow->curLine = first = head;
    marks_reset();
    if (g.blockFrom >= 0) block(g.blockFrom, g.blockFromCol, g.blockTo, g.blockToCol);
    Search.text = g.find;
    Search.parsed = parse_options(g.options);
    // search_text reads the pattern and options from the global Search and starts at the given
    // line and column. It returns a TextPos whose line is null when nothing matches. A line's end
    // matches "\r\n" or a lone "\n", but the last line has no line end to match.
    const TextPos at = search_text(nth(first, g.line), g.col);
    if (g.foundLine < 0) {
      EXPECT_EQ(at.line, nullptr) << g.name;
    } else {
      ASSERT_NE(at.line, nullptr) << g.name;
      EXPECT_EQ(index_of(at.line), g.foundLine) << g.name;
      EXPECT_EQ(at.col, g.foundCol) << g.name;
    }
  }
  Search.text.clear();
  // Clearing the pattern makes every search fail, even at the very first position.
  EXPECT_EQ(search_text(first, 1).line, nullptr) << "an empty text finds nothing";
}

// With W, "the" at column 6 is found and the cursor moves past it to column 9. With a count of 3,
// the third "a" (column 5) leaves the cursor at 6. FindAgain then moves past the fourth "a" to
// column 8 before its second repetition finds nothing more.
TEST_F(SearchTest, FindMovesAfterTheMatchAndCounts) {
  text({"then the moves"});
  command(Find, "the\rW\r");
  EXPECT_EQ(CurrentWindow->cursorCol, 9);
  text({"a a a a"});
  command(Find, "a\r3\r");
  EXPECT_EQ(CurrentWindow->cursorCol, 6);
  EXPECT_EQ(Search.lastKind, SearchKind::Find);
  FindAgain();
  EXPECT_EQ(CurrentWindow->cursorCol, 8)
      << "the first repetition moves before the second finds nothing";
}

TEST_F(SearchTest, FindBackwardGlobalLandsOnTheLastMatch) {
  text({"ab", "ab ab", "x"});
  cursor(0, 1);
  command(Find, "ab\rBG\r");
  EXPECT_EQ(line_at(), 1);
  EXPECT_EQ(CurrentWindow->cursorCol, 4);
}

// Each queued Escape closes the error message box. A search that finds nothing gives kNotFound,
// and the L option with no block marked gives kNoBlock.
TEST_F(SearchTest, FindFailures) {
  text({"abc"});
  m.console.key(0x1b);
  command(Find, "zz\r\r");
  EXPECT_EQ(last_error_number(), msg::kNotFound);
  m.console.key(0x1b);
  command(Find, "a\rL\r");
  EXPECT_EQ(last_error_number(), msg::kNoBlock);
  // An abandoned dialog leaves FindAgain doing nothing.
  command(Find, "\x1b");
  EXPECT_EQ(Search.lastKind, SearchKind::None);
}

// "n" skips the "a" at column 1, and the search moves on by the replacement's length (3), not the
// match's length. It finds the "a" at column 4, "y" replaces it, and the result is "aaaabc".
TEST_F(SearchTest, ReplaceSkipAdvancesByTheReplacement) {
  text({"aaaa"});
  command(Replace, "a\rabc\r\rny");
  EXPECT_EQ(all(), (std::vector<std::string>{"aaaabc"}));
  EXPECT_TRUE(CurrentWindow->modified);
  EXPECT_EQ(prompt_text().find("1 Replacements Made"), 0u) << prompt_text();
}

TEST_F(SearchTest, ReplaceWithoutAsking) {
  text({"axbxc", "xx", "x"});
  cursor(0, 3);
  command(Replace, "x\r\rN\r");
  EXPECT_EQ(all(), (std::vector<std::string>{"axbc", "", ""}));

  text({"ab ab", "cab"});
  cursor(1, 3);
  command(Replace, "ab\rX\rGN\r");
  EXPECT_EQ(all(), (std::vector<std::string>{"X X", "cX"}));

  text({"ab ab ab", "ab"});
  cursor(0, 9);
  command(Replace, "ab\rX\rBN\r");
  EXPECT_EQ(all(), (std::vector<std::string>{"X X X", "ab"}));
}

// "n" skips the first match, "y" replaces the second, and "a" replaces all the rest without
// asking. "q" stops at once with the text unchanged and the cursor just past the first match.
TEST_F(SearchTest, ReplaceAnswers) {
  text({"a a a a"});
  command(Replace, "a\rb\r\rnya");
  EXPECT_EQ(all(), (std::vector<std::string>{"a b b b"}));

  text({"ab ab"});
  command(Replace, "ab\rX\r\rq");
  EXPECT_EQ(all(), (std::vector<std::string>{"ab ab"}));
  EXPECT_EQ(CurrentWindow->cursorCol, 3) << "Q leaves the cursor after the match";
}

TEST_F(SearchTest, ReplaceKeepsLineBreaks) {
  for (const std::string end : {"\r\n", "\n"}) {
    text({"abc", "abc", "abc"});
    // The 0x10 byte goes before each line-end byte typed into the field. With either "\r\n" or
    // "\n", the lines with a line end after "c" get Z and stay separate lines, while the last line
    // has no line end and keeps its "c".
    command(Replace, "c" + std::string("\x10") + end.substr(0, 1) +
                         (end.size() == 2 ? std::string("\x10\n") : std::string()) + "\rZ\rGN\r");
    EXPECT_EQ(all(), (std::vector<std::string>{"abZ", "abZ", "abc"}));
  }
  // A replacement ending in the line end too keeps exactly one.
  text({"abc", "abc"});
  command(Replace, "c\x10\r\x10\n\rZ\x10\r\x10\n\rGN\r");
  EXPECT_EQ(all(), (std::vector<std::string>{"abZ", "abc"}));
}

// "xx" at columns 3–4 becomes "longer", which is 4 columns longer. The marker and the block end,
// both at column 6 past the match, move to 10. The block begin at column 1, before the match,
// stays put.
TEST_F(SearchTest, ReplaceMovesMarkersAndTheBlock) {
  text({"a xx b"});
  Markers[1] = TextPos{first, 6};
  block(0, 1, 0, 6);
  command(Replace, "xx\rlonger\rN\r");
  EXPECT_EQ(all(), (std::vector<std::string>{"a longer b"}));
  EXPECT_EQ(Markers[1].col, 10);
  EXPECT_EQ(BlockEndPos.col, 10);
  EXPECT_EQ(BlockBeginPos.col, 1);
}

TEST_F(SearchTest, ReplaceLimitedToTheBlock) {
  text({"zz", "a zz", "zz", "zz b", "zz"});
  block(1, 3, 3, 3);
  command(Replace, "zz\ry\rLN\r");
  EXPECT_EQ(all(), (std::vector<std::string>{"zz", "a y", "y", "y b", "zz"}));
}

// The middle line is already 999 characters long, so replacing its "a" with "bb" fails with
// kInsufficientMemory. The first line's replacement stays, and the third line is never reached.
TEST_F(SearchTest, ReplaceThatDoesNotFitStopsWithItsMessage) {
  const std::string full = xs(998) + "a";
  text({"xa", full, "xa"});
  m.console.key(0x1b);
  command(Replace, "a\rbb\rGN\r");
  EXPECT_EQ(last_error_number(), msg::kInsufficientMemory);
  EXPECT_EQ(all(), (std::vector<std::string>{"xbb", full, "xa"}));
}

TEST_F(SearchTest, FindAgainAfterGlobalReplaceStartsAtTheTop) {
  text({"x", "x"});
  command(Replace, "x\ry\rGN\r");
  first->text[1] = 'x';
  cursor(1, 2);
  key_push_text("\x1b");
  FindAgain();
  EXPECT_EQ(all(), (std::vector<std::string>{"y", "y"}));
}

TEST_F(SearchTest, UndoPutsReplacedLinesBackOneByOneInPlace) {
  UndoStackLimit = 20;
  text({"a a", "b", "a", "ba"});
  command(Replace, "a\rxyz\rGN\r");
  ASSERT_EQ(all(), (std::vector<std::string>{"xyz xyz", "b", "xyz", "bxyz"}));
  EXPECT_EQ(UndoCount, 3) << "one entry per changed line, not per match";
  CurrentWindow->modified = false;
  Undo();
  EXPECT_EQ(all(), (std::vector<std::string>{"xyz xyz", "b", "xyz", "ba"}));
  EXPECT_EQ(line_at(), 3);
  EXPECT_EQ(CurrentWindow->cursorCol, 2) << "at the line's first replacement";
  EXPECT_TRUE(CurrentWindow->modified);
  UndoAll();
  EXPECT_EQ(all(), (std::vector<std::string>{"a a", "b", "a", "ba"}));
  EXPECT_EQ(line_at(), 0);
  EXPECT_EQ(UndoCount, 0);
}

TEST_F(SearchTest, UndoOfReplaceSharesTheStackWithDeletedLines) {
  struct Case {
    const char* name;
    int limit;
    void (*after)();  // run on line 1 after the Replace
    std::vector<std::string> undone;
  };
  const Case cases[] = {
      // The limit keeps the last two changed lines only.
      {"limit", 2, nullptr, {"x", "a", "a"}},
      // The deleted line comes back first, then its earlier text into it.
      {"deleted after", 20, DeleteLine, {"a", "a", "a"}},
      // A line released for good: its earlier text comes back as a line
      // above the cursor, which the next entry had put on the last line.
      {"released after", 20, DeleteLineNoUndo, {"a", "a", "a"}},
      {"undo off", 0, nullptr, {"x", "x", "x"}},
  };
  for (const Case& c : cases) {
    UndoStackLimit = c.limit;
    Installed.undoLimit = c.limit;
    undo_clear();
    text({"a", "a", "a"});
    command(Replace, "a\rx\rGN\r");
    if (c.after != nullptr) {
      cursor(1, 1);
      c.after();
      // The line commands can change which line is the first, so first is found again from the
      // cursor line before all() reads the text.
      first = first_line_of(CurrentWindow->curLine);
    }
    UndoAll();
    first = first_line_of(CurrentWindow->curLine);
    EXPECT_EQ(all(), c.undone) << c.name;
    EXPECT_EQ(UndoCount, 0) << c.name;
  }
  // Both globals are set back because later tests start with an undo limit of 20.
  UndoStackLimit = Installed.undoLimit = 20;
}

// The screen row showing the text, 0 when none does.
int row_showing(std::string_view text) {
  // Builds each row's characters across all kColumns and returns the first row, counted from 1,
  // that contains the text.
  platform::VideoBuffer& v = platform::video();
  for (int r = 1; r <= v.rows(); ++r) {
    std::string row;
    for (int c = 1; c <= platform::VideoBuffer::kColumns; ++c)
      row.push_back(static_cast<char>(v.get(r, c).ch));
    if (row.find(text) != std::string::npos) return r;
  }
  return 0;
}

TEST_F(SearchTest, TheQuestionSitsAboveTheCursorOrBelowItNearTheTop) {
  std::vector<std::string> lines(30, "y");
  lines[0] = lines[10] = "x";
  window_release_file(CurrentWindow);
  TextLine* last = nullptr;
  for (const std::string& t : lines) {
    TextLine* l = make_lines({t});
    l->prev = last;
    if (last != nullptr)
      last->next = l;
    else
      first = l;
    last = l;
  }
  struct Case {
    int line;
    int questionRow;
  };
  for (const Case c : {Case{0, 5}, Case{10, 10}}) {
    EditWindow* w = CurrentWindow;
    w->topLine = first;
    w->curLine = nth(first, c.line);
    w->cursorRow = c.line + 1;
    w->cursorCol = 1;
    AbortFlag = ErrorFlag = false;
    key_flush();  // the key that ended the last count
    int seen = -1;
    m.console.type("x").key(13).key(13).key(13).then(
        [&] { seen = row_showing(" Replace? (Y)es"); });
    m.console.type("q");
    Replace();
    EXPECT_EQ(seen, c.questionRow) << "cursor on line " << c.line;
    EXPECT_EQ(text_of(nth(first, c.line)), "x");
  }
}

std::string screen_row(int r) {
  platform::VideoBuffer& v = platform::video();
  std::string row;
  for (int c = 1; c <= platform::VideoBuffer::kColumns; ++c)
    row.push_back(static_cast<char>(v.get(r, c).ch));
  return row;
}

TEST_F(SearchTest, TheDialogIsOneBoxWhoseTitleFollowsTheField) {
  struct Case {
    const char* name;
    void (*action)();
    int windowTop, windowBottom;
    int boxTop;
    std::vector<std::string> answers;
    std::vector<std::string> titles;  // while each answer is typed
  };
  const std::string findOptions = " Options: (U)pper (B)ackward (G)lobal (W)hole (L)imit";
  const std::string replaceOptions = findOptions + " (N)o";
  const Case cases[] = {
      {"find", Find, 2, 25, 13, {"b", "g"}, {" Search for", findOptions}},
      {"find low", Find, 20, 25, 21, {"b", "g"}, {" Search for", findOptions}},
      {"replace",
       Replace,
       2,
       25,
       13,
       {"b", "c", "gn"},
       {" Search for", " Replace with", replaceOptions}},
      {"replace low",
       Replace,
       20,
       25,
       20,
       {"b", "c", "gn"},
       {" Search for", " Replace with", replaceOptions}},
  };
  for (const Case& c : cases) {
    text({"ab", "ab"});
    EditWindow* w = CurrentWindow;
    w->topRow = c.windowTop;
    w->textTop = c.windowTop + 1;
    w->bottomRow = c.windowBottom;
    AbortFlag = ErrorFlag = false;
    key_flush();
    // One row for each field plus the top and bottom borders. The box spans columns 5 to 74, which
    // are string positions 4 and 73, with text fields from column 6 that are 68 wide.
    const int rows = static_cast<int>(c.answers.size()) + 2;
    std::vector<std::vector<std::string>> seen(c.answers.size());
    for (size_t i = 0; i < c.answers.size(); ++i) {
      m.console.type(c.answers[i]).then([&, i] {
        for (int r = 0; r < rows; ++r) seen[i].push_back(screen_row(c.boxTop + r));
      });
      m.console.key(13);
    }
    m.console.key(0x1b);  // the key after the shown match or count
    c.action();
    for (size_t i = 0; i < c.answers.size(); ++i) {
      ASSERT_EQ(seen[i].size(), static_cast<size_t>(rows)) << c.name;
      const std::vector<std::string>& box = seen[i];
      // The top border holds the title of the field being answered, centred within the 70 columns
      // the box spans.
      EXPECT_EQ(box[0].substr(4, 70).find(c.titles[i]), (70 - c.titles[i].size()) / 2)
          << c.name << " " << i << ": " << box[0];
      for (int r = 0; r < rows; ++r) {
        const auto left = static_cast<uint8_t>(box[static_cast<size_t>(r)][4]);
        const auto right = static_cast<uint8_t>(box[static_cast<size_t>(r)][73]);
        const bool edge = r == 0 || r == rows - 1;
        EXPECT_EQ(left, r == 0 ? 0xDA : r == rows - 1 ? 0xC0 : 0xB3) << c.name << " row " << r;
        EXPECT_EQ(right, r == 0 ? 0xBF : r == rows - 1 ? 0xD9 : 0xB3) << c.name << " row " << r;
        if (edge) continue;
        // Every row answered so far, and the one being typed, in its place.
        const size_t field = static_cast<size_t>(r - 1);
        const std::string want = field <= i ? c.answers[field] : "";
        EXPECT_EQ(box[static_cast<size_t>(r)].substr(5, 68),
                  want + std::string(68 - want.size(), ' '))
            << c.name << " stage " << i << " row " << r;
      }
    }
  }
}

// Macros are cleared and key bindings derived for each test, and cleared again at the end, so no
// macro body is left over for the next test.
class FindMacroTest : public SearchTest {
 protected:
  FindMacroTest() {
    macros_clear();
    bindings_derive();
  }
  ~FindMacroTest() override { macros_clear(); }
};

TEST_F(FindMacroTest, AppliesTheMacroAtEveryMatch) {
  // Each of the 1000 "zebra x" lines loses its word, which shows the macro runs once at every
  // match across the whole text. Afterwards the outer search text and lastKind are still in place
  // and InFindMacro is back to false.
  Macros[1].body = "\x14";  // ^T: the word at the cursor goes
  std::vector<std::string> before(1000, "zebra x");
  window_release_file(CurrentWindow);
  TextLine* last = nullptr;
  for (const std::string& t : before) {
    TextLine* l = make_lines({t});
    l->prev = last;
    if (last != nullptr)
      last->next = l;
    else
      first = l;
    last = l;
  }
  CurrentWindow->topLine = CurrentWindow->curLine = first;
  command(FindApplyMacro,
          "zebra\r1\r"
          "a");
  EXPECT_EQ(all(), std::vector<std::string>(1000, "x"));
  EXPECT_EQ(Search.text, "zebra") << "the search state is back after the macro";
  EXPECT_EQ(Search.lastKind, SearchKind::FindApplyMacro);
  EXPECT_FALSE(InFindMacro);
}

TEST_F(FindMacroTest, TheChosenMacroStaysInTheBoxWhileTheOptionsAreAsked) {
  Macros[1].name = "right";
  Macros[1].body = "\x04";
  text({"ab ab"});
  // The expectations take the box's top row as the window's middle row. Its five rows are the
  // options title, the search text, the chosen macro with its name, the options answer and the
  // bottom border.
  const int top = (CurrentWindow->topRow + CurrentWindow->bottomRow) / 2;
  std::vector<std::string> box;
  m.console.type("ab").key(13).type("1").type("N").then([&] {
    for (int r = 0; r < 5; ++r) box.push_back(screen_row(top + r));
  });
  m.console.key(13).key(0x1b);
  FindApplyMacro();
  ASSERT_EQ(box.size(), 5u);
  EXPECT_NE(box[0].find(" Options: (U)pper (B)ackward (G)lobal (W)hole (L)imit (N)o"),
            std::string::npos)
      << box[0];
  EXPECT_EQ(box[1].substr(5, 3), "ab ");
  EXPECT_EQ(box[2].substr(5, 8), "1 right ");
  EXPECT_EQ(box[3].substr(5, 2), "N ");
  EXPECT_EQ(static_cast<uint8_t>(box[4][4]), 0xC0);
  EXPECT_EQ(all(), (std::vector<std::string>{"ab ab"})) << "the macro only moved the cursor";
  // The ^D macro only moves the cursor, so the text is unchanged and the cursor ends at column 5,
  // past the second "ab".
  EXPECT_EQ(CurrentWindow->cursorCol, 5);
}

TEST_F(FindMacroTest, NestedApplyIsRefused) {
  text({"ab"});
  // While InFindMacro is set, a new FindApplyMacro is refused with kFindMacroNested. The flag is
  // cleared again by hand afterwards.
  InFindMacro = true;
  m.console.key(0x1b);
  command(FindApplyMacro, "ab\r");
  EXPECT_EQ(last_error_number(), msg::kFindMacroNested);
  InFindMacro = false;
}

TEST_F(FindMacroTest, AbortKeyEndsAMacroThatNeverGetsPastTheMatch) {
  ASSERT_NE(DerivedKeys.abortKey, 0);
  Macros[2].body = "\x13";  // ^S: one column left, before the match again
  text({"x ab"});
  // The macro moves the cursor back before the match, so the same match is found again each time.
  // Only the abort key, waiting in typeahead, ends the run, with kCommandAborted and InFindMacro
  // cleared.
  m.console.key(DerivedKeys.abortKey).typeahead();
  m.console.key(0x1b);  // closes the " Command aborted" box
  command(FindApplyMacro, "ab\r2N\r");
  EXPECT_EQ(last_error_number(), msg::kCommandAborted);
  EXPECT_FALSE(InFindMacro);
  EXPECT_EQ(all(), (std::vector<std::string>{"x ab"}));
}

TEST_F(FindMacroTest, MacroRunningFindLeavesTheOuterSearchAlone) {
  // ^QF (Find) inside the macro looks for "x" and moves past it.
  Macros[3].body = "\x11\x06x\r\r";
  text({"ab x", "ab x"});
  command(FindApplyMacro, "ab\r3N\r");
  EXPECT_EQ(Search.text, "ab");
  EXPECT_EQ(line_at(), 1);
  EXPECT_EQ(CurrentWindow->cursorCol, 5);
}

// Each case runs a fresh machine with a 96 KiB editor and 3000 lines of "a", so memory runs out
// partway through the Replace. The replaced lines must form an unbroken run from the top, followed
// by untouched lines.
TEST(SearchMemoryTest, ReplaceStopsCleanlyWhenMemoryRunsOutAndUndoTakesItBack) {
  struct Case {
    const char* name;
    std::string with;
    int limit;
  };
  const Case cases[] = {
      {"growing lines", std::string(60, 'b'), 20},
      {"kept earlier texts fill the arena", "b", 32767},
  };
  for (const Case& c : cases) {
    platform::testing::TestMachine m;
    reset_editor(96 * 1024);
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
    Search = SearchState{};
    UndoStackLimit = c.limit;
    TextLine* first = nullptr;
    TextLine* last = nullptr;
    for (int i = 0; i < 3000; ++i) {
      TextLine* l = make_lines({"a"});
      l->prev = last;
      if (last != nullptr)
        last->next = l;
      else
        first = l;
      last = l;
    }
    window_release_file(CurrentWindow);
    CurrentWindow->topLine = CurrentWindow->curLine = first;
    // This Escape closes the kInsufficientMemory message box, and the pushed keys answer the three
    // fields.
    m.console.key(0x1b);
    key_push_text("a\r" + c.with + "\rN\r\x1b");
    Replace();
    EXPECT_EQ(last_error_number(), msg::kInsufficientMemory) << c.name;
    int replaced = 0;
    bool sawOld = false;
    for (const TextLine* l = first; l != nullptr; l = l->next) {
      const std::string t = text_of(l);
      if (t == "a") {
        sawOld = true;
      } else {
        EXPECT_FALSE(sawOld) << c.name << ": a replaced line after one left alone";
        EXPECT_EQ(t, c.with) << c.name;
        ++replaced;
      }
    }
    EXPECT_TRUE(sawOld) << c.name;
    EXPECT_GT(replaced, 0) << c.name;
    // Undo takes back as many lines as the stack holds, newest first.
    UndoAll();
    const int restorable = std::min(replaced, c.limit);
    int line = 0;
    for (const TextLine* l = first; l != nullptr; l = l->next, ++line)
      EXPECT_EQ(text_of(l), line < replaced - restorable ? c.with : "a") << c.name << " " << line;
    EXPECT_EQ(line, 3000) << c.name;
  }
  UndoStackLimit = 20;
}

}  // namespace
}  // namespace editor::testing
