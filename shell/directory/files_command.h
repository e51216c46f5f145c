#pragma once

namespace shell {

// The main menu's Files and the main loop's Alt-F: after a disk change,
// forget DOS's buffers, go back to the current directory and read it again.
void FilesCommand();

}  // namespace shell
