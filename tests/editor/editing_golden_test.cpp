// Golden cases of the movement and editing table: text and cursor before,
// the commands, text and cursor after.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/commands/editing.h"
#include "editor/display/command_codes.h"
#include "editor/text/undo_stack.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

namespace editor::testing {
namespace {

// A step is a command code or text typed at the cursor.
using Step = std::variant<uint8_t, std::string>;

struct Golden {
  const char* name;
  std::vector<std::string> before;
  int line, col;  // cursor before: 0-based line, column
  std::vector<Step> steps;
  std::vector<std::string> after;
  int afterLine, afterCol;
  // Window modes before the steps.
  bool insert = true;
  bool fixedTabs = true;
  std::string keys = "";  // typed into the dialogs the steps open
};

class EditingGolden : public EditorTest {
 protected:
  // The undo limit comes from the installed settings and the stack starts empty. The destructor
  // clears it again so deleted lines don't outlive the test.
  EditingGolden() {
    window_open_startup();
    commands_register();
    UndoStackLimit = Installed.undoLimit;
    undo_clear();
  }
  ~EditingGolden() override { undo_clear(); }

  EditWindow* load(const std::vector<std::string>& texts, int line, int col) {
    EditWindow* w = CurrentWindow;
    window_release_file(w);
    TextLine* first = nullptr;
    TextLine* last = nullptr;
    for (const std::string& t : texts) {
      TextLine* l = line_new(static_cast<int>(t.size()));
      // Line text is 1-based: text[1] holds the first character, hence i + 1.
      for (size_t i = 0; i < t.size(); ++i) l->text[i + 1] = static_cast<uint8_t>(t[i]);
      l->prev = last;
      if (last != nullptr) last->next = l;
      else first = l;
      last = l;
    }
    w->topLine = first;
    w->curLine = first;
    w->cursorRow = w->lineNo = 1;
    for (int i = 0; i < line; ++i) line_down();
    w->cursorCol = col;
    return w;
  }

  // Counts the lines before this one, so the first line is 0.
  static int line_index(const TextLine* line) {
    int n = 0;
    for (; line->prev != nullptr; line = line->prev) ++n;
    return n;
  }

  // Both flags are cleared before each command so an Esc or an error from an earlier step cannot
  // change how the next one runs. An aborted input box, for example, returns at once. Text steps
  // go through insert_char one byte at a time.
  static void run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (const auto* code = std::get_if<uint8_t>(&s)) {
        AbortFlag = ErrorFlag = false;
        CommandActions[*code]();
      } else {
        for (char ch : std::get<std::string>(s)) insert_char(static_cast<uint8_t>(ch), true);
      }
    }
  }
};

// Builds a std::string so the Step holds typed text rather than a command code.
std::string s(const char* t) { return t; }

