// Random block, marker, undo and editing commands on two windows. After
// each: every block end, marker, snapshot line and window line is a live
// line of an open text, the lists and the undo stack hang together, and
// a stream Copy, Move or Delete gave what the same edit on plain strings
// gives.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/display/command_codes.h"
#include "editor/text/undo_stack.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

// A file as one string, lines joined by '\n'.
std::string flat(const TextLine* first) {
  // An empty list (null first) gives an empty string; a newline goes before every line but the
  // first, so n lines carry n - 1 separators.
  std::string s;
  for (const TextLine* l = first; l != nullptr; l = l->next) {
    if (l != first) s += '\n';
    s += text_of(l);
  }
  return s;
}

// Trailing blanks are never text.
std::string normal(const std::string& s) {
  // Blanks are held back and written only when a character other than a newline follows them, so
  // runs before a newline or at the end vanish: "ab  \ncd " becomes "ab\ncd".
  std::string out;
  size_t blanks = 0;
  for (char ch : s) {
    if (ch == ' ') {
      ++blanks;
      continue;
    }
    if (ch != '\n') out.append(blanks, ' ');
    blanks = 0;
    out += ch;
  }
  return out;
}

// Offset of a position in flat(), when its column is at most the line's
// length + 1 (no blanks to invent); -1 otherwise.
long offset_of(const TextLine* first, TextPos p) {
  // Each earlier line adds its length plus one for its separator, and column 1 is the line's own
  // start. With lines "abc" and "de", column 3 of the second line gives 4 + 2 = 6, the end of the
  // string, while column 4 gives -1.
  long off = 0;
  for (const TextLine* l = first; l != nullptr; l = l->next) {
    if (l == p.line) return p.col <= line_length(l) + 1 ? off + p.col - 1 : -1;
    off += line_length(l) + 1;
  }
  return -1;
}

// Drives the editor with a seeded stream of random steps over two windows and counts how many
// block commands the string models could check.
class BlocksProperty : public EditorTest {
 protected:
  BlocksProperty() : EditorTest(4 << 20) {}

  // Seeded in start, so each seed replays the same steps.
  std::mt19937 rng;
  // Summed over all seeds; the test demands enough of both so that the model checks do not pass
  // without being run.
  int modelledRuns = 0;
  int modelledColumnRuns = 0;
  // An edit may leave a block empty, and a split of an empty block may
  // put its end before its begin; the order is checked for blocks that
  // were usable before the step.
  bool block_usable_before = false;
  // Gives 0..n-1; n must be positive, as the modulo by zero is undefined.
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  // Even seeds point both windows at one list of lines, so an edit made through one shows in the
  // other. Odd seeds give the second window its own three-line text. An undo limit of 4 keeps the
  // stack short, so entries are dropped often.
  void start(unsigned seed) {
    rng.seed(seed);
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
    UndoStackLimit = 4;
    // Key 27, Esc, becomes the console's fallback key, for commands that wait on a key while none
    // is scripted.
    m.console.setFallbackKey({27, 1});
    EditWindow* a = CurrentWindow;
    give_text(a, {"alpha beta", "gamma", "", "delta epsilon zeta", "eta", "theta iota"});
    EditWindow* b = window_divide(1);
    ASSERT_NE(b, nullptr);
    if (seed % 2 == 0) {
      // Both windows on one file.
      window_release_file(b);
      // window_release_file drops b's own text first; its top, cursor and file id are then set to
      // a's, so both windows walk one list.
      b->topLine = b->curLine = a->topLine;
      b->fileId = a->fileId;
    } else {
      give_text(b, {"one two", "three", "four five six"});
    }
    window_make_current(1);
  }

  static std::string where(const TextPos& p) {
    if (p.line == nullptr) return "-";
    int n = 0;
    // The line index is counted back through prev links, so the first line is 0 and a position
    // reads as "2:5".
    for (const TextLine* l = p.line; l->prev != nullptr; l = l->prev) ++n;
    return std::to_string(n) + ":" + std::to_string(p.col);
  }
  // The text added to failure messages: block, cursor and contents, with the other window's text
  // only when it is a different list.
  std::string describe() {
    const EditWindow* w = CurrentWindow;
    std::string d = "block " + where(BlockBeginPos) + ".." + where(BlockEndPos) +
                    (ColumnBlock ? " column" : "") + (BlockHidden ? " hidden" : "") + " cursor " +
                    where(TextPos{w->curLine, w->cursorCol}) + " text [" +
                    flat(file_first_line(w)) + "]";
    if (file_first_line(w) != file_first_line(w->next))
      d += " other [" + flat(file_first_line(w->next)) + "]";
    return d;
  }

