// What the directory offers the main loop (through the hooks the wiring
// fills in) and its two main-menu commands.
#pragma once

#include <cstdint>

#include "shell/core/keyboard.h"
#include "shell/core/shell_state.h"

namespace shell {

// The counters of the table, for the status column's totals.
DirectoryFigures CurrentDirectoryFigures();
// The file window listed again from the top, after a layout change.
void ShowListFromTop();
// Cursor keys and mouse picks of the main screen.
void FileWindowCursorKey(const Key& key);
// Alt-F: from the keyboard the current directory again; from a double
// click on the path line the directory cut there.
void RefreshDrive(const Key& key);

void Sort(bool execute, bool normal);
void Files(bool execute, bool normal);

}  // namespace shell
