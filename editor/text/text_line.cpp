#include "editor/text/text_line.h"

#include <cstring>

#include "editor/text/block.h"
#include "editor/text/heap.h"
#include "editor/text/line_originals.h"
#include "editor/text/state.h"
#include "editor/text/text_failure.h"
#include "editor/text/undo_stack.h"
#include "editor/text/window.h"

namespace editor {

uint8_t CharClass[256];

namespace {

int fileIdCounter = 0;
constexpr int kRecordRun = 64;

void buffer_release(TextLine* line) {
  heap_release(line->text, static_cast<size_t>(line->size) + 1);
}

// Markers of `from` at or after column `col` move to `to`, shifted by
// `shift`; the marker flags follow.
void markers_move(TextLine* from, int col, TextLine* to, int shift) {
  bool moved = false;
  for (TextPos& m : Markers)
    if (m.line == from && m.col >= col) {
      m.line = to;
      m.col += shift;
      moved = true;
    }
  if (moved && !MarkersHidden) to->flags |= kLineMarker;
  if (from != to) markers_refresh_flag(from);
}

void forget_positions(const TextLine* line) {
  for (TextPos& m : Markers)
    if (m.line == line) m = TextPos{};
  if (BlockBeginPos.line == line) BlockBeginPos = TextPos{};
  if (BlockEndPos.line == line) BlockEndPos = TextPos{};
  if (LastPosition.line == line) LastPosition = TextPos{};
  if (CommandStartPosition.line == line) CommandStartPosition = TextPos{};
  snapshot_forget_line(line);
}
}  // namespace

void char_class_init() {
  std::memset(CharClass, 8, sizeof CharClass);
  CharClass[1] = 6;
  CharClass[2] = 1;
  CharClass[4] = 2;
  CharClass[14] = 7;
  CharClass[19] = 3;
  CharClass[20] = 4;
  CharClass[22] = 5;
}

int line_buffer_bytes(int n) { return ExactSizeMode ? n + 1 : (n / 8 + 1) * 8; }

int line_length(const TextLine* line) {
  const uint8_t* text = line->text;
  int c = line->size;
  while (c > 0 && text[c] == ' ') --c;
  return c;
}

TextLine* line_new(int n) {
  if (n >= 1000) {
    text_failed(TextFailure::kLineTooLong);
    return nullptr;
  }
  const int bytes = line_buffer_bytes(n < 0 ? 0 : n);
  if (!memory_available(static_cast<uint64_t>(bytes) + sizeof(TextLine),
                        static_cast<uint64_t>(MemoryReserve))) {
    text_failed(TextFailure::kNoMemory);
    return nullptr;
  }
  // While a file or block is read in, records come in runs so that the
  // buffers of lines made one after another lie side by side, and one that
  // grows later can take over the space its neighbour's old buffer left.
  auto* line =
      static_cast<TextLine*>(heap_alloc_batch(sizeof(TextLine), ExactSizeMode ? kRecordRun : 1));
  auto* text = static_cast<uint8_t*>(heap_alloc(static_cast<size_t>(bytes)));
  if (line == nullptr || text == nullptr) {  // the arena itself is exhausted
    heap_release(line, sizeof(TextLine));
    heap_release(text, static_cast<size_t>(bytes));
    text_failed(TextFailure::kNoMemory);
    return nullptr;
  }
  std::memset(text, ' ', static_cast<size_t>(bytes));
  line->next = nullptr;
  line->prev = nullptr;
  line->text = text;
  line->flags = kLineCreated;
  line->size = static_cast<int16_t>(bytes - 1);
  return line;
}

TextLine* line_copy(const TextLine* line) {
  const int n = line_length(line);
  TextLine* copy = line_new(n);
  if (copy != nullptr) std::memcpy(copy->text + 1, line->text + 1, static_cast<size_t>(n));
  return copy;
}

bool line_reserve(TextLine* line, int n, bool keep) {
  if (n < line->size) return true;
  if (n >= 1000) {
    text_failed(TextFailure::kLineTooLong);
    return false;
  }
  const int bytes = line_buffer_bytes(n);
  if (!memory_available(static_cast<uint64_t>(bytes), static_cast<uint64_t>(MemoryReserve))) {
    text_failed(TextFailure::kNoMemory);
    return false;
  }
  // Growing where it lies leaves no old buffer behind: a command that
  // lengthens a million lines then costs what it adds.
  const size_t old = static_cast<size_t>(line->size) + 1;
  size_t got = 0;
  if (auto* grown = static_cast<uint8_t*>(
          heap_grow(line->text, old, static_cast<size_t>(bytes), kMaxLineLength + 1, &got))) {
    const size_t kept = keep ? old : 0;
    std::memset(grown + kept, ' ', got - kept);
    line->text = grown;
    line->size = static_cast<int16_t>(got - 1);
    return true;
  }
  auto* text = static_cast<uint8_t*>(heap_alloc(static_cast<size_t>(bytes)));
  if (text == nullptr) {
    text_failed(TextFailure::kNoMemory);
    return false;
  }
  const size_t kept = keep ? static_cast<size_t>(line->size) + 1 : 0;
  std::memcpy(text, line->text, kept);
  std::memset(text + kept, ' ', static_cast<size_t>(bytes) - kept);
  buffer_release(line);
  line->text = text;
  line->size = static_cast<int16_t>(bytes - 1);
  return true;
}

bool line_insert_blanks(TextLine* line, int col, int k) {
  if (k <= 0) return true;
  const int length = line_length(line);
  if (!line_reserve(line, (length > col ? length : col) + k + 1, true)) return false;
  if (length >= col)
    std::memmove(line->text + col + k, line->text + col, static_cast<size_t>(length - col + 1));
  std::memset(line->text + col, ' ', static_cast<size_t>(k));
  if (BlockBeginPos.line == line && BlockBeginPos.col > col) BlockBeginPos.col += k;
  if (BlockEndPos.line == line && BlockEndPos.col > col) BlockEndPos.col += k;
  for (TextPos& m : Markers)
    if (m.line == line && m.col >= col) m.col += k;
  return true;
}

int line_tail_length(TextPos pos) {
  const int length = line_length(pos.line);
  const int c = pos.col < 1 ? 1 : pos.col;
  return length >= c ? length - c + 1 : 0;
}

TextLine* line_split(TextPos pos) {
  TextLine* fresh = line_new(line_tail_length(pos));
  if (fresh == nullptr) return nullptr;
  return line_split_into(pos, fresh);
}

TextLine* line_split_into(TextPos pos, TextLine* fresh) {
  TextLine* line = pos.line;
  const int c = pos.col < 1 ? 1 : pos.col;
  const int tail = line_tail_length(pos);
  fresh->prev = line;
  fresh->next = line->next;
  if (line->next != nullptr) line->next->prev = fresh;
  line->next = fresh;
  if (tail > 0) {
    std::memcpy(fresh->text + 1, line->text + c, static_cast<size_t>(tail));
    std::memset(line->text + c, ' ', static_cast<size_t>(tail));
  }
  markers_move(line, c, fresh, 1 - c);
  // The user typed a line end: the first part takes the file's, the rest
  // keeps whatever followed the line.
  fresh->flags = static_cast<uint16_t>(fresh->flags | (line->flags & kLineEndBits));
  line->flags &= static_cast<uint16_t>(~kLineEndBits);
  FullRedrawLock = false;
  return fresh;
}

bool line_join(TextLine* line, int col) {
  TextLine* next = line->next;
  if (next == nullptr) return true;
  const int length = line_length(next);
  // A line already holding the result keeps its buffer: callers that must
  // not fail half-way make the room first.
  if (line->size < col + length && !line_reserve(line, col + length, true)) return false;
  markers_move(next, 1, line, col);
  if (length > 0) std::memcpy(line->text + col + 1, next->text + 1, static_cast<size_t>(length));
  // Callers move block ends off the joined line first; one left behind
  // would point into a released line, so it is moved here the same way.
  if (BlockBeginPos.line == next) {
    BlockBeginPos = TextPos{line, BlockBeginPos.col + col};
    if (!BlockHidden) line->flags |= kLineInBlock;
  }
  if (BlockEndPos.line == next) BlockEndPos = TextPos{line, BlockEndPos.col + col};
  if (LastPosition.line == next) LastPosition = TextPos{line, LastPosition.col + col};
  if (CommandStartPosition.line == next)
    CommandStartPosition = TextPos{line, CommandStartPosition.col + col};
  line->flags = static_cast<uint16_t>((line->flags & ~kLineEndBits) | (next->flags & kLineEndBits));
  // Other windows of the file may show the joined line.
  line_unlink_fixup(next);
  line->next = next->next;
  if (next->next != nullptr) next->next->prev = line;
  next->next = next->prev = nullptr;
  line_free(next);
  FullRedrawLock = false;
  return true;
}

void line_end_leave(TextLine* line) {
  TextLine* prev = line->prev;
  if (prev != nullptr && (prev->flags & kLineContinues))
    prev->flags =
        static_cast<uint16_t>((prev->flags & ~kLineEndBits) | (line->flags & kLineEndBits));
  // Alone, it is a line of its own wherever it comes back.
  line->flags &= static_cast<uint16_t>(~kLineContinues);
}

void line_free(TextLine* line) {
  if (line == nullptr) return;
  forget_positions(line);
  if (line->flags & kLineUndoTarget) undo_forget_target(line);
  if (line->flags & kLineOriginal) original_drop(line);
  buffer_release(line);
  heap_release(line, sizeof(TextLine));
}

void file_release(TextLine* any) {
  if (any == nullptr) return;
  TextLine* line = first_line_of(any);
  while (line != nullptr) {
    TextLine* next = line->next;
    line_free(line);
    line = next;
  }
}

TextLine* first_line_of(TextLine* line) {
  while (line != nullptr && line->prev != nullptr) line = line->prev;
  return line;
}

TextLine* last_line_of(TextLine* line) {
  int64_t steps = 0;
  return line == nullptr ? nullptr : line_walk_to_end(line, steps);
}

TextLine* line_walk_to_end(TextLine* line, int64_t& steps) {
  // Lines read from a file lie side by side, records one after another:
  // the next record is guessed to be the one that follows in memory, so
  // that the processor, running ahead on the guess, need not wait for each
  // link to arrive. A wrong guess costs a branch; the link decides.
  int64_t n = 0;
  for (;;) {
    TextLine* next = line->next;
    if (next == nullptr) break;
    TextLine* guess = line + 1;
    TextLine* seen = next;
    asm("" : "+r"(seen));  // the compiler must not take the link for the guess
    if (__builtin_expect(seen == guess, 1)) {
      asm("" : "+r"(guess));
      line = guess;
    } else {
      line = next;
    }
    ++n;
  }
  steps = n;
  return line;
}

int next_file_id() {
  const int id = fileIdCounter;
  fileIdCounter = (fileIdCounter + 1) % 32767;
  return id;
}

void file_id_reset() { fileIdCounter = 0; }

}  // namespace editor
