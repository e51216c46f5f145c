/*
 * Round-trip tests for ScreenWriter: each frame renders a VideoBuffer to bytes, those bytes are
 * fed into an e2e::Screen terminal emulator, and the emulator's cells are compared with the
 * buffer's, character and attribute. Later frames send only changes, so repeated frames with
 * random edits test the writer's memory of what the terminal already shows. Further cases cover
 * terminal resizes and row-mode changes, cursor placement and shape, the notice shown when the
 * terminal is too small, and a byte budget for edits that shift the rest of a row.
 */
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/e2e/harness.h"

namespace platform::terminal {
namespace {

// The writer's bytes go into a terminal emulator, which must then show
// what the video buffer holds, cell for cell.
class WriterRoundTrip {
 public:
  // The writer and the emulator start at the same size, so both agree on the terminal's geometry.
  WriterRoundTrip(int termRows, int termCols, WriterOptions options = {})
      : writer(options), screen(termRows, termCols) {
    writer.setTerminalSize(termRows, termCols);
  }

  // Returns the bytes of the frame so tests can check whether a frame sent anything and how much.
  std::string frame(const VideoBuffer& video) {
    std::string out;
    writer.render(video, out);
    screen.feed(out);
    return out;
  }

  // Resizes both sides together; if only one side were resized they would disagree about the
  // geometry.
  void resize(int rows, int cols) {
    screen.resize(rows, cols);
    writer.setTerminalSize(rows, cols);
  }

  // The first cell that differs, described; empty when all agree.
  std::string mismatch(const VideoBuffer& video) const {
    for (int r = 1; r <= video.rows(); ++r) {
      for (int c = 1; c <= video.columns(); ++c) {
        const Cell want = video.get(r, c);
        const e2e::Cell got = screen.cell(r, c);
        const int wantCh = want.ch == 0 ? ' ' : want.ch;  // byte 0 is drawn blank
        // Compares the emulator's attribute, rebuilt as a byte, with the buffer's attribute, so
        // colour and blink errors both count.
        if (got.ch != wantCh || got.attr() != want.attr) {
          char buf[160];
          std::snprintf(buf, sizeof buf, "row %d col %d: want ch %02X attr %02X, got %s (%02X) attr %02X",
                        r, c, want.ch, want.attr, got.utf8.c_str(), got.ch, got.attr());
          return buf;
        }
      }
    }
    return "";
  }

  ScreenWriter writer;
  e2e::Screen screen;
};

void Randomize(VideoBuffer& video, std::mt19937& rng, int cells) {
  // Columns are limited to 1..80 and rows to the buffer's current count; the same cell can be
  // picked more than once.
  std::uniform_int_distribution<int> byte(0, 255), row(1, video.rows()), col(1, 80);
  for (int i = 0; i < cells; ++i)
    video.put(row(rng), col(rng), {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng))});
}

void FillAll(VideoBuffer& video, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  // Writes every cell directly, including character 0 and every attribute byte.
  for (int i = 0; i < video.cellCount(); ++i)
    video.data()[i] = {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng))};
}

TEST(ScreenWriter, ShouldShowEveryCharacterAndAttributeInLibvterm) {
  for (const int colors : {16, 8}) {
    WriterRoundTrip t(25, 80, WriterOptions{colors, CursorStyle::Decscusr});
    VideoBuffer video(25);
    // Every character with every attribute once, then random cells.
    for (int i = 0; i < 2000; ++i)
      video.data()[i] = {static_cast<uint8_t>(i & 255), static_cast<uint8_t>((i * 7 + i / 256) & 255)};
    for (int i = 2000; i < video.cellCount(); ++i)
      video.data()[i] = {static_cast<uint8_t>(i & 255), static_cast<uint8_t>((i / 256 * 37 + i) & 255)};
    t.frame(video);
    ASSERT_EQ(t.mismatch(video), "") << colors << " colours";
    // Flipping only bit 0x80 of one cell must be noticed, which shows the comparison sees blink.
    VideoBuffer other = video;
    other.putAttr(25, 80, static_cast<uint8_t>(other.get(25, 80).attr ^ 0x80));
    ASSERT_NE(t.mismatch(other), "") << "blink must show";
    // Seeding with the colour count makes each pass reproducible and different from the other.
    std::mt19937 rng(colors);
    for (int round = 0; round < 20; ++round) {
      // Rounds edit 1, 38, 75 and so on up to 704 cells, ranging from sparse changes to dense
      // ones.
      Randomize(video, rng, 1 + round * 37);
      t.frame(video);
      ASSERT_EQ(t.mismatch(video), "") << colors << " colours, round " << round;
    }
  }
}

TEST(ScreenWriter, ShouldRepaintAfterResizesAndModeChanges) {
  std::mt19937 rng(7);
  WriterRoundTrip t(25, 80);
  VideoBuffer video(25);
  const struct {
    int termRows, termCols, mode;
  } steps[] = {{25, 80, 25}, {30, 100, 25}, {50, 80, 50}, {60, 132, 43}, {43, 80, 43}, {25, 80, 25}};
  for (const auto& s : steps) {
    t.resize(s.termRows, s.termCols);
    if (video.rows() != s.mode) video.setRows(s.mode);
    FillAll(video, rng);
    t.frame(video);
    ASSERT_EQ(t.mismatch(video), "") << s.termRows << "x" << s.termCols << " mode " << s.mode;
    Randomize(video, rng, 300);
    t.frame(video);
    ASSERT_EQ(t.mismatch(video), "") << s.termRows << "x" << s.termCols << " after changes";
  }
}

