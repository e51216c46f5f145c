// Whether the editor's screen is what a complete redraw of its state draws:
// every cell (character and attribute) and, outside a command that holds
// the cursor elsewhere, the cursor's place and shape.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/display/screen.h"
#include "editor/text/state.h"
#include "platform/machine.h"

namespace editor::testing {

struct ScreenImage {
  std::vector<platform::Cell> cells;
  int cursorRow = 0, cursorCol = 0;
  uint16_t cursorType = 0;
};

inline ScreenImage screen_image() {
  const platform::VideoBuffer& v = platform::video();
  ScreenImage s;
  s.cells.assign(v.data(), v.data() + v.rows() * platform::VideoBuffer::kColumns);
  s.cursorRow = v.cursorRow();
  s.cursorCol = v.cursorCol();
  s.cursorType = v.cursorType();
  return s;
}

inline std::string image_text(const ScreenImage& s) {
  std::string out;
  for (size_t i = 0; i < s.cells.size(); ++i) {
    out += static_cast<char>(s.cells[i].ch);
    if ((i + 1) % platform::VideoBuffer::kColumns == 0) out += '\n';
  }
  return out;
}

// The first difference between the screen as it is and as a complete
// redraw leaves it, "" when none. The redraw is idle work's own, with
// everything marked to be drawn.
inline std::string redraw_difference(bool cursorToo) {
  const ScreenImage before = screen_image();
  RedrawNeeded = CursorPlaceNeeded = true;
  FullRedrawLock = false;
  redraw_all();
  if (cursorToo) place_cursor();
  const ScreenImage after = screen_image();
  for (size_t i = 0; i < before.cells.size(); ++i) {
    const platform::Cell a = before.cells[i], b = after.cells[i];
    if (a.ch != b.ch || a.attr != b.attr) {
      const int row = static_cast<int>(i) / platform::VideoBuffer::kColumns + 1;
      const int col = static_cast<int>(i) % platform::VideoBuffer::kColumns + 1;
      return "row " + std::to_string(row) + " col " + std::to_string(col) + ": shown '" +
             std::string(1, static_cast<char>(a.ch)) + "'/" + std::to_string(a.attr) +
             ", redraw '" + std::string(1, static_cast<char>(b.ch)) + "'/" +
             std::to_string(b.attr) + "\nshown:\n" + image_text(before) + "redrawn:\n" +
             image_text(after);
    }
  }
  if (cursorToo && (before.cursorRow != after.cursorRow || before.cursorCol != after.cursorCol ||
                    before.cursorType != after.cursorType))
    return "cursor shown at " + std::to_string(before.cursorRow) + "," +
           std::to_string(before.cursorCol) + " type " + std::to_string(before.cursorType) +
           ", redraw puts it at " + std::to_string(after.cursorRow) + "," +
           std::to_string(after.cursorCol) + " type " + std::to_string(after.cursorType);
  return "";
}

}  // namespace editor::testing
