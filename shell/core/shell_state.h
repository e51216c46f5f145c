// The shell's global state: one instance, as in a single-program image.
// ResetShellState puts everything back to the values of a fresh start, so
// every test begins from the same shell.
#pragma once

#include <cstdint>
#include <string>

#include "shell/core/config_record.h"
#include "shell/core/handoff.h"
#include "shell/core/keyboard.h"

namespace shell {

// Launch and menu state.
extern bool launched;
extern bool firstStart;
extern std::string startupDirectory;  // always ends with "\"
extern std::string homeBase;
extern std::string validDrives;
extern int menuLevel;
extern std::string menuLetters;
extern int menuCursor;
extern uint8_t commandKey;
extern bool redrawMenu;
extern int helpTopic;
extern uint8_t dosMajor, dosMinor;

// The records in use: the launcher's block, or the shell's own ones.
extern ConfigRecord* config;
extern RecallRecord* recall;
extern uint8_t* commandArea;  // null without the launcher

// Keyboard and mouse.
extern uint8_t pendingKey;
extern bool mousePresent;
struct Region {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool contains(int col, int row) const {
    return col >= left && col <= right && row >= top && row <= bottom;
  }
};
extern Region menuRegion;
extern int listTop, listBottom;
extern bool treeListActive, helpListActive, helpActive, tagMode;

// Prompt area and edit fields.
extern bool escapeFlag, insertMode, rawKeys, treeBrowse;
extern bool criticalErrorShown;   // a critical error is on the message line
extern bool criticalErrorsInBox;  // critical errors go to a box, not the line
extern int boxDepth;

// Video facts found at start-up.
extern uint8_t startupVideoMode;
extern uint16_t startupCursorType;
extern bool egaOrVga;

// The colour of a named item in the record.
inline uint8_t ColourOf(Colour item) { return config->colours[static_cast<int>(item) - 1]; }

// Hooks the modules of later parts fill in; each is optional and the shell
// works without it (the file window then stays empty).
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

// Every piece of state back to a fresh start; the hooks other modules
// installed stay.
void ResetShellState();

}  // namespace shell
