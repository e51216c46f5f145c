/*
 * Keeps the machine's BIOS shift-flags byte in step with what the terminal reports, and pushes
 * keys into the key queue while mouse events go straight to the mouse driver. Held modifiers come
 * either from real states through setHeld or, failing that, from each delivered key's own
 * modifiers, which tick clears once kModifierHoldMs has passed since that key; setHeld ends this
 * borrowed state. Lock bits come from setLocks, from kitty's lock reports carried on a key, or
 * from F12 toggles when lock emulation is on.
 */
#include "platform/terminal/key_router.h"

namespace platform::terminal {

namespace {
// Held modifiers are always cleared and rewritten as one group, so a modifier missing from the new
// value is released.
constexpr uint8_t kHeldBits = shift::kRightShift | shift::kLeftShift | shift::kCtrl | shift::kAlt;
constexpr uint8_t kLockBits = shift::kScrollLock | shift::kNumLock | shift::kCapsLock;
}  // namespace

void KeyRouter::setHeld(InputSink& sink, int mods) {
  if (mods < 0) return;
  sink.keys.setFlagBits(kHeldBits, false);
  sink.keys.setFlagBits(static_cast<uint8_t>(mods & kHeldBits), true);
  modsFromKey_ = false;
}

void KeyRouter::setLocks(InputSink& sink, int locks) {
  if (locks < 0) return;
  sink.keys.setFlagBits(kLockBits, false);
  sink.keys.setFlagBits(static_cast<uint8_t>(locks & kLockBits), true);
}

void KeyRouter::tick(InputSink& sink, uint64_t nowMs) {
  // For example, with a key at 1000 ms, a tick at 1499 keeps its modifiers and one at 1500 clears
  // them.
  if (modsFromKey_ && nowMs - lastKeyMs_ >= kModifierHoldMs) {
    sink.keys.setFlagBits(kHeldBits, false);
    modsFromKey_ = false;
  }
}

void KeyRouter::deliver(const InputEvent& event, InputSink& sink, uint64_t nowMs) {
  if (event.kind == InputEvent::Kind::Mouse) {
    sink.mouse.feed(event.mouse, nowMs);
    return;
  }
  if (event.locks >= 0) {
    // kitty reports Caps and Num Lock; Scroll Lock stays ours.
    sink.keys.setFlagBits(shift::kCapsLock | shift::kNumLock, false);
    sink.keys.setFlagBits(static_cast<uint8_t>(event.locks), true);
  }
  if (event.lockKey != 0) {
    // Reported lock states already set Caps and Num Lock above, so a lock key toggles its bit only
    // when no states came with it or it is Scroll Lock; it is never queued as a key.
    if (event.locks < 0 || event.lockKey == shift::kScrollLock)
      sink.keys.setFlagBits(event.lockKey, (sink.keys.flags() & event.lockKey) == 0);
    return;
  }
  // F12 with Ctrl or Alt is passed on as an ordinary key.
  if (emulateLocks_ && event.named == Key::F12 && (event.mods & (kModCtrl | kModAlt)) == 0) {
    const uint8_t bit = (event.mods & kModShift) ? shift::kNumLock : shift::kScrollLock;
    sink.keys.setFlagBits(bit, (sink.keys.flags() & bit) == 0);
    return;
  }
  // For example, Ctrl-A after Shift-B leaves only kCtrl set.
  sink.keys.setFlagBits(kHeldBits, false);
  sink.keys.setFlagBits(static_cast<uint8_t>(event.mods & kHeldBits), true);
  modsFromKey_ = true;
  lastKeyMs_ = nowMs;
  sink.keys.push(event.key);
}

}  // namespace platform::terminal
