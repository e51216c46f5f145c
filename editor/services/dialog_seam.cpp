/*
 * Holds the shared abort and error flags; show_error flushes waiting keys and sets ErrorFlag.
 */
#include "editor/services/dialog_seam.h"

#include "editor/services/keyboard.h"

namespace editor {

bool AbortFlag = false;
bool ErrorFlag = false;

void show_error(int) {
  key_flush();
  ErrorFlag = true;
}

}  // namespace editor
