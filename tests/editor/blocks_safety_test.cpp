// Block commands and undo when memory runs out or lines reach 999
// characters: a command either finishes or leaves the text byte for byte
// as it was; and the undo stack's limit, across files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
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

// Line numbers are 0-based indexes into sample_text; columns are 1-based.
struct BlockSetup {
  const char* name;
  uint8_t code;
  bool column;
  int beginLine, beginCol, endLine, endCol;
  int cursorLine, cursorCol;
};

std::vector<std::string> sample_text() {
  std::vector<std::string> t;
  for (int i = 0; i < 12; ++i)
    t.push_back("line " + std::to_string(i) + std::string(static_cast<size_t>(i * 7), 'a' + i));
  return t;
}

class BlocksSafety : public EditorTest {
 protected:
  BlocksSafety() : EditorTest(64 * 1024) {}

  // Builds the sample text straight from line_new, with no command or undo involved. It then
  // spends the arena until only `leave` bytes remain above the high-water mark, in 32-byte steps
  // while more than leave + 64 remain and in 8-byte steps after that.
  void fresh(uint64_t leave) {
    reset_editor(64 * 1024);
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
    UndoStackLimit = 20;
    EditWindow* w = CurrentWindow;
    window_release_file(w);
    TextLine* first = nullptr;
    TextLine* last = nullptr;
    for (const std::string& s : sample_text()) {
      TextLine* l = line_new(static_cast<int>(s.size()));
      // Characters go into text[1..size]; index 0 is not written.
      for (size_t i = 0; i < s.size(); ++i) l->text[i + 1] = static_cast<uint8_t>(s[i]);
      l->prev = last;
      if (last != nullptr)
        last->next = l;
      else
        first = l;
      last = l;
    }
    w->topLine = w->curLine = first;
    // Leave only `leave` bytes above the high-water mark.
    while (heap_top_space() > leave + 64) heap_alloc(32);
    while (heap_top_space() > leave) heap_alloc(8);
  }

  static TextLine* nth(int n) {
    TextLine* l = first_line_of(CurrentWindow->curLine);
    for (int i = 0; i < n; ++i) l = l->next;
    return l;
  }
};

TEST_F(BlocksSafety, ShouldFinishOrChangeNothingWhateverMemoryIsLeft) {
  const BlockSetup setups[] = {
      {"stream move down", cmd::MoveBlock, false, 2, 4, 5, 6, 9, 3},
      {"stream move up into a line", cmd::MoveBlock, false, 6, 3, 8, 9, 1, 4},
      {"stream move on one line", cmd::MoveBlock, false, 4, 3, 4, 9, 4, 20},
      {"stream delete", cmd::DeleteBlock, false, 2, 4, 7, 6, 0, 1},
      {"column move", cmd::MoveBlock, true, 1, 2, 4, 6, 9, 30},
      {"column copy to the file end", cmd::CopyBlock, true, 1, 2, 6, 6, 10, 30},
  };
  for (const BlockSetup& s : setups) {
    SCOPED_TRACE(s.name);
    // The result with plenty of memory.
    fresh(60000);
    std::vector<std::string> expected;
    {
      ColumnBlock = s.column;
      BlockBeginPos = TextPos{nth(s.beginLine), s.beginCol};
      BlockEndPos = TextPos{nth(s.endLine), s.endCol};
      BlockHidden = false;
      EditWindow* w = CurrentWindow;
      w->curLine = nth(s.cursorLine);
      w->cursorCol = s.cursorCol;
      windows_refit_rows();
      // Called through CommandActions, bypassing the dispatcher.
      CommandActions[s.code]();
      expected = texts_from(first_line_of(w->curLine));
    }
    // The setup must change the text; otherwise a failed command that changed nothing would look
    // like a success.
    ASSERT_NE(expected, sample_text());
    bool sawFailure = false;
    // Tries every 8 bytes from 0 to 10192 left.
    for (uint64_t leave = 0; leave < 9000 + 1200; leave += 8) {
      fresh(leave);
      ColumnBlock = s.column;
      BlockBeginPos = TextPos{nth(s.beginLine), s.beginCol};
      BlockEndPos = TextPos{nth(s.endLine), s.endCol};
      BlockHidden = false;
      EditWindow* w = CurrentWindow;
      w->curLine = nth(s.cursorLine);
      w->cursorCol = s.cursorCol;
      windows_refit_rows();
      key_flush();
      // The queue is emptied and Esc queued, for any prompt the command raises.
      m.console.key(0x1b);
      ErrorFlag = false;
      CommandActions[s.code]();
      const std::vector<std::string> now = texts_from(first_line_of(w->curLine));
      // Either memory ran short, with the insufficient-memory message and the text untouched, or
      // the result equals the one with plenty of memory.
      if (ErrorFlag) {
        sawFailure = true;
        EXPECT_EQ(last_error_number(), msg::kInsufficientMemory) << leave;
        ASSERT_EQ(now, sample_text()) << "left " << leave;
      } else {
        ASSERT_EQ(now, expected) << "left " << leave;
      }
    }
    EXPECT_TRUE(sawFailure) << "memory never ran short";
  }
}

