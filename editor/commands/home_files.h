// Where the editor keeps its companion files: the home directory the
// start-up finds and the commands may change.
#pragma once

#include <string>

#include "platform/dos/dos.h"

namespace editor {

// The home directory (ends in "\" or ":" unless empty) and the companion
// files found in it.
inline std::string HomeDirectory;
inline std::string HelpFileName;
inline std::string MacroFileName;
inline bool HelpAvailable = false;
inline dos::Handle HelpFile = 0;

}  // namespace editor
