#include "platform/terminal/screen_writer.h"

#include <algorithm>

#include "platform/terminal/cp437.h"

namespace platform::terminal {

namespace {

// ANSI colour numbers have red in bit 0, the PC's have blue there.
constexpr int Ansi(int bios) { return (bios & 2) | ((bios & 1) << 2) | ((bios >> 2) & 1); }

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}

}  // namespace

ScreenWriter::ScreenWriter(WriterOptions options) : options_(options) {}

void ScreenWriter::setTerminalSize(int rows, int cols) {
  termRows_ = std::max(rows, 1);
  termCols_ = std::max(cols, 1);
  repaint_ = true;
  noticeFor_ = 0;
}

std::string ScreenWriter::NoticeText(int rows) {
  return "enlarge the terminal to 80 x " + std::to_string(rows);
}

void ScreenWriter::moveTo(int row, int col, std::string& out) {
  if (row == curRow_ && col == curCol_) return;
  out += "\x1B[";
  if (row == curRow_ && col > curCol_ && curCol_ > 0) {
    if (col - curCol_ > 1) AppendNumber(out, col - curCol_);
    out += 'C';
  } else {
    AppendNumber(out, row);
    if (col > 1) {
      out += ';';
      AppendNumber(out, col);
    }
    out += 'H';
  }
  curRow_ = row;
  curCol_ = col;
}

void ScreenWriter::setAttr(uint8_t attr, std::string& out) {
  if (attr_ == attr) return;
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  const bool blink = (attr & 0x80) != 0;
  const bool eight = options_.colors < 16;
  const int old = attr_;
  out += "\x1B[";
  bool first = true;
  auto param = [&](int n) {
    if (!first) out += ';';
    AppendNumber(out, n);
    first = false;
  };
  if (old < 0) {
    param(0);
    if (blink) param(5);
    if (eight && (fg & 8)) param(1);
  } else {
    if (((old ^ attr) & 0x80) != 0) param(blink ? 5 : 25);
    if (eight && ((old ^ attr) & 8) != 0) param((fg & 8) ? 1 : 22);
  }
  const int oldFg = old < 0 ? -1 : (old & 15);
  const int oldBg = old < 0 ? -1 : ((old >> 4) & 7);
  if (eight ? (oldFg < 0 || ((oldFg ^ fg) & 7) != 0) : oldFg != fg)
    param(((fg & 8) && !eight ? 90 : 30) + Ansi(fg & 7));
  if (oldBg != bg) param(40 + Ansi(bg));
  out += 'm';
  attr_ = attr;
}

void ScreenWriter::renderNotice(int rows, std::string& out) {
  if (noticeFor_ == rows && !repaint_) return;
  std::string text = NoticeText(rows);
  if (static_cast<int>(text.size()) > termCols_) text.resize(static_cast<size_t>(termCols_));
  out += "\x1B[0m\x1B[2J\x1B[?25l";
  attr_ = -1;
  curRow_ = curCol_ = 0;
  moveTo(std::max(1, (termRows_ + 1) / 2),
         std::max(1, (termCols_ - static_cast<int>(text.size())) / 2 + 1), out);
  out += text;
  curRow_ = curCol_ = 0;
  cursorVisible_ = false;
  cursorKnown_ = true;
  noticeFor_ = rows;
  repaint_ = false;
  shownRows_ = 0;  // the screen must be drawn whole once it fits again
}

void ScreenWriter::render(const VideoBuffer& video, std::string& out) {
  const int rows = video.rows();
  const int cols = video.columns();
  if (termRows_ < rows || termCols_ < cols) return renderNotice(rows, out);
  if (repaint_ || noticeFor_ != 0 || shownRows_ != rows) {
    // The terminal's own default colours for what lies outside the screen.
    out += "\x1B[0m\x1B[2J";
    attr_ = -1;
    curRow_ = curCol_ = 0;
    shown_.assign(static_cast<size_t>(rows * cols), 0);
    valid_.assign(static_cast<size_t>(rows * cols), false);
    shownRows_ = rows;
    noticeFor_ = 0;
    repaint_ = false;
  }
  const Cell* cells = video.data();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const size_t i = static_cast<size_t>(r * cols + c);
      const uint16_t now = static_cast<uint16_t>(cells[i].attr << 8 | cells[i].ch);
      if (valid_[i] && shown_[i] == now) continue;
      moveTo(r + 1, c + 1, out);
      setAttr(cells[i].attr, out);
      out += Cp437ToUtf8(cells[i].ch);
      shown_[i] = now;
      valid_[i] = true;
      // Writing the last column leaves the cursor in a pending wrap, which
      // terminals treat differently: position it anew.
      curCol_ = c + 2 > termCols_ ? 0 : c + 2;
    }
  }
  placeCursor(video, out);
}

void ScreenWriter::placeCursor(const VideoBuffer& video, std::string& out) {
  const CursorShape shape = video.cursorShape();
  const bool visible =
      shape != CursorShape::Hidden && video.inside(video.cursorRow(), video.cursorCol());
  if (!visible) {
    if (cursorVisible_ || !cursorKnown_) out += "\x1B[?25l";
    cursorVisible_ = false;
    cursorKnown_ = true;
    return;
  }
  moveTo(video.cursorRow(), video.cursorCol(), out);
  if (!shapeKnown_ || shape_ != shape) {
    const bool underline = shape == CursorShape::Underline;
    if (options_.cursorStyle == CursorStyle::Decscusr) {
      out += underline ? "\x1B[3 q" : "\x1B[1 q";  // blinking, as the PC's
    } else if (options_.cursorStyle == CursorStyle::Linux) {
      out += underline ? "\x1B[?2c" : shape == CursorShape::HalfBlock ? "\x1B[?4c" : "\x1B[?6c";
    }
    shape_ = shape;
    shapeKnown_ = true;
  }
  if (!cursorVisible_ || !cursorKnown_) out += "\x1B[?25h";
  cursorVisible_ = true;
  cursorKnown_ = true;
}

std::string ScreenWriter::resetSequence() const {
  std::string out = "\x1B[0m";
  if (options_.cursorStyle == CursorStyle::Decscusr) out += "\x1B[0 q";
  if (options_.cursorStyle == CursorStyle::Linux) out += "\x1B[?0c";
  out += "\x1B[?25h";
  return out;
}

}  // namespace platform::terminal
