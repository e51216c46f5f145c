// Windows: up to six horizontal windows stacked below the prompt line, in
// a circular ring whose order is the screen order from top to bottom. Each
// shows one file; windows showing the same file share its line list and its
// file identity.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editor/text/text_line.h"

namespace editor {

struct EditWindow {
  EditWindow* next = nullptr;  // the ring
  EditWindow* prev = nullptr;
  int topRow = 2;     // screen row of the status line
  int bottomRow = 25; // last screen row
  int textTop = 3;    // always topRow + 1
  std::string fileName = "NONAME";
  bool insertMode = true;
  bool autoIndent = true;
  bool fixedTabs = true;
  bool modified = false;
  int reservedMargin = 1;  // reset to the left margin at set-up
  int leftMargin = 1, rightMargin = 65, pageLength = 66, topMargin = 3, bottomMargin = 8;
  int cursorRow = 1;  // 1-based inside the text rows
  int cursorCol = 1;  // 1..999
  int lineNo = 1;
  int32_t permille = 0;
  int lineCount = 0;
  int32_t charCount = 0;
  TextLine* topLine = nullptr;
  TextLine* curLine = nullptr;
  int32_t reservedCount = 0;
  TextLine* reservedLine = nullptr;
  int fileId = 0;
  int hScroll = 1;
  bool shown = true;
  std::array<int, 20> tabStops{};

  int textRows() const { return bottomRow - textTop + 1; }
  int rows() const { return bottomRow - topRow + 1; }
};

constexpr int kMaxWindows = 6;
constexpr int kWindowRecords = 7;

inline EditWindow* CurrentWindow = nullptr;
inline EditWindow* FirstWindow = nullptr;
inline int OpenWindowCount = 0;

// Zoom: the current window covers the whole screen; the others are hidden.
inline bool Zoomed = false;
inline int ZoomSavedTop = 0;
inline int ZoomSavedBottom = 0;

// Puts all seven records on the free list and empties the ring.
void windows_init();
// The start-up window: rows 2 to LastRow, an empty "NONAME" file, current
// and first, its own neighbour. OpenWindowCount stays 0.
EditWindow* window_open_startup();

// A record from the free list with a new empty file, rows top..top+height-1.
EditWindow* window_new(int top, int height);
// The set-up of a new window or of one that gets a new empty file: modes,
// margins and tab stops from the installed defaults, one empty line.
bool window_setup(EditWindow* w);
void window_set_tabs(EditWindow* w, int tabSize);

EditWindow* window_nth(int n);
int window_index();
int window_index_of(const EditWindow* w);
void window_make_current(int n);
// Splits window n; the upper part keeps the larger half. Returns the new
// window, or null (failure reported).
EditWindow* window_divide(int n);
void window_remove(int n);
void window_fit_cursor(EditWindow* w);
void windows_fit_all();

TextLine* file_first_line(const EditWindow* w);
bool file_shown_elsewhere(const EditWindow* w);
void window_rename_file(const std::string& name);
bool share_file_if_open(const std::string& name);
// Releases the lines of w's file (and forgets block ends and markers in it)
// unless another window shows it.
void window_release_file(EditWindow* w);
// Gives w a new empty file, releasing the old one when no other window
// shows it.
bool window_new_file(EditWindow* w);

void zoom_toggle(bool restoreAll);
// Idle work: a modified current window marks its file modified everywhere.
void windows_spread_modified();
// The screen grew or shrank to newLastRow rows: windows follow.
void windows_refit(int newLastRow);

// Finds the window whose curLine or topLine is this line, for tests and
// consistency checks.
bool window_shows_line(const EditWindow* w, const TextLine* line);

}  // namespace editor
