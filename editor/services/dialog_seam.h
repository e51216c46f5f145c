// What the keyboard and macro code needs from the dialogs: the shared
// abort and error flags and the error box.
#pragma once

namespace editor {

extern bool AbortFlag;
extern bool ErrorFlag;
void show_error(int number);

}  // namespace editor
