// The Colors dialog: the nine colours of the set in use, each chosen from
// a grid of all 128 attributes and shown in place as it is chosen.
#include <string>

#include "editor/commands/command_state.h"
#include "editor/commands/setup.h"
#include "editor/display/bindings.h"
#include "editor/display/colours.h"
#include "editor/display/command_codes.h"
#include "editor/display/dialog.h"
#include "editor/display/help_hook.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/state.h"

namespace editor {

namespace {

constexpr uint8_t kUp = 5, kDown = 24, kLeft = 19, kRight = 4, kEnter = 13, kEsc = 27, kHelp = 10;
constexpr int kItems = 9;
constexpr int kListLeft = 5, kListTop = 7, kListRight = 26, kListBottom = 17;
constexpr int kGridLeft = 31, kGridTop = 10, kGridRight = 48, kGridBottom = 19;
constexpr uint8_t kItemMark = 0x10, kCell = 0x07, kOldCell = 0xFE, kSelectedCell = 0x0F;

// A message without the blank get_message adds.
std::string message_text(int number) {
  std::string text = get_message(number);
  text.pop_back();
  return text;
}

std::string item_name(int item) { return message_text(msg::kColourItemFirst + item); }

void draw_item(int item, bool visible) {
  if (!visible) return;
  const int row = kListTop + 1 + item;
  const std::string name = item_name(item);
  put_text(std::string(1, item == ColorsItem ? char(kItemMark) : ' '), row, kListLeft + 1,
           Colours[kMenuText]);
  put_text(name.substr(1), row, kListLeft + 2, Colours[item]);
}

void draw_grid(uint8_t old, uint8_t selected) {
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const uint8_t attr = static_cast<uint8_t>(bg << 4 | fg);
      const uint8_t c = attr == selected ? kSelectedCell : attr == (old & 0x7F) ? kOldCell : kCell;
      put_text(std::string(1, char(c)), kGridTop + 1 + bg, kGridLeft + 1 + fg, attr);
    }
  }
}

void show_help() {
  if (CommandHelpHook != nullptr) CommandHelpHook(cmd::Colors);
}

// The chooser for the current item; true when its colour changed.
bool choose_colour(bool visible) {
  const int item = ColorsItem;
  const uint8_t old = Colours[item];
  int fg = old & 0x0F, bg = (old >> 4) & 0x07;
  SavedBox box;
  if (visible) {
    box = titled_window_open(kSingleFrame, message_text(msg::kChoices), kGridLeft, kGridTop,
                             kGridRight, kGridBottom);
    prompt_show(get_message(msg::kChoicesHint));
  }
  bool keep = false;
  for (;;) {
    const uint8_t selected = static_cast<uint8_t>(bg << 4 | fg);
    if (box.drawn) draw_grid(old, selected);
    const uint8_t key = ask_choice({kUp, kDown, kLeft, kRight, kEnter, kEsc, kHelp});
    if (AbortFlag || key == kEsc) break;
    if (key == kEnter) {
      keep = true;
      break;
    }
    if (key == kHelp) show_help();
    if (key == kRight) fg = (fg + 1) & 15;
    if (key == kLeft) fg = (fg + 15) & 15;
    if (key == kDown) bg = (bg + 1) & 7;
    if (key == kUp) bg = (bg + 7) & 7;
    Colours[item] = static_cast<uint8_t>(bg << 4 | fg);
    draw_item(item, box.drawn);
  }
  if (!keep) Colours[item] = old;
  if (box.drawn) titled_window_close(box);
  draw_item(item, visible);
  if (visible) prompt_show(get_message(msg::kColorsHint));
  return Colours[item] != old;
}

}  // namespace

void colors_dialog() {
  const bool visible = key_playback_pending() == 0;
  const PromptSnapshot prompt = prompt_snapshot();
  SavedBox box;
  if (visible) {
    box = titled_window_open(kSingleFrame, message_text(msg::kColors), kListLeft, kListTop,
                             kListRight, kListBottom);
    prompt_show(get_message(msg::kColorsHint));
  }
  for (int i = 0; i < kItems; ++i) draw_item(i, box.drawn);
  bool changed = false;
  for (;;) {
    const uint8_t key = ask_choice({kUp, kDown, kLeft, kRight, kEnter, kEsc, kHelp});
    if (AbortFlag || key == kEsc) break;
    const int was = ColorsItem;
    if (key == kUp) ColorsItem = ColorsItem == 0 ? kItems - 1 : ColorsItem - 1;
    if (key == kDown) ColorsItem = ColorsItem == kItems - 1 ? 0 : ColorsItem + 1;
    if (key == kHelp) show_help();
    if (key == kEnter) changed = choose_colour(box.drawn) || changed;
    if (AbortFlag) break;
    draw_item(was, box.drawn);
    draw_item(ColorsItem, box.drawn);
  }
  if (box.drawn) titled_window_close(box);
  if (visible) prompt_put_back(prompt);
  ControlAttr = Colours[kMarkedBlock];
  dialog_colours_derive();
  if (!changed) return;
  RedrawNeeded = true;
  // An open menu was drawn in the old colours: it is closed and opened
  // again, through the keys a user would type. Those keys open the menus
  // from closed, so the dispatcher must not reopen them first: its menu key
  // would then close the bar and the "O" land in the text.
  if (MenuOpen) {
    if (ScreenHooks.closeMenu != nullptr) ScreenHooks.closeMenu();
    MenuOpen = false;
    MenuDone = true;
    key_push_text(DerivedKeys.menu[0] + "O");
  }
}

}  // namespace editor
