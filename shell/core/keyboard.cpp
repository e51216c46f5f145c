/*
 * Reads one key for the whole shell: it waits while polling the mouse and, when asked, refreshing
 * the clock and key status, then records the key in the shared input state, runs help on F1 and
 * upper-cases characters unless rawKeys is on.
 */
#include "shell/core/keyboard.h"

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"

namespace shell {

InputState input;

namespace {
// How long the key reader sleeps between looks at the clock and the mouse.
constexpr int kPollMs = 50;

// The mouse is used only when the configuration allows it and one was found.
bool MouseInUse() { return session.config->mouseEnabled != 0 && input.mousePresent; }
}  // namespace

Key GetKey(bool refresh) {
  const bool mouse = MouseInUse();
  if (mouse) ShowPointer();
  Key key;
  // Ends on a waiting key or a mouse key; it sleeps only when neither came.
  while (!platform::KeyAvailable() && !key.mouse) {
    // The tree box covers the status windows: they must not draw over it.
    if (refresh && !input.treeListActive) {
      UpdateClock();
      UpdateKeyStatus();
    }
    if (mouse) key = PollMouse();
    if (!key.mouse && !platform::KeyAvailable()) platform::Idle(kPollMs);
  }
  if (mouse) HidePointer();
  if (!key.mouse) {
    const platform::KeyEvent k = platform::ReadKey();
    // A key with a character gets code 0, so extended() is false for it.
    key = Key{k.ch, k.ch == 0 ? k.scan : uint8_t{0}};
  }
  key.col = input.mouseCol;
  key.row = input.mouseRow;
  if (key.extended()) input.lastExtendedCode = key.code;
  input.lastKeyFromMouse = key.mouse;
  if (key.extended() && key.code == platform::scan::kF1 && !input.helpActive) {
    input.helpActive = true;
    if (hooks.showHelp != nullptr) hooks.showHelp();
    input.helpActive = false;
    key = Key{0, input.lastExtendedCode, input.lastKeyFromMouse, input.mouseCol, input.mouseRow};
  }
  if (!input.rawKeys) key.ch = ::dos::UpperAsciiChar(key.ch);
  return key;
}

void FlushKeys() {
  while (platform::KeyAvailable()) platform::ReadKey();
}

}  // namespace shell