const Golden kGolden[] = {
    {"WordLeft from mid-word goes to its first letter", {"one two three"}, 0, 7, {cmd::WordLeft},
     {"one two three"}, 0, 5},
    {"WordLeft at column 1 goes to the end of the previous line", {"alpha beta", "x"}, 1, 1,
     {cmd::WordLeft}, {"alpha beta", "x"}, 0, 11},
    {"WordLeft over punctuation lands on the word before", {"foo, bar"}, 0, 6, {cmd::WordLeft},
     {"foo, bar"}, 0, 1},
    {"WordRight on the last line after the last word does nothing", {"x", "abc def"}, 1, 7,
     {cmd::WordRight}, {"x", "abc def"}, 1, 7},
    {"WordRight on the last line from a blank before a full stop goes to the end", {"abc ."}, 0,
     4, {cmd::WordRight}, {"abc ."}, 0, 6},
    {"WordRight from a word goes to the next word", {"abc def"}, 0, 2, {cmd::WordRight}, {"abc def"},
     0, 5},
    {"WordRight from the last word of a line stops at its end, then goes on", {"abc", "def"}, 0,
     1, {cmd::WordRight, cmd::WordRight}, {"abc", "def"}, 1, 1},
    {"DeleteWord removes a word and leaves the punctuation", {"foo,,  bar"}, 0, 1, {cmd::DeleteWord},
     {",,  bar"}, 0, 1},
    {"a second DeleteWord takes the punctuation and blanks, not bar", {"foo,,  bar"}, 0, 1,
     {cmd::DeleteWord, cmd::DeleteWord}, {"bar"}, 0, 1},
    {"DeleteWord past the text joins the next line at the cursor", {"ab", "cd"}, 0, 5,
     {cmd::DeleteWord}, {"ab  cd"}, 0, 5},
    {"Backspace at column 1 joins to the previous line at the join", {"abc", "def"}, 1, 1,
     {cmd::DeleteLeftChar}, {"abcdef"}, 0, 4},
    {"Backspace at column 1 of the first line does nothing", {"abc"}, 0, 1, {cmd::DeleteLeftChar},
     {"abc"}, 0, 1},
    {"DeleteChar past the text joins the next line there", {"ab", "cd"}, 0, 4, {cmd::DeleteChar},
     {"ab cd"}, 0, 4},
    {"Enter with autoindent keeps the indentation of 4", {"    if x"}, 0, 9, {cmd::NewLine},
     {"    if x", ""}, 1, 5},
    {"Enter in the middle of a line splits it", {"abcdef"}, 0, 4, {cmd::NewLine}, {"abc", "def"}, 1,
     1},
    {"Enter in overwrite mode in the middle of the file only moves down", {"abc", "def"}, 0, 2,
     {cmd::NewLine}, {"abc", "def"}, 1, 1, false},
    {"Enter in overwrite mode on the last line splits", {"abc", "def"}, 1, 2, {cmd::NewLine},
     {"abc", "d", "ef"}, 2, 1, false},
    {"InsertLine splits and leaves the cursor", {"abcdef"}, 0, 4, {cmd::InsertLine}, {"abc", "def"},
     0, 4},
    {"fixed tab from column 3 inserts 6 blanks", {"abcdef"}, 0, 3, {cmd::Tab}, {"ab      cdef"}, 0,
     9},
    {"fixed tab past the text only moves", {"ab"}, 0, 3, {cmd::Tab}, {"ab"}, 0, 9},
    {"fixed tab with a ^B at column 2 goes to column 10", {"a\x02" "bcd"}, 0, 3, {cmd::Tab},
     {"a\x02       bcd"}, 0, 10},
    {"BackTab goes to the stop below", {"abcdefghijklmnopq"}, 0, 12, {cmd::BackTab},
     {"abcdefghijklmnopq"}, 0, 9},
    {"BackTab from inside the first stop goes to column 1", {""}, 0, 5, {cmd::BackTab}, {""}, 0, 1},
    {"smart tab follows the words of the line above", {"    if x then", ""}, 1, 1, {cmd::Tab},
     {"    if x then", ""}, 1, 5, true, false},
    {"a second smart tab goes to the next word", {"    if x then", ""}, 1, 1, {cmd::Tab, cmd::Tab},
     {"    if x then", ""}, 1, 8, true, false},
    {"typing inserts and overwrites", {"abc"}, 0, 2, {s("XY")}, {"aXYbc"}, 0, 4},
    {"typing in overwrite mode replaces", {"abc"}, 0, 2, {s("XY")}, {"aXY"}, 0, 4, false},
    {"typing past the text pads with blanks", {"ab"}, 0, 5, {s("z")}, {"ab  z"}, 0, 6},
    {"UpperCase outside a block changes the cursor character", {"abc"}, 0, 2, {cmd::UpperCase},
     {"aBc"}, 0, 2},
    {"ToggleCase swaps only letters", {"a1B"}, 0, 1,
     {cmd::ToggleCase, cmd::CharRight, cmd::ToggleCase, cmd::CharRight, cmd::ToggleCase}, {"A1b"}, 0, 3},
    {"DeleteLineEnd blanks the rest", {"abcdef"}, 0, 3, {cmd::DeleteLineEnd}, {"ab"}, 0, 3},
    {"DeleteLine takes the cursor line; the next one moves up", {"a", "b", "c"}, 1, 3,
     {cmd::DeleteLine}, {"a", "c"}, 1, 1},
    {"DeleteLine on the last line leaves an empty line", {"a", "b"}, 1, 1, {cmd::DeleteLine},
     {"a", ""}, 1, 1},
    {"IndentDown goes to the next line of the same indent", {"  a", "    b", "  c"}, 0, 1,
     {cmd::IndentDown}, {"  a", "    b", "  c"}, 2, 3},
    {"IndentUp stops at the first line", {"x", "    b", "  c"}, 2, 1, {cmd::IndentUp},
     {"x", "    b", "  c"}, 0, 3},
    {"FileBottom goes to the end of the last line", {"a", "b", "last"}, 0, 1, {cmd::FileBottom},
     {"a", "b", "last"}, 2, 5},
    {"FileTop goes to line 1, column 1", {"a", "b", "last"}, 2, 3, {cmd::FileTop},
     {"a", "b", "last"}, 0, 1},
    {"CharLeft stops at column 1", {"a"}, 0, 1, {cmd::CharLeft}, {"a"}, 0, 1},
    {"NextSentence goes to the first letter of the next sentence", {"One two. Three four."}, 0,
     2, {cmd::NextSentence}, {"One two. Three four."}, 0, 10},
    {"NextSentence crosses a line end", {"One two.", "  Three"}, 0, 1, {cmd::NextSentence},
     {"One two.", "  Three"}, 1, 3},
    {"NextSentence after the last sentence stops at the end of the file", {"One. Two"}, 0, 6,
     {cmd::NextSentence}, {"One. Two"}, 0, 9},
    {"NextSentence stops at an at-sign line", {"Some words", "@cmd x"}, 0, 3, {cmd::NextSentence},
     {"Some words", "@cmd x"}, 1, 1},
    {"PreviousSentence from inside a sentence goes to its start", {"One two. Three four."}, 0,
     17, {cmd::PreviousSentence}, {"One two. Three four."}, 0, 10},
    {"PreviousSentence from a sentence start goes to the one before", {"One two. Three four."},
     0, 10, {cmd::PreviousSentence}, {"One two. Three four."}, 0, 1},
    {"PreviousSentence crosses lines back", {"First one.", "Second"}, 1, 1, {cmd::PreviousSentence},
     {"First one.", "Second"}, 0, 1},
    {"PreviousSentence stops at an at-sign line", {"@x", "words here"}, 1, 5,
     {cmd::PreviousSentence}, {"@x", "words here"}, 0, 1},
    {"GotoLine +10 on line 5 goes to line 15",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}, 4,
     1, {cmd::GotoLine},
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}, 14,
     1, true, true, "\b\b\b\b+10\r"},
    {"GotoLine 0 does nothing", {"1", "2", "3"}, 1, 1, {cmd::GotoLine}, {"1", "2", "3"}, 1, 1, true,
     true, "\b\b\b0\r"},
    {"GotoLine Esc does nothing", {"1", "2", "3"}, 1, 1, {cmd::GotoLine}, {"1", "2", "3"}, 1, 1, true,
     true, "\x1b"},
    {"GotoColumn sets the column", {"abc"}, 0, 1, {cmd::GotoColumn}, {"abc"}, 0, 40, true, true,
     "\b\b\b40\r"},
};