// A column copied onto the lines of a file as read in, just after their
// text (each line then grows by the block's width): the arena grows by
// little more than the copied text, as each line takes over the space its
// neighbour's old buffer left.
class ColumnCopyMemory : public EditorTest {
 protected:
  ColumnCopyMemory() : EditorTest(16 << 20) {
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
  }
};

TEST_F(ColumnCopyMemory, ShouldGrowTheArenaByLittleMoreThanTheCopiedText) {
  constexpr int kRows = 20000, kLength = 49, kWidth = 10;
  EditWindow* w = CurrentWindow;
  window_release_file(w);
  // Lines are built with ExactSizeMode on, and it is turned off before the copy runs.
  ExactSizeMode = true;
  TextLine* first = nullptr;
  TextLine* last = nullptr;
  for (int i = 0; i < kRows; ++i) {
    TextLine* l = line_new(kLength);
    ASSERT_NE(l, nullptr);
    // A seven-digit number followed by 42 copies of one letter makes 49 characters.
    const std::string s = std::to_string(1000000 + i) + std::string(kLength - 7, 'a' + i % 26);
    std::memcpy(l->text + 1, s.data(), kLength);
    l->prev = last;
    if (last != nullptr)
      last->next = l;
    else
      first = l;
    last = l;
  }
  ExactSizeMode = false;
  w->topLine = w->curLine = first;
  // The cursor sits just past each row's text, so the cells land at the line ends.
  w->cursorCol = kLength + 1;
  ColumnBlock = true;
  BlockBeginPos = TextPos{first, 1};
  // An end column of 1 + kWidth makes the block kWidth columns wide, 1..10 on every row.
  BlockEndPos = TextPos{last, 1 + kWidth};
  BlockHidden = false;
  const uint64_t top = heap_top_space();
  CopyBlock();
  // Arena bytes used per copied row; the limit below allows 15.
  const double perRow = static_cast<double>(top - heap_top_space()) / kRows;
  std::printf("arena bytes a row for %d copied: %.2f\n", kWidth, perRow);
  EXPECT_LE(perRow, kWidth * 1.5);
  int i = 0;
  for (const TextLine* l = first; l != nullptr; l = l->next, ++i) {
    const std::string s = std::to_string(1000000 + i) + std::string(kLength - 7, 'a' + i % 26);
    // Each line ends in a copy of its own first ten characters.
    ASSERT_EQ(text_of(l), s + s.substr(0, kWidth)) << i;
  }
  EXPECT_EQ(i, kRows);
}