TEST(ScreenWriter, ShouldSendNothingWhenNothingChanged) {
  WriterRoundTrip t(25, 80);
  VideoBuffer video(25);
  video.setCursor(5, 5);
  // The first frame always sends something, since nothing has been drawn yet.
  EXPECT_FALSE(t.frame(video).empty());
  EXPECT_EQ(t.frame(video), "");
  video.putChar(3, 3, 'x');
  EXPECT_NE(t.frame(video), "");
  EXPECT_EQ(t.frame(video), "");
}

TEST(ScreenWriter, ShouldPlaceShapeAndHideTheCursor) {
  WriterRoundTrip t(25, 80);
  VideoBuffer video(25);
  video.setCursor(12, 40);
  // Cursor type 0x0607 shows as an underline, 0x000F as a block, and 0x2000 hides the cursor.
  video.setCursorType(0x0607);
  t.frame(video);
  EXPECT_EQ(t.screen.cursorRow(), 12);
  EXPECT_EQ(t.screen.cursorCol(), 40);
  EXPECT_TRUE(t.screen.cursorVisible());
  EXPECT_EQ(t.screen.cursorShape(), e2e::CursorShape::Underline);
  video.setCursorType(0x000F);
  video.setCursor(25, 80);
  t.frame(video);
  EXPECT_EQ(t.screen.cursorShape(), e2e::CursorShape::Block);
  EXPECT_EQ(t.screen.cursorRow(), 25);
  EXPECT_EQ(t.screen.cursorCol(), 80);
  video.setCursorType(0x2000);
  t.frame(video);
  EXPECT_FALSE(t.screen.cursorVisible());
}

TEST(ScreenWriter, ShouldAskToEnlargeATooSmallTerminalAndRecoverAfter) {
  std::mt19937 rng(3);
  // A terminal of 24 rows is one row short for a 25-row mode.
  WriterRoundTrip t(24, 80);
  VideoBuffer video(25);
  FillAll(video, rng);
  t.frame(video);
  EXPECT_TRUE(t.screen.contains("enlarge the terminal to 80 x 25")) << t.screen.dump();
  EXPECT_FALSE(t.screen.cursorVisible());
  EXPECT_EQ(t.frame(video), "") << "the notice is drawn once";
  // Smaller and narrower terminals, down to 1x1, must render without writing outside the terminal.
  for (const auto& [rows, cols] : {std::pair{10, 20}, std::pair{1, 1}, std::pair{50, 79}}) {
    t.resize(rows, cols);
    t.frame(video);  // never out of bounds, whatever the size
  }
  video.setRows(50);
  FillAll(video, rng);
  // A width of 200 does not help when there are fewer rows than the mode's 50.
  t.resize(49, 200);
  t.frame(video);
  EXPECT_TRUE(t.screen.contains("enlarge the terminal to 80 x 50"));
  t.resize(50, 80);
  t.frame(video);
  EXPECT_EQ(t.mismatch(video), "");
}

}  // namespace
}  // namespace platform::terminal

namespace platform::terminal {
namespace {

// Puts text on a row from column 1, the rest of the row blank.
void Line(VideoBuffer& video, int row, const std::string& text, uint8_t attr) {
  // Fills exactly 80 columns; text past column 80 is ignored and a shorter text is padded with
  // blanks.
  for (int c = 1; c <= 80; ++c)
    video.put(row, c, {static_cast<uint8_t>(c <= static_cast<int>(text.size()) ? text[c - 1] : ' '), attr});
}

TEST(ScreenWriter, ShouldLetTheTerminalMoveARowsRestOnATypedOrDeletedCharacter) {
  const std::string before =
      "The quick brown fox jumps over the lazy dog and keeps running far away";
  struct Case {
    const char* what;
    int termCols;
    std::string after;
    size_t maxBytes;
  } cases[] = {
      {"typed inside the line", 80, before.substr(0, 20) + "X" + before.substr(20), 24},
      {"deleted inside the line", 80, before.substr(0, 20) + before.substr(21), 24},
      {"typed, wider terminal", 100, before.substr(0, 20) + "X" + before.substr(20), 80},
      {"deleted, wider terminal", 100, before.substr(0, 20) + before.substr(21), 24},
      {"line replaced", 80, std::string(70, '#'), 90},
  };
  // The budgets: 24 bytes for a shift on an 80-column terminal, 80 bytes for a typed character on
  // a 100-column terminal, and up to 90 bytes for a row rewritten from scratch.
  for (const Case& c : cases) {
    WriterRoundTrip t(25, c.termCols);
    VideoBuffer video(25);
    video.setCursorType(0x2000);
    for (int r = 1; r <= 25; ++r) Line(video, r, before, 0x1E);
    t.frame(video);
    Line(video, 12, c.after, 0x1E);
    const std::string bytes = t.frame(video);
    EXPECT_EQ(t.mismatch(video), "") << c.what;
    EXPECT_LE(bytes.size(), c.maxBytes) << c.what;
    // The row keeps working after the shift: the next change lands right.
    video.putChar(12, 80, '!');
    video.putChar(12, 1, '?');
    t.frame(video);
    EXPECT_EQ(t.mismatch(video), "") << c.what << ", next frame";
  }
}

}  // namespace
}  // namespace platform::terminal
