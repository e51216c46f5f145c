// Association files on any bytes: a short file or a length byte past its
// text's room is refused, and whatever is taken is matched and drawn
// without reading outside the table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "shell/launch/associations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  shell::PointTable table{};
  if (!shell::ParseAssociations(std::span<const uint8_t>(data, size), table)) {
    if (size >= sizeof table && data[0] <= 3) {
      // Refused only for a length byte; check one of them is past its room.
      bool overlong = false;
      for (int n = 0; n < shell::kPointEntries; ++n)
        overlong = overlong || data[n * 4] > 3 || data[40 + n * 71] > 70 || data[760 + n * 71] > 70;
      if (!overlong) __builtin_trap();
    }
    return 0;
  }
  for (const char* ext : {"", "TXT", "B", "bak", "???", "\xFF\x01"}) {
    const int n = shell::FindAssociation(table, ext);
    if (n < -1 || n >= shell::kPointEntries) __builtin_trap();
  }
  for (int n = 0; n < shell::kPointEntries; ++n) {
    if (shell::PointRowText(table, n).size() != 78) __builtin_trap();
    if (table.programs[n].str().size() > 70 || table.arguments[n].str().size() > 70)
      __builtin_trap();
  }
  return 0;
}
