// The text-window output that the shell's screens are written with: a
// current window, a current attribute, a cursor inside the window, and
// writes that wrap and scroll inside it. One instance per machine state,
// over the installed video buffer.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class TextWindow {
 public:
  // Window corners in screen cells (1-based, inclusive); clipped to the
  // screen. An empty or inverted window is refused and nothing changes.
  void window(int left, int top, int right, int bottom);
  int left() const { return left_; }
  int top() const { return top_; }
  int right() const { return right_; }
  int bottom() const { return bottom_; }
  // The whole screen as the window (after a change of screen rows too).
  void fullScreen();

  void setAttr(uint8_t attr) { attr_ = attr; }
  uint8_t attr() const { return attr_; }

  // Cursor inside the window, 1-based relative to its corner; positions
  // outside the window are ignored.
  void gotoXY(int x, int y);
  int whereX() const;
  int whereY() const;

  void clearWindow();
  void clearToEol();
  // Writes text at the cursor: CR, LF, BS and BEL act as on a teletype,
  // every other byte is shown; lines wrap at the window's right edge and
  // the window scrolls up at its bottom.
  void write(std::string_view text);
  void writeLine(std::string_view text);
  // Inserts or deletes the cursor's line inside the window.
  void insertLine();
  void deleteLine();

 private:
  void newLine();
  void sync();  // puts the hardware cursor where ours is

  int left_ = 1, top_ = 1, right_ = 80, bottom_ = 25;
  int x_ = 1, y_ = 1;  // relative
  uint8_t attr_ = 0x07;
};

// The text window of the installed machine.
TextWindow& text();

}  // namespace platform
