// Text the shell hands over is in the PC's character set; Linux programs and
// file names expect UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace launcher {

// Bytes below 128 stay as they are; the upper half becomes the UTF-8 of the
// matching CP437 glyph.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace launcher
