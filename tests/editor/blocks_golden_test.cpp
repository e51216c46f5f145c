// Golden cases of the block, marker and undo commands: text, block ends,
// markers and cursor before; the steps; text, block ends, markers, cursor
// and the error shown after.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/display/command_codes.h"
#include "editor/display/message_numbers.h"
#include "editor/text/undo_stack.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

// A 0-based line and a column; line -1 = not set.
struct Pos {
  // line is an index counted from the first line of the text; col is the editor's column, where
  // column 1 is the first character.
  int line = -1, col = 0;
  bool operator==(const Pos&) const = default;
};
// The default Pos, which unset block ends and markers compare equal to.
constexpr Pos kUnset{};

// A step: a command code (run through the dispatcher), text typed at the
// cursor, or the cursor put somewhere.
struct At {
  // Handed to put_cursor, so line counts from 0 as in Pos.
  int line, col;
};
using Step = std::variant<uint8_t, std::string, At>;

// Fields are in the order the cases in kGolden list them; the last five have defaults, so most
// cases stop after afterCursor.
struct Golden {
  const char* name;
  // The lines of the text before the steps, without line ends; each one becomes one TextLine.
  std::vector<std::string> before;
  Pos begin, end;  // block ends before (shown when both are set)
  Pos cursor;
  std::vector<Step> steps;
  // The whole text expected after the steps; a case that expects an error repeats before, because
  // the command must change nothing.
  std::vector<std::string> after;
  Pos afterBegin, afterEnd;
  // Whether the block is hidden after the steps; this is checked even when its ends are unset.
  bool afterHidden;
  Pos afterCursor;
  int error = 0;  // message number shown, 0 for none
  // The window's insert mode during the steps; false gives overwrite.
  bool insert = true;
  // Sets ColumnBlock, so block commands act on the columns between begin and end on each line from
  // the begin line to the end line.
  bool column = false;
  // Pairs of marker number and position set before the steps; afterMarkers lists the only markers
  // that are checked.
  std::vector<std::pair<int, Pos>> markers = {};       // set before
  std::vector<std::pair<int, Pos>> afterMarkers = {};  // checked after
};

// xs(990) builds a line long enough that a small copy or join passes the 999-character limit.
std::string xs(int n, char c = 'x') { return std::string(static_cast<size_t>(n), c); }

class BlocksGolden : public EditorTest {
 protected:
  // Opens the start-up window and registers the commands once; every case then reuses that one
  // window.
  BlocksGolden() {
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
    // Uses the installed undo limit, so the Undo cases run under that bound.
    UndoStackLimit = Installed.undoLimit;
  }
  // Empties the undo stack that the cases filled.
  ~BlocksGolden() override { undo_clear(); }

  // Walks n links forward from first; a null result means the text has no line n.
  static TextLine* nth(TextLine* first, int n) {
    for (int i = 0; i < n && first != nullptr; ++i) first = first->next;
    return first;
  }
  // Counts prev links back to the first line, giving the 0-based index that Pos uses.
  static int index_of(const TextLine* line) {
    int n = 0;
    for (; line->prev != nullptr; line = line->prev) ++n;
    return n;
  }
  // Turns a text position into a Pos; a null line reads as kUnset, which matches cleared block
  // ends and markers.
  static Pos pos_of(const TextPos& p) {
    return p.line == nullptr ? kUnset : Pos{index_of(p.line), p.col};
  }

  // Moves down from the top of the text with line_down rather than setting curLine directly, so
  // whatever line_down updates alongside curLine is updated too. For example, put_cursor(2, 4)
  // starts at row 1, steps down twice and sets column 4.
  void put_cursor(int line, int col) {
    EditWindow* w = CurrentWindow;
    TextLine* first = first_line_of(w->curLine);
    w->topLine = first;
    w->curLine = first;
    w->cursorRow = w->lineNo = 1;
    for (int i = 0; i < line; ++i) line_down();
    w->cursorCol = col;
  }

