/*
 * Keeps row 1 as an 80-column buffer with a write position, and copies it to the screen. Text goes
 * from column 1 up to one column before the menu hint's start, which prompt_set_resting fixes.
 * prompt_show and prompt_append skip the copy while a key waits, leaving the buffer for
 * prompt_redraw or a later show. prompt_restore brings back the resting line holding the hint, and
 * snapshots save and put back both the buffer and the position.
 */
#include "editor/display/prompt.h"

#include <algorithm>

#include "editor/display/colours.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/text/defaults.h"
#include "platform/machine.h"

namespace editor {

namespace {
constexpr int kWidth = 80;

std::string line(kWidth, ' ');
std::string resting(kWidth, ' ');
int position = 1;   // next column to write
// Until a resting line is set, the usable width is 79 columns.
int hintStart = kWidth;  // first column of the menu hint

// The screen width less the hint's length less 1.
int usable_width() { return hintStart - 1; }

// Characters beyond usable_width are dropped and position stops at usable_width + 1; with a
// 20-character hint, text fills columns 1 to 59.
void write_at_position(std::string_view text) {
  for (char ch : text) {
    if (position > usable_width()) break;
    line[static_cast<size_t>(position - 1)] = ch;
    ++position;
  }
}

void draw_row() {
  platform::VideoBuffer& video = platform::video();
  const uint8_t attr = Colours[kPromptLine];
  for (int c = 1; c <= kWidth; ++c)
    video.put(1, c, platform::Cell{static_cast<uint8_t>(line[static_cast<size_t>(c - 1)]), attr});
}

void show(std::string_view text, bool always) {
  line.assign(kWidth, ' ');
  position = 1;
  write_at_position(text);
  if (always || !key_waiting()) draw_row();
}
}  // namespace

void prompt_show(std::string_view text) { show(text, false); }

void prompt_show_now(std::string_view text) { show(text, true); }

void prompt_append(std::string_view text) {
  write_at_position(text);
  // The hardware cursor follows the write position, capped at column 80, unless the block cursor
  // is in use.
  if (!Installed.blockCursorOn) platform::video().setCursor(1, std::min(position, kWidth));
  if (!key_waiting()) draw_row();
}

void prompt_hide_hint() {
  for (int c = hintStart; c <= kWidth; ++c) line[static_cast<size_t>(c - 1)] = ' ';
  draw_row();
}

void prompt_clear() {
  line.assign(kWidth, ' ');
  position = 1;
}

void prompt_restore() {
  // Nothing happens while a menu is open, so the menu is not drawn over.
  if (MenuOpen) return;
  line = resting;
  position = 1;
  draw_row();
}

void prompt_working() { prompt_show(get_message(msg::kWorking)); }

void prompt_show_pending_keys(std::string_view keys) {
  if (key_waiting()) return;
  std::string shown;
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto key = static_cast<uint8_t>(keys[i]);
    // An extended key arrives as 0 and its scan code, shown as a single "+"; a control key such as
    // 17 shows as "^Q" (17 + 64).
    if (key == 0) {
      shown += '+';
      ++i;  // the scan code of the extended key
    } else if (key < 32) {
      shown += '^';
      shown += static_cast<char>(key + 64);
    } else {
      shown += static_cast<char>(key);
    }
  }
  prompt_show(shown);
}

void prompt_set_resting(std::string_view menuKeyNames) {
  std::string hint = std::string(menuKeyNames) + get_message(msg::kForMenus);
  // The cap keeps hintStart at 1 or more; a 20-character hint gives hintStart 60, filling columns
  // 60 to 79 and leaving column 80 blank.
  if (hint.size() > kWidth - 1) hint.resize(kWidth - 1);
  hintStart = kWidth - static_cast<int>(hint.size());
  resting.assign(kWidth, ' ');
  resting.replace(static_cast<size_t>(hintStart - 1), hint.size(), hint);
}

void prompt_redraw() { draw_row(); }

PromptSnapshot prompt_snapshot() { return PromptSnapshot{line, position}; }

void prompt_put_back(const PromptSnapshot& saved) {
  line = saved.line;
  position = saved.position;
  draw_row();
}

const std::string& prompt_text() { return line; }
int prompt_position() { return position; }

}  // namespace editor
