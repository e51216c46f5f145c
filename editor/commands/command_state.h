// What a command leaves for the main loop: the request to end the editor
// and whether the menus are done with.
#pragma once

namespace editor {

inline bool ExitRequested = false;
inline bool MenuDone = true;

}  // namespace editor
