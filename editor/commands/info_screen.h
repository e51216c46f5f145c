// What the editor tells about itself: the information window (the current
// file's figures, the time, memory, DOS and the disk) and the free-memory
// box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text/text_line.h"
#include "platform/console.h"

namespace editor {

// ShowInfo: the information window, closed by Esc.
void show_info();
// ShowFreeMemory: the memory report in a box, closed by Esc.
void ShowFreeMemory();

// " <free bytes> RAM bytes free ": the arena's free bytes, never more than
// the system could still give.
std::string memory_report();

// Words of one line's characters: maximal runs of letters, apostrophes and
// hyphens. `inWord` carries a run over into the next piece of the same
// line (a line longer than one record).
int64_t count_words(std::string_view text, bool& inWord);

struct TextCounts {
  int64_t lines = 0;
  int64_t bytes = 0;  // as saved with CR LF line ends
  int64_t words = 0;
};
// Counts a whole text from its first line; false when a waiting key ended
// the count early.
bool count_text(const TextLine* first, TextCounts& counts);

// The information window's time and date: " 12:05:09 PM  Feb 3, 1989".
std::string info_time_text(const platform::DateTime& when);

}  // namespace editor
