/*
 * Provides a one-line field editor and boxed questions for text and integers built on it. `Field`
 * pairs a reference to the caller's string with a cursor, a length cap and a screen position.
 * `field_edit` loops through drawing, reading a key, translating extended keys with
 * `field_key_for_scan` and acting on the code, until Enter or Esc. `input_box` wraps `field_edit`
 * in a box from `box_open`, and `input_integer` and `input_setting` wrap `input_box` and check the
 * answer with `parse_integer`. `FieldInsertMode` is shared by all fields and is copied to the
 * platform insert flag on every draw.
 */
#include "editor/display/input.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"

namespace editor {

namespace {
// The length cap for every field, whatever maxLength the caller passes.
constexpr size_t kMaxText = 80;

// `text` is a reference, so each edit changes the caller's string directly.
struct Field {
  std::string& text;
  size_t cursor = 0;  // 0-based; may stand one past the end
  size_t maxLength = 0;
  int row = 0, col = 0, width = 0;  // screen place of the field
  bool visible = false;
};

// Draws exactly `width` cells, padding with blanks. A control character is shown as its letter
// (code + 64) in the select colour, so ^A appears as a highlighted 'A'.
void draw_field(const Field& f) {
  if (!f.visible) return;
  platform::VideoBuffer& v = platform::video();
  for (int i = 0; i < f.width; ++i) {
    platform::Cell cell{' ', Colours[kMenuText]};
    if (static_cast<size_t>(i) < f.text.size()) {
      const auto ch = static_cast<uint8_t>(f.text[static_cast<size_t>(i)]);
      cell = ch < 32 ? platform::Cell{static_cast<uint8_t>(ch + 64), Colours[kMenuSelect]}
                     : platform::Cell{ch, Colours[kMenuText]};
    }
    v.put(f.row, f.col + i, cell);
  }
  v.setCursor(f.row, f.col + static_cast<int>(f.cursor));
  v.setCursorType(FieldInsertMode ? InsertShape : OverwriteShape);
  platform::SetInsertFlag(FieldInsertMode);
}

// In insert mode a full field ignores the key. In overwrite mode the character under the cursor is
// replaced, and past the end a character is appended only if there is room.
void type_char(Field& f, char ch) {
  std::string& t = f.text;
  if (FieldInsertMode) {
    if (t.size() >= f.maxLength) return;
    t.insert(f.cursor, 1, ch);
    ++f.cursor;
  } else if (f.cursor < t.size()) {
    t[f.cursor] = ch;
    // In a full field the cursor stays on the last cell.
    if (f.cursor + 1 < f.maxLength || t.size() < f.maxLength) ++f.cursor;
  } else if (t.size() < f.maxLength) {
    t.push_back(ch);
    ++f.cursor;
  }
}

// Skips blanks to the left, then the word before them, stopping at that word's first character.
void word_left(Field& f) {
  while (f.cursor > 0 && f.text[f.cursor - 1] == ' ') --f.cursor;
  while (f.cursor > 0 && f.text[f.cursor - 1] != ' ') --f.cursor;
}

// Skips the rest of the current word, then the blanks after it, stopping at the next word's start
// or the end.
void word_right(Field& f) {
  while (f.cursor < f.text.size() && f.text[f.cursor] != ' ') ++f.cursor;
  while (f.cursor < f.text.size() && f.text[f.cursor] == ' ') ++f.cursor;
}

// Parses an optionally signed decimal integer between blanks.
bool parse_integer(const std::string& text, long& value) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(' ');
  const std::string body = text.substr(first, last - first + 1);
  // At most 10 characters once blanks are trimmed, which keeps `strtol` within 32-bit range; a
  // sign counts toward the 10.
  if (body.empty() || body.size() > 10) return false;
  size_t i = body[0] == '-' || body[0] == '+' ? 1 : 0;
  // A lone sign is not an integer.
  if (i == body.size()) return false;
  for (size_t j = i; j < body.size(); ++j)
    if (body[j] < '0' || body[j] > '9') return false;
  value = std::strtol(body.c_str(), nullptr, 10);
  return value >= -2147483647L && value <= 2147483647L;
}
}  // namespace

// Maps extended keys to the control codes `field_edit` handles: Ctrl-Left 1, Right 4, Ctrl-Right
// 6, Del 7, Home 2, End 5, Left 19, Ins 22, Ctrl-Home 24, Ctrl-End 25, F1 10. An unlisted key
// gives 0, which the editor ignores.
uint8_t field_key_for_scan(uint8_t scan) {
  namespace sc = platform::scan;
  static constexpr uint8_t kScans[] = {sc::kCtrlLeft, sc::kRight,   sc::kCtrlRight, sc::kDel,
                                       sc::kHome,     sc::kEnd,     sc::kLeft,      sc::kIns,
                                       sc::kCtrlHome, sc::kCtrlEnd, sc::kF1};
  static constexpr uint8_t kCodes[] = {1, 4, 6, 7, 2, 5, 19, 22, 24, 25, 10};
  const auto* at = std::find(std::begin(kScans), std::end(kScans), scan);
  return at == std::end(kScans) ? 0 : kCodes[at - std::begin(kScans)];
}

// Draws a copy with the cursor at its end, so the caller's string is not touched.
void field_show(const std::string& text, int row, int col, int width) {
  std::string shown = text;
  Field f{shown};
  f.cursor = shown.size();
  f.row = row;
  f.col = col;
  f.width = width;
  f.visible = true;
  draw_field(f);
}

