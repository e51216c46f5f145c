// The file window: the framed list of the directory table at the upper
// left of the main screen, its cursor and paging, the scroll markers in the
// frame corners, and the status panels that follow the cursor entry.
#pragma once

#include <cstdint>

namespace shell {

enum class WindowType : uint8_t { Wide = 0, Narrow = 1 };

struct FileWindowColours {
  uint8_t fileWindow = 0x3F;
  uint8_t fileCharacters = 0x30;
  uint8_t fileCursor = 0x0F;
  uint8_t hiddenSystem = 0x3F;
  uint8_t statusCharacters = 0x70;
};

// Where a status panel's values go; left is the value window's left column
// and top the row of its first value.
struct PanelPlace {
  bool shown = false;
  int left = 0;
  int top = 0;
};

struct FileWindowGeometry {
  WindowType type = WindowType::Narrow;
  int winLeft = 1, winTop = 2, winRight = 46, winBottom = 22;
  int pageRows = 18;
  int colWidth = 15;
  int columns = 3;
  int pageSize = 54;
  PanelPlace statistics;
  PanelPlace attributes;
};

// The window for a screen of the given size: statusShown widens it to the
// whole screen when false; keyStatusShown decides which panels fit.
FileWindowGeometry ComputeFileWindow(int rows, int cols, bool statusShown, bool keyStatusShown,
                                     WindowType type);

struct FileWindow {
  FileWindowGeometry geometry;
  FileWindowColours colours;
  int topIndex = 0;   // 0-based index of the first entry shown
  int lastIndex = -1; // 0-based index of the last entry shown
  int cursorRow = 0;  // position of the cursor within the page, down the columns
};

extern FileWindow fileWindow;

// Entry i is 0-based here, as the window counts.
void DrawEntry(int i);
void ClearColumns();
void ShowFromTop();
void ShowLastPage();
void CursorUp();
void CursorDown();
void CursorLeft();
void CursorRight();
void PageDown();
void PageUp();
// Moves the cursor to the entry at the cell; false when the cell holds none.
bool PickAt(int x, int y);
void UpdateScrollMarkers();
// Runs the handling of one extended key (Home, arrows, PgUp/PgDn, End, the
// mouse pick 150 at the mouse cell) and updates the scroll markers; returns
// the code.
uint8_t FileWindowKey(uint8_t code, int mouseCol, int mouseRow);
// Writes the statistics and attributes panels for entry i (1-based), or
// clears them when there is none.
void ShowEntryPanels(int i);

// The 1-based table index of the entry under the cursor (0 with an empty
// table).
int CurrentIndex();

}  // namespace shell
