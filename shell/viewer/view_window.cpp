/*
 * Holds the single viewer state and its fixed pool of window records. The open windows are linked
 * into a ring that splits a window's rows for a new one and merges them back on removal. The
 * movement functions change topLine, currentLine and cursorRow together, keeping currentLine equal
 * to topLine + cursorRow - 1 with the cursor row inside the text rows. ViewLineUp and ViewLineDown
 * also leave in viewer.scrolled whether that one move scrolled the window.
 */
#include "shell/viewer/view_window.h"

#include <algorithm>

namespace shell {

Viewer viewer;

// Trailing blanks are ignored, so "ab  " gives 2; an empty or all-blank line gives 0.
int ViewWindow::lineLength(size_t i) const {
  const std::string_view s = line(i);
  const size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? 0 : static_cast<int>(end + 1);
}

// Only the cursor and position fields are reset here. The file and name are cleared by
// RemoveViewWindow when a record is returned to the pool.
ViewWindow* AddViewWindow(int lastRow) {
  ViewWindow* w = nullptr;
  for (ViewWindow& r : viewer.pool)
    if (!r.inUse) {
      w = &r;
      break;
    }
  if (w == nullptr) return nullptr;
  w->inUse = true;
  w->cursorRow = 1;
  w->cursorCol = 1;
  w->topLine = w->currentLine = 0;
  w->leftCol = 1;
  w->highlight = false;
  // The serial counter wraps modulo 32767, so 32766 is followed by 0.
  w->serial = viewer.serialCounter = (viewer.serialCounter + 1) % 32767;
  if (viewer.first == nullptr) {
    w->topRow = 2;
    w->bottomRow = lastRow;
    w->next = w->prev = w;
    viewer.first = w;
  } else {
    // Height is compared as bottomRow - topRow; on a tie the earliest window in the ring is split.
    ViewWindow* tallest = viewer.first;
    for (ViewWindow* r = viewer.first->next; r != viewer.first; r = r->next)
      if (r->bottomRow - r->topRow > tallest->bottomRow - tallest->topRow) tallest = r;
    // The new window takes the lower half, rounded up. For rows 2 to 25: c = 12, the new window
    // gets rows 14 to 25, and the split one keeps rows 2 to 13.
    const int c = (tallest->bottomRow - tallest->topRow + 1) / 2;
    w->bottomRow = tallest->bottomRow;
    w->topRow = tallest->bottomRow - c + 1;
    tallest->bottomRow -= c;
    // Shrinking can leave the split window's cursor row below its new text rows.
    ViewFitCursor(*tallest);
    w->prev = tallest;
    w->next = tallest->next;
    tallest->next->prev = w;
    tallest->next = w;
  }
  viewer.current = w;
  return w;
}

// A removed first window hands its top rows to the next one; any other hands its bottom rows to
// the previous one. viewer.open is not changed here.
void RemoveViewWindow(ViewWindow* w) {
  if (w->next == w) {
    viewer.first = viewer.current = nullptr;
  } else {
    if (w == viewer.first) {
      viewer.first = w->next;
      w->next->topRow = w->topRow;
    } else {
      w->prev->bottomRow = w->bottomRow;
    }
    // The current window moves to the previous one in the ring.
    if (viewer.current == w) viewer.current = w->prev;
    w->prev->next = w->next;
    w->next->prev = w->prev;
  }
  w->next = w->prev = nullptr;
  w->file.stop();
  w->file.text.clear();
  w->fileName.clear();
  w->inUse = false;
}

void ResetViewer() {
  while (viewer.first != nullptr) RemoveViewWindow(viewer.first);
  viewer.open = 0;
  viewer.linked = false;
  viewer.redraw = false;
  viewer.scrolled = 0;
  viewer.error = false;
}

void ViewLineUp(ViewWindow& w) {
  viewer.scrolled = 0;
  if (w.currentLine == 0) return;
  --w.currentLine;
  if (w.cursorRow <= 1) {
    w.topLine = w.currentLine;
    viewer.scrolled = 1;
  } else {
    --w.cursorRow;
  }
}

// On the last line nothing moves. On the last text row the window scrolls and scrolled becomes -1.
void ViewLineDown(ViewWindow& w) {
  viewer.scrolled = 0;
  if (w.currentLine + 1 >= w.lineCount()) return;
  ++w.currentLine;
  if (w.cursorRow >= w.textRows()) {
    ++w.topLine;
    viewer.scrolled = -1;
  } else {
    ++w.cursorRow;
  }
}

// The window first scrolls with the cursor row held, then makes the rest of the move as single
// line-ups. With 11 text rows, top 3 and current 7 (row 5), three scrolls give top 0 and current
// 4, then four line-ups reach row 1 and the last three do nothing.
void ViewPageUp(ViewWindow& w) {
  int n = w.textRows() - 1;
  for (; n > 0 && w.topLine > 0; --n) {
    --w.topLine;
    --w.currentLine;
  }
  for (; n > 0; --n) ViewLineUp(w);
}

// The top stops at the last line. Once the current line is the last one, the cursor row climbs as
// the top passes it.
void ViewPageDown(ViewWindow& w) {
  const size_t count = w.lineCount();
  for (int n = w.textRows() - 1; n > 0 && w.topLine + 1 < count; --n) {
    ++w.topLine;
    if (w.currentLine + 1 < count)
      ++w.currentLine;
    else
      --w.cursorRow;
  }
}

void ViewWindowTop(ViewWindow& w) {
  w.currentLine = w.topLine;
  w.cursorRow = 1;
}

void ViewWindowBottom(ViewWindow& w) {
  // Ends on the last text row, or on the last line when the file ends sooner; max(1, ...) guards a
  // window with no text rows.
  w.currentLine =
      std::min(w.topLine + static_cast<size_t>(std::max(1, w.textRows())) - 1, w.lineCount() - 1);
  w.cursorRow = static_cast<int>(w.currentLine - w.topLine) + 1;
}

void ViewFileTop(ViewWindow& w) {
  w.topLine = w.currentLine = 0;
  w.cursorRow = w.cursorCol = w.leftCol = 1;
}

void ViewLineEnd(ViewWindow& w) {
  w.cursorCol = std::min(w.lineLength(w.currentLine) + 1, kMaxViewColumn);
}

void ViewFileEnd(ViewWindow& w) {
  // As Down pressed until the last line: the cursor row climbs to the
  // last text row and the window scrolls from there.
  const size_t last = w.lineCount() - 1;
  if (w.currentLine < last) {
    const size_t moves = last - w.currentLine;
    // Three text rows down with two moves gives row 5 in an 11-row window; twenty moves give row
    // 11, with the top at last - 10.
    const size_t row = std::min(static_cast<size_t>(w.cursorRow) + moves,
                                static_cast<size_t>(std::max(1, w.textRows())));
    w.cursorRow = static_cast<int>(row);
    w.currentLine = last;
    w.topLine = last - (row - 1);
  }
  ViewLineEnd(w);
}

void ViewGoToLine(ViewWindow& w, size_t line) {
  line = std::min(line, w.lineCount() - 1);
  w.topLine = w.currentLine = line;
  w.cursorRow = 1;
}

void ViewPlaceOnLine(ViewWindow& w, size_t line) {
  if (line < w.topLine) {
    ViewGoToLine(w, line);
    return;
  }
  if (line <= w.currentLine) {
    w.cursorRow -= static_cast<int>(w.currentLine - line);
    w.currentLine = line;
    return;
  }
  const size_t rows = static_cast<size_t>(std::max(1, w.textRows()));
  const size_t row = std::min(line - w.topLine + 1, rows);
  w.cursorRow = static_cast<int>(row);
  w.topLine = line - (row - 1);
  w.currentLine = line;
}

void ViewFitCursor(ViewWindow& w) {
  const int rows = std::max(1, w.textRows());
  if (w.cursorRow > rows) {
    w.topLine += static_cast<size_t>(w.cursorRow - rows);
    w.cursorRow = rows;
  }
}

// For a screen width of 80 with the cursor at column 100 and the left column at 1, the left column
// becomes 21.
void ViewFitLeftColumn(ViewWindow& w, int screenWidth) {
  if (w.cursorCol < w.leftCol) w.leftCol = w.cursorCol;
  if (w.cursorCol - w.leftCol > screenWidth - 2) w.leftCol = w.cursorCol - (screenWidth - 1);
}

}  // namespace shell
