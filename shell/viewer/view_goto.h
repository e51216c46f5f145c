// Go to line (G) and go to column (C) in the viewer.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// What a typed go-to text asks for: no move, an absolute number, or a step
// forward or back from where the cursor is.
struct GotoTarget {
  enum class Kind : uint8_t { None, Invalid, Absolute, Forward, Back } kind = Kind::None;
  uint64_t value = 0;  // saturates instead of wrapping
};
GotoTarget ParseGotoText(std::string text);
// The target for a current position (1-based); 0 for no move.
uint64_t GotoResult(const GotoTarget& t, uint64_t current);

void ViewGotoLine();
void ViewGotoColumn();

}  // namespace shell
