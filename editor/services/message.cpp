/*
 * Formats numbered messages and records errors: show_error drops waiting keys, sets ErrorFlag and
 * keeps the number.
 */
#include "editor/services/message.h"

#include "editor/services/keyboard.h"

namespace editor {

namespace {
int lastError = 0;
}

std::string get_message(int number) {
  return " Message " + std::to_string(number) + " ";
}

void show_error(int number) {
  key_flush();
  ErrorFlag = true;
  lastError = number;
}

int last_error_number() { return lastError; }

}  // namespace editor
