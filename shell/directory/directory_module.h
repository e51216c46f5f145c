// Plugs the directory table, the file window and the critical-error
// handler into the shell's start-up and main loop.
#pragma once

namespace shell {

// Called once at start-up, after the shell state is reset and before
// anything touches a disk.
void InstallDirectoryModule();

}  // namespace shell
