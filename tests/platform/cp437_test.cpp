#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The screen shows a glyph for every byte; text handed to Linux keeps its
// control codes. Both come from the one table, so they must agree on the
// upper half and differ exactly below 32 and at 7Fh.
TEST(Cp437, ShouldShowGlyphsOnScreenButKeepControlCodesInText) {
  struct Case {
    uint8_t byte;
    const char* glyph;  // what the screen shows
    const char* text;   // what a command line becomes
  };
  const Case cases[] = {
      {0x00, " ", ""},           // a blank on screen, the 0 byte in text
      {0x01, "\u263A", "\x01"},  // a face on screen
      {0x7F, "\u2302", "\x7F"},  // the house
      {'A', "A", "A"},
      {0x82, "\u00E9", "\u00E9"},  // upper half: the same glyph both ways
      {0xE9, "\u0398", "\u0398"},
      {0xC9, "\u2554", "\u2554"},  // line drawing, three bytes of UTF-8
      {0xFF, "\u00A0", "\u00A0"},  // a no-break space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.byte));
    EXPECT_EQ(Cp437ToUtf8(c.byte), std::string_view(c.glyph));
    const std::string expected = c.byte == 0 ? std::string(1, '\0') : std::string(c.text);
    EXPECT_EQ(Cp437TextToUtf8(std::string(1, char(c.byte))), expected);
  }
}

TEST(Cp437, ShouldFindEveryGlyphBackFromItsCodePoint) {
  // Byte 0 and byte 32 share the blank; the blank is 32.
  EXPECT_EQ(Cp437FromUnicode(0x20), 0x20);
  for (int b = 1; b < 256; ++b) EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(uint8_t(b))), b) << b;
  EXPECT_EQ(Cp437FromUnicode(0x4E2D), -1);  // no PC glyph
}

}  // namespace
}  // namespace platform
