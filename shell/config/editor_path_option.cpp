#include <string>

#include "platform/dos/dos.h"
#include "shell/config/options.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"

namespace shell {

void EditorPathOption() {
  ClearPrompt();
  ClearStatus();
  ShowPrompt(2, 2, "Specify the Name and Path of your Text Editor:");
  // Letters typed here are the path's, not command keys.
  input.rawKeys = true;
  std::string path = session.config->editorPath.str();
  // The list under the field is the tree of the drive the path names (the
  // current drive for a path without one); the tree never looks up a
  // letter that names no drive.
  session.browseDrive = path.size() >= 2 && path[1] == ':' ? path[0] : ::dos::CurrentDrive();
  const bool ok = EditPathName(path, 2, 3, 70, false);
  input.rawKeys = false;
  if (ok) session.config->editorPath.assign(path);
}

}  // namespace shell
