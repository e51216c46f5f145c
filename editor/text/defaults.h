// The installed defaults the editor starts from: what every new window
// takes, the undo limit, the tab size and the display settings. They live
// in the program file's installation areas; these are their values in
// memory, changed by the option commands and written back by Save setup.
#pragma once

#include <array>
#include <cstdint>

namespace editor {

struct InstalledDefaults {
  int undoLimit = 20;
  int tabSize = 8;
  bool startZoomed = false;  // "Zoom state"
  bool keyHelp = true;
  // New windows.
  bool insertMode = true;
  bool autoIndent = true;
  bool fixedTabs = true;
  int leftMargin = 1;
  int rightMargin = 65;
  int topMargin = 3;
  int bottomMargin = 8;
  int pageLength = 66;
  // Screen: colour sets in the order Normal Text, Marked Block, Window
  // Status, Prompt Line, Block Cursor, Menu Text, Menu Frame, Menu Select,
  // Menu Hilite.
  std::array<uint8_t, 9> monoColours{0x07, 0x70, 0x70, 0x07, 0x70, 0x07, 0x0F, 0x70, 0x0F};
  std::array<uint8_t, 9> colourColours{0x17, 0x30, 0x70, 0x0F, 0x70, 0x70, 0x70, 0x1F, 0x7F};
  bool noSnowCheck = false;
  bool blockCursorOn = false;
  bool lines43 = false;
};

inline InstalledDefaults Installed;

}  // namespace editor