// Each case reloads the window and sets its modes. It flushes the keyboard so no key from an
// earlier case reaches a dialog, then queues its own keys before the steps. The text is read from
// the first line, so lines above the cursor are checked too.
TEST_F(EditingGolden, ShouldGiveTheGoldenTextAndCursor) {
  for (const Golden& g : kGolden) {
    SCOPED_TRACE(g.name);
    EditWindow* w = load(g.before, g.line, g.col);
    w->insertMode = g.insert;
    w->fixedTabs = g.fixedTabs;
    key_flush();
    for (char ch : g.keys) m.console.key(static_cast<uint8_t>(ch));
    run(g.steps);
    EXPECT_EQ(texts_from(first_line_of(w->curLine)), g.after);
    EXPECT_EQ(line_index(w->curLine), g.afterLine);
    EXPECT_EQ(w->cursorCol, g.afterCol);
    EXPECT_EQ(w->lineNo, line_index(w->curLine) + 1) << "the line number follows the cursor";
  }
}

// DeleteChar at column 4 removes d. The marker at 6 moves to 5, the one just left at 3 also moves
// to 2, and the one at 1 stays.
TEST_F(EditingGolden, ShouldMoveTheMarkerLeftOfTheCursorOnDelete) {
  EditWindow* w = load({"abcdef"}, 0, 4);
  Markers[1] = TextPos{w->curLine, 3};  // just left of the cursor
  Markers[2] = TextPos{w->curLine, 6};
  Markers[3] = TextPos{w->curLine, 1};
  DeleteChar();
  EXPECT_EQ(text_of(w->curLine), "abcef");
  EXPECT_EQ(Markers[1].col, 2);
  EXPECT_EQ(Markers[2].col, 5);
  EXPECT_EQ(Markers[3].col, 1) << "never below column 1";
}

