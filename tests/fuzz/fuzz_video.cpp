// Scrolls and writes at any coordinates must stay inside the buffer.
#include <cstddef>
#include <cstdint>

#include "platform/video.h"

// Each six-byte record yields one scroll and one write; a trailing record shorter than six bytes
// is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::VideoBuffer v(25);
  for (size_t i = 0; i + 6 <= size; i += 6) {
    // The bytes are read as signed, so every coordinate and line count ranges from -128 to 127,
    // reaching negative values and rows past the 25 the buffer holds.
    const int top = static_cast<int8_t>(data[i]);
    const int left = static_cast<int8_t>(data[i + 1]);
    const int bottom = static_cast<int8_t>(data[i + 2]);
    const int right = static_cast<int8_t>(data[i + 3]);
    const int lines = static_cast<int8_t>(data[i + 4]);
    // The low bit of the sixth byte chooses the scroll direction.
    if (data[i + 5] & 1)
      v.scrollUp(top, left, bottom, right, lines, data[i + 5]);
    else
      v.scrollDown(top, left, bottom, right, lines, data[i + 5]);
    // The write lands at the same top-left corner the scroll used, which may lie outside the
    // buffer.
    v.put(top, left, platform::Cell{data[i + 5], data[i + 4]});
  }
  return 0;
}