  // Mostly within the line's text, sometimes past it.
  void random_cursor() {
    int lines = 0;
    for (TextLine* l = file_first_line(CurrentWindow); l != nullptr; l = l->next) ++lines;
    put_cursor(pick(lines), 1);
    const int length = line_length(CurrentWindow->curLine);
    // One time in five the column may reach length + 6, up to five blanks past the text, so
    // commands are also tried where they must pad the line; otherwise it stays within 1..length +
    // 1.
    CurrentWindow->cursorCol = 1 + (pick(5) == 0 ? pick(length + 6) : pick(length + 1));
  }

  void put_cursor(int line, int col) {
    EditWindow* w = CurrentWindow;
    TextLine* l = file_first_line(w);
    // An index past the end stops at the last line.
    for (int i = 0; i < line && l->next != nullptr; ++i) l = l->next;
    w->curLine = l;
    w->cursorCol = col;
    // Refits the rows after the jump; check_invariants requires the cursor at or below the
    // window's top line.
    window_refit_rows(w);
  }

  // Whether the lines flagged as in the block are exactly the block's
  // lines, once idle work has flagged them.
  bool flags_exact() {
    // When block_flag_lines returns false, the flags are not compared and the answer is false.
    if (!block_flag_lines()) return false;
    std::set<const TextLine*> in;
    // A hidden or half-set block expects no flagged line; otherwise every line from begin to end
    // inclusive must be flagged, and no other line of any open text.
    if (!BlockHidden && BlockBeginPos.line != nullptr && BlockEndPos.line != nullptr)
      for (const TextLine* l = BlockBeginPos.line; l != nullptr; l = l->next) {
        in.insert(l);
        if (l == BlockEndPos.line) break;
      }
    for (const TextLine* l : live_lines())
      if (((l->flags & kLineInBlock) != 0) != (in.count(l) == 1)) return false;
    return true;
  }

  // Lines of every open text.
  std::set<const TextLine*> live_lines() {
    // Walks the circular window list once from FirstWindow. A shared file is walked twice, but the
    // set holds each line once. Each list's back links and each size in 0..kMaxLineLength are
    // checked on the way.
    std::set<const TextLine*> live;
    EditWindow* w = FirstWindow;
    do {
      const TextLine* prev = nullptr;
      for (const TextLine* l = file_first_line(w); l != nullptr; l = l->next) {
        EXPECT_EQ(static_cast<const TextLine*>(l->prev), prev) << "broken list";
        EXPECT_GE(l->size, 0);
        EXPECT_LE(l->size, kMaxLineLength);
        live.insert(l);
        prev = l;
      }
      w = w->next;
    } while (w != FirstWindow);
    return live;
  }