// Typing X at column 3 shifts everything from column 3 on one place right: the block from 4 to 6
// becomes 5 to 7.
TEST_F(EditingGolden, ShouldMoveBlockEndsAndMarkersWhenTyping) {
  EditWindow* w = load({"abcdef"}, 0, 3);
  BlockBeginPos = TextPos{w->curLine, 4};
  BlockEndPos = TextPos{w->curLine, 6};
  BlockHidden = false;
  Markers[0] = TextPos{w->curLine, 3};
  insert_char('X', true);
  EXPECT_EQ(text_of(w->curLine), "abXcdef");
  EXPECT_EQ(BlockBeginPos.col, 5);
  EXPECT_EQ(BlockEndPos.col, 7);
  EXPECT_EQ(Markers[0].col, 4) << "a marker at the typing column moves too";
}

// Column 999 is beyond typing, so nothing is inserted and the cursor stays. At 998 the line is
// padded to 998 and the cursor moves to 999. From column 1, the first z brings the line to 999 and
// the second is refused with error 41, leaving the text unchanged.
TEST_F(EditingGolden, ShouldStopTypingAtColumn998) {
  EditWindow* w = load({"ab"}, 0, 999);
  insert_char('x', true);
  EXPECT_EQ(text_of(w->curLine), "ab");
  EXPECT_EQ(w->cursorCol, 999);
  w->cursorCol = 998;
  insert_char('y', true);
  EXPECT_EQ(line_length(w->curLine), 998);
  EXPECT_EQ(w->cursorCol, 999);
  // A full line refuses more text and keeps it.
  w->cursorCol = 1;
  insert_char('z', true);
  insert_char('z', true);
  EXPECT_EQ(line_length(w->curLine), 999);
  EXPECT_EQ(w->curLine->text[1], 'z');
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(last_error_number(), 41);
}

TEST_F(EditingGolden, ShouldChangeTheWholeBlockWhenTheCursorIsInside) {
  EditWindow* w = load({"abc def", "ghi", "jkl"}, 1, 2);
  BlockBeginPos = TextPos{first_line_of(w->curLine), 5};
  BlockEndPos = TextPos{w->curLine->next, 2};
  BlockHidden = false;
  UpperCase();
  EXPECT_EQ(texts_from(first_line_of(w->curLine)),
            (std::vector<std::string>{"abc DEF", "GHI", "Jkl"}));
  EXPECT_EQ(w->cursorCol, 2);
  EXPECT_TRUE(w->modified);
}

