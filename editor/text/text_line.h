// Text storage: every open file is a doubly linked list of line records,
// each with its own buffer of character cells. There is no file record; a
// file is reached through the windows that show it.
//
// A line's length is not stored: it is the column of its last non-blank
// cell. Every cell that holds no text holds a blank, so trailing blanks are
// never text. No line holds more than 999 characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/text/heap.h"

namespace editor {

// Line flags.
constexpr uint16_t kLineMarker = 0x8000;   // a marker points into the line
constexpr uint16_t kLineInBlock = 0x4000;  // the line lies in the shown block
constexpr uint16_t kLineCreated = 0x1000;  // every new line starts with this
// What follows the record on disk: the file's own line end (neither bit),
// the other style (CR LF in a LF file, LF in a CR LF file), or nothing,
// because the next record goes on with the same line of the file (a line
// longer than a record). The last record's end is the file's
// (FileFormat::finalLineEnd), in its own style.
constexpr uint16_t kLineEndOther = 0x0800;
constexpr uint16_t kLineContinues = 0x0400;
constexpr uint16_t kLineEndBits = kLineEndOther | kLineContinues;
// The record has its bytes as read kept (editor/text/line_originals.h).
constexpr uint16_t kLineOriginal = 0x0200;
// A line in a text whose earlier text an undo entry holds, so that
// releasing the line tells the stack (editor/text/undo_stack.h).
constexpr uint16_t kLineUndoTarget = 0x2000;
// On the undo stack: an earlier text of a line still in a text, not a
// deleted line.
constexpr uint16_t kLineUndoCopy = 0x0100;

constexpr int kMaxLineLength = 999;

// 16 bytes a line: files of millions of lines are held whole, so the
// record is most of a short line's cost. The links and the buffer are
// 32-bit offsets into the editor's arena (HeapPtr), read and written like
// pointers; records and buffers therefore always come from line_new and
// the arena, never from the stack or static storage.
struct TextLine {
  HeapPtr<TextLine> next;  // null for the last line
  HeapPtr<TextLine> prev;  // null for the first line
  HeapPtr<uint8_t> text;   // cell c (1-based) holds column c; cell 0 is unused
  uint16_t flags;
  int16_t size;  // usable cells; the buffer has size + 1 bytes
};
static_assert(sizeof(TextLine) == 16);

// A place in a text: a line (null = not set) and a 1-based column.
struct TextPos {
  TextLine* line = nullptr;
  int col = 0;
  bool operator==(const TextPos&) const = default;
};

// Free memory that line allocations may not use, so that dialogs and saving
// still work when the text has eaten the rest. Operations that need more
// room for a while (block move, block delete, block copy, file load) raise
// it and set it back to kNormalReserve when they end.
constexpr int kNormalReserve = 8000;
constexpr int kMoveReserve = 4004;
constexpr int kDeleteReserve = 6002;
constexpr int kCopyLoadReserve = 9998;
inline int MemoryReserve = kNormalReserve;

// Set by the file loader while it reads: buffers then take exactly the
// line's length plus one byte instead of growing in steps of 8.
inline bool ExactSizeMode = false;

// Character classes: 8 for an ordinary character; the print-control
// characters ^A ^B ^D ^N ^S ^T ^V have classes 6 1 2 7 3 4 5. Tab columns
// and display count with it.
extern uint8_t CharClass[256];
void char_class_init();

// Buffer bytes for n characters under the current mode.
int line_buffer_bytes(int n);

int line_length(const TextLine* line);
// A new unlinked line for n characters, all blank; null (failure reported) when
// n is 1000 or more or memory is short.
TextLine* line_new(int n);
// Makes room for n characters when `size` is not above n (keeping the text
// when keep is set). False, failure reported, text unchanged.
bool line_reserve(TextLine* line, int n, bool keep);
// A new unlinked line holding the same text, for keeping a line's text
// before it changes. Null (failure reported) when memory is short.
TextLine* line_copy(const TextLine* line);
// Inserts k blanks at col; block ends after col and markers at or after it
// move right.
bool line_insert_blanks(TextLine* line, int col, int k);
// Cuts the line at pos.col; the rest moves into a new line linked after it,
// with the markers at or after the column and the line's end; the first
// part ends with the file's line end. Null (failure reported) on failure.
TextLine* line_split(TextPos pos);
// The same into a line made beforehand (unlinked, room for the tail), for
// commands that allocate everything before they change anything.
TextLine* line_split_into(TextPos pos, TextLine* fresh);
// Characters from pos.col to the line's end (0 past the end).
int line_tail_length(TextPos pos);
// Joins the following line onto this one, its text starting at col + 1,
// and releases it; the result ends as the joined line did. False (failure
// reported, nothing changed) when the result would not fit.
bool line_join(TextLine* line, int col);
// Moves every window off a line that is about to leave its list, and
// hands its line end to the record before it when that record went on in
// it, so that removing a piece of a long line never glues two lines.
void line_unlink_fixup(TextLine* line);
// The line-end half of line_unlink_fixup.
void line_end_leave(TextLine* line);
// Releases an unlinked line. Positions still pointing into it (markers,
// block ends, the previous position) are cleared rather than left dangling.
void line_free(TextLine* line);
// Releases every line of the list that `any` belongs to.
void file_release(TextLine* any);

// Follows the list back from any line to the file's first line.
TextLine* first_line_of(TextLine* line);
TextLine* last_line_of(TextLine* line);
// The last line of the list from `line` (not null); `steps` says how many
// lines lie after `line`.
TextLine* line_walk_to_end(TextLine* line, int64_t& steps);

int next_file_id();
void file_id_reset();

}  // namespace editor
