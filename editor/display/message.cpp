/*
 * Turns message numbers into text by scanning the packed table. It also shows the error box next
 * to the text cursor, recording the last error number and setting ErrorFlag.
 */
#include "editor/display/message.h"

#include <algorithm>

#include "editor/display/dialog.h"
#include "editor/display/keyboard.h"
#include "editor/display/message_numbers.h"
#include "editor/display/message_table.h"
#include "editor/display/prompt.h"
#include "editor/text/window.h"
#include "platform/machine.h"

namespace editor {

bool AbortFlag = false;
bool ErrorFlag = false;

namespace {
int lastError = 0;
}  // namespace

std::string get_message(int number) {
  for (size_t at = 0; at + 2 < kMessageTableSize;) {
    // Each record is a two-byte little-endian number, a length byte and the text; number 0 ends
    // the table.
    const int n = kMessageTable[at] | kMessageTable[at + 1] << 8;
    if (n == 0) break;
    const size_t length = kMessageTable[at + 2];
    if (n == number)
      return std::string(reinterpret_cast<const char*>(kMessageTable + at + 3), length) + " ";
    at += 3 + length;
  }
  return " Message " + std::to_string(number) + " ";
}

void show_error(int number) {
  key_flush();
  ErrorFlag = true;
  lastError = number;
  const std::string text = get_message(number) + "-" + get_message(msg::kPressEscToContinue);
  const int rows = platform::video().rows();
  int row = platform::video().cursorRow();
  if (CurrentWindow != nullptr) row = CurrentWindow->textTop + CurrentWindow->cursorRow - 1;
  // Keeps the box on screen: with 25 rows, the row is held between 1 and 22.
  row = std::clamp(row, 1, rows - 3);
  // Only Esc closes the box, even when an abort is already under way.
  const bool aborted = AbortFlag;
  // ask_key runs with AbortFlag clear, and the caller's value is put back afterwards, so an abort
  // already under way still stops the command once the box closes.
  AbortFlag = false;
  ask_key(text, row, {27}, kErrorBox);
  AbortFlag = aborted;
  prompt_clear();
}

int last_error_number() { return lastError; }

void show_text_failure(TextFailure failure) {
  switch (failure) {
    case TextFailure::kNoMemory:
      show_error(msg::kInsufficientMemory);
      break;
    case TextFailure::kLineTooLong:
      show_error(msg::kLineTooLong);
      break;
    case TextFailure::kWindowTooSmall:
      show_error(msg::kWindowTooSmall);
      break;
  }
}

}  // namespace editor