TEST_F(EditingGolden, ShouldKeepDeletedLinesUpToTheUndoLimit) {
  EditWindow* w = load({"1", "2", "3", "4", "5"}, 0, 1);
  UndoStackLimit = 2;
  DeleteLine();
  DeleteLine();
  DeleteLine();
  EXPECT_EQ(UndoCount, 2);
  EXPECT_EQ(text_of(UndoTop), "3");
  EXPECT_EQ(text_of(UndoBottom), "2");
  DeleteLineNoUndo();
  EXPECT_EQ(UndoCount, 2) << "released at once";
  EXPECT_EQ(UndoStackLimit, Installed.undoLimit) << "the installed limit is back";
  EXPECT_EQ(texts_from(first_line_of(w->curLine)), (std::vector<std::string>{"5"}));
}

// A block begin on the deleted line moves to column 1 of the line that takes its place.
TEST_F(EditingGolden, ShouldMoveBlockEndsOffADeletedLine) {
  EditWindow* w = load({"a", "bb", "c"}, 1, 1);
  BlockBeginPos = TextPos{w->curLine, 2};
  BlockEndPos = TextPos{w->curLine->next, 1};
  BlockHidden = false;
  DeleteLine();
  EXPECT_EQ(BlockBeginPos, (TextPos{w->curLine, 1}));
  EXPECT_EQ(text_of(w->curLine), "c");
  // Both ends on the deleted line: the block goes.
  BlockBeginPos = TextPos{w->curLine, 1};
  BlockEndPos = TextPos{w->curLine, 2};
  DeleteLine();
  EXPECT_EQ(BlockBeginPos.line, nullptr);
  EXPECT_TRUE(BlockHidden);
}

TEST_F(EditingGolden, ShouldScrollUnderTheCursorWithScrollLock) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back(std::to_string(i));
  EditWindow* w = load(lines, 30, 1);
  w->topLine = w->curLine;
  for (int i = 0; i < 5; ++i) w->topLine = w->topLine->prev;
  w->cursorRow = 6;
  platform::machine().keys.setFlagBits(platform::shift::kScrollLock, true);
  LineDown();
  EXPECT_EQ(text_of(w->curLine), "32");
  EXPECT_EQ(w->cursorRow, 6) << "the cursor keeps its screen row";
  EXPECT_EQ(text_of(w->topLine), "27");
  LineUp();
  EXPECT_EQ(text_of(w->topLine), "26");
  EXPECT_EQ(w->cursorRow, 6);
  platform::machine().keys.setFlagBits(platform::shift::kScrollLock, false);
  LineUp();
  EXPECT_EQ(w->cursorRow, 5);
  EXPECT_EQ(text_of(w->topLine), "26");
}

TEST_F(EditingGolden, ShouldPageByTheWindowHeightLessOne) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 100; ++i) lines.push_back(std::to_string(i));
  EditWindow* w = load(lines, 2, 1);
  const int n = w->textRows();
  PageDown();
  EXPECT_EQ(text_of(w->topLine), std::to_string(n));
  EXPECT_EQ(text_of(w->curLine), std::to_string(n + 2));
  PageUp();
  EXPECT_EQ(text_of(w->topLine), "1");
  EXPECT_EQ(text_of(w->curLine), "3");
  PageUp();
  EXPECT_EQ(text_of(w->curLine), "1") << "the remaining steps move the cursor";
  FileBottom();
  PageDown();
  EXPECT_EQ(text_of(w->curLine), "100");
  EXPECT_EQ(w->lineNo, 100);
}

