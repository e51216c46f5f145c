/*
 * Writes a command into a 128-byte command area in one of two counted layouts, each ending in CR;
 * a null area writes nothing.
 */
#include "shell/core/handoff.h"

#include <algorithm>
#include <cstring>

namespace shell {

void WriteCommandProcessorForm(uint8_t* area, std::string_view text) {
  if (area == nullptr) return;
  // At most 126 characters, so the CR lands at most at byte 127.
  const size_t n = std::min<size_t>(text.size(), 126);  // length byte and CR
  area[0] = static_cast<uint8_t>(n);
  std::memcpy(area + 1, text.data(), n);
  area[n + 1] = 13;
}

void WriteProgramForm(uint8_t* area, std::string_view program, std::string_view tail) {
  if (area == nullptr) return;
  const size_t n = std::min<size_t>(program.size(), 124);  // room for 0, m and CR
  area[0] = static_cast<uint8_t>(n);
  std::memcpy(area + 1, program.data(), n);
  area[n + 1] = 0;
  // With a 124-byte program, 128 - (124 + 4) = 0, so the tail is dropped and the CR is byte 127.
  const size_t m = std::min<size_t>(tail.size(), 128 - (n + 4));
  area[n + 2] = static_cast<uint8_t>(m);
  std::memcpy(area + n + 3, tail.data(), m);
  area[n + 3 + m] = 13;
}

}  // namespace shell