void field_edit(std::string& text, int row, int col, int width, size_t maxLength, bool visible) {
  // With the abort flag already set, the text is left unchanged.
  if (AbortFlag) return;
  Field f{text};
  f.maxLength = std::min(kMaxText, maxLength);
  if (text.size() > f.maxLength) text.resize(f.maxLength);
  // Kept so that ^R (18) can restore the text the field started with.
  const std::string original = text;
  f.cursor = text.size();
  f.row = row;
  f.col = col;
  f.width = width;
  f.visible = visible;
  bool first = true;
  for (bool done = false; !done;) {
    draw_field(f);
    const uint8_t key = key_read();
    uint8_t code = key;
    // An abort during a key read is treated as Esc.
    if (AbortFlag)
      code = 27;
    else if (key == 0)
      code = field_key_for_scan(key_read());
    // A first key that types something, or ^P, replaces the preset answer instead of editing it.
    // Example: preset "12" and the first key '5' gives "5"; an arrow key first keeps "12".
    if (first && ((key > 26 && key != 127 && !AbortFlag) || code == 16)) {
      text.clear();
      f.cursor = 0;
    }
    first = false;
    switch (code) {
      case 1:
        word_left(f);
        break;
      case 2:
        f.cursor = 0;
        break;
      case 4:
        f.cursor = std::min(f.cursor + 1, text.size());
        break;
      case 5:
        f.cursor = text.size();
        break;
      case 6:
        word_right(f);
        break;
      case 7:
        if (f.cursor < text.size()) text.erase(f.cursor, 1);
        break;
      case 8:
      case 127:
        // Backspace arrives as 8 or 127 and deletes the character left of the cursor.
        if (f.cursor > 0) text.erase(--f.cursor, 1);
        break;
      case 10:
        if (FieldHelpHook != nullptr) FieldHelpHook();
        break;
      case 13:
        done = true;
        break;
      // ^P enters the next key as a control character: 'a' & 0x1F = 1. An extended key after it is
      // read and dropped.
      case 16: {
        uint8_t next = key_read();
        if (next == 0) {
          key_read();  // an extended key has no control code
        } else if (!AbortFlag) {
          type_char(f, static_cast<char>(next & 0x1F));
        }
        break;
      }
      case 18:
        text = original;
        f.cursor = text.size();
        break;
      case 19:
        if (f.cursor > 0) --f.cursor;
        break;
      case 22:
        FieldInsertMode = !FieldInsertMode;
        break;
      case 24:
        text.clear();
        f.cursor = 0;
        break;
      case 25:
        // ^Y cuts from the cursor to the end; the cursor is then at the new end, so it stays
        // valid.
        text.erase(f.cursor);
        break;
      case 27:
        text.clear();
        AbortFlag = true;
        done = true;
        break;
      default:
        // Control codes with no case above are ignored; codes 28 and up are typed.
        if (code >= 28) type_char(f, static_cast<char>(code));
        break;
    }
  }
  // What stays in view is the answer, not the place the cursor had.
  if (visible) field_show(text, row, col, width);
  CursorPlaceNeeded = true;
}

// Example: title "Tab size" (8) with minWidth 10 gives a box 10 wide. During playback the box is
// undrawn, and `field_edit` still takes its keys without drawing.
void input_box(std::string_view title, int left, int top, int minWidth, std::string& text) {
  if (AbortFlag) return;
  const int width = std::max(static_cast<int>(title.size()) + 2, minWidth);
  const bool quiet = PendingPlayback > 0;
  const PromptSnapshot prompt = prompt_snapshot();
  if (!quiet) prompt_hide_hint();
  SavedBox box = box_open(kSingleFrame, left, top, left + width - 1, top + 2, kOrdinaryBox);
  if (box.drawn) {
    const int col = left + (width - static_cast<int>(title.size())) / 2;
    put_text(title, top, col, Colours[kMenuFrame]);
  }
  // The field is width - 2 cells wide but takes only minWidth - 3 characters; minWidth 30 allows
  // 27.
  field_edit(text, top + 1, left + 1, width - 2, static_cast<size_t>(std::max(0, minWidth - 3)),
             box.drawn);
  box_close(box);
  if (!quiet) prompt_put_back(prompt);
  CursorPlaceNeeded = true;
}

int input_integer(std::string_view title, int current) {
  std::string text = std::to_string(current);
  input_box(title, 10, dialog_row(3), 30, text);
  // Esc or an empty answer gives 0.
  if (AbortFlag || text.empty()) return 0;
  // The first '+' and the first '-' are taken out wherever they stand, and their presence is
  // remembered. Example: current 10 with the answer "+5" gives 15, "-3" gives 7 and "5" gives 5.
  const size_t plus = text.find('+');
  if (plus != std::string::npos) text.erase(plus, 1);
  const size_t minus = text.find('-');
  if (minus != std::string::npos) text.erase(minus, 1);
  long n = 0;
  if (!parse_integer(text, n)) {
    show_error(msg::kInvalidInteger);
    return 0;
  }
  if (n > 0 && plus != std::string::npos) return static_cast<int>(current + n);
  if (n > 0 && minus != std::string::npos) return static_cast<int>(current - n);
  return static_cast<int>(n);
}

bool input_setting(int& variable, int message, int low, int high) {
  std::string text = std::to_string(variable);
  // The message number becomes the box title; the box at column 32 with minWidth 10 takes up to 7
  // characters.
  input_box(get_message(message), 32, dialog_row(3), 10, text);
  // An empty answer, Esc included, leaves the variable alone and returns true.
  if (text.empty()) return true;
  long n = 0;
  if (!parse_integer(text, n)) {
    show_error(msg::kInvalidInteger);
  } else if (n < low || n > high) {
    show_error(msg::kOutOfRange);
  } else {
    variable = static_cast<int>(n);
  }
  // A bad or out-of-range answer is reported and the variable is kept; a valid one is stored. In
  // all three cases the result is false.
  return false;
}

}  // namespace editor
