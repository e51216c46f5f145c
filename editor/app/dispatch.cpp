#include "editor/app/dispatch.h"

#include "editor/commands/command_state.h"
#include "editor/commands/editing.h"
#include "editor/display/bindings.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/block.h"
#include "editor/text/state.h"
#include "editor/text/window.h"
#include "platform/machine.h"

namespace editor {

namespace {

// How long the main loop sleeps when idle work is done and no key waits.
constexpr int kIdleWaitMs = 100;

struct CursorSpot {
  TextLine* line = nullptr;
  int col = 0;
};

CursorSpot cursor_spot() {
  if (CurrentWindow == nullptr) return {};
  return {CurrentWindow->curLine, CurrentWindow->cursorCol};
}

void run_command(uint8_t code) {
  if (code < kCommandCount && CommandActions[code] != nullptr) CommandActions[code]();
}

// Idle steps give way to a waiting key, unless the line structure changed
// since the last full redraw: then they run to their end.
bool key_interrupts() { return FullRedrawLock && key_waiting(); }

template <typename F>
void for_each_shown_window(F&& f) {
  EditWindow* w = FirstWindow;
  if (w == nullptr) return;
  do {
    if (w->shown) f(w);
    w = w->next;
  } while (w != FirstWindow);
}

void after_command(const CursorSpot& before, uint8_t code) {
  AbortFlag = ErrorFlag = AbortableOperation = false;
  if (CurrentWindow == nullptr) return;
  // The start-up window is on the screen before any file is open: what a
  // command changed in it (the typing mode) is drawn like anywhere else.
  if (OpenWindowCount == 0) {
    RedrawNeeded = true;
    return;
  }
  const CursorSpot now = cursor_spot();
  if (now.line != before.line || now.col != before.col) LastPosition = CommandStartPosition;
  const bool blockCommand = code >= cmd::BlockBegin && code <= cmd::GotoMarker0 + 9;
  if ((blockCommand || DeleteWordJoined || now.line != before.line) &&
      Hooks.saveRestoreLine != nullptr)
    Hooks.saveRestoreLine();
  DeleteWordJoined = false;
  if (key_playback_pending() > 0) return;
  if (ScrollCount != 0) {
    if (FindMacroReplaying) ScrollCount = 0;
    else scroll_one();
  }
  RedrawNeeded = true;
}

}  // namespace

bool menu_stays_open(uint8_t code) {
  switch (code) {
    case 38: case 104: case 105: case 106: case 107: case 111: case 113: case 114:
    case 115: case 117: case 118: case 119: case 121: case 122: case 123: case 127:
    case 128: case 130: case 131: case 132: case 133: case 134: case 135: case 137:
    case 139: case 143: case 146: case 148: case 149: case 150: case 152: case 165:
    case 166: case 167: case 171: case 172: case 173: case 174:
      return true;
    default:
      return false;
  }
}

void dispatch_command(uint8_t code) {
  pending_clear();
  // Quitting needs none of a text still arriving; everything else may.
  if (code != cmd::QuitAll && Hooks.finishBackground != nullptr) Hooks.finishBackground();
  do {
    if (code == cmd::Menu) {
      prompt_redraw();
      if (Hooks.runMenu == nullptr) {
        MenuDone = true;
        code = cmd::MenuNothing;
      } else {
        code = Hooks.runMenu();
        MenuDone = !(menu_stays_open(code) || (code == cmd::MenuNothing && OpenWindowCount == 0));
      }
    } else {
      MenuDone = true;
    }
    const CursorSpot before = cursor_spot();
    CommandStartPosition = TextPos{before.line, before.col};
    const uint8_t ran = code;
    LastCommand = code;
    run_command(code);
    bool resting = false;
    if (!MenuDone) {
      code = cmd::Menu;
    } else {
      // The menus go first, so that the line under them is the resting
      // one again, as after a command typed at the keyboard.
      if (MenuOpen && Hooks.closeMenus != nullptr) Hooks.closeMenus();
      prompt_restore();
      resting = !MenuOpen;
    }
    // What a command left on the prompt line goes; the resting line just
    // put back stays, or the screen update would blank the menu hint.
    if (!resting) prompt_clear();
    after_command(before, ran);
  } while (!MenuDone);
}

void process_key() {
  const uint8_t key = key_read();
  if (Pending.count == 0 && key >= 32 && key != 127) {
    if (CurrentWindow == nullptr || Hooks.typeCharacter == nullptr) return;
    if (Hooks.finishBackground != nullptr) Hooks.finishBackground();
    const TextLine* lineBefore = CurrentWindow->curLine;
    LastPosition = TextPos{CurrentWindow->curLine, CurrentWindow->cursorCol};
    Hooks.typeCharacter(key);
    if (key_playback_pending() == 0 && CurrentWindow->curLine != lineBefore &&
        Hooks.saveRestoreLine != nullptr)
      Hooks.saveRestoreLine();
    return;
  }
  const Lookup found = pending_add(key);
  switch (found.result) {
    case LookupResult::Found:
      dispatch_command(found.code);
      break;
    case LookupResult::None:
      prompt_restore();
      RedrawNeeded = true;
      break;
    case LookupResult::Prefix:
      prompt_show_pending_keys(std::string_view(reinterpret_cast<const char*>(Pending.keys),
                                                static_cast<size_t>(Pending.count)));
      break;
  }
}

bool idle_work() {
  if (CurrentWindow == nullptr) return true;
  for_each_shown_window([](EditWindow* w) { fit_hscroll(w); });
  if (key_interrupts()) return false;
  if (CursorPlaceNeeded) {
    place_cursor();
    CursorPlaceNeeded = false;
  }
  if (RedrawNeeded) {
    if (!redraw_all()) return false;
    place_cursor();
  }
  if (key_interrupts()) return false;
  if (!block_flag_lines()) return false;
  for (int again = 0; again < 2 && RedrawNeeded; ++again) {
    if (key_interrupts()) return false;
    if (!redraw_all()) return false;
    place_cursor();
  }
  if (key_interrupts()) return false;
  windows_spread_modified();
  // The screen is up to date: the rest of a large file may come in now,
  // a block at a time between looks at the keyboard.
  if (Hooks.backgroundStep != nullptr && Hooks.backgroundStep()) return false;
  bool counted = true;
  for_each_shown_window([&](EditWindow* w) {
    if (counted && !count_lines(w)) counted = false;
  });
  // Counting finds the line number and percentage the status lines show:
  // a change asks for another pass, or the screen would keep the old
  // figures until the next key.
  return counted && !RedrawNeeded && !CursorPlaceNeeded;
}

void main_loop() {
  ExitRequested = false;
  bool idleDone = false;
  while (!ExitRequested) {
    if (key_poll()) {
      process_key();
      idleDone = false;
    } else if (!idleDone) {
      idleDone = idle_work();
    } else {
      // Everything is drawn and counted: sleep until a key comes.
      platform::Idle(kIdleWaitMs);
    }
  }
}

}  // namespace editor
