// Name, Locate and Change Directory: the commands that rename, find and
// move between directories while keeping the directory tree in step.
#pragma once

#include <string>

namespace shell {

// The main menu's Name.
void Name(bool execute, bool normal);
void NameCommand();

// The main menu's Locate.
void Locate(bool execute, bool normal);
void LocateCommand();
// Walks the directory `path` ("\" or "\A\B\") of the current drive and
// everything below it; the tree in memory grows with the walk.
void LocateWalk(const std::string& path);
// Where Locate's match lines go: the box, or a test's stand-in.
extern void (*locateLineSink)(const std::string& line);

// Alt-C from the main loop.
void ChangeDirectoryCommand();

}  // namespace shell
