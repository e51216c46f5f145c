// Screen update: the display set-up, the row buffer every row is composed
// in, the text rows and status lines of the windows, and the order in which
// idle time redraws them. Drawing is demand-driven: commands set requests
// (state.h) and idle work calls in here while no key waits.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/text/text_line.h"
#include "editor/text/window.h"

namespace editor {

// Detected at start-up.
inline bool ColourAdapter = true;
inline bool EgaPresent = false;
inline bool VgaPresent = false;
inline bool SnowAvoid = false;

// Cursor shapes (BIOS cursor types) for the two typing modes.
inline uint16_t OverwriteShape = 0x0607;
inline uint16_t InsertShape = 0x0507;
constexpr uint16_t kHiddenShape = 0x2000;

void screen_init();
// The start mode is a monochrome one (7, or the black-and-white 0 and 2):
// the colours in use are the monochrome set.
bool screen_monochrome();
void screen_restore();
// Switches 43/50-line mode on or off; the windows follow.
void set_lines_43(bool on);

// Writes text at a screen position in one attribute, as it is (no control
// character translation).
void put_text(std::string_view text, int row, int col, uint8_t attr);
void put_attr(int count, int row, int col, uint8_t attr);
// Copies count cells from the screen, starting at (row, col), into `to`
// as character/attribute byte pairs.
void screen_read(int row, int col, int count, uint8_t* to);

void draw_text_row(const EditWindow* w, int screenRow, const TextLine* line);
// Left out while a key waits; redraw_all then keeps RedrawNeeded set.
void draw_status(const EditWindow* w);
// Redraws the shown windows, cursor row first; false when a waiting key
// cut it short (RedrawNeeded then stays set). A status line left out for a
// waiting key leaves RedrawNeeded set too.
bool redraw_all();
void scroll_one();
void place_cursor();
void fit_hscroll(EditWindow* w);
// The background count; false when a waiting key abandoned it.
bool count_lines(EditWindow* w);
// The status line's percentage for a permille value.
int permille_percent(int32_t permille);
void show_match(int fromCol, int toCol, uint8_t attr, bool wait);
void redraw_and_pause(int ms);

// Puts back the attribute the block cursor covered, and forgets the cell.
void restore_block_cursor_cell();

// What the screen update needs from the menus: drawing an open menu again
// after the row count changed, and closing it before a match is shown.
struct ScreenMenuHooks {
  void (*redrawMenu)() = nullptr;
  void (*closeMenu)() = nullptr;
};
inline ScreenMenuHooks ScreenHooks;

// The screen cell the block cursor was painted on (row LastRow + 1 when
// none) and the attribute it covered.
struct BlockCursorMemory {
  int row = 26;
  int col = 1;
  uint8_t attr = 0;
};
inline BlockCursorMemory BlockCursorCell;

}  // namespace editor