class UndoLimits : public EditorTest {
 protected:
  UndoLimits() {
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
    give_text(CurrentWindow, {"1", "2", "3", "4", "5", "6"});
  }
  // Empties the undo stack so that its lines do not outlive the test.
  ~UndoLimits() override { undo_clear(); }
};

TEST_F(UndoLimits, ShouldKeepOnlyTheLastDeletedLinesUpToTheLimit) {
  struct Case {
    int limit, deletes, undos;
    std::vector<std::string> after;
  };
  // Deletes at the top remove "1", "2" and so on in order. With limit 3, only the last three
  // deleted ("3", "4", "5") can come back; limit 0 keeps none; with limit 20, one undo brings back
  // "2".
  const Case cases[] = {
      {3, 5, 5, {"3", "4", "5", "6"}},
      {0, 2, 2, {"3", "4", "5", "6"}},
      {20, 2, 1, {"2", "3", "4", "5", "6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    give_text(CurrentWindow, {"1", "2", "3", "4", "5", "6"});
    undo_clear();
    UndoStackLimit = c.limit;
    for (int i = 0; i < c.deletes; ++i) DeleteLine();
    for (int i = 0; i < c.undos; ++i) Undo();
    EXPECT_EQ(texts_from(first_line_of(CurrentWindow->curLine)), c.after);
  }
}

TEST_F(UndoLimits, ShouldUndoAllTheWayAt256AndClearAndDeleteWithoutUndo) {
  UndoStackLimit = 256;
  undo_clear();
  EditWindow* w = CurrentWindow;
  // Makes 300 one-letter lines followed by an empty one.
  for (int i = 0; i < 300; ++i) {
    insert_char(static_cast<uint8_t>('a' + i % 26), false);
    NewLine();
  }
  FileTop();
  // 256 deletes from the top fill the stack exactly to its limit.
  for (int i = 0; i < 256; ++i) DeleteLine();
  EXPECT_EQ(UndoCount, 256);
  Installed.undoLimit = 256;
  DeleteLineNoUndo();
  EXPECT_EQ(UndoCount, 256) << "DeleteLineNoUndo leaves the stack alone";
  EXPECT_EQ(UndoStackLimit, 256);
  // Undoing everything brings back all 256 deleted lines, so "a" is first again.
  UndoAll();
  EXPECT_EQ(UndoCount, 0);
  EXPECT_EQ(text_of(w->curLine), "a");
  EXPECT_EQ(text_of(first_line_of(w->curLine)), "a");
  DeleteLine();
  DeleteLine();
  ClearUndo();
  EXPECT_EQ(UndoCount, 0);
  EXPECT_EQ(UndoTop, nullptr);
}

TEST_F(UndoLimits, ShouldMoveABlockBetweenFilesMarkingBothModified) {
  EditWindow* a = CurrentWindow;
  give_text(a, {"abc", "def"});
  EditWindow* b = window_divide(1);
  ASSERT_NE(b, nullptr);
  give_text(b, {"xyz"});
  a->modified = b->modified = false;
  // The block from column 2 of "abc" to column 2 of "def" is "bc\nd". Moved to column 2 of "xyz"
  // it gives "xbc" and "dyz", and leaves "aef" behind.
  BlockBeginPos = TextPos{a->topLine, 2};
  BlockEndPos = TextPos{a->topLine->next, 2};
  BlockHidden = false;
  window_make_current(window_index_of(b));
  CurrentWindow->cursorCol = 2;
  MoveBlock();
  EXPECT_EQ(texts_from(first_line_of(a->curLine)), (std::vector<std::string>{"aef"}));
  EXPECT_EQ(texts_from(first_line_of(b->curLine)), (std::vector<std::string>{"xbc", "dyz"}));
  EXPECT_TRUE(a->modified) << "the source lost text";
  EXPECT_TRUE(b->modified);
}

TEST_F(UndoLimits, ShouldDeleteFromAnotherFileOnlyWhenNotZoomed) {
  struct Case {
    const char* name;
    bool zoomed;
    bool fromOtherFile;
    std::vector<std::string> afterA;
  };
  const Case cases[] = {
      {"zoomed on the other file", true, true, {"abc", "def", "ghi"}},
      {"zoomed on the block's file", true, false, {"ai"}},
      {"not zoomed", false, true, {"ai"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows are reset for each case.
    windows_init();
    window_open_startup();
    OpenWindowCount = 1;
    EditWindow* a = CurrentWindow;
    give_text(a, {"abc", "def", "ghi"});
    EditWindow* b = window_divide(1);
    ASSERT_NE(b, nullptr);
    give_text(b, {"xyz"});
    a->modified = b->modified = false;
    BlockBeginPos = TextPos{a->topLine, 2};
    // The block "bc\ndef\ngh", whose deletion leaves "ai". Only a zoom on the other file's window
    // leaves it in place.
    BlockEndPos = TextPos{a->topLine->next->next, 3};
    BlockHidden = false;
    window_make_current(window_index_of(c.fromOtherFile ? b : a));
    if (c.zoomed) ZoomWindow();
    ASSERT_EQ(Zoomed, c.zoomed);
    DeleteBlock();
    EXPECT_EQ(texts_from(first_line_of(a->topLine)), c.afterA);
    const bool deleted = c.afterA.size() == 1;
    EXPECT_EQ(a->modified, deleted);
    EXPECT_EQ(BlockHidden, deleted);
    EXPECT_EQ(texts_from(first_line_of(b->topLine)), (std::vector<std::string>{"xyz"}));
    // Unzooms, so the next case starts with normal windows.
    if (Zoomed) ZoomWindow();
    undo_clear();
    window_release_file(b);
    window_release_file(a);
  }
}

// The rows of the screen as text.
std::string screen_text() {
  platform::VideoBuffer& v = platform::video();
  std::string all;
  // Each row becomes kColumns characters and a newline.
  for (int r = 1; r <= v.rows(); ++r) {
    for (int c = 1; c <= platform::VideoBuffer::kColumns; ++c)
      all.push_back(static_cast<char>(v.get(r, c).ch));
    all.push_back('\n');
  }
  return all;
}

TEST_F(UndoLimits, ShouldListEachMarkerAsSetVisibleOrNot) {
  EditWindow* w = CurrentWindow;
  w->fileName = "C:\\DOCS\\NOTES.TXT";
  // A text no window holds, as a file is between its window closing and
  // its lines going.
  TextLine* unseen = make_lines({"q"});
  Markers[1] = TextPos{w->topLine->next, 1};
  // A marker on a line no window holds, which the menus list as not visible.
  Markers[2] = TextPos{unseen, 1};
  struct Case {
    void (*menu)();
    const char* unset;
  };
  // SetMarkerMenu lists an unset marker as Available, GotoMarkerMenu as Not Set.
  for (const Case c : {Case{SetMarkerMenu, " 0 Available"}, Case{GotoMarkerMenu, " 0 Not Set"}}) {
    std::string seen;
    // The screen is taken just before Esc closes the menu.
    m.console.then([&] { seen = screen_text(); }).key(0x1b);
    c.menu();
    EXPECT_NE(seen.find(c.unset), std::string::npos) << seen;
    // Marker 1 shows the file name without its path, and the line number 2.
    EXPECT_NE(seen.find(" 1 NOTES.TXT : 2"), std::string::npos) << seen;
    EXPECT_NE(seen.find(" 2 Not Visible"), std::string::npos) << seen;
    AbortFlag = false;
  }
  EXPECT_EQ(Markers[2].line, unseen) << "Esc chose nothing";
  line_free(unseen);
  // Freeing the line clears the marker that pointed at it.
  EXPECT_EQ(Markers[2].line, nullptr);
}

}  // namespace
}  // namespace editor::testing
