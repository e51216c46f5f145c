// Hands decoded input to the machine: keys into the BIOS queue, pointer
// changes to the mouse driver, and the shift flags byte kept as a BIOS
// would, as far as the terminal lets us know.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/terminal/key_decoder.h"

namespace platform::terminal {

class KeyRouter {
 public:
  // A terminal that cannot report Shift/Ctrl/Alt gets them from the last
  // key's modifiers, for this long after it.
  static constexpr uint64_t kModifierHoldMs = 500;

  // emulateLocks: the terminal cannot tell the lock states, so F12 toggles
  // Scroll Lock and Shift-F12 Num Lock (they are not passed on as keys).
  explicit KeyRouter(bool emulateLocks) : emulateLocks_(emulateLocks) {}

  void deliver(const InputEvent& event, InputSink& sink, uint64_t nowMs);
  // Lets the remembered modifiers of the last key lapse.
  void tick(InputSink& sink, uint64_t nowMs);
  // Real states from the terminal (Linux console): -1 leaves them as they are.
  void setHeld(InputSink& sink, int mods);
  void setLocks(InputSink& sink, int locks);

 private:
  bool emulateLocks_;
  bool modsFromKey_ = false;
  uint64_t lastKeyMs_ = 0;
};

}  // namespace platform::terminal
