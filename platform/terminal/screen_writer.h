// Brings a terminal in line with the video buffer: remembers what the
// terminal shows and sends only the cells that changed, moving the cursor
// and changing colours only where needed. The bytes of one frame are
// collected in one string, so the terminal gets them in one write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video.h"

namespace platform::terminal {

enum class CursorStyle : uint8_t {
  None,      // the terminal cannot change the cursor's shape
  Decscusr,  // CSI n SP q (xterm and most others)
  Linux,     // CSI ? n c (the Linux console)
};

struct WriterOptions {
  // 16: bright colours as SGR 90-97. 8: bright foregrounds as bold.
  int colors = 16;
  CursorStyle cursorStyle = CursorStyle::Decscusr;
};

class ScreenWriter {
 public:
  explicit ScreenWriter(WriterOptions options = {});

  // The terminal's size; it also means the screen has to be drawn anew.
  void setTerminalSize(int rows, int cols);
  int terminalRows() const { return termRows_; }
  int terminalCols() const { return termCols_; }
  // Forget what the terminal shows (after a child program or a resume).
  void invalidate() { repaint_ = true; }

  // Appends the bytes of one frame to out (nothing when nothing changed).
  void render(const VideoBuffer& video, std::string& out);
  // Bytes that leave the cursor and colours as the terminal had them.
  std::string resetSequence() const;

  // The text shown while the terminal is smaller than the screen mode.
  static std::string NoticeText(int rows);

 private:
  void renderNotice(int rows, std::string& out);
  // The frame is written through a raw pointer into scratch_, which is
  // large enough for the worst case: a full repaint is the hot path.
  char* moveTo(int row, int col, char* p);
  char* setAttr(uint8_t attr, char* p);
  char* placeCursor(const VideoBuffer& video, char* p);
  // A character typed or deleted inside a line moves the rest of the row by
  // one cell; the terminal can move it itself (insert or delete character)
  // instead of being sent every moved cell again.
  char* shiftRow(int row, const Cell* now, Cell* shown, int cols, char* p);

  WriterOptions options_;
  int termRows_ = 25, termCols_ = 80;
  bool repaint_ = true;
  int noticeFor_ = 0;  // rows of the mode the notice is shown for, 0 when none
  int shownRows_ = 0;
  std::vector<char> scratch_;
  std::vector<Cell> shown_;     // what the terminal shows
  std::vector<uint8_t> rowKnown_;  // 0: the row must be drawn whole
  // What the terminal's cursor and pen are now; unknown after a repaint.
  int curRow_ = 0, curCol_ = 0;  // 0: unknown
  int attr_ = -1;                // -1: unknown
  bool cursorVisible_ = true;
  bool cursorKnown_ = false;
  CursorShape shape_ = CursorShape::Hidden;
  bool shapeKnown_ = false;
};

}  // namespace platform::terminal
