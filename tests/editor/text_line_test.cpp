/*
 * Exercises the text-line layer and the arena allocator beneath it through the EditorTest fixture.
 * A line is a linked record whose blank-filled text buffer is indexed from 1 up to its size.
 * Creating, reserving, splitting, joining and inserting blanks are checked for sizes, the
 * 999-character limit, consistent links, and how markers and block ends follow their characters.
 * Arena tests compare in-use, top and free byte counts to show that records and buffers are reused
 * and given back, that offset 0 is never handed out, and that a small arena keeps a reserve.
 * Failures show up as an error number or through the TextLayerHooks.failed hook.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/text/text_failure.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

class TextLineTest : public EditorTest {};

// The expected sizes fit this rule: unless ExactSizeMode is set, size + 1 is rounded up to a
// multiple of 8. For example, 8 characters need 9 bytes, which round to 16, giving size 15, and
// 999 already fills 1000 bytes. In exact mode the size is the request itself, even 0.
TEST_F(TextLineTest, BufferSizesFollowTheRuleInBothModes) {
  struct Case {
    int chars;
    bool exact;
    int size;
  };
  const Case cases[] = {{0, false, 7}, {7, false, 7}, {8, false, 15},  {999, false, 999},
                        {0, true, 0},  {8, true, 8},  {999, true, 999}};
  for (const Case& c : cases) {
    // ExactSizeMode is a global setting, so each case sets it before calling line_new.
    ExactSizeMode = c.exact;
    TextLine* line = line_new(c.chars);
    ASSERT_NE(line, nullptr) << c.chars;
    EXPECT_EQ(line->size, c.size) << c.chars << (c.exact ? " exact" : "");
    EXPECT_EQ(line->flags, kLineCreated);
    EXPECT_EQ(line_length(line), 0) << "a new line is all blanks";
    line_free(line);
  }
}

TEST_F(TextLineTest, LinesOfOnlyBlanksHaveLengthZeroAndTrailingBlanksDoNotCount) {
  TextLine* line = make_lines({"   "});
  EXPECT_EQ(line_length(line), 0);
  // Text is indexed from 1, so the x at text[2] makes column 2 the last non-blank one, and the
  // blank at column 3 after it is not counted.
  line->text[2] = 'x';
  EXPECT_EQ(line_length(line), 2);
}

// make_lines gives "abc" a size-7 buffer, so a request of 6 keeps the same pointer. A request of 8
// rounds up to 15: the old text is copied and the new columns up to text[15] are blanks. A request
// of 1000 fails with number 41 and must leave the text as it was.
TEST_F(TextLineTest, ReserveGrowsOnlyWhenTheSizeIsNotAboveTheRequest) {
  TextLine* line = make_lines({"abc"});
  uint8_t* before = line->text;
  EXPECT_TRUE(line_reserve(line, 6, true));
  EXPECT_EQ(line->text, before) << "size 7 is above 6: left alone";
  EXPECT_TRUE(line_reserve(line, 8, true));
  EXPECT_EQ(line->size, 15);
  EXPECT_EQ(text_of(line), "abc");
  EXPECT_EQ(line->text[15], ' ');
  EXPECT_FALSE(line_reserve(line, 1000, true));
  EXPECT_EQ(last_error_number(), 41);
  EXPECT_EQ(text_of(line), "abc");
}

TEST_F(TextLineTest, LineTooLongIsRefusedAtOneThousand) {
  // 1000 is one past the 999 limit, so no line is made; here the failure both sets number 41 and
  // raises ErrorFlag.
  EXPECT_EQ(line_new(1000), nullptr);
  EXPECT_EQ(last_error_number(), 41);
  EXPECT_TRUE(ErrorFlag);
}

// 500 + 499 = 999 fits in one line, and the second record is unlinked. 500 + 500 = 1000 is
// refused, and the failed join must change neither line.
TEST_F(TextLineTest, JoinBuildsNineHundredNinetyNineButNotOneThousand) {
  const std::string a(500, 'a'), b(499, 'b');
  TextLine* first = make_lines({a, b});
  EXPECT_TRUE(line_join(first, 500));
  EXPECT_EQ(line_length(first), 999);
  EXPECT_EQ(first->next, nullptr);

  TextLine* other = make_lines({a, b + "c"});
  EXPECT_FALSE(line_join(other, 500));
  EXPECT_EQ(last_error_number(), 41);
  EXPECT_EQ(texts_from(other), (std::vector<std::string>{a, b + "c"})) << "both unchanged";
}

TEST_F(TextLineTest, SplitPastTheEndMakesAnEmptyNextLine) {
  TextLine* line = make_lines({"abc", "next"});
  // Column 10 lies past the end of "abc", so no text moves and the new line is empty; fresh must
  // be linked both ways between line and "next".
  TextLine* fresh = line_split({line, 10});
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(texts_from(line), (std::vector<std::string>{"abc", "", "next"}));
  EXPECT_EQ(fresh->prev, line);
  EXPECT_EQ(fresh->next->prev, fresh);
  EXPECT_FALSE(FullRedrawLock) << "the line structure changed";
}

TEST_F(TextLineTest, SplitAndJoinMoveTextAndKeepLinksConsistent) {
  TextLine* line = make_lines({"hello world", "tail"});
  // Columns count from 1, so splitting at 6 moves the blank before "world" and everything after it
  // into the new line. Joining at column 5, the length of "hello", puts the two back together
  // exactly.
  TextLine* fresh = line_split({line, 6});
  EXPECT_EQ(texts_from(line), (std::vector<std::string>{"hello", " world", "tail"}));
  EXPECT_TRUE(line_join(line, 5));
  EXPECT_EQ(texts_from(line), (std::vector<std::string>{"hello world", "tail"}));
  EXPECT_EQ(line->next->prev, line);
  (void)fresh;
}

TEST_F(TextLineTest, InsertBlanksShiftsTheText) {
  TextLine* line = make_lines({"abcdef"});
  // Two blanks at column 3 push "cdef" two places to the right.
  EXPECT_TRUE(line_insert_blanks(line, 3, 2));
  EXPECT_EQ(text_of(line), "ab  cdef");
  // Past the end of the 8 characters the call still succeeds; nothing shifts, but the buffer grows
  // to at least 16.
  EXPECT_TRUE(line_insert_blanks(line, 12, 3)) << "past the end: only room is made";
  EXPECT_EQ(text_of(line), "ab  cdef");
  EXPECT_GE(line->size, 16);
}

// How each primitive moves markers and block ends on the lines it touches.
TEST_F(TextLineTest, MarkersAndBlockEndsFollowTheirCharacters) {
  // Each case puts marker 3 and the block end on one line, runs one primitive and gives where both
  // should end. An insert moves a marker at the insert column, but moves a block end only when it
  // lies after that column. A split leaves the block end on the first line and moves markers at or
  // past column 4 to the new line, at col - 4 + 1. A join adds 3, the first line's length, to a
  // marker on the next line.
  struct Case {
    const char* what;
    int op;  // 0 insert 2 blanks at col 3; 1 split at col 4; 2 join at col 3
    int markerCol;
    int blockCol;
    int markerLineAfter;  // 0 = first line, 1 = second line
    int markerColAfter;
    int blockLineAfter;
    int blockColAfter;
  };
  const Case cases[] = {
      {"insert: marker at the column moves", 0, 3, 3, 0, 5, 0, 3},
      {"insert: block end after the column moves", 0, 2, 4, 0, 2, 0, 6},
      {"split: marker at the split column goes to column 1", 1, 4, 4, 1, 1, 0, 4},
      {"split: marker after the column keeps its character", 1, 6, 6, 1, 3, 0, 6},
      {"split: marker before the column stays", 1, 3, 3, 0, 3, 0, 3},
      {"join: marker of the next line gets the offset", 2, 2, 1, 0, 5, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh 1 MiB editor, so markers and flags from the previous case do
    // not carry over.
    reset_editor(1 << 20);
    TextLine* first = make_lines({"abcdef", "xyz"});
    TextLine* second = first->next;
    // For a join, the marker and block end sit on the second line, because those are the positions
    // whose column changes.
    TextLine* onLine = c.op == 2 ? second : first;
    Markers[3] = {onLine, c.markerCol};
    // The line flag is set by hand together with the marker, and the checks below expect it to
    // travel to the marker's new line.
    onLine->flags |= kLineMarker;
    BlockEndPos = {onLine, c.blockCol};
    if (c.op == 0) {
      ASSERT_TRUE(line_insert_blanks(first, 3, 2));
    } else if (c.op == 1) {
      ASSERT_NE(line_split({first, 4}), nullptr);
      second = first->next;
    } else {
      // A join at column 3 needs the first line to end there, so its last three characters are
      // blanked.
      first->text[4] = first->text[5] = first->text[6] = ' ';  // "abc"
      ASSERT_TRUE(line_join(first, 3));
    }
    TextLine* expectMarker = c.markerLineAfter == 0 ? first : second;
    TextLine* expectBlock = c.blockLineAfter == 0 ? first : second;
    EXPECT_EQ(Markers[3].line, expectMarker);
    EXPECT_EQ(Markers[3].col, c.markerColAfter);
    EXPECT_TRUE(expectMarker->flags & kLineMarker);
    EXPECT_EQ(BlockEndPos.line, expectBlock);
    EXPECT_EQ(BlockEndPos.col, c.blockColAfter);
    // Only a split moves a marker off its old line, so the old line's flag is checked only then.
    if (c.op == 1 && c.markerLineAfter == 1) {
      EXPECT_FALSE(first->flags & kLineMarker) << "no marker left on the old line";
    }
  }
}

TEST_F(TextLineTest, FreeingALineForgetsPositionsInIt) {
  TextLine* line = make_lines({"abc"});
  // A marker, the block begin and the last position all point into the line, and line_free must
  // clear each one to null.
  Markers[0] = {line, 2};
  BlockBeginPos = {line, 1};
  LastPosition = {line, 3};
  line_free(line);
  EXPECT_EQ(Markers[0].line, nullptr);
  EXPECT_EQ(BlockBeginPos.line, nullptr);
  EXPECT_EQ(LastPosition.line, nullptr);
}

TEST_F(TextLineTest, ALineCostsItsSixteenByteRecordAndItsTextAsLoaded) {
  // What a loaded file of short lines weighs: the record and the exact
  // buffer (rounded to 4 by the arena), nothing else.
  ExactSizeMode = true;
  // With exact size 50 the buffer holds text[0] plus 50 columns, 51 bytes, which the arena rounds
  // to 52; with the 16-byte record the difference is 68.
  const uint64_t before = heap_in_use();
  TextLine* line = line_new(50);
  EXPECT_EQ(heap_in_use() - before, 16u + 52u);
  line_free(line);
}

TEST_F(TextLineTest, LinesReadInAndLengthenedReuseTheirOldBuffersAndGiveAllBack) {
  // A file read in, then every line lengthened by 10 characters (a column
  // copy): each line takes over the space its neighbour's old buffer left,
  // so the arena grows by little more than the added text, and releasing
  // the lines gives every byte back. Lengths to the 999 limit keep the
  // buffer within it.
  const uint64_t freeBefore = heap_free_bytes();
  constexpr int kLines = 50;
  std::vector<TextLine*> lines;
  ExactSizeMode = true;
  for (int i = 0; i < kLines; ++i) {
    TextLine* line = line_new(50);
    ASSERT_NE(line, nullptr);
    std::memset(line->text + 1, 'a' + i % 26, 50);
    lines.push_back(line);
  }
  ExactSizeMode = false;
  const uint64_t top = heap_top_space();
  for (TextLine* line : lines) ASSERT_TRUE(line_reserve(line, 60, true));
  // The bound allows 50 lines times 10 added characters times 1.5, which is 750 bytes of top
  // space; rounding each grown buffer up is why it is set above the bare 500.
  EXPECT_LE(top - heap_top_space(), kLines * 10 * 3 / 2);
  for (int i = 0; i < kLines; ++i) {
    TextLine* line = lines[static_cast<size_t>(i)];
    EXPECT_GE(line->size, 60);
    EXPECT_EQ(line_length(line), 50) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line->text + 1), 50),
              std::string(50, static_cast<char>('a' + i % 26)))
        << i;
    EXPECT_EQ(line->text[51], ' ') << i;
  }
  // Requests just below and at the limit must each give a size between the request and
  // kMaxLineLength.
  for (int n : {200, 997, 998, 999}) {
    for (TextLine* line : lines) {
      ASSERT_TRUE(line_reserve(line, n, true)) << n;
      EXPECT_LE(line->size, kMaxLineLength) << n;
      EXPECT_GE(line->size, n) << n;
    }
  }
  EXPECT_EQ(line_length(lines.back()), 50);
  for (TextLine* line : lines) line_free(line);
  // After every line is freed, the free count must match its value before the test, so records and
  // all buffers, old and grown, were returned.
  EXPECT_EQ(heap_free_bytes(), freeBefore);
}

TEST_F(TextLineTest, ALineAtTheHighWaterMarkGrowsWhereItIs) {
  TextLine* line = line_new(10);
  ASSERT_NE(line, nullptr);
  std::memcpy(line->text + 1, "0123456789", 10);
  const uint8_t* text = line->text;
  const uint64_t top = heap_top_space();
  // A buffer that ends at the arena top is extended in place. The pointer stays the same, and the
  // top shrinks by the new buffer's size + 1 bytes, less the 16 bytes the 10-character line
  // already held.
  ASSERT_TRUE(line_reserve(line, 100, true));
  EXPECT_EQ(static_cast<const uint8_t*>(line->text), text);
  EXPECT_EQ(top - heap_top_space(), static_cast<uint64_t>(line->size + 1 - 16));
  EXPECT_EQ(line_length(line), 10);
  line_free(line);
}

TEST_F(TextLineTest, TheFirstBlockOfAFreshArenaIsNotNull) {
  // Offset 0 means null, so the arena's first unit must never be handed
  // out: neither in a new arena nor in one started again at the same size.
  for (int round = 0; round < 2; ++round) {
    // The arena is started twice, so the second round checks a restart at the same size; zero
    // bytes in use and a top equal to the whole 64 KiB show that nothing is allocated beforehand.
    heap_init(64 * 1024);
    EXPECT_EQ(heap_in_use(), 0u);
    EXPECT_EQ(heap_top_space(), 64u * 1024);
    TextLine* line = line_new(3);
    ASSERT_NE(line, nullptr);
    // HeapPtr stores an offset. The first line of a fresh arena must convert to a non-null link
    // and read back as the same line with the same text.
    HeapPtr<TextLine> link = line;
    EXPECT_NE(link, nullptr) << round;
    EXPECT_EQ(link, line);
    EXPECT_EQ(link->text, line->text);
    // Storing the line in its own next link checks a round trip through a link field.
    line->next = line;
    EXPECT_EQ(line->next->next, line) << "a link reads back as the same line";
  }
}

TEST_F(TextLineTest, AnArenaIsNeverLargerThanItsOffsetsReach) {
  // 64 GiB is requested, beyond what the offsets reach; the arena must cap its size and still make
  // working lines.
  heap_init(uint64_t{64} << 30);
  EXPECT_LE(heap_size(), kHeapMaxSize) << "32-bit offsets of 4-byte units";
  TextLine* line = line_new(3);
  ASSERT_NE(line, nullptr);
  line->text[3] = 'x';
  EXPECT_EQ(line_length(line), 3);
}

TEST_F(TextLineTest, ExpectedSpaceIsNeitherHandedOutNorCountedAndTouchesNoText) {
  heap_init(uint64_t{64} << 20);
  TextLine* line = line_new(3);
  ASSERT_NE(line, nullptr);
  line->text[1] = 'a';
  const uint64_t used = heap_in_use(), top = heap_top_space();
  // heap_expect with 0, 40 MiB and 1 GiB must change neither the bytes counted as in use nor the
  // top space.
  for (const uint64_t bytes : {uint64_t{0}, uint64_t{40} << 20, uint64_t{1} << 30}) {
    heap_expect(bytes, bytes);
    EXPECT_EQ(heap_in_use(), used) << bytes;
    EXPECT_EQ(heap_top_space(), top) << bytes;
  }
  // Lines made meanwhile, in the pages being made ready, keep their text.
  std::vector<TextLine*> made;
  // 20000 lines of at least 900 bytes each, some 18 MB, are made while space is being prepared.
  // Each gets a letter at column 900, and all are checked afterwards, so any overlap between them
  // would show.
  for (int i = 0; i < 20000; ++i) {
    TextLine* l = line_new(900);
    ASSERT_NE(l, nullptr);
    l->text[900] = static_cast<uint8_t>('A' + i % 26);
    made.push_back(l);
  }
  for (size_t i = 0; i < made.size(); ++i) ASSERT_EQ(made[i]->text[900], 'A' + i % 26) << i;
  EXPECT_EQ(line->text[1], 'a');
  heap_init(uint64_t{32} << 20);  // a release waits for the preparing to stop
  EXPECT_NE(line_new(3), nullptr);
}

TEST_F(TextLineTest, AFreshArenaForgetsTheUndoStackItHeld) {
  TextLine* first = make_lines({"one", "two"});
  TextLine* second = first->next;
  // The second line is cut out of the list so it can be pushed as an undo entry of its own.
  first->next = nullptr;
  second->prev = nullptr;
  undo_push(second);
  ASSERT_EQ(UndoCount, 1);
  // Starting a new arena must empty the undo stack, since the lines on it lived in the old arena.
  reset_editor(1 << 20);
  EXPECT_EQ(UndoTop, nullptr);
  EXPECT_EQ(UndoCount, 0);
  undo_push(line_new(3));
  undo_clear();  // walks only lines of the new arena
  // undo_clear frees the line pushed after the reset, which brings the bytes in use back to 0.
  EXPECT_EQ(heap_in_use(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer, a freed line buffer and the pages of a replaced arena are poisoned, so
// writing through a kept pointer must die with a use-after-poison report.
TEST_F(TextLineTest, ReleasedLinesAndAnOldArenaAreUnaddressable) {
  TextLine* line = line_new(10);
  volatile uint8_t* text = line->text;
  line_free(line);
  EXPECT_DEATH(text[1] = 'x', "use-after-poison");
  volatile uint8_t* old = line_new(10)->text;
  heap_init(1 << 20);  // the fixture's size: its pages are kept
  EXPECT_DEATH(old[1] = 'x', "use-after-poison");
}
#endif

TEST_F(TextLineTest, FileIdsWrapBelow32767) {
  // In the fixture the 32767th call returns 32766 and the next call wraps to 0.
  for (int i = 0; i < 32766; ++i) next_file_id();
  EXPECT_EQ(next_file_id(), 32766);
  EXPECT_EQ(next_file_id(), 0);
}

TEST_F(TextLineTest, CharacterClassesMarkThePrintControls) {
  EXPECT_EQ(CharClass['a'], 8);
  EXPECT_EQ(CharClass[1], 6);
  EXPECT_EQ(CharClass[2], 1);
  EXPECT_EQ(CharClass[22], 5);
  EXPECT_EQ(CharClass[3], 8);
}

class LowMemoryTest : public EditorTest {
 protected:
  // A 64 KiB arena makes the low-memory paths reachable within a few hundred lines.
  LowMemoryTest() : EditorTest(64 * 1024) {}
};

TEST_F(LowMemoryTest, LinesFailWhileTheReserveIsStillFreeAndDialogsStillGetMemory) {
  TextLine* first = make_lines({"start"});
  TextLine* last = first;
  int made = 0;
  // Splitting past the end of the last line adds one empty line each time until the arena refuses;
  // the cap of 10000 ends the loop if it never fails.
  while (TextLine* fresh = line_split({last, 200})) {
    last = fresh;
    ++made;
    ASSERT_LT(made, 10000);
  }
  EXPECT_EQ(last_error_number(), 35);
  EXPECT_GT(made, 100);
  // Lines must fail while about 8000 bytes are still free at the top. That reserve must still pass
  // memory_available(4000, 2000) and serve a real 4000-byte allocation.
  EXPECT_GE(heap_top_space(), 7000u) << "about 8000 bytes stay free";
  EXPECT_LE(heap_top_space(), 8000u + 64);
  EXPECT_TRUE(memory_available(4000, 2000)) << "a dialog box's save area";
  void* box = heap_alloc(4000);
  EXPECT_NE(box, nullptr);
  heap_release(box, 4000);
}

// The text model only names a failure; the error box is the business of
// whoever installed the hook. Without one nothing is shown at all.
TEST_F(LowMemoryTest, TheTextModelNamesItsFailuresAndShowsNothingItself) {
  // The vector is static so the hook lambda, which captures nothing, can reach it.
  static std::vector<TextFailure> reported;
  reported.clear();
  TextLayerHooks.failed = [](TextFailure f) { reported.push_back(f); };
  TextLine* line = make_lines({"abc"});
  EditWindow* w = window_open_startup();
  w->bottomRow = w->topRow + 4;  // five rows: too small to divide
  struct Case {
    const char* what;
    bool (*fails)(TextLine* line);
    TextFailure expected;
  };
  // Each case triggers one failure and expects exactly that TextFailure through the hook, with
  // ErrorFlag left down. The arena-full case fills the arena, so it comes last.
  const Case cases[] = {
      {"new line", [](TextLine*) { return line_new(1000) == nullptr; }, TextFailure::kLineTooLong},
      {"reserve", [](TextLine* l) { return !line_reserve(l, 1000, true); },
       TextFailure::kLineTooLong},
      {"divide", [](TextLine*) { return window_divide(1) == nullptr; },
       TextFailure::kWindowTooSmall},
      {"arena full",
       [](TextLine* l) {
         while (TextLine* fresh = line_split({l, 2})) l = fresh;
         return true;
       },
       TextFailure::kNoMemory},
  };
  for (const Case& c : cases) {
    reported.clear();
    EXPECT_TRUE(c.fails(line)) << c.what;
    EXPECT_EQ(reported, std::vector<TextFailure>{c.expected}) << c.what;
    EXPECT_FALSE(ErrorFlag) << c.what;
  }
  // With the hook removed, the same failure must be silent: ErrorFlag stays down and the last
  // error number is unchanged.
  TextLayerHooks.failed = nullptr;
  const int shownBefore = last_error_number();
  EXPECT_EQ(line_new(1000), nullptr);
  EXPECT_FALSE(ErrorFlag) << "no hook, no message";
  EXPECT_EQ(last_error_number(), shownBefore);
}

TEST_F(LowMemoryTest, AReleasedBlockLargerThanTheRequestAllowsItWhenTheTopIsUsed) {
  // MemoryReserve is set to 0 so the loop can use the whole arena, after which only a released
  // block can satisfy a request.
  MemoryReserve = 0;
  std::vector<void*> blocks;
  while (memory_available(100, 0)) blocks.push_back(heap_alloc(96));
  // A second argument of 200000 is far above the 64 KiB arena, so the top cannot meet it. Once one
  // 96-byte block is released, a request of 40 passes and 96 fails, because the block must be
  // larger than the request.
  EXPECT_FALSE(memory_available(40, 200000));
  heap_release(blocks.back(), 96);
  EXPECT_TRUE(memory_available(40, 200000)) << "one free block of 96 > 40";
  EXPECT_FALSE(memory_available(96, 200000)) << "not larger than 96";
  EXPECT_NE(heap_alloc(40), nullptr);
}

TEST_F(LowMemoryTest, LargeReleasedBlocksAreSplitWhenTheTopIsUsedUp) {
  // Three 5000-byte blocks are taken, then the top is used up in 64-byte pieces, so later requests
  // can only come from released blocks.
  void* a = heap_alloc(5000);
  void* b = heap_alloc(5000);
  void* c = heap_alloc(5000);
  ASSERT_NE(c, nullptr);
  while (heap_alloc(64) != nullptr) {
  }
  EXPECT_EQ(heap_alloc(3000), nullptr);
  heap_release(b, 5000);
  heap_release(a, 5000);
  // The 3000-byte request splits one released 5000-byte block, and 1996 fits in its tail. 4000
  // comes from the other block, and what is left of both is under 3000, so the final request
  // fails.
  void* first = heap_alloc(3000);
  void* rest = heap_alloc(1996);
  void* second = heap_alloc(4000);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(rest, nullptr) << "the tail of the split block";
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(heap_alloc(3000), nullptr);
  // Writing the last byte of each block checks that its whole length lies inside the arena.
  static_cast<uint8_t*>(first)[2999] = 1;
  static_cast<uint8_t*>(rest)[1995] = 1;
  static_cast<uint8_t*>(second)[3999] = 1;
}

TEST_F(LowMemoryTest, ReleasedMemoryIsReused) {
  const uint64_t before = heap_top_space();
  // A thousand cycles of making and freeing a 50-character line may use at most 200 bytes of top
  // space in all, so freed records and buffers must be reused.
  for (int i = 0; i < 1000; ++i) line_free(line_new(50));
  EXPECT_GE(heap_top_space() + 200, before);
  EXPECT_EQ(heap_in_use(), 0u);
}

}  // namespace
}  // namespace editor::testing
