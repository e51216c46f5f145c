// The marked block and the ten markers: positions that the line primitives
// keep pointing at the same characters while text moves between lines.
#pragma once

#include <array>

#include "editor/text/text_line.h"

namespace editor {

// The block runs from BlockBeginPos up to the column before BlockEndPos.
inline TextPos BlockBeginPos;
inline TextPos BlockEndPos;
inline bool BlockHidden = true;
inline bool ColumnBlock = false;

inline std::array<TextPos, 10> Markers{};
inline bool MarkersHidden = false;

// Whether a set marker points into the line.
bool markers_on_line(const TextLine* line);
// Clears the marker flag of a line that no marker points into any more.
void markers_refresh_flag(TextLine* line);

// Not hidden, both ends set, the end following the begin in one text, and
// on one line the begin before the end.
bool block_usable();
// Whether (line, col) lies in the block: lines strictly between the end
// lines count whole; on the begin line (every line in column mode) the
// column must be above the begin column, on the end line below the end
// column, or equal to them when `inclusive` is set.
bool block_contains(const TextLine* line, int col, bool inclusive);
// The end line follows the begin line in its list (same file, not before),
// and on one line the begin column is below the end column.
bool block_valid_pair(TextPos begin, TextPos end);
// Shows the block again when its ends are a valid pair.
void block_show_if_valid();

// Clears the in-block flag on every line of every file shown in a window.
void block_clear_flags();

// Idle work: while the block is shown, every line from its begin line to
// its end line gets the in-block flag (a change requests a redraw). Gives
// way to a waiting key every fourth line; false when it did.
bool block_flag_lines();

// Back to start-up: no block, markers shown and unset.
void marks_reset();

}  // namespace editor