  void check_invariants(const std::string& what) {
    SCOPED_TRACE(what);
    const std::set<const TextLine*> live = live_lines();
    // Null passes, as an unset position points at no line.
    auto ok = [&](const TextLine* l) { return l == nullptr || live.count(l) == 1; };
    EXPECT_TRUE(ok(BlockBeginPos.line)) << "block begin";
    EXPECT_TRUE(ok(BlockEndPos.line)) << "block end";
    for (const TextPos& mk : Markers) EXPECT_TRUE(ok(mk.line)) << "marker";
    EXPECT_TRUE(ok(Snapshot.beginLine)) << "snapshot begin";
    EXPECT_TRUE(ok(Snapshot.endLine)) << "snapshot end";
    EXPECT_TRUE(ok(LastPosition.line)) << "previous position";
    // A shown block's end follows its begin in one text (an edit may leave
    // it empty, which no command takes for a block).
    if (!BlockHidden && BlockBeginPos.line != nullptr && BlockEndPos.line != nullptr &&
        block_usable_before) {
      bool follows = false;
      for (const TextLine* l = BlockBeginPos.line; l != nullptr && !follows; l = l->next)
        follows = l == BlockEndPos.line;
      EXPECT_TRUE(follows) << "shown block end before its begin";
    }
    // Each window's top and cursor must be live, and the cursor must be reachable by walking
    // forward from the top.
    EditWindow* w = FirstWindow;
    do {
      EXPECT_TRUE(live.count(w->topLine) == 1) << "window top";
      EXPECT_TRUE(live.count(w->curLine) == 1) << "window cursor";
      bool reached = false;
      for (const TextLine* l = w->topLine; l != nullptr && !reached; l = l->next)
        reached = l == w->curLine;
      EXPECT_TRUE(reached) << "cursor above the top line";
      w = w->next;
    } while (w != FirstWindow);
    // The undo stack is its own list of detached lines from UndoTop to UndoBottom, with each prev
    // pointing to the newer entry. None may still sit in a text, and its length must equal
    // UndoCount.
    int count = 0;
    const TextLine* newer = nullptr;
    for (const TextLine* l = UndoTop; l != nullptr; l = l->next) {
      EXPECT_EQ(live.count(l), 0u) << "an undo entry is in a text";
      EXPECT_EQ(static_cast<const TextLine*>(l->prev), newer);
      newer = l;
      ++count;
    }
    EXPECT_EQ(newer, static_cast<const TextLine*>(UndoBottom));
    EXPECT_EQ(count, UndoCount);
  }

  // The model's result of a stream block command, when the block and the
  // cursor lie within their lines' text; false when it cannot tell.
  bool model(uint8_t code, std::vector<std::string>& texts, std::vector<TextLine*>& firsts) {
    // Column blocks are left to column_model.
    if (ColumnBlock || !block_usable()) return false;
    EditWindow* w = CurrentWindow;
    firsts = {file_first_line(FirstWindow), file_first_line(FirstWindow->next)};
    // With both windows on one file, only one text is modelled.
    if (firsts[0] == firsts[1]) firsts.pop_back();
    texts.clear();
    for (TextLine* f : firsts) texts.push_back(flat(f));
    auto file_of = [&](const TextLine* l) {
      // A line not in the first file is taken to be in the second.
      return first_line_of(const_cast<TextLine*>(l)) == firsts[0] ? 0 : 1;
    };
    const int bf = file_of(BlockBeginPos.line);
    const long b = offset_of(firsts[bf], BlockBeginPos);
    const long e = offset_of(firsts[bf], BlockEndPos);
    const int cf = file_of(w->curLine);
    const long c = offset_of(firsts[cf], TextPos{w->curLine, w->cursorCol});
    // A position past its line's text, or an empty or inverted block, gives no expectation.
    if (b < 0 || e < 0 || c < 0 || e <= b) return false;
    const std::string block = texts[bf].substr(b, e - b);
    const bool sameFile = bf == cf;
    if (code == cmd::DeleteBlock) {
      texts[bf].erase(b, e - b);
      return true;
    }
    if (code == cmd::CopyBlock) {
      // A cursor strictly inside the block is not modelled; one at either edge is, as inserting
      // there is well defined.
      if (sameFile && c > b && c < e) return false;
      texts[cf].insert(c, block);
      return true;
    }
    if (sameFile && c >= b && c <= e) return false;
    texts[bf].erase(b, e - b);
    // After an erase earlier in the same file, the cursor's offset shrinks by the block's length:
    // with the block at 2..5 and the cursor at 9, the text goes in at 6.
    texts[cf].insert(sameFile && c > e ? c - (e - b) : c, block);
    return true;
  }

