/*
 * Checks VideoBuffer's bounds, rectangle scrolling and mapping of BIOS cursor types to shapes,
 * then TextWindow writing inside a window of the test machine's screen.
 */
#include <gtest/gtest.h>

#include "platform/testing/test_console.h"
#include "platform/text_window.h"

namespace platform {
namespace {

using testing::TestMachine;

TEST(VideoBuffer, ShouldDropWritesOutsideTheScreen) {
  VideoBuffer v(25);
  // Row 0, row 26 and column 81 all lie outside a 25x80 screen, so none of these writes may land.
  v.put(0, 1, Cell{'x', 7});
  v.put(26, 1, Cell{'x', 7});
  v.put(1, 81, Cell{'x', 7});
  for (int i = 0; i < v.cellCount(); ++i) EXPECT_EQ(v.data()[i].ch, ' ');
  // Reading outside the screen gives a blank cell.
  EXPECT_EQ(v.get(30, 90).ch, ' ');
}

TEST(VideoBuffer, ShouldScrollARectangleAndFillWithTheAttribute) {
  VideoBuffer v(25);
  for (int r = 1; r <= 5; ++r) v.put(r, 2, Cell{static_cast<uint8_t>('0' + r), 7});
  // Scrolls rows 1 to 5, columns 2 to 3, up by 2: old row 3 moves to row 1, old row 5 to row 3,
  // and rows 4 and 5 are filled with blanks in attribute 0x1F.
  v.scrollUp(1, 2, 5, 3, 2, 0x1F);
  EXPECT_EQ(v.get(1, 2).ch, '3');
  EXPECT_EQ(v.get(3, 2).ch, '5');
  EXPECT_EQ(v.get(4, 2), (Cell{' ', 0x1F}));
  // Down by 1: row 1 becomes blank in attribute 0x20, and old row 1 ('3') moves to row 2.
  v.scrollDown(1, 2, 5, 3, 1, 0x20);
  EXPECT_EQ(v.get(1, 2), (Cell{' ', 0x20}));
  EXPECT_EQ(v.get(2, 2).ch, '3');
  v.scrollUp(1, 1, 25, 80, 0, 0x07);  // 0 lines blanks the rectangle
  EXPECT_EQ(v.get(2, 2), (Cell{' ', 0x07}));
}

TEST(VideoBuffer, ShouldMapBiosCursorTypesToShapes) {
  struct Case {
    uint16_t type;
    CursorShape shape;
  } cases[] = {{0x2000, CursorShape::Hidden}, {0x0607, CursorShape::Underline},
               {0x0507, CursorShape::HalfBlock}, {0x0307, CursorShape::HalfBlock},
               {0x000F, CursorShape::FullBlock}, {0x0D0E, CursorShape::Underline},
               {0x0007, CursorShape::FullBlock}};
  VideoBuffer v;
  for (const Case& c : cases) {
    v.setCursorType(c.type);
    EXPECT_EQ(v.cursorShape(), c.shape) << std::hex << c.type;
  }
}

TEST(TextWindow, ShouldWrapAndScrollInsideTheWindow) {
  TestMachine m;
  TextWindow& t = text();
  // Columns 11 to 15 on rows 3 to 4: a window 5 wide and 2 high. "abcdefghijklm" fills both rows
  // and then scrolls once, leaving "fghij" over "klm".
  t.window(11, 3, 15, 4);
  t.setAttr(0x17);
  t.clearWindow();
  t.write("abcdefghijklm");
  EXPECT_EQ(m.text(3, 11, 15), "fghij");
  EXPECT_EQ(m.text(4, 11, 15), "klm  ");
  EXPECT_EQ(m.ch(3, 10), ' ');
  EXPECT_EQ(m.attr(4, 15), 0x17);
  // whereX and whereY count inside the window, while the hardware cursor is absolute: column 11 +
  // 4 - 1 = 14 on row 4.
  EXPECT_EQ(t.whereX(), 4);
  EXPECT_EQ(t.whereY(), 2);
  EXPECT_EQ(m.machine.video.cursorRow(), 4);
  EXPECT_EQ(m.machine.video.cursorCol(), 14);
}

TEST(TextWindow, ShouldClearToTheEndOfTheLineOnly) {
  TestMachine m;
  TextWindow& t = text();
  t.window(1, 1, 80, 25);
  t.write("hello");
  // Clearing from column 3 keeps "he" and blanks the rest of the line.
  t.gotoXY(3, 1);
  t.clearToEol();
  EXPECT_EQ(m.text(1, 1, 5), "he   ");
}

}  // namespace
}  // namespace platform
