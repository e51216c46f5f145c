/*
 * Keeps a window of screen cells, a cursor relative to its corner and an attribute. All drawing
 * goes to the installed video buffer at absolute positions, worked out as top_ + y_ - 1 and left_
 * + x_ - 1. Writing, clearing and line edits stay inside the window's bounds, and sync moves the
 * buffer's cursor to match.
 */
#include "platform/text_window.h"

#include <algorithm>

#include "platform/machine.h"

namespace platform {

// Created on first use and shared by every caller.
TextWindow& text() {
  static TextWindow instance;
  return instance;
}

// Clipping comes before the check. Example: window(0, 0, 100, 30) on an 80 x 25 screen becomes 1,
// 1, 80, 25; a window lying wholly off screen ends up inverted and is refused.
void TextWindow::window(int left, int top, int right, int bottom) {
  const VideoBuffer& v = video();
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, v.columns());
  bottom = std::min(bottom, v.rows());
  if (left > right || top > bottom) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  x_ = 1;
  y_ = 1;
  sync();
}

void TextWindow::fullScreen() {
  const VideoBuffer& v = video();
  left_ = 1;
  top_ = 1;
  right_ = v.columns();
  bottom_ = v.rows();
  // The cursor stays where it was, pulled inside the new bounds when the screen has shrunk.
  x_ = std::clamp(x_, 1, right_);
  y_ = std::clamp(y_, 1, bottom_);
}

void TextWindow::gotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > right_ - left_ + 1 || y > bottom_ - top_ + 1) return;
  x_ = x;
  y_ = y;
  sync();
}

int TextWindow::whereX() const { return x_; }
int TextWindow::whereY() const { return y_; }

void TextWindow::clearWindow() {
  video().scrollUp(top_, left_, bottom_, right_, 0, attr_);
  x_ = 1;
  y_ = 1;
  sync();
}

// Blanks from the cursor to the window's right edge with the current attribute; the cursor does
// not move.
void TextWindow::clearToEol() {
  VideoBuffer& v = video();
  for (int c = left_ + x_ - 1; c <= right_; ++c) v.put(top_ + y_ - 1, c, Cell{' ', attr_});
}

void TextWindow::newLine() {
  x_ = 1;
  // On the window's last line the contents scroll up and the cursor stays on that line.
  if (top_ + y_ - 1 >= bottom_)
    video().scrollUp(top_, left_, bottom_, right_, 1, attr_);
  else
    ++y_;
}

void TextWindow::write(std::string_view s) {
  VideoBuffer& v = video();
  for (char c : s) {
    const auto b = static_cast<uint8_t>(c);
    switch (b) {
      case '\r':
        x_ = 1;
        break;
      // LF keeps the column; writeLine adds the CR itself.
      case '\n':
        if (top_ + y_ - 1 >= bottom_)
          v.scrollUp(top_, left_, bottom_, right_, 1, attr_);
        else
          ++y_;
        break;
      case '\b':
        if (x_ > 1) --x_;
        break;
      case 7:
        Beep();
        break;
      default:
        v.put(top_ + y_ - 1, left_ + x_ - 1, Cell{b, attr_});
        // A byte in the last column wraps at once, so the cursor never rests outside the window.
        if (left_ + x_ - 1 >= right_)
          newLine();
        else
          ++x_;
    }
  }
  sync();
}

void TextWindow::writeLine(std::string_view s) {
  write(s);
  write("\r\n");
}

void TextWindow::insertLine() {
  // Lines from the cursor down move one row lower, and the window's bottom line is lost.
  video().scrollDown(top_ + y_ - 1, left_, bottom_, right_, 1, attr_);
}

void TextWindow::deleteLine() {
  video().scrollUp(top_ + y_ - 1, left_, bottom_, right_, 1, attr_);
}

void TextWindow::sync() { video().setCursor(top_ + y_ - 1, left_ + x_ - 1); }

}  // namespace platform
