// The PC's character set as Unicode: every byte 0-255 has a glyph, the
// control codes included (the smiley faces, arrows and card suits the PC
// drew for them), so no byte of a file ever reaches the terminal raw. The
// one table for the screen, the keyboard and text handed to Linux programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point the PC shows for a CP437 byte. Byte 0 is drawn as
// a blank, byte 255 as a no-break space.
uint32_t Cp437ToUnicode(uint8_t ch);
// The same glyph as UTF-8 (1 to 3 bytes).
std::string_view Cp437ToUtf8(uint8_t ch);
// The CP437 byte showing a code point, or -1 when the PC has no such glyph.
// U+0020 gives 32 (not 0).
int Cp437FromUnicode(uint32_t codepoint);
// Text in the PC's character set (a command line, a file name) as UTF-8 for
// Linux programs and file names: bytes below 128 stay as they are, control
// codes included, since in text they are not glyphs; the upper half becomes
// its glyph.
std::string Cp437TextToUtf8(std::string_view text);

}  // namespace platform