  // Rebuilds the window's text from g.before, sets the mode, block and markers, clears undo,
  // places the cursor and then plays the steps, recording any error number in errorSeen.
  void run(const Golden& g) {
    EditWindow* w = CurrentWindow;
    // Drops the previous case's text, so the lines built below become the whole file.
    window_release_file(w);
    TextLine* first = nullptr;
    TextLine* last = nullptr;
    for (const std::string& t : g.before) {
      // Each line is allocated at the string's length and its characters are stored from index 1,
      // so "abc" fills text[1] to text[3].
      TextLine* l = line_new(static_cast<int>(t.size()));
      for (size_t i = 0; i < t.size(); ++i) l->text[i + 1] = static_cast<uint8_t>(t[i]);
      // Links each new line after the last one; the first line built is kept as the head.
      l->prev = last;
      if (last != nullptr)
        last->next = l;
      else
        first = l;
      last = l;
    }
    w->topLine = w->curLine = first;
    w->insertMode = g.insert;
    w->modified = false;
    // Runs before this case's ends and markers are set; cases with kUnset ends expect nothing to
    // be left over from the case before.
    marks_reset();
    ColumnBlock = g.column;
    // Ends are set only when given, so a case with kUnset ends keeps what marks_reset left.
    if (g.begin.line >= 0) BlockBeginPos = TextPos{nth(first, g.begin.line), g.begin.col};
    if (g.end.line >= 0) BlockEndPos = TextPos{nth(first, g.end.line), g.end.col};
    // A case with just one end set starts with the block hidden.
    BlockHidden = g.begin.line < 0 || g.end.line < 0;
    for (const auto& [n, p] : g.markers)
      Markers[static_cast<size_t>(n)] = {nth(first, p.line), p.col};
    // The undo stack and the restore snapshot are cleared, so Undo and RestoreLine see only this
    // case's steps.
    undo_clear();
    Snapshot = RestoreSnapshot{};
    put_cursor(g.cursor.line, g.cursor.col);
    // Called after the cursor is placed, so what it saves belongs to the starting line; the
    // RestoreLine cases depend on this.
    restore_save();
    // Leftover keys are flushed first, so in a case that expects an error the Esc queued next is
    // the only key waiting.
    key_flush();
    if (g.error != 0) m.console.key(0x1b);  // closes the error box
    // Reset for each case, because the same fixture runs every case.
    errorSeen = 0;
    // Steps run in order on shared state, so each step sees the cursor, block and text that the
    // one before left.
    for (const Step& s : g.steps) {
      if (const auto* code = std::get_if<uint8_t>(&s)) {
        // The dispatcher clears the error flag after a command: a case
        // that expects an error runs the command itself.
        ErrorFlag = false;
        if (g.error != 0)
          CommandActions[*code]();
        else
          dispatch_command(*code);
        // Read right after the command, while the flag it set is still up.
        if (ErrorFlag) errorSeen = last_error_number();
      } else if (const auto* at = std::get_if<At>(&s)) {
        // An At step places the cursor again, starting from the top of the text.
        put_cursor(at->line, at->col);
      } else {
        // A text step is typed one character at a time at the cursor.
        for (char ch : std::get<std::string>(s)) insert_char(static_cast<uint8_t>(ch), false);
      }
    }
  }

  int errorSeen = 0;
};

