// The numbered message table and the error box: every text the editor
// shows is a message, and every failure reaches the user through
// show_error.
#pragma once

#include <string>

#include "editor/text/text_failure.h"

namespace editor {

// Set when the user leaves a dialog with Esc or the abort key; commands
// test it and stop. Cleared by the dispatcher when a command starts.
extern bool AbortFlag;
// Set by the error box; a command that called a failing primitive tests it.
extern bool ErrorFlag;
// Set by long operations and dialogs: the abort key then aborts
// (keyboard.cpp).
extern bool AbortableOperation;

// The message text followed by one blank; " Message <n> " for a number
// that is not in the table.
std::string get_message(int number);

// Empties the typeahead, sets the error flag and shows the message in the
// error box, which only Esc closes.
void show_error(int number);
// The number of the last error shown (0 before any), for callers that
// need to tell errors apart after the box is gone.
int last_error_number();

// The error box for a failure the text model reports.
void show_text_failure(TextFailure failure);

}  // namespace editor
