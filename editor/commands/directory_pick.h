// The directory list: names matching a mask, sorted, in a scrolling
// window, to pick one or only to look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// Whether the mask holds a wildcard.
bool is_wild(std::string_view mask);
// The names matching the mask whose directory bit equals the attribute's,
// at most `capacity`, sorted in byte order; false on a critical error.
bool directory_read(std::string mask, uint8_t attribute, size_t capacity,
                    std::vector<std::string>& names);
// The entry a typed character moves to from `current` (first-character
// jumps of the list).
size_t directory_jump(const std::vector<std::string>& names, size_t current, char typed);
// Pick mode returns the chosen path ("" when cancelled); a plain file name
// in pick mode comes back unchanged without a list. List-only mode shows
// the list until Enter or Esc and returns "".
std::string directory_pick(std::string mask, int hint, uint8_t attribute, bool pick);

}  // namespace editor
