/*
 * Puts text and attributes into the video buffer and drives the mouse through the platform driver.
 * WriteCells, FillAttribute and WriteViewerLine write at absolute screen rows and columns, while
 * PutText and PutLine go through the current text window, clipping at its right edge and moving
 * its cursor. The driver reports mouse positions in pixels, eight per text cell, and they are
 * converted to and from 1-based columns and rows.
 */
#include "shell/core/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/core/shell_state.h"

namespace shell {

void WriteCells(std::string_view text, int row, int column, uint8_t attr) {
  platform::VideoBuffer& v = platform::video();
  for (size_t i = 0; i < text.size(); ++i)
    v.put(row, column + static_cast<int>(i), platform::Cell{static_cast<uint8_t>(text[i]), attr});
}

void FillAttribute(int count, int row, int column, uint8_t attr) {
  platform::VideoBuffer& v = platform::video();
  for (int i = 0; i < count; ++i) v.putAttr(row, column + i, attr);
}

// Takes the column before the row, the reverse of the buffer's own order.
uint8_t ReadScreenChar(int column, int row) { return platform::video().get(row, column).ch; }

void SaveScreen(ScreenCopy& buffer) {
  const platform::VideoBuffer& v = platform::video();
  buffer.assign(v.data(), v.data() + v.cellCount());
}

void RestoreScreen(const ScreenCopy& buffer) {
  platform::VideoBuffer& v = platform::video();
  // Copies only as many cells as both sides have, so a copy taken at another row count restores
  // just the overlapping cells.
  const size_t n = std::min(buffer.size(), static_cast<size_t>(v.cellCount()));
  std::copy_n(buffer.begin(), n, v.data());
}

void HideCursor() { platform::video().setCursorType(0x2000); }
void EditCursor() { platform::video().setCursorType(0x000F); }
void RestoreCursor() { platform::video().setCursorType(session.startupCursorType); }

void PutText(int x, int y, std::string_view text) {
  platform::TextWindow& t = platform::text();
  const int row = t.top() + y - 1;
  const int width = t.right() - t.left() + 1;
  // Rows below the window and columns left of it are dropped. With x = 75 in an 80-wide window, a
  // 10-character text fills columns 75 to 80 and the cursor ends at 80.
  if (row > t.bottom() || x < 1) return;
  for (size_t i = 0; i < text.size() && x + static_cast<int>(i) <= width; ++i)
    platform::video().put(row, t.left() + x - 1 + static_cast<int>(i),
                          platform::Cell{static_cast<uint8_t>(text[i]), t.attr()});
  const int end = std::min(width, x + static_cast<int>(text.size()));
  t.gotoXY(end, y);
}

void PutLine(int x, int y, std::string_view text) {
  platform::TextWindow& t = platform::text();
  const int width = t.right() - t.left() + 1;
  PutText(x, y, text);
  // After a clipped text there is nothing to clear, since c already starts past the width.
  for (int c = x + static_cast<int>(text.size()); c <= width; ++c)
    platform::video().put(t.top() + y - 1, t.left() + c - 1, platform::Cell{' ', t.attr()});
}

void WriteViewerLine(int row, std::string_view chars, const std::vector<uint8_t>& attrs,
                     bool showControls, uint8_t controlAttr) {
  platform::VideoBuffer& v = platform::video();
  for (size_t i = 0; i < chars.size() && static_cast<int>(i) < v.columns(); ++i) {
    auto ch = static_cast<uint8_t>(chars[i]);
    // Characters without an attribute get 0x07; in the control form, character 9 shows as I.
    uint8_t attr = i < attrs.size() ? attrs[i] : 0x07;
    if (showControls && ch < 32) {
      ch = static_cast<uint8_t>(ch + 64);
      attr = controlAttr;
    }
    v.put(row, static_cast<int>(i) + 1, platform::Cell{ch, attr});
  }
}

void ShowPointer() { platform::machine().mouse.show(); }
void HidePointer() { platform::machine().mouse.hide(); }
bool MouseReset() { return platform::machine().mouse.reset() != 0; }

uint8_t MouseStatus(int& col, int& row) {
  platform::ShiftFlags();  // gathers pending input, the pointer's too
  int x = 0, y = 0;
  const uint8_t buttons = platform::machine().mouse.status(x, y);
  // At eight pixels per cell, x = 632 gives column 80.
  col = x / 8 + 1;
  row = y / 8 + 1;
  return buttons;
}

platform::MouseButtonInfo MousePressInfo(int button, int& col, int& row) {
  platform::ShiftFlags();
  platform::MouseButtonInfo info = platform::machine().mouse.pressInfo(button);
  col = info.x / 8 + 1;
  row = info.y / 8 + 1;
  return info;
}

void MouseLimits(int left, int top, int right, int bottom) {
  platform::MouseDriver& m = platform::machine().mouse;
  // This is the inverse of the conversion above: column 80 becomes 632.
  m.setHorizontalLimits((left - 1) * 8, (right - 1) * 8);
  m.setVerticalLimits((top - 1) * 8, (bottom - 1) * 8);
}

void MouseTextCursor(uint16_t screenMask, uint16_t cursorMask) {
  platform::machine().mouse.setTextCursor(screenMask, cursorMask);
}

}  // namespace shell