  // The model's result of a column Copy or Move: every row read first,
  // then written in the order that lets no row land on one not yet read.
  bool column_model(uint8_t code, std::vector<std::string>& texts, std::vector<TextLine*>& firsts) {
    if (!ColumnBlock || !block_usable() || code == cmd::DeleteBlock) return false;
    EditWindow* w = CurrentWindow;
    const int from = BlockBeginPos.col, width = BlockEndPos.col - from, col = w->cursorCol;
    // A cursor inside the block, or a target that would run past kMaxLineLength, is left
    // unmodelled.
    if (width <= 0 || block_contains(w->curLine, col, false)) return false;
    if (col - 1 + width > kMaxLineLength) return false;
    firsts = {file_first_line(FirstWindow), file_first_line(FirstWindow->next)};
    if (firsts[0] == firsts[1]) firsts.pop_back();
    std::vector<std::vector<std::string>> files;
    for (TextLine* f : firsts) files.push_back(texts_from(f));
    // Finds a line's file and index by scanning each file from its head.
    auto locate = [&](const TextLine* line, int& file, int& index) {
      for (file = 0; file < static_cast<int>(firsts.size()); ++file) {
        index = 0;
        for (const TextLine* l = firsts[static_cast<size_t>(file)]; l != nullptr;
             l = l->next, ++index)
          if (l == line) return;
      }
    };
    int bf = 0, bi = 0, ef = 0, ei = 0, cf = 0, ci = 0;
    locate(BlockBeginPos.line, bf, bi);
    locate(BlockEndPos.line, ef, ei);
    locate(w->curLine, cf, ci);
    // Both ends of the block are taken to lie in the same file.
    const int rows = ei - bi + 1;
    std::vector<std::string> cells;
    std::vector<int> taken;
    for (int r = 0; r < rows; ++r) {
      const std::string& l = files[static_cast<size_t>(bf)][static_cast<size_t>(bi + r)];
      // A row shorter than the block's left column gives an empty cell. taken keeps the count of
      // real characters, so a Move erases only those, and the cell is padded to the full width:
      // width 4 from column 2 of "ab" gives "b", taken 1 and cell "b   ".
      const std::string c = from <= static_cast<int>(l.size()) ? l.substr(from - 1, width) : "";
      taken.push_back(static_cast<int>(c.size()));
      cells.push_back(c + std::string(static_cast<size_t>(width) - c.size(), ' '));
    }
    // When the target starts below the block's first row and within its rows, the rows are written
    // from the last one up. Each source row then loses its cells before any write lands on it.
    const bool backwards = bf == cf && ci > bi && ci <= ei;
    std::vector<std::string>& target = files[static_cast<size_t>(cf)];
    while (static_cast<int>(target.size()) < ci + rows) target.emplace_back();
    for (int k = 0; k < rows; ++k) {
      const int i = backwards ? rows - 1 - k : k;
      if (code == cmd::MoveBlock && taken[static_cast<size_t>(i)] > 0)
        files[static_cast<size_t>(bf)][static_cast<size_t>(bi + i)].erase(
            static_cast<size_t>(from - 1), static_cast<size_t>(taken[static_cast<size_t>(i)]));
      std::string& t = target[static_cast<size_t>(ci + i)];
      while (!t.empty() && t.back() == ' ') t.pop_back();
      if (static_cast<int>(t.size()) < col - 1) t.resize(static_cast<size_t>(col - 1), ' ');
      if (w->insertMode)
        t.insert(static_cast<size_t>(col - 1), cells[static_cast<size_t>(i)]);
      else
        t.replace(static_cast<size_t>(col - 1), static_cast<size_t>(width),
                  cells[static_cast<size_t>(i)]);
      // A row longer than kMaxLineLength once its trailing blanks go is not modelled.
      if (normal(t).size() > static_cast<size_t>(kMaxLineLength)) return false;
    }
    texts.clear();
    for (const std::vector<std::string>& f : files) {
      std::string joined;
      for (size_t i = 0; i < f.size(); ++i) joined += (i > 0 ? "\n" : "") + f[i];
      texts.push_back(joined);
    }
    return true;
  }

