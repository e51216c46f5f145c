/*
 * Draws and moves through the directory table as a framed page of entries that run down columns,
 * either narrow (names only) or wide (name, size, date and time). The shared fileWindow holds the
 * geometry, the colours, the visible span topIndex..lastIndex and cursorRow. Each move updates
 * that state and then redraws only the entries it changed, through DrawEntry, which also refreshes
 * the status panels for the cursor entry. The window counts entries from 0 while dirTable.entries
 * is 1-based, so DrawEntry reads entries[i + 1] and CurrentIndex adds one. FileWindowKey routes
 * keys and mouse picks to the moves and then refreshes the corner scroll markers.
 */
#include "shell/directory/file_window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "shell/core/keyboard.h"
#include "shell/directory/dir_table.h"

namespace shell {

FileWindow fileWindow;

namespace {

constexpr uint8_t kTagMark = 251;        // √
constexpr uint8_t kDirectoryMark = 16;   // ►
constexpr uint8_t kFileTagMark = 175;    // »
constexpr uint8_t kArrowUp = 24;
constexpr uint8_t kArrowDown = 25;
constexpr uint8_t kCornerTop = 213;      // ╒
constexpr uint8_t kCornerBottom = 212;   // ╘
constexpr uint8_t kBar = 179;            // │
constexpr std::string_view kParentText = " Move Up  One ";

void Put(int row, int col, std::string_view text, uint8_t colour) {
  platform::VideoBuffer& v = platform::video();
  for (size_t k = 0; k < text.size(); ++k)
    v.put(row, col + static_cast<int>(k), platform::Cell{static_cast<uint8_t>(text[k]), colour});
}

// True only for a wide window with a single column, the one layout where CursorUp and CursorDown
// scroll by one line; every other layout turns a whole page instead.
bool OneColumn() {
  const FileWindowGeometry& g = fileWindow.geometry;
  return g.type == WindowType::Wide && g.columns == 1;
}

// FirstRow and LastRow are the first and last screen rows that hold entries; winTop and winBottom
// - 1 are frame lines.
int FirstRow() { return fileWindow.geometry.winTop + 1; }
int LastRow() { return fileWindow.geometry.winBottom - 2; }

// A size in the seven places of the listing. Sizes that do not fit are
// shown in kilobytes or megabytes rather than running into the next column.
std::string SizeText(int64_t size) {
  char text[32];
  // Example: 12345678 bytes needs eight digits, so it is shown as 12345678 / 1024 = 12056, printed
  // as " 12056K"; each unit step keeps the field seven characters wide.
  if (size <= 9999999)
    std::snprintf(text, sizeof text, "%7lld", static_cast<long long>(size));
  else if (size / 1024 <= 999999)
    std::snprintf(text, sizeof text, "%6lldK", static_cast<long long>(size / 1024));
  else if (size / (1024 * 1024) <= 999999)
    std::snprintf(text, sizeof text, "%6lldM", static_cast<long long>(size / (1024 * 1024)));
  else
    std::snprintf(text, sizeof text, "%6lldG", static_cast<long long>(size / (1024LL * 1024 * 1024)));
  return text;
}

std::string NameField(const DirEntry& e, bool wide) {
  // The parent entry shows fixed text in place of its name and never carries a tag or directory
  // mark.
  if (e.isParent()) return std::string(kParentText);
  std::string text(1, ' ');
  // In the narrow layout a tagged directory and a tagged file get different marks, and an untagged
  // directory gets the directory mark; the wide layout marks only tags, since its size column
  // already says Directory.
  if (e.tagged)
    text[0] = static_cast<char>(e.isDirectory() && !wide ? kTagMark : kFileTagMark);
  else if (e.isDirectory() && !wide)
    text[0] = static_cast<char>(kDirectoryMark);
  text += e.nameText();
  text += ' ';
  return text;
}

uint8_t EntryColour(const DirEntry& e, bool isCursor) {
  const FileWindowColours& c = fileWindow.colours;
  if (isCursor) return c.fileCursor;
  // The cursor colour overrides the hidden/system colour, so the cursor entry looks the same
  // whatever its attributes.
  return (e.attr & (attr::kHidden | attr::kSystem)) ? c.hiddenSystem : c.fileCharacters;
}

// The empty row a one-column scroll leaves, with the separators of the
// wide frame put back.
void DrawSeparators(int row) {
  std::string text(40, ' ');
  // With winLeft 1, these offsets land on screen columns 16, 26 and 39, the gaps before the size,
  // date and time fields that DrawEntry writes at offsets 15, 25 and 38, and the columns that
  // ClearColumns leaves out.
  text[14] = text[24] = text[37] = static_cast<char>(kBar);
  Put(row, fileWindow.geometry.winLeft + 1, text, fileWindow.colours.fileWindow);
}

void RedrawPage() {
  // Clearing first stops entries of the previous page, beyond the new lastIndex, from staying on
  // screen.
  ClearColumns();
  for (int i = fileWindow.topIndex; i <= fileWindow.lastIndex; ++i) DrawEntry(i);
}

// Draws the entry the cursor left and the one it is on now.
void MoveCursor(int newRow) {
  const int old = fileWindow.topIndex + fileWindow.cursorRow;
  // cursorRow changes before either draw, so the old entry is drawn in its normal colour and the
  // new one in the cursor colour, which also refreshes the status panels.
  fileWindow.cursorRow = newRow;
  DrawEntry(old);
  DrawEntry(fileWindow.topIndex + fileWindow.cursorRow);
}

}  // namespace

// Example: 25 rows by 80 columns with the status column shown leaves a right edge of 52; the
// narrow layout gets (52 - 1) / 15 = 3 columns, winRight 46, 18 page rows and 54 entries per page,
// and with the key status shown no panel fits.
FileWindowGeometry ComputeFileWindow(int rows, int cols, bool statusShown, bool keyStatusShown,
                                     WindowType type) {
  FileWindowGeometry g;
  g.type = type;
  g.winLeft = 1;
  g.winTop = 2;
  g.winBottom = rows - 3;
  g.pageRows = rows - 7;
  // The status column takes the last 28 screen columns; without it the window may run to the
  // screen edge.
  const int rightEdge = statusShown ? cols - 28 : cols;
  if (type == WindowType::Narrow) {
    g.colWidth = 15;
    g.columns = std::max(1, (rightEdge - 1) / 15);
    g.winRight = g.columns * 15 + 1;
  } else {
    g.colWidth = 49;
    g.columns = std::max(1, (rightEdge - 1) / 48);
    g.winRight = g.columns * 49 + 1;
  }
  g.pageSize = g.columns * g.pageRows;
  if (statusShown) {
    // At 40 rows or more both panels fit; from 30 rows, or with the key status hidden, only the
    // statistics panel fits, at row 15; otherwise neither is shown.
    if (rows >= 40) {
      g.attributes = {true, cols - 25, 16};
      g.statistics = {true, cols - 25, 24};
    } else if (rows >= 30 || !keyStatusShown) {
      g.statistics = {true, cols - 25, 15};
    }
  }
  return g;
}

int CurrentIndex() {
  // An empty table gives 0 rather than 1, so callers can test for having no entry.
  if (dirTable.entryCount == 0) return 0;
  return fileWindow.topIndex + fileWindow.cursorRow + 1;
}

CurrentEntryInfo CurrentEntry() {
  const int i = CurrentIndex();
  // Any index outside 1..entryCount, including the 0 of an empty table, gives an empty result.
  if (i < 1 || i > dirTable.entryCount) return {};
  return {dirTable.entries[i], EntryFileName(i)};
}

void ShowEntryPanels(int i) {
  const FileWindowGeometry& g = fileWindow.geometry;
  const uint8_t colour = fileWindow.colours.statusCharacters;
  // e stays null for an index outside the table, so the panels are blanked instead of being read
  // from a missing entry.
  const DirEntry* e = i >= 1 && i <= dirTable.entryCount ? dirTable.entries[i] : nullptr;
  if (g.statistics.shown) {
    const int x = g.statistics.left, y = g.statistics.top;
    if (e != nullptr) {
      Put(y, x, e->dateText(), colour);
      Put(y + 1, x, "  " + std::string(e->timeText()), colour);
      Put(y + 2, x, "   " + SizeText(e->size), colour);
    } else {
      for (int r = 0; r < 3; ++r) Put(y + r, x, std::string(10, ' '), colour);
    }
  }
  if (g.attributes.shown) {
    // Each of the five bits has its own row, in this order from top to bottom, with the tick mark
    // at left + 10 when the bit is set.
    static constexpr uint8_t kBits[] = {attr::kDirectory, attr::kHidden, attr::kReadOnly,
                                        attr::kSystem, attr::kArchive};
    for (int k = 0; k < 5; ++k) {
      const bool set = e != nullptr && (e->attr & kBits[k]) != 0;
      const char mark = set ? static_cast<char>(kTagMark) : ' ';
      Put(g.attributes.top + k, g.attributes.left + 10, std::string_view(&mark, 1), colour);
    }
  }
}

void DrawEntry(int i) {
  const FileWindow& w = fileWindow;
  const FileWindowGeometry& g = w.geometry;
  // Indices outside the visible span or the table are ignored, so callers may pass neighbours such
  // as topIndex + 1 without checking them.
  if (i < w.topIndex || i > w.lastIndex || i >= dirTable.entryCount || i < 0) return;
  const int p = i - w.topIndex;
  if (p >= g.pageSize) return;
  // Entries fill a column before moving to the next: with 18 page rows, page position 20 lands on
  // row winTop + 3 of the second column (20 / 18 = 1, 20 % 18 = 2).
  const int row = g.winTop + 1 + p % g.pageRows;
  const int col = g.winLeft + 1 + (p / g.pageRows) * g.colWidth;
  const DirEntry& e = *dirTable.entries[i + 1];
  const bool isCursor = p == w.cursorRow;
  // Drawing the cursor entry is what keeps the status panels in step with the cursor.
  if (isCursor) ShowEntryPanels(i + 1);
  const uint8_t colour = EntryColour(e, isCursor);
  if (g.type == WindowType::Narrow) {
    Put(row, col, NameField(e, false), colour);
    return;
  }
  Put(row, col, NameField(e, true), colour);
  const auto padded = [](std::string_view text) {
    return std::string(1, ' ').append(text).append(1, ' ');
  };
  Put(row, col + 15, e.isDirectory() ? std::string("Directory") : padded(SizeText(e.size)), colour);
  Put(row, col + 25, padded(e.dateText()), colour);
  Put(row, col + 38, padded(e.timeText()), colour);
}

void ClearColumns() {
  const FileWindowGeometry& g = fileWindow.geometry;
  platform::VideoBuffer& v = platform::video();
  const uint8_t colour = fileWindow.colours.fileWindow;
  for (int i = 0; i < g.columns; ++i) {
    if (g.type == WindowType::Narrow) {
      // There is one call per field span; the wide layout below leaves out columns 16, 26 and 39
      // of each 49-wide column, where DrawSeparators puts the frame bars.
      v.scrollUp(FirstRow(), i * 15 + 2, LastRow(), i * 15 + 15, 0, colour);
      continue;
    }
    const int base = i * 49;
    v.scrollUp(FirstRow(), base + 2, LastRow(), base + 15, 0, colour);
    v.scrollUp(FirstRow(), base + 17, LastRow(), base + 25, 0, colour);
    v.scrollUp(FirstRow(), base + 27, LastRow(), base + 38, 0, colour);
    v.scrollUp(FirstRow(), base + 40, LastRow(), base + 49, 0, colour);
  }
}

void ShowFromTop() {
  FileWindow& w = fileWindow;
  ClearColumns();
  w.topIndex = 0;
  w.cursorRow = 0;
  // With no entries lastIndex becomes -1, so the drawing loop below does nothing.
  w.lastIndex = std::min(dirTable.entryCount, w.geometry.pageSize) - 1;
  if (dirTable.entryCount == 0) {
    Put(FirstRow(), w.geometry.winLeft + 1, "No Files Found", w.colours.fileCharacters);
    // Index 0 is outside the 1-based table, so this call blanks both panels.
    ShowEntryPanels(0);
  }
  for (int i = w.topIndex; i <= w.lastIndex; ++i) DrawEntry(i);
  UpdateScrollMarkers();
}

void ShowLastPage() {
  FileWindow& w = fileWindow;
  // A table shorter than a page has no separate last page.
  if (dirTable.entryCount < w.geometry.pageSize) {
    ShowFromTop();
    return;
  }
  w.lastIndex = dirTable.entryCount - 1;
  // cursorRow is kept, so the cursor stays in the same page slot, now on a later entry.
  w.topIndex = dirTable.entryCount - w.geometry.pageSize;
  RedrawPage();
}

void CursorUp() {
  FileWindow& w = fileWindow;
  const FileWindowGeometry& g = w.geometry;
  if (w.cursorRow > 0) {
    MoveCursor(w.cursorRow - 1);
  } else if (w.topIndex > 0) {
    // Layouts with several columns turn back a whole page instead of scrolling.
    if (!OneColumn()) {
      PageUp();
      return;
    }
    // The scroll moves the cursor highlight down with the text; cursorRow stays 0, so the entry
    // now at position 1 is redrawn plain and the new top entry is drawn as the cursor.
    platform::video().scrollDown(FirstRow(), g.winLeft + 1, LastRow(), g.winRight - 1, 1,
                                 w.colours.fileWindow);
    // The scroll leaves the first row blank, including its separator columns, so those are drawn
    // back.
    DrawSeparators(FirstRow());
    --w.topIndex;
    --w.lastIndex;
    DrawEntry(w.topIndex + 1);
    DrawEntry(w.topIndex);
  }
}

void CursorDown() {
  FileWindow& w = fileWindow;
  const FileWindowGeometry& g = w.geometry;
  // Short of the last page slot, the cursor moves only if another entry follows on the page, so on
  // a partly filled page Down stops at the final entry.
  if (w.cursorRow + 1 < g.pageSize) {
    if (w.cursorRow < w.lastIndex - w.topIndex) MoveCursor(w.cursorRow + 1);
  } else if (w.lastIndex < dirTable.entryCount - 1) {
    if (!OneColumn()) {
      PageDown();
      return;
    }
    // This mirrors the CursorUp scroll: the old cursor entry moves to position pageSize - 2 and is
    // redrawn plain, and the new last entry takes the cursor slot.
    platform::video().scrollUp(FirstRow(), g.winLeft + 1, LastRow(), g.winRight - 1, 1,
                               w.colours.fileWindow);
    DrawSeparators(LastRow());
    ++w.topIndex;
    ++w.lastIndex;
    DrawEntry(w.lastIndex - 1);
    DrawEntry(w.lastIndex);
  }
}

void CursorLeft() {
  FileWindow& w = fileWindow;
  // The cursor moves one column to the left, pageRows positions back, unless it is already in the
  // first column.
  if (w.cursorRow >= w.geometry.pageRows) MoveCursor(w.cursorRow - w.geometry.pageRows);
}

void CursorRight() {
  FileWindow& w = fileWindow;
  // Example: with 18 page rows, cursorRow 5 and lastIndex - topIndex of 20, the sum 5 + 18 = 23 is
  // past the last entry, so the cursor stays where it is.
  if (w.topIndex + w.cursorRow + w.geometry.pageRows <= w.lastIndex)
    MoveCursor(w.cursorRow + w.geometry.pageRows);
}

void PageDown() {
  FileWindow& w = fileWindow;
  const int pageSize = w.geometry.pageSize;
  // The test is strict, so a table of exactly one page goes on to the next check, which returns
  // because lastIndex is already at the end.
  if (dirTable.entryCount < pageSize) {
    ShowFromTop();
    return;
  }
  if (w.lastIndex >= dirTable.entryCount - 1) return;
  // This is the 0-based index of the entry after the cursor, where the cursor lands if the new
  // page shows it.
  const int after = w.topIndex + w.cursorRow + 1;
  w.lastIndex = std::min(w.lastIndex + pageSize, dirTable.entryCount - 1);
  // The page ends on the last entry when fewer than a page remain, and topIndex backs up to keep
  // the page full. Example: with 100 entries, 54 per page and the cursor on slot 53, after is 54,
  // lastIndex is min(107, 99) = 99, topIndex is 46 and cursorRow is 54 - 46 = 8.
  w.topIndex = w.lastIndex - pageSize + 1;
  // From an earlier slot, after lies before the new topIndex, so the cursor goes to slot 0.
  w.cursorRow = std::max(0, after - w.topIndex);
  RedrawPage();
}

void PageUp() {
  FileWindow& w = fileWindow;
  const int pageSize = w.geometry.pageSize;
  if (dirTable.entryCount < pageSize) {
    ShowFromTop();
    return;
  }
  if (w.topIndex <= 0) return;
  // This is the entry before the cursor. Continuing the PageDown example, topIndex 46 with
  // cursorRow 8 gives 53; the new page is 0..53 and the cursor lands on slot 53.
  const int before = w.topIndex + w.cursorRow - 1;
  w.topIndex = std::max(0, w.topIndex - pageSize);
  w.lastIndex = std::min(w.topIndex + pageSize, dirTable.entryCount) - 1;
  // Example: cursorRow 40 on that same page gives before 85, which is clamped to slot 53, the last
  // on the new page.
  w.cursorRow = std::clamp(before - w.topIndex, 0, w.lastIndex - w.topIndex);
  RedrawPage();
}

bool PickAt(int x, int y) {
  FileWindow& w = fileWindow;
  const FileWindowGeometry& g = w.geometry;
  int position = y - (g.winTop + 1);
  // In the narrow layout the clicked column adds whole columns of pageRows. Example: with winLeft
  // 1 and 18 page rows, a click at column 20, row 5 gives (5 - 3) + (20 - 2) / 15 * 18 = 20.
  if (g.type == WindowType::Narrow) position += ((x - g.winLeft - 1) / 15) * g.pageRows;
  // Clicks on the frame lines or outside the page never move the cursor.
  if (position < 0 || position >= g.pageSize || y > LastRow()) return false;
  // A slot past the last entry of a short page holds no entry.
  if (w.topIndex + position >= dirTable.entryCount) return false;
  MoveCursor(position);
  return true;
}

void UpdateScrollMarkers() {
  const FileWindow& w = fileWindow;
  const FileWindowGeometry& g = w.geometry;
  const uint8_t colour = w.colours.fileWindow;
  // The arrows use the frame colour with the attribute's top bit toggled, which sets them apart
  // from the corner characters they replace.
  const uint8_t blinking = static_cast<uint8_t>(colour ^ 0x80);
  platform::VideoBuffer& v = platform::video();
  if (w.topIndex > 0)
    v.put(g.winTop, g.winLeft, {kArrowUp, blinking});
  else
    v.put(g.winTop, g.winLeft, {kCornerTop, colour});
  // Each corner shows an arrow while entries lie beyond the page on its side; otherwise the plain
  // frame corner is put back.
  if (w.lastIndex < dirTable.entryCount - 1)
    v.put(g.winBottom - 1, g.winLeft, {kArrowDown, blinking});
  else
    v.put(g.winBottom - 1, g.winLeft, {kCornerBottom, colour});
}

// Codes with no case here are left alone, and the code given is always returned.
uint8_t FileWindowKey(uint8_t code, int mouseCol, int mouseRow) {
  namespace scan = platform::scan;
  switch (code) {
    case scan::kHome:
      ShowFromTop();
      break;
    case scan::kUp:
      CursorUp();
      break;
    case scan::kPgUp:
      PageUp();
      break;
    case scan::kLeft:
      CursorLeft();
      break;
    case scan::kRight:
      CursorRight();
      break;
    case scan::kEnd:
      ShowLastPage();
      break;
    case scan::kDown:
      CursorDown();
      break;
    case scan::kPgDn:
      PageDown();
      break;
    // A click on no entry leaves the cursor where it was; the pick's result is not used here.
    case kPick:
      PickAt(mouseCol, mouseRow);
      break;
    default: break;
  }
  // The markers are refreshed after every key because the paging, scrolling and last-page paths
  // change topIndex and lastIndex without refreshing the markers themselves.
  UpdateScrollMarkers();
  return code;
}

}  // namespace shell
