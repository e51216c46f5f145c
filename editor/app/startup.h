// How the editor starts: the initialisation sequence, the start-up window
// and companion files, and the command line turned into keys.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/commands/home_files.h"

namespace editor {

inline int ArgumentCount = 0;

// The program: runs the editor over the installed machine and returns its
// exit code. Text the program must leave on the console after the screen
// is given back (the start-up refusal) goes into consoleText.
int editor_main(const std::vector<std::string>& args, std::string& consoleText);

// The menu description the menus are built from; empty for the editor's own.
inline std::span<const uint8_t> MenuDescription;

// The initialisation sequence up to the start-up window; false, with the
// text to leave on the console, when the menus cannot be built.
bool editor_init(const std::vector<std::string>& args, std::string& consoleText);
void editor_init(const std::vector<std::string>& args);
// The start-up window and companion files; false when the editor cannot
// start (the open-window command has no keys), with the text to show.
bool editor_startup(std::string& consoleText);
// The keys the command-line arguments stand for, at most 255 bytes, and
// whether a "/" switch asked for 43/50 lines.
std::string command_line_text(const std::vector<std::string>& args, bool& lines43);
// The same, and the message of an argument that names no file on any drive
// (0 when all did); the arguments after such a one add no keys.
std::string command_line_text(const std::vector<std::string>& args, bool& lines43, int& message);
// A "/" switch: "/" followed by letters and digits only ("/", "/43").
bool command_line_switch(const std::string& arg);
// An argument with a "/" that is no switch: a host path, absolute or
// relative to the working directory ("../notes.txt", "/tmp/a.txt").
bool command_line_host_path(const std::string& arg);
// The DOS name of a host path (relative ones against the current
// directory's host path): existing parts through their aliases, a new last
// part upper-cased. 0, or the message saying why there is none.
int host_path_to_dos(const std::string& host, std::string& dosName);
// Pushes those keys into the typeahead buffer (and switches 43/50 lines).
void command_line_keys(const std::vector<std::string>& args);

}  // namespace editor
