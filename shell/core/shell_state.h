// The run of the shell: the records in use and the facts found at start-up,
// the hooks the wiring fills in, and the reset that puts every owned record
// (this one, the menu's, the key reader's, the layout) back to a fresh start
// so that every test begins from the same shell.
#pragma once

#include <cstdint>
#include <string>

#include "shell/core/config_record.h"
#include "shell/core/handoff.h"
#include "shell/core/keyboard.h"

namespace shell {

struct Session {
  // The records in use: the launcher's block, or the shell's own ones.
  ConfigRecord* config = nullptr;
  RecallRecord* recall = nullptr;
  uint8_t* commandArea = nullptr;  // null without the launcher
  bool launched = false;
  bool firstStart = false;
  std::string startupDirectory;  // always ends with "\"
  std::string homeBase;          // the start-up directory and "ZAPT!"
  std::string validDrives;
  // The drive whose tree a path field lists (Copy's destination drive, the
  // current drive for Change Directory); 0 while none was chosen.
  char browseDrive = 0;
  uint8_t dosMajor = 5, dosMinor = 0;
  // Video facts found at start-up.
  uint8_t startupVideoMode = 3;
  uint16_t startupCursorType = 0x0607;
  bool egaOrVga = true;
};
extern Session session;

// The colour of a named item in the record.
inline uint8_t ColourOf(Colour item) { return session.config->colours[static_cast<int>(item) - 1]; }

// Calls from core into the modules above it. The wiring fills them in;
// each is optional and the shell works without it (the file window then
// stays empty).
struct DirectoryFigures {
  int entryCount = 0;
  int dirCount = 0;
  int hiddenCount = 0;
  int64_t bytesUsed = 0;
};
struct ShellHooks {
  void (*readDirectory)() = nullptr;                 // read, sort, show from the top
  void (*showFromTop)() = nullptr;                   // list again after a rebuild
  void (*fileWindowKey)(const Key& key) = nullptr;   // cursor keys and picks
  DirectoryFigures (*directoryFigures)() = nullptr;  // for the totals
  void (*showHelp)() = nullptr;                      // F1
  void (*changeDirectoryPrompt)() = nullptr;         // Alt-C
  void (*refreshDrive)(const Key& key) = nullptr;    // Alt-F
  void (*cleanUpTreeFiles)(bool keepAll) = nullptr;  // on exit
  void (*loadTreesAtStartUp)() = nullptr;            // trees of marked drives
  void (*saveModifiedTree)() = nullptr;              // each turn of the main loop
  void (*driveChanged)(char oldDrive) = nullptr;     // after the Drive command
  // Up, PgUp, Down, PgDn and picks in a path field: true when the tree took
  // the key and replaced the text; treeBrowseEnd closes its box.
  bool (*treeBrowseKey)(uint8_t code, std::string& text) = nullptr;
  void (*treeBrowseEnd)() = nullptr;
};
extern ShellHooks hooks;

// Every owned record back to a fresh start; the hooks stay.
void ResetShellState();

}  // namespace shell
