#include "shell/core/keyboard.h"

#include "platform/machine.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"

namespace shell {

namespace {
// How long the key reader sleeps between looks at the clock and the mouse.
constexpr int kPollMs = 50;

bool MouseInUse() { return config->mouseEnabled != 0 && mousePresent; }

uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }
}  // namespace

uint8_t GetKey(bool refresh) {
  mouseEvent = false;
  const bool mouse = MouseInUse();
  if (mouse) ShowPointer();
  uint8_t result = 0;
  while (!platform::KeyAvailable() && !mouseEvent) {
    if (refresh) {
      UpdateClock();
      UpdateKeyStatus();
    }
    if (mouse) result = PollMouse();
    if (!mouseEvent && !platform::KeyAvailable()) platform::Idle(kPollMs);
  }
  if (mouse) HidePointer();
  if (!mouseEvent) {
    const platform::KeyEvent k = platform::ReadKey();
    result = k.ch;
    if (result == 0) extendedCode = k.scan;
  }
  if (result == 0 && extendedCode == key::kF1 && !helpActive) {
    helpActive = true;
    if (hooks.showHelp != nullptr) hooks.showHelp();
    helpActive = false;
  }
  return rawKeys ? result : Upper(result);
}

void FlushKeys() {
  while (platform::KeyAvailable()) platform::ReadKey();
}

}  // namespace shell