// Each case lists, in field order: name, before, begin, end, cursor, steps, after, afterBegin,
// afterEnd, afterHidden and afterCursor, then optionally error, insert, column, markers and
// afterMarkers. In the first case the cursor goes to column 2 for BlockBegin and to column 5 for
// BlockEnd, so the block runs from {0,2} to {0,5}, is shown, and leaves the cursor at {0,5}.
const Golden kGolden[] = {
    // Setting the ends.
    {"BlockBegin then BlockEnd shows the block",
     {"abcdef"},
     kUnset,
     kUnset,
     {0, 1},
     {At{0, 2}, cmd::BlockBegin, At{0, 5}, cmd::BlockEnd},
     {"abcdef"},
     {0, 2},
     {0, 5},
     false,
     {0, 5}},
    {"the begin after the end clears the end",
     {"abcdef"},
     kUnset,
     kUnset,
     {0, 1},
     {At{0, 3}, cmd::BlockEnd, At{0, 5}, cmd::BlockBegin},
     {"abcdef"},
     {0, 5},
     kUnset,
     true,
     {0, 5}},
    {"an end past the line end is lowered to the line end + 1",
     {"abc", "de"},
     kUnset,
     kUnset,
     {0, 1},
     {cmd::BlockBegin, At{1, 9}, cmd::BlockEnd},
     {"abc", "de"},
     {0, 1},
     {1, 3},
     false,
     {1, 9}},
    {"column mode keeps an end past the line end",
     {"abc", "de"},
     kUnset,
     kUnset,
     {0, 1},
     {cmd::BlockBegin, At{1, 9}, cmd::BlockEnd},
     {"abc", "de"},
     {0, 1},
     {1, 9},
     false,
     {1, 9},
     0,
     true,
     true},
    {"HideBlock hides and shows again",
     {"abcdef"},
     {0, 2},
     {0, 4},
     {0, 1},
     {cmd::HideBlock},
     {"abcdef"},
     {0, 2},
     {0, 4},
     true,
     {0, 1}},
    {"GotoBlockEnd goes to the end",
     {"ab", "cdef"},
     {0, 2},
     {1, 3},
     {0, 1},
     {cmd::GotoBlockEnd},
     {"ab", "cdef"},
     {0, 2},
     {1, 3},
     false,
     {1, 3}},
    {"GotoBlockBegin without a begin says so",
     {"ab"},
     kUnset,
     kUnset,
     {0, 1},
     {cmd::GotoBlockBegin},
     {"ab"},
     kUnset,
     kUnset,
     true,
     {0, 1},
     msg::kMarkerNotSet},
    {"MarkWord marks the word under the cursor",
     {"one two three"},
     kUnset,
     kUnset,
     {0, 6},
     {cmd::MarkWord},
     {"one two three"},
     {0, 5},
     {0, 8},
     false,
     {0, 6}},
    {"MarkWord on a blank marks the next word",
     {"one two"},
     kUnset,
     kUnset,
     {0, 4},
     {cmd::MarkWord},
     {"one two"},
     {0, 5},
     {0, 8},
     false,
     {0, 4}},
    {"MarkWord on an empty line does nothing",
     {""},
     kUnset,
     kUnset,
     {0, 1},
     {cmd::MarkWord},
     {""},
     kUnset,
     kUnset,
     true,
     {0, 1}},

    // Stream Copy.
    {"copying a one-line block on its line moves the marks to the copy",
     {"abcdef"},
     {0, 2},
     {0, 4},
     {0, 6},
     {cmd::CopyBlock},
     {"abcdebcf"},
     {0, 6},
     {0, 8},
     false,
     {0, 6}},
    {"copying a one-line block to another line leaves the marks",
     {"abcdef", "xy"},
     {0, 2},
     {0, 4},
     {1, 2},
     {cmd::CopyBlock},
     {"abcdef", "xbcy"},
     {0, 2},
     {0, 4},
     false,
     {1, 2}},
    {"copying just after the end works",
     {"abcdef"},
     {0, 2},
     {0, 4},
     {0, 4},
     {cmd::CopyBlock},
     {"abcbcdef"},
     {0, 4},
     {0, 6},
     false,
     {0, 4}},
    {"copying inside the block does nothing",
     {"abcdef"},
     {0, 2},
     {0, 5},
     {0, 3},
     {cmd::CopyBlock},
     {"abcdef"},
     {0, 2},
     {0, 5},
     false,
     {0, 3}},
    {"a multi-line copy goes in at the cursor",
     {"abc", "def", "gh"},
     {0, 2},
     {1, 3},
     {2, 2},
     {cmd::CopyBlock},
     {"abc", "def", "gbc", "deh"},
     {0, 2},
     {1, 3},
     false,
     {2, 2}},
    {"a copy onto the block's first line before it copies the block's text",
     {"abcXYZ", "def"},
     {0, 4},
     {1, 3},
     {0, 2},
     {cmd::CopyBlock},
     {"aXYZ", "debcXYZ", "def"},
     {1, 5},
     {2, 3},
     false,
     {0, 2}},
    {"a copy at the begin column keeps the marks on the source",
     {"abcXYZ", "def"},
     {0, 4},
     {1, 3},
     {0, 4},
     {cmd::CopyBlock},
     {"abcXYZ", "deXYZ", "def"},
     {1, 3},
     {2, 3},
     false,
     {0, 4}},
    {"a copy at the end column of the end line",
     {"abcXYZ", "def"},
     {0, 4},
     {1, 3},
     {1, 3},
     {cmd::CopyBlock},
     {"abcXYZ", "deXYZ", "def"},
     {0, 4},
     {1, 3},
     false,
     {1, 3}},
    {"a copy past the line end pads with blanks",
     {"ab", "cd", "x"},
     {0, 1},
     {1, 2},
     {2, 4},
     {cmd::CopyBlock},
     {"ab", "cd", "x  ab", "c"},
     {0, 1},
     {1, 2},
     false,
     {2, 4}},
    {"a copy over 999 characters changes nothing",
     {xs(990), "0123456789ab"},
     {1, 1},
     {1, 12},
     {0, 5},
     {cmd::CopyBlock},
     {xs(990), "0123456789ab"},
     {1, 1},
     {1, 12},
     false,
     {0, 5},
     msg::kLineTooLong},
    {"markers after the cursor follow a copied line",
     {"abcdef", "XY"},
     {1, 1},
     {1, 3},
     {0, 3},
     {cmd::CopyBlock},
     {"abXYcdef", "XY"},
     {1, 1},
     {1, 3},
     false,
     {0, 3},
     0,
     true,
     false,
     {{1, {0, 4}}, {2, {0, 2}}},
     {{1, {0, 6}}, {2, {0, 2}}}},

    // Stream Move.
    {"moving a one-line block left rotates it in",
     {"abcdefgh"},
     {0, 5},
     {0, 7},
     {0, 2},
     {cmd::MoveBlock},
     {"aefbcdgh"},
     {0, 2},
     {0, 4},
     false,
     {0, 2}},
    {"moving a one-line block right ends it at the cursor",
     {"abcdefgh"},
     {0, 5},
     {0, 7},
     {0, 8},
     {cmd::MoveBlock},
     {"abcdgefh"},
     {0, 6},
     {0, 8},
     false,
     {0, 6}},
    {"moving just after the end is refused",
     {"abcdef"},
     {0, 2},
     {0, 4},
     {0, 4},
     {cmd::MoveBlock},
     {"abcdef"},
     {0, 2},
     {0, 4},
     false,
     {0, 4}},
    {"moving a line down",
     {"one", "two", "three", "four"},
     {1, 1},
     {2, 1},
     {3, 1},
     {cmd::MoveBlock},
     {"one", "three", "two", "four"},
     {2, 1},
     {3, 1},
     false,
     {2, 1}},
    {"moving a multi-line block up into a line",
     {"abc", "de", "fgh", "ij"},
     {2, 2},
     {3, 2},
     {0, 2},
     {cmd::MoveBlock},
     {"agh", "ibc", "de", "fj"},
     {0, 2},
     {1, 2},
     false,
     {0, 2}},
    {"moving onto the end line after the end",
     {"abc", "defgh"},
     {0, 2},
     {1, 2},
     {1, 4},
     {cmd::MoveBlock},
     {"aefbc", "dgh"},
     {0, 4},
     {1, 2},
     false,
     {0, 4}},
    {"markers move with the moved text",
     {"one", "two", "three"},
     {1, 1},
     {2, 1},
     {0, 1},
     {cmd::MoveBlock},
     {"two", "one", "three"},
     {0, 1},
     {1, 1},
     false,
     {0, 1},
     0,
     true,
     false,
     {{4, {1, 2}}, {5, {0, 3}}},
     {{4, {0, 2}}, {5, {1, 3}}}},
    {"a move whose target would pass 999 characters changes nothing",
     {xs(995), "abcdefgh"},
     {1, 1},
     {1, 8},
     {0, 3},
     {cmd::MoveBlock},
     {xs(995), "abcdefgh"},
     {1, 1},
     {1, 8},
     false,
     {0, 3},
     msg::kLineTooLong},
    {"a move whose join would pass 999 characters changes nothing",
     {xs(600), "mid", xs(500, 'y')},
     {0, 601},
     {2, 1},
     {0, 1},
     {cmd::MoveBlock},
     {xs(600), "mid", xs(500, 'y')},
     {0, 601},
     {2, 1},
     false,
     {0, 1},
     msg::kLineTooLong},

    // Stream Delete.
    {"the end column is exclusive: columns 3 to 6 hold three characters",
     {"abcdefgh"},
     {0, 3},
     {0, 6},
     {0, 1},
     {cmd::DeleteBlock},
     {"abfgh"},
     {0, 3},
     kUnset,
     true,
     {0, 3}},
    {"a one-line delete moves markers after it and clears those in it",
     {"abcdefgh"},
     {0, 3},
     {0, 6},
     {0, 7},
     {cmd::DeleteBlock},
     {"abfgh"},
     {0, 3},
     kUnset,
     true,
     {0, 3},
     0,
     true,
     false,
     {{0, {0, 4}}, {1, {0, 7}}, {2, {0, 2}}},
     {{0, kUnset}, {1, {0, 4}}, {2, {0, 2}}}},
    {"a multi-line delete joins the rest",
     {"abcXYZ", "def", "ghi"},
     {0, 4},
     {2, 2},
     {0, 1},
     {cmd::DeleteBlock},
     {"abchi"},
     {0, 4},
     kUnset,
     true,
     {0, 1}},
    {"three deleted lines come back with three Undos",
     {"top", "a", "b", "c", "end"},
     {1, 1},
     {3, 2},
     {0, 1},
     {cmd::DeleteBlock, At{1, 1}, cmd::Undo, cmd::Undo, cmd::Undo},
     {"top", "a", "b", "c", "", "end"},
     {4, 1},
     kUnset,
     true,
     {1, 1}},
    {"a cursor in the deleted block goes to its begin",
     {"ab", "cd", "ef"},
     {0, 2},
     {2, 2},
     {1, 1},
     {cmd::DeleteBlock},
     {"af"},
     {0, 2},
     kUnset,
     true,
     {0, 2}},
    {"a delete whose join would pass 999 characters changes nothing",
     {xs(600), "m", xs(500, 'y')},
     {0, 601},
     {2, 1},
     {1, 1},
     {cmd::DeleteBlock},
     {xs(600), "m", xs(500, 'y')},
     {0, 601},
     {2, 1},
     false,
     {1, 1},
     msg::kLineTooLong},

    // Column blocks.
    {"a column copy above the block inserts a padded column",
     {"", "abcdefghij", "abcdef", "abcdefghijk"},
     {1, 5},
     {3, 9},
     {0, 20},
     {cmd::CopyBlock},
     {"                   efgh", "abcdefghij         ef", "abcdef             efgh", "abcdefghijk"},
     {1, 5},
     {3, 9},
     false,
     {0, 20},
     0,
     true,
     true},
    {"a column copy in overwrite mode replaces",
     {"0123456789", "0123456789", "ab", "cdef"},
     {2, 1},
     {3, 3},
     {0, 3},
     {cmd::CopyBlock},
     {"01ab456789", "01cd456789", "ab", "cdef"},
     {2, 1},
     {3, 3},
     false,
     {0, 3},
     0,
     false,
     true},
    {"a column copy onto the block's own lines runs backwards",
     {"abcd", "efgh", "ijkl"},
     {0, 2},
     {2, 4},
     {1, 1},
     {cmd::CopyBlock},
     {"abcd", "bcefgh", "fgijkl", "jk"},
     {0, 2},
     {2, 6},
     false,
     {1, 1},
     0,
     true,
     true},
    {"a column move takes the columns out",
     {"abcdef", "ghijkl", ""},
     {0, 2},
     {1, 4},
     {2, 1},
     {cmd::MoveBlock},
     {"adef", "gjkl", "bc", "hi"},
     {2, 1},
     {3, 3},
     false,
     {2, 1},
     0,
     true,
     true},
    {"a column move onto the block's own lines runs backwards",
     {"abcd", "efgh", "ijkl"},
     {0, 2},
     {2, 4},
     {1, 1},
     {cmd::MoveBlock},
     {"ad", "bceh", "fgil", "jk"},
     {1, 1},
     {3, 3},
     false,
     {1, 1},
     0,
     true,
     true},
    {"a column move above the block onto its own lines runs forwards",
     {"", "abcdef", "ghijkl"},
     {1, 2},
     {2, 4},
     {0, 1},
     {cmd::MoveBlock},
     {"bc", "hiadef", "gjkl"},
     {0, 1},
     {1, 3},
     false,
     {0, 1},
     0,
     true,
     true},
    {"a column delete takes the columns out of short lines too",
     {"abcdef", "g", "hijklm"},
     {0, 2},
     {2, 4},
     {0, 1},
     {cmd::DeleteBlock},
     {"adef", "g", "hklm"},
     {0, 2},
     kUnset,
     true,
     {0, 1},
     0,
     true,
     true},
    {"a column copy past column 999 changes nothing",
     {"abc", "def", ""},
     {0, 1},
     {1, 4},
     {2, 998},
     {cmd::CopyBlock},
     {"abc", "def", ""},
     {0, 1},
     {1, 4},
     false,
     {2, 998},
     msg::kLineTooLong,
     true,
     true},
    {"a column move onto a full line changes nothing",
     {"abc", "def", xs(998)},
     {0, 1},
     {1, 3},
     {2, 1},
     {cmd::MoveBlock},
     {"abc", "def", xs(998)},
     {0, 1},
     {1, 3},
     false,
     {2, 1},
     msg::kLineTooLong,
     true,
     true},

    // Markers.
    {"SetMarker twice at the same place leaves it unset",
     {"abc"},
     kUnset,
     kUnset,
     {0, 2},
     {uint8_t(cmd::SetMarker0 + 3), uint8_t(cmd::SetMarker0 + 3)},
     {"abc"},
     kUnset,
     kUnset,
     true,
     {0, 2},
     0,
     true,
     false,
     {},
     {{3, kUnset}}},
    {"SetMarker elsewhere moves it; GotoMarker goes there",
     {"abc", "def"},
     kUnset,
     kUnset,
     {0, 2},
     {uint8_t(cmd::SetMarker0 + 1), At{1, 3}, uint8_t(cmd::GotoMarker0 + 1)},
     {"abc", "def"},
     kUnset,
     kUnset,
     true,
     {0, 2},
     0,
     true,
     false,
     {},
     {{1, {0, 2}}}},
    {"GotoMarker of an unset marker says so",
     {"abc"},
     kUnset,
     kUnset,
     {0, 2},
     {uint8_t(cmd::GotoMarker0 + 7)},
     {"abc"},
     kUnset,
     kUnset,
     true,
     {0, 2},
     msg::kMarkerNotSet},
    {"deleting a marker's line unsets it",
     {"abc", "def"},
     kUnset,
     kUnset,
     {1, 1},
     {cmd::DeleteLine},
     {"abc", ""},
     kUnset,
     kUnset,
     true,
     {1, 1},
     0,
     true,
     false,
     {{2, {1, 2}}},
     {{2, kUnset}}},

    // Undo and RestoreLine.
    {"Undo into an empty file fills its only line",
     {"x", ""},
     kUnset,
     kUnset,
     {0, 1},
     {cmd::DeleteLine, cmd::DeleteLine, cmd::Undo},
     {"x"},
     kUnset,
     kUnset,
     true,
     {0, 1}},
    {"RestoreLine restores the line as the cursor found it",
     {"abc", "def"},
     kUnset,
     kUnset,
     {0, 1},
     {std::string("X"), cmd::LineDown, cmd::LineUp, std::string("YZ"), cmd::RestoreLine},
     {"Xabc", "def"},
     kUnset,
     kUnset,
     true,
     {0, 2}},
    {"RestoreLine after DeleteChar joined keeps the joined text",
     {"abc", "def"},
     kUnset,
     kUnset,
     {0, 4},
     {cmd::DeleteChar, cmd::RestoreLine},
     {"abcdef"},
     kUnset,
     kUnset,
     true,
     {0, 4}},
    {"RestoreLine puts a begin moved by DeleteLineEnd back, keeping column 1",
     {"abcdef", "gh"},
     {0, 4},
     {1, 2},
     {0, 2},
     {cmd::DeleteLineEnd, cmd::RestoreLine},
     {"abcdef", "gh"},
     {0, 1},
     {1, 2},
     false,
     {0, 2}},
};

