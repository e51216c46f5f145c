/*
 * Runs a full-screen editor for the configuration's colour attributes. A box lists every item
 * drawn in its own attribute, beside a column of 16 character colours and a column of 8 background
 * colours. A marker points at the current entry of each list, and the active list's marker
 * flashes. Arrow keys, letter commands and mouse clicks change the ColourEditorState, and each
 * colour change is written straight into session.config->colours and redraws the item. Markers are
 * erased with DrawMarkers(false) before the state changes and redrawn after, so no stale marker is
 * left. On exit the box is closed, the paging bounds saved at entry are restored and the whole
 * screen is rebuilt.
 */
#include <string>

#include "platform/text_window.h"
#include "shell/config/config_defaults.h"
#include "shell/config/options.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"

namespace shell {

namespace {

constexpr int kColourHelpTopic = 19;
constexpr const char* kMarker = "\xCD\xCD\x10";  // ══►

enum class List { Item, Foreground, Background };

// What the editor points at: the item (0-based) and the active list.
struct ColourEditorState {
  int item = 0;
  List active = List::Item;
};

uint8_t BoxColour() { return ColourOf(Colour::SetColorWindow); }
uint8_t& ItemAttr(int item) { return session.config->colours[item]; }
int Foreground(int item) { return ItemAttr(item) & 0x0F; }
// The low nibble is the character colour and bits 4-6 are the background. Bit 7 is the flash bit
// that F toggles.
int Background(int item) { return (ItemAttr(item) >> 4) & 0x07; }

void Put(int x, int y, std::string_view text, uint8_t attr) {
  platform::text().setAttr(attr);
  PutText(x, y, text);
}

int ItemColumn(int item) { return item < 17 ? 4 : 31; }
// Items 0-16 fill the left column and the rest fill the right one: item 20 lands at column 31, row
// 6.
int ItemRow(int item) { return 3 + item % 17; }

void DrawItem(int item) {
  Put(ItemColumn(item), ItemRow(item), std::string(" ") + kColourItemNames[item] + " ",
      ItemAttr(item));
}

void DrawSwatches(int column, int count, int bottomRow) {
  const uint8_t box = BoxColour();
  Put(column, 2, "\xDA\xC4\xC4\xC4\xC4\xBF", box);
  for (int i = 0; i < count; ++i) {
    Put(column, 3 + i, "\xB3", box);
    Put(column + 1, 3 + i, "\xDB\xDB\xDB\xDB", static_cast<uint8_t>(i));
    Put(column + 5, 3 + i, "\xB3", box);
  }
  Put(column, bottomRow, "\xC0\xC4\xC4\xC4\xC4\xD9", box);
}

void DrawBoxContents() {
  const uint8_t box = BoxColour();
  Put(1, 1, "                   Items of Interest                    Character  Background", box);
  Put(3, 2, "\xDA" + std::string(50, '\xC4') + "\xBF", box);
  for (int row = 3; row <= 19; ++row) {
    Put(3, row, "\xB3", box);
    Put(54, row, "\xB3", box);
  }
  Put(3, 20, "\xC0" + std::string(50, '\xC4') + "\xD9", box);
  for (int i = 0; i < kColourItems; ++i) DrawItem(i);
  DrawSwatches(59, 16, 19);
  DrawSwatches(71, 8, 11);
}

// The three markers, or (show false) what lies under them.
void DrawMarkers(const ColourEditorState& s, bool show) {
  const uint8_t box = BoxColour();
  const auto attr = [&](List list) {
    // Only the active list's marker gets bit 7, which makes it flash. The other markers use the
    // plain box colour.
    return static_cast<uint8_t>(show && s.active == list ? box | 0x80 : box);
  };
  if (s.item < 17)
    Put(1, ItemRow(s.item), show ? kMarker : "  \xB3", attr(List::Item));
  else
    Put(28, ItemRow(s.item), show ? kMarker : "   ", attr(List::Item));
  Put(56, 3 + Foreground(s.item), show ? kMarker : "   ", attr(List::Foreground));
  Put(68, 3 + Background(s.item), show ? kMarker : "   ", attr(List::Background));
}

void ShowColourMenu() {
  ClearPrompt();
  ShowPrompt(2, 3,
             "Menu:  (B)ackground  (C)haracter  (D)efaults  (F)lash  (I)tem-to-change  (Q)uit");
  ShowHint(2, 4,
           "Select Active Item From Menu and Adjust with \x18\x19.  Active Item Has Flashing "
           "\xCD\xCD\x10");
}

void OpenColourBox() { OpenBox(1, 1, 80, 22, BoxColour(), "Set Colors"); }

// Moves the active list's marker to position `to` (already in range).
void MoveTo(ColourEditorState& s, int to) {
  DrawMarkers(s, false);
  if (s.active == List::Item) {
    s.item = to;
  } else {
    // Only the list being moved takes the new value; the other colour is read back from the item.
    const int fg = s.active == List::Foreground ? to : Foreground(s.item);
    const int bg = s.active == List::Background ? to : Background(s.item);
    ItemAttr(s.item) = static_cast<uint8_t>(bg * 16 + fg);
    DrawItem(s.item);
  }
  DrawMarkers(s, true);
}

int Position(const ColourEditorState& s) {
  switch (s.active) {
    case List::Item:
      return s.item;
    case List::Foreground:
      return Foreground(s.item);
    default:
      return Background(s.item);
  }
}

int Last(List list) {
  return list == List::Item ? kColourItems - 1 : list == List::Foreground ? 15 : 7;
}

// A click inside the box: the column picks the list, the row the position.
// Rows outside a list pick nothing.
void Pick(ColourEditorState& s) {
  const int x = input.mouseCol - 1, y = input.mouseRow - 1;
  List list = List::Item;
  int to = -1;
  if (x < 56) {
    // A click giving x 9 and y 3 picks item 0, and x 30 with y 4 picks item 18.
    if (y >= 3 && y <= 19) to = (x < 28 ? 0 : 17) + (y - 3);
  } else if (x < 68) {
    list = List::Foreground;
    if (y >= 3 && y <= 18) to = y - 3;
  } else {
    list = List::Background;
    if (y >= 3 && y <= 10) to = y - 3;
  }
  if (to < 0) return;
  DrawMarkers(s, false);
  s.active = list;
  DrawMarkers(s, true);
  MoveTo(s, to);
}

void SetActive(ColourEditorState& s, List list) {
  s.active = list;
  DrawMarkers(s, true);
}

}  // namespace

void ColourEditor() {
  menu.helpTopic = kColourHelpTopic;
  // The file window's paging bounds are saved here and put back before leaving.
  const int listTop = input.listTop, listBottom = input.listBottom;
  input.listTop = input.listBottom = 0;  // no paging clicks inside the box
  ShowColourMenu();
  OpenColourBox();
  ColourEditorState s;
  DrawBoxContents();
  DrawMarkers(s, true);
  for (;;) {
    const Key key = GetKey(false);
    if (key.extended()) {
      // Position and Last bound each move, so an arrow at either end of a list does nothing.
      if (key.code == platform::scan::kUp && Position(s) > 0) MoveTo(s, Position(s) - 1);
      if (key.code == platform::scan::kDown && Position(s) < Last(s.active))
        MoveTo(s, Position(s) + 1);
      if (key.code == kPick) Pick(s);
      continue;
    }
    const char k = static_cast<char>(key.ch);
    if (k == 'Q' || k == kEsc) break;
    switch (k) {
      case 'I':
        SetActive(s, List::Item);
        break;
      case 'C':
        SetActive(s, List::Foreground);
        break;
      case 'B':
        SetActive(s, List::Background);
        break;
      case 'F':
        ItemAttr(s.item) ^= 0x80;
        DrawItem(s.item);
        break;
      case 'D':
        // On a monochrome start the black & white flag is kept, so the defaults there stay the
        // monochrome table. The box is then reopened and redrawn to show the reset colours.
        if (session.startupVideoMode != 7) session.config->blackWhite = 0;
        ApplyColourDefaults(*session.config);
        CloseBox();
        OpenColourBox();
        DrawBoxContents();
        DrawMarkers(s, true);
        break;
      default:
        break;
    }
  }
  CloseBox();
  input.listTop = listTop;
  input.listBottom = listBottom;
  platform::text().setAttr(0);
  RebuildScreen();
}

}  // namespace shell
