// The viewer's windows: a pool of seven records, the open ones in a ring
// in screen order, what each shows and where its cursor is, and the
// movements every key of the viewer is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/viewer/view_file.h"

namespace shell {

constexpr int kMaxViewWindows = 4;
constexpr int kViewWindowPool = 7;
constexpr int kMaxViewColumn = 999;

struct ViewWindow {
  ViewWindow* next = nullptr;
  ViewWindow* prev = nullptr;
  int topRow = 2;  // the status line
  int bottomRow = 25;
  std::string fileName;
  int cursorRow = 1;  // 1-based within the text rows
  int cursorCol = 1;
  // Lines are counted from 0 here; the status line shows current + 1,
  // which needs no wrap at 65,535.
  size_t topLine = 0;
  size_t currentLine = 0;
  int serial = 0;
  int leftCol = 1;
  ViewFile file;
  // A highlight drawn at the next redraw only: line, first and last column.
  bool highlight = false;
  size_t highlightLine = 0;
  int highlightFrom = 0, highlightTo = 0;
  bool inUse = false;

  int firstTextRow() const { return topRow + 1; }
  int textRows() const { return bottomRow - topRow; }
  // An empty file still shows one blank line.
  size_t lineCount() const { return file.text.count() == 0 ? 1 : file.text.count(); }
  std::string_view line(size_t i) const { return file.text.line(i); }
  // The position of the last non-blank character.
  int lineLength(size_t i) const;
};

struct Viewer {
  ViewWindow* current = nullptr;
  ViewWindow* first = nullptr;
  int open = 0;
  bool linked = false;
  bool redraw = false;
  int scrolled = 0;    // +1 the last line move scrolled down, -1 up
  bool error = false;  // a viewer message was shown
  int serialCounter = 0;
  ViewWindow pool[kViewWindowPool];
};
extern Viewer viewer;

// Takes a record from the pool, splits the tallest window for it (or
// gives it rows 2 to the last when none is open) and puts it into the ring
// after the split one, current; null when the pool is empty.
ViewWindow* AddViewWindow(int lastRow);
// Takes the window out of the ring, gives its rows to a neighbour, frees
// its lines and returns the record to the pool.
void RemoveViewWindow(ViewWindow* w);
// Every window closed, for a fresh viewer.
void ResetViewer();

// Movements of one window.
void ViewLineUp(ViewWindow& w);
void ViewLineDown(ViewWindow& w);
void ViewPageUp(ViewWindow& w);
void ViewPageDown(ViewWindow& w);
void ViewWindowTop(ViewWindow& w);
void ViewWindowBottom(ViewWindow& w);
void ViewFileTop(ViewWindow& w);
void ViewFileEnd(ViewWindow& w);
void ViewLineEnd(ViewWindow& w);
// The line (0-based) becomes the top and current line on cursor row 1.
void ViewGoToLine(ViewWindow& w, size_t line);
// The line becomes current as a find places it, scrolling as Up and Down.
void ViewPlaceOnLine(ViewWindow& w, size_t line);
// Makes the cursor row fit the text rows again, moving the top line down.
void ViewFitCursor(ViewWindow& w);
// The left column that keeps the cursor column visible.
void ViewFitLeftColumn(ViewWindow& w, int screenWidth);

}  // namespace shell
