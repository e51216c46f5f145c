#include "editor/commands/window_commands.h"

#include "editor/commands/command_state.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"
#include "editor/text/window.h"
#include "platform/scan_codes.h"

namespace editor {

namespace {
constexpr int kDialogReserve = 2000;
namespace sc = platform::scan;

int ring_count() {
  int n = 0;
  EditWindow* w = FirstWindow;
  if (w == nullptr) return 0;
  do {
    ++n;
    w = w->next;
  } while (w != FirstWindow);
  return n;
}

// The window to divide: the current one when it has 6 rows, else the
// first in ring order that has, else the current one (which then refuses).
int window_to_divide() {
  if (CurrentWindow->rows() >= 6) return window_index();
  for (int n = 1; n <= ring_count(); ++n)
    if (window_nth(n)->rows() >= 6) return n;
  return window_index();
}

void step_window(bool forward) {
  const bool wasZoomed = Zoomed;
  if (wasZoomed) zoom_toggle(true);
  CurrentWindow = forward ? CurrentWindow->next : CurrentWindow->prev;
  if (wasZoomed) zoom_toggle(true);
  window_fit_cursor(CurrentWindow);
  RedrawNeeded = true;
}

// Moves the border between `upper` and `lower` by one row; refused when
// the window that would shrink has fewer than 3 text rows.
bool move_border(EditWindow* upper, EditWindow* lower, bool up) {
  EditWindow* shrinking = up ? upper : lower;
  if (shrinking->textRows() < 3) return false;
  const int delta = up ? -1 : 1;
  upper->bottomRow += delta;
  lower->topRow += delta;
  lower->textTop = lower->topRow + 1;
  window_fit_cursor(shrinking);
  RedrawNeeded = true;
  return true;
}
}  // namespace

void OpenWindow() {
  if (OpenWindowCount >= kMaxWindows) {
    show_error(msg::kCannotCreateWindow);
    return;
  }
  const bool wasZoomed = Zoomed;
  if (wasZoomed) zoom_toggle(true);
  const bool firstOpen = OpenWindowCount == 0;
  EditWindow* divided = nullptr;
  if (!firstOpen) {
    const int n = window_to_divide();
    divided = window_nth(n);
    EditWindow* fresh = window_divide(n);
    if (fresh == nullptr) {
      if (wasZoomed) zoom_toggle(true);
      return;
    }
    CurrentWindow = fresh;
  }
  const auto ask = WindowCommandHooks.askAndLoadFile;
  // Without the file prompt, the played-back answer meant for it (the
  // start-up's file names and Enter) would be typed into the text. Keys
  // the user typed ahead stay.
  if (ask == nullptr)
    for (int n = key_playback_pending(); n > 0 && key_count() > 0; --n) key_read();
  if (ask != nullptr && ask()) {
    ++OpenWindowCount;
    MenuDone = true;
  } else if (firstOpen) {
    window_new_file(CurrentWindow);
    MenuDone = false;
  } else {
    EditWindow* fresh = CurrentWindow;
    CurrentWindow = divided;
    window_remove(window_index_of(fresh));
    MenuDone = true;
  }
  if (wasZoomed && !Zoomed) zoom_toggle(true);
  RedrawNeeded = true;
}

void CloseWindow(bool exitRequest) {
  if (OpenWindowCount > 0 && CurrentWindow->modified && !file_shown_elsewhere(CurrentWindow)) {
    const auto askSave = WindowCommandHooks.askSaveBeforeClose;
    if (askSave != nullptr && !askSave()) return;
  }
  prompt_working();
  if (ring_count() > 1) {
    const bool wasZoomed = Zoomed;
    if (wasZoomed) zoom_toggle(true);
    PreviousWindow();
    window_remove(window_index_of(CurrentWindow->next));
    if (wasZoomed && (ring_count() >= 2 || Installed.startZoomed)) zoom_toggle(true);
  } else if (exitRequest) {
    ExitRequested = true;
  } else {
    if (OpenWindowCount == 1) window_new_file(CurrentWindow);
    // A menu this was chosen from goes before the File menu opens anew.
    if (MenuOpen && ScreenHooks.closeMenu != nullptr) ScreenHooks.closeMenu();
    MenuOpen = false;
    RedrawNeeded = true;
    if (WindowCommandHooks.openFileMenu != nullptr) WindowCommandHooks.openFileMenu();
  }
  if (OpenWindowCount > 0) --OpenWindowCount;
}

void NextWindow() { step_window(true); }

void PreviousWindow() { step_window(false); }

std::vector<std::string> window_list_items() {
  std::vector<std::string> items;
  for (int n = 1; n <= ring_count(); ++n)
    items.push_back(std::to_string(n) + " " + window_nth(n)->fileName);
  return items;
}

void GotoWindow() {
  if (OpenWindowCount <= 1) {
    show_error(msg::kOnlyOneWindow);
    return;
  }
  std::vector<std::string> items = window_list_items();
  uint64_t bytes = 0;
  for (const std::string& item : items) bytes += item.size() + 1;
  if (!memory_available(bytes, kDialogReserve)) {
    show_error(msg::kInsufficientMemory);
    return;
  }
  const auto pick = WindowCommandHooks.pickWindow;
  const int n = pick != nullptr ? pick(items) : 0;
  if (n >= 1 && n <= static_cast<int>(items.size())) {
    window_make_current(n);
    MenuDone = true;
  }
}

void ResizeWindow() {
  if (Zoomed || OpenWindowCount <= 1) {
    show_error(msg::kOnlyOneWindow);
    return;
  }
  EditWindow* upper = CurrentWindow;
  EditWindow* lower = CurrentWindow->next;
  if (lower == FirstWindow) {  // the last window: the border above it moves
    lower = CurrentWindow;
    upper = CurrentWindow->prev;
  }
  prompt_show_now(get_message(msg::kResizeHint));
  const bool blockCursor = Installed.blockCursorOn;
  Installed.blockCursorOn = false;
  for (;;) {
    // A redraw cut short by keys typed ahead (the status lines it left
    // out) is finished before waiting, or the screen would stay wrong.
    if (RedrawNeeded && !key_waiting()) redraw_all();
    const uint8_t key = key_read();
    if (key == 13 || key == 27 || AbortFlag) break;
    if (key != 0) continue;
    const uint8_t scan = key_read();
    if (scan == sc::kUp || scan == sc::kDown) {
      if (move_border(upper, lower, scan == sc::kUp)) {
        FullRedrawLock = false;  // the whole screen, now
        redraw_all();
      }
    }
  }
  Installed.blockCursorOn = blockCursor;
  RedrawNeeded = true;
}

void ZoomWindow() { zoom_toggle(true); }

void ToggleZoomState() {
  Installed.startZoomed = !Installed.startZoomed;
  if (Installed.startZoomed) {
    if (!Zoomed) zoom_toggle(true);
  } else if (OpenWindowCount <= 1 && Zoomed) {
    // The only window already has the whole screen.
    Zoomed = false;
    if (CurrentWindow != nullptr) CurrentWindow->shown = true;
  }
}

}  // namespace editor