// All cases run one after another in a single fixture instance; run() resets what each case
// depends on before its steps.
TEST_F(BlocksGolden, ShouldGiveTheGoldenTextBlockMarkersAndCursor) {
  for (const Golden& g : kGolden) {
    // Names the case in any failure message from the checks below.
    SCOPED_TRACE(g.name);
    run(g);
    const EditWindow* w = CurrentWindow;
    // Compares the whole text from its first line, wherever the cursor ended.
    EXPECT_EQ(texts_from(first_line_of(w->curLine)), g.after);
    EXPECT_EQ(pos_of(BlockBeginPos), g.afterBegin);
    EXPECT_EQ(pos_of(BlockEndPos), g.afterEnd);
    EXPECT_EQ(BlockHidden, g.afterHidden);
    // The cursor is checked as a Pos, with its line given by its position in the text.
    EXPECT_EQ(pos_of(TextPos{w->curLine, w->cursorCol}), g.afterCursor);
    EXPECT_EQ(errorSeen, g.error);
    // Only markers named in afterMarkers are checked; the others may hold anything.
    for (const auto& [n, p] : g.afterMarkers)
      EXPECT_EQ(pos_of(Markers[static_cast<size_t>(n)]), p) << "marker " << n;
  }
}

}  // namespace
}  // namespace editor::testing