// FileBottom places the window from one walk of the text; it must leave
// it exactly where a line_down for every line would.
TEST_F(EditingGolden, ShouldEndAtTheBottomWhereLineByLineMovesWould) {
  // Each case is placed twice. The first run moves to the end with one line_down per line and then
  // line_end. The second uses FileBottom. Both must agree on top line, cursor row, line number and
  // column, including cases whose cursorRow differs from where load() leaves it.
  struct Case {
    int lines, start, row;  // row 0: where load() leaves the cursor
  };
  for (const Case c : {Case{3, 0, 0}, Case{100, 0, 0}, Case{100, 50, 0}, Case{20, 5, 0},
                       Case{24, 0, 0}, Case{25, 3, 0}, Case{100, 60, 1}, Case{100, 60, 30}}) {
    SCOPED_TRACE(::testing::Message() << c.lines << " lines from " << c.start << " row " << c.row);
    std::vector<std::string> texts;
    for (int i = 1; i <= c.lines; ++i) texts.push_back(std::to_string(i));
    const auto place = [&] {
      EditWindow* w = load(texts, c.start, 2);
      if (c.row != 0) w->cursorRow = c.row;  // a window not as commands leave it
      return w;
    };
    EditWindow* w = place();
    while (w->curLine->next != nullptr) line_down();
    line_end();
    const std::string top = text_of(w->topLine);
    const int row = w->cursorRow, number = w->lineNo, col = w->cursorCol;
    w = place();
    FileBottom();
    EXPECT_EQ(text_of(w->curLine), std::to_string(c.lines));
    EXPECT_EQ(text_of(w->topLine), top);
    EXPECT_EQ(w->cursorRow, row);
    EXPECT_EQ(w->lineNo, number);
    EXPECT_EQ(w->cursorCol, col);
  }
}

// An unset TextPos reports error 29. A set one moves the cursor to it and recomputes lineNo, which
// is 3 for the third line.
TEST_F(EditingGolden, ShouldJumpToThePreviousPositionOrSayItIsUnset) {
  EditWindow* w = load({"a", "b", "c"}, 0, 1);
  LastPosition = TextPos{};
  goto_position(LastPosition);
  EXPECT_EQ(last_error_number(), 29);
  TextLine* c = w->curLine->next->next;
  goto_position(TextPos{c, 2});
  EXPECT_EQ(w->curLine, c);
  EXPECT_EQ(w->cursorCol, 2);
  EXPECT_EQ(w->lineNo, 3);
}

// Literal reads the next key and inserts it as text at column 2, and the cursor moves to 3.
TEST_F(EditingGolden, ShouldTypeTheNextKeyLiterally) {
  EditWindow* w = load({"ab"}, 0, 2);
  m.console.key(0x19);  // ^Y would delete the line as a command
  Literal();
  EXPECT_EQ(w->curLine->text[2], 0x19);
  EXPECT_EQ(w->cursorCol, 3);
}

}  // namespace
}  // namespace editor::testing

namespace editor::testing {
namespace {

// DeleteLineEnd at column 3 cuts "cdefgh". The block begin at 5 moves to column 1 of the next
// line, and the marker at 7 is pulled back to the cursor column, 3.
TEST_F(EditingGolden, ShouldPullBlockEndsAndMarkersBackOnDeleteLineEnd) {
  EditWindow* w = load({"abcdefgh", "next"}, 0, 3);
  BlockBeginPos = TextPos{w->curLine, 5};
  BlockEndPos = TextPos{w->curLine->next, 2};
  BlockHidden = false;
  Markers[4] = TextPos{w->curLine, 7};
  DeleteLineEnd();
  EXPECT_EQ(text_of(w->curLine), "ab");
  EXPECT_EQ(BlockBeginPos, (TextPos{w->curLine->next, 1})) << "the begin goes to the next line";
  EXPECT_EQ(Markers[4].col, 3);
  // Begin and end both right of the cursor on this line: the block goes.
  w->cursorCol = 1;
  BlockBeginPos = TextPos{w->curLine, 2};
  BlockEndPos = TextPos{w->curLine, 3};
  DeleteLineEnd();
  EXPECT_EQ(BlockBeginPos.line, nullptr);
}

}  // namespace
}  // namespace editor::testing
