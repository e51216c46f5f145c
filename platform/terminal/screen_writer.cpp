#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace platform::terminal {

namespace {

// ANSI colour numbers have red in bit 0, the PC's have blue there.
constexpr int Ansi(int bios) { return (bios & 2) | ((bios & 1) << 2) | ((bios >> 2) & 1); }

// The most one cell can take: a cursor move, a full colour change, a glyph.
constexpr size_t kCellWorst = 16 + 20 + 3;
constexpr size_t kFrameExtra = 64;  // screen clear and cursor at the end

// UTF-8 glyphs padded to four bytes, so one fixed-size copy writes any.
struct Glyphs {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> length{};
  Glyphs() {
    for (int i = 0; i < 256; ++i) {
      const std::string_view g = Cp437ToUtf8(static_cast<uint8_t>(i));
      std::memcpy(bytes[static_cast<size_t>(i)].data(), g.data(), g.size());
      length[static_cast<size_t>(i)] = static_cast<uint8_t>(g.size());
    }
  }
};
const Glyphs kGlyphs;

char* Number(char* p, int n) {
  if (n >= 100) *p++ = static_cast<char>('0' + n / 100);
  if (n >= 10) *p++ = static_cast<char>('0' + n / 10 % 10);
  *p++ = static_cast<char>('0' + n % 10);
  return p;
}

char* Text(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// A value that differs from the cell, so the cell is sent whatever it holds.
Cell Unknown(Cell wanted) { return Cell{static_cast<uint8_t>(~wanted.ch), wanted.attr}; }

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

char* ScreenWriter::moveTo(int row, int col, char* p) {
  if (row == curRow_ && col == curCol_) return p;
  *p++ = '\x1B';
  *p++ = '[';
  if (row == curRow_ && col > curCol_ && curCol_ > 0) {
    if (col - curCol_ > 1) p = Number(p, col - curCol_);
    *p++ = 'C';
  } else {
    p = Number(p, row);
    if (col > 1) {
      *p++ = ';';
      p = Number(p, col);
    }
    *p++ = 'H';
  }
  curRow_ = row;
  curCol_ = col;
  return p;
}

char* ScreenWriter::setAttr(uint8_t attr, char* p) {
  if (attr_ == attr) return p;
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  const bool blink = (attr & 0x80) != 0;
  const bool eight = options_.colors < 16;
  const int old = attr_;
  *p++ = '\x1B';
  *p++ = '[';
  char* const start = p;
  auto param = [&](int n) {
    if (p != start) *p++ = ';';
    p = Number(p, n);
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
  *p++ = 'm';
  attr_ = attr;
  return p;
}

void ScreenWriter::renderNotice(int rows, std::string& out) {
  if (noticeFor_ == rows && !repaint_) return;
  std::string text = NoticeText(rows);
  if (static_cast<int>(text.size()) > termCols_) text.resize(static_cast<size_t>(termCols_));
  out += "\x1B[0m\x1B[2J\x1B[?25l";
  attr_ = -1;
  curRow_ = curCol_ = 0;
  char move[32];
  char* end = moveTo(std::max(1, (termRows_ + 1) / 2),
                     std::max(1, (termCols_ - static_cast<int>(text.size())) / 2 + 1), move);
  out.append(move, end);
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
  const size_t worst = static_cast<size_t>(rows * cols) * kCellWorst + kFrameExtra;
  if (scratch_.size() < worst) scratch_.resize(worst);
  char* const begin = scratch_.data();
  char* p = begin;
  if (repaint_ || noticeFor_ != 0 || shownRows_ != rows) {
    // The terminal's own default colours for what lies outside the screen.
    p = Text(p, "\x1B[0m\x1B[2J");
    attr_ = -1;
    curRow_ = curCol_ = 0;
    shown_.assign(static_cast<size_t>(rows * cols), Cell{});
    rowKnown_.assign(static_cast<size_t>(rows), 0);
    shownRows_ = rows;
    noticeFor_ = 0;
    repaint_ = false;
  }
  const Cell* cells = video.data();
  for (int r = 0; r < rows; ++r) {
    const Cell* now = cells + r * cols;
    Cell* shown = shown_.data() + r * cols;
    const bool known = rowKnown_[static_cast<size_t>(r)] != 0;
    if (known && std::memcmp(now, shown, sizeof(Cell) * static_cast<size_t>(cols)) == 0) continue;
    if (known) p = shiftRow(r + 1, now, shown, cols, p);
    for (int c = 0; c < cols; ++c) {
      const Cell cell = now[c];
      if (known && cell == shown[c]) continue;
      p = moveTo(r + 1, c + 1, p);
      p = setAttr(cell.attr, p);
      std::memcpy(p, kGlyphs.bytes[cell.ch].data(), 4);
      p += kGlyphs.length[cell.ch];
      shown[c] = cell;
      // Writing the last column leaves the cursor in a pending wrap, which
      // terminals treat differently: position it anew.
      curCol_ = c + 2 > termCols_ ? 0 : c + 2;
    }
    rowKnown_[static_cast<size_t>(r)] = 1;
  }
  p = placeCursor(video, p);
  out.append(begin, p);
}

char* ScreenWriter::shiftRow(int row, const Cell* now, Cell* shown, int cols, char* p) {
  // Inserting pushes the row's last cell past column 80; on a wider
  // terminal it would show there, so only an exact fit inserts.
  const bool canInsert = termCols_ == cols;
  int first = 0;
  while (first < cols && now[first] == shown[first]) ++first;
  if (first >= cols - 2) return p;
  int plain = 0, inserted = 1, deleted = 1;
  for (int c = first; c < cols; ++c) {
    plain += now[c] != shown[c];
    if (c > first) inserted += now[c] != shown[c - 1];
    if (c < cols - 1) deleted += now[c] != shown[c + 1];
  }
  // Each changed cell costs at least its glyph; the shift costs a few bytes.
  constexpr int kShiftCost = 4;
  const bool insert = canInsert && inserted + kShiftCost < plain && inserted <= deleted;
  const bool remove = !insert && deleted + kShiftCost < plain;
  if (!insert && !remove) return p;
  p = moveTo(row, first + 1, p);
  const size_t moved = sizeof(Cell) * static_cast<size_t>(cols - first - 1);
  if (insert) {
    p = Text(p, "\x1B[@");
    std::memmove(shown + first + 1, shown + first, moved);
    // The blank the terminal opened takes its own colours: send it anew.
    shown[first] = Unknown(now[first]);
  } else {
    p = Text(p, "\x1B[P");
    std::memmove(shown + first, shown + first + 1, moved);
    shown[cols - 1] = Unknown(now[cols - 1]);
  }
  return p;
}

char* ScreenWriter::placeCursor(const VideoBuffer& video, char* p) {
  const CursorShape shape = video.cursorShape();
  const bool visible =
      shape != CursorShape::Hidden && video.inside(video.cursorRow(), video.cursorCol());
  if (!visible) {
    if (cursorVisible_ || !cursorKnown_) p = Text(p, "\x1B[?25l");
    cursorVisible_ = false;
    cursorKnown_ = true;
    return p;
  }
  p = moveTo(video.cursorRow(), video.cursorCol(), p);
  if (!shapeKnown_ || shape_ != shape) {
    const bool underline = shape == CursorShape::Underline;
    if (options_.cursorStyle == CursorStyle::Decscusr) {
      p = Text(p, underline ? "\x1B[3 q" : "\x1B[1 q");  // blinking, as the PC's
    } else if (options_.cursorStyle == CursorStyle::Linux) {
      p = Text(p, underline                          ? "\x1B[?2c"
                  : shape == CursorShape::HalfBlock ? "\x1B[?4c"
                                                     : "\x1B[?6c");
    }
    shape_ = shape;
    shapeKnown_ = true;
  }
  if (!cursorVisible_ || !cursorKnown_) p = Text(p, "\x1B[?25h");
  cursorVisible_ = true;
  cursorKnown_ = true;
  return p;
}

std::string ScreenWriter::resetSequence() const {
  std::string out = "\x1B[0m";
  if (options_.cursorStyle == CursorStyle::Decscusr) out += "\x1B[0 q";
  if (options_.cursorStyle == CursorStyle::Linux) out += "\x1B[?0c";
  out += "\x1B[?25h";
  return out;
}

}  // namespace platform::terminal
