/*
 * Holds the 80-column text screen as a row-major vector of character/attribute cells, with 1-based
 * access checked against the screen, BIOS-style rectangle scrolling, and the cursor position and
 * type. Each cell accessor first checks the position with inside(), then uses the index (row - 1)
 * * 80 + col - 1. The scroll helpers clip their rectangle before working on raw iterators. A new
 * row count must go through setRows, which reallocates and clears the cells.
 */
#include "platform/video.h"

#include <algorithm>

namespace platform {

VideoBuffer::VideoBuffer(int rows) : rows_(rows), cells_(kColumns * rows) {}

bool VideoBuffer::setRows(int rows) {
  if (rows != 25 && rows != 43 && rows != 50) return false;
  rows_ = rows;
  cells_.assign(static_cast<size_t>(kColumns * rows), Cell{});
  // Only the row needs clamping because the column count is fixed. Going from 50 rows to 25 with
  // the cursor on row 40 leaves it on row 25.
  cursorRow_ = std::min(cursorRow_, rows_);
  return true;
}

Cell VideoBuffer::get(int row, int col) const {
  if (!inside(row, col)) return Cell{};
  return cells_[static_cast<size_t>((row - 1) * kColumns + col - 1)];
}

void VideoBuffer::put(int row, int col, Cell cell) {
  if (inside(row, col))
    cells_[static_cast<size_t>((row - 1) * kColumns + col - 1)] = cell;
}

void VideoBuffer::putChar(int row, int col, uint8_t ch) {
  if (inside(row, col))
    cells_[static_cast<size_t>((row - 1) * kColumns + col - 1)].ch = ch;
}

void VideoBuffer::putAttr(int row, int col, uint8_t attr) {
  if (inside(row, col))
    cells_[static_cast<size_t>((row - 1) * kColumns + col - 1)].attr = attr;
}

void VideoBuffer::fill(Cell cell) { std::fill(cells_.begin(), cells_.end(), cell); }

void VideoBuffer::scrollUp(int top, int left, int bottom, int right, int lines,
                           uint8_t attr) {
  scroll(top, left, bottom, right, lines, attr, true);
}

void VideoBuffer::scrollDown(int top, int left, int bottom, int right,
                             int lines, uint8_t attr) {
  scroll(top, left, bottom, right, lines, attr, false);
}

void VideoBuffer::scroll(int top, int left, int bottom, int right, int lines,
                         uint8_t attr, bool up) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, rows_);
  right = std::min(right, kColumns);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  const Cell blank{' ', attr};
  const int width = right - left + 1;
  auto rowAt = [&](int row) {
    return cells_.begin() + (row - 1) * kColumns + (left - 1);
  };
  if (up) {
    // Scrolling up copies top-down and scrolling down copies bottom-up, so each source row is read
    // before it is overwritten.
    for (int row = top; row + lines <= bottom; ++row)
      std::copy_n(rowAt(row + lines), width, rowAt(row));
    for (int row = bottom - lines + 1; row <= bottom; ++row)
      std::fill_n(rowAt(row), width, blank);
  } else {
    for (int row = bottom; row - lines >= top; --row)
      std::copy_n(rowAt(row - lines), width, rowAt(row));
    for (int row = top; row < top + lines; ++row)
      std::fill_n(rowAt(row), width, blank);
  }
}

void VideoBuffer::setCursor(int row, int col) {
  cursorRow_ = std::clamp(row, 1, rows_);
  cursorCol_ = std::clamp(col, 1, kColumns);
}

CursorShape VideoBuffer::cursorShape() const {
  const int start = (cursorType_ >> 8) & 0x1F;
  const int end = cursorType_ & 0x1F;
  if ((cursorType_ & 0x2000) != 0 || start > end) return CursorShape::Hidden;
  // Programs give scan lines for an 8-line cell (CGA, 43/50 rows) or a
  // 14/16-line cell (EGA/VGA, monochrome); judge the share of the cell.
  const int cell = end <= 7 ? 8 : 16;
  const int height = end - start + 1;
  // The default type 0x0607 gives start 6, end 7, an 8-line cell and a height of 2. Since 8 < 24
  // and 6 < 8, it is an underline.
  if (height * 4 >= cell * 3) return CursorShape::FullBlock;
  if (height * 3 >= cell) return CursorShape::HalfBlock;
  return CursorShape::Underline;
}

}  // namespace platform