  void step() {
    // CopyBlock and MoveBlock appear twice, so they are drawn more often than the rest.
    static const uint8_t kCommands[] = {
        cmd::BlockBegin, cmd::BlockEnd,   cmd::CopyBlock,  cmd::MoveBlock,     cmd::DeleteBlock,
        cmd::HideBlock,  cmd::MarkWord,   cmd::Undo,       cmd::RestoreLine,   cmd::DeleteLine,
        cmd::NewLine,    cmd::DeleteChar, cmd::DeleteWord, cmd::DeleteLineEnd, cmd::DeleteLeftChar,
        cmd::CopyBlock,  cmd::MoveBlock,
    };
    // Recorded before the step, because an edit may leave the block empty.
    block_usable_before = block_usable();
    // Kinds 0-2 move the cursor, 3 types, 4 handles a marker, 5 runs a state command, 6-9 draw a
    // command from the table, and 10-11 mark a new block between two random positions.
    const int kind = pick(12);
    std::string what;
    if (kind < 3) {
      random_cursor();
      what = "cursor";
    } else if (kind >= 10) {
      random_cursor();
      dispatch_command(cmd::BlockBegin);
      random_cursor();
      dispatch_command(cmd::BlockEnd);
      random_cursor();
      what = "mark a block";
      check_invariants(what);
      return;
    } else if (kind == 3) {
      // One to three copies of one letter from 'k' to 'o'.
      const std::string t = std::string(1 + pick(3), static_cast<char>('k' + pick(5)));
      for (char ch : t) insert_char(static_cast<uint8_t>(ch), false);
      what = "type " + t;
    } else if (kind == 4) {
      const int n = pick(10);
      // Going to an unset marker only shows an error.
      const bool set = pick(2) == 0 || Markers[static_cast<size_t>(n)].line == nullptr;
      dispatch_command(static_cast<uint8_t>(set ? cmd::SetMarker0 + n : cmd::GotoMarker0 + n));
      what = "marker";
    } else if (kind == 5) {
      const int r = pick(8);
      if (r == 0)
        dispatch_command(cmd::NextWindow);
      else if (r == 1)
        dispatch_command(cmd::ToggleColumnBlock);
      else if (r == 2)
        UndoStackLimit = pick(5);
      else if (r == 3)
        dispatch_command(cmd::UndoAll);
      else if (r == 4)
        dispatch_command(cmd::ClearUndo);
      else if (r == 5)
        dispatch_command(cmd::ToggleMarkerDisplay);
      else
        dispatch_command(cmd::DeleteLineNoUndo);
      what = "other " + std::to_string(r);
    } else {
      // sizeof gives the element count here, as each element is one byte.
      const uint8_t code = kCommands[pick(sizeof kCommands)];
      what = command_name(code) + " " + describe();
      std::vector<std::string> expected;
      std::vector<TextLine*> firsts;
      const bool modelled =
          (code == cmd::CopyBlock || code == cmd::MoveBlock || code == cmd::DeleteBlock) &&
          (model(code, expected, firsts) || column_model(code, expected, firsts));
      ErrorFlag = false;
      // Taken before the command, so the check after it only runs when the flags were right to
      // begin with.
      const bool flagsExact = flags_exact();
      dispatch_command(code);
      // Copy and Move clear only the flags of lines they touched: the
      // others must still be right.
      if (flagsExact && (code == cmd::CopyBlock || code == cmd::MoveBlock)) {
        EXPECT_TRUE(flags_exact()) << "block flags after " << what;
      }
      if (modelled) {
        ++modelledRuns;
        if (ColumnBlock) ++modelledColumnRuns;
        std::vector<std::string> now;
        for (TextLine* f : firsts) now.push_back(flat(first_line_of(f)));
        // Expected texts lose their trailing blanks, as the editor keeps none.
        for (std::string& t : expected) t = normal(t);
        EXPECT_EQ(now, expected) << what;
      }
    }
    check_invariants(what);
  }
};

TEST_F(BlocksProperty, ShouldKeepEveryPositionOnALiveLineAndMatchTheModel) {
  for (unsigned seed = 1; seed <= 32; ++seed) {
    SCOPED_TRACE(seed);
    reset_editor(4 << 20);
    start(seed);
    // A seed stops at its first failure, so one fault does not flood the log.
    for (int i = 0; i < 1000 && !HasFailure(); ++i) step();
    // Clears the undo stack before the next seed resets the editor.
    undo_clear();
  }
  EXPECT_GT(modelledRuns, 150) << "too few block commands the model could check";
  EXPECT_GT(modelledColumnRuns, 50) << "too few column commands the model could check";
}

}  // namespace
}  // namespace editor::testing
