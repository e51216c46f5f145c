// The PC text screen as programs see it: a buffer of character/attribute
// cells they write directly, a hardware cursor, and the few BIOS video
// services (mode, rows, scroll, cursor type) that text programs use.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape : uint8_t { Hidden, Underline, HalfBlock, FullBlock };

enum class Adapter : uint8_t { Mda, Cga, Ega, Mcga, Vga };

class VideoBuffer {
 public:
  static constexpr int kColumns = 80;

  explicit VideoBuffer(int rows = 25);

  int columns() const { return kColumns; }
  int rows() const { return rows_; }
  // 25, 43 or 50; other counts are refused. The contents are cleared, as a
  // mode set clears video memory.
  bool setRows(int rows);

  // Rows and columns are 1-based. Reads outside the screen give a blank
  // cell, writes outside it are dropped.
  Cell get(int row, int col) const;
  void put(int row, int col, Cell cell);
  void putChar(int row, int col, uint8_t ch);
  void putAttr(int row, int col, uint8_t attr);
  bool inside(int row, int col) const {
    return row >= 1 && row <= rows_ && col >= 1 && col <= kColumns;
  }

  // Direct access, row-major, for block copies of whole rows.
  Cell* data() { return cells_.data(); }
  const Cell* data() const { return cells_.data(); }
  int cellCount() const { return static_cast<int>(cells_.size()); }

  void fill(Cell cell);
  // BIOS scroll (int 10h functions 06h/07h) of the rectangle, clipped to the
  // screen. lines 0 (or more than the height) blanks the whole rectangle.
  void scrollUp(int top, int left, int bottom, int right, int lines,
                uint8_t attr);
  void scrollDown(int top, int left, int bottom, int right, int lines,
                  uint8_t attr);

  void setCursor(int row, int col);
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  // BIOS cursor type: start scan line in the high byte, end in the low byte;
  // bit 5 of the start hides the cursor.
  void setCursorType(uint16_t type) { cursorType_ = type; }
  uint16_t cursorType() const { return cursorType_; }
  CursorShape cursorShape() const;

 private:
  void scroll(int top, int left, int bottom, int right, int lines,
              uint8_t attr, bool up);

  int rows_;
  std::vector<Cell> cells_;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  uint16_t cursorType_ = 0x0607;
};

// BIOS video state shared by both programs. The platform always reports a
// colour VGA in text mode 3; 43/50 rows come from loading the 8x8 font.
struct VideoState {
  uint8_t mode = 3;
  Adapter adapter = Adapter::Vga;
  uint8_t egaInfo = 0x60;    // BIOS byte 0040h:0087h
  uint8_t egaSwitches = 0x09;  // BIOS byte 0040h:0088h
};

}  // namespace platform
