/*
 * Checks KeyRouter, which takes decoded InputEvents and delivers them into an InputSink made of a
 * KeyQueue and a MouseDriver. When built with true, F12 and Shift-F12 toggle emulated lock flags
 * instead of queuing keys. The modifiers of the last key stay visible in the shift flags for
 * kModifierHoldMs, kitty's lock reports set the lock flags, and mouse changes reach the driver
 * stamped with their time, which decides double clicks.
 */
#include "platform/terminal/key_router.h"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

struct Fixture {
  KeyQueue keys;
  MouseDriver mouse;
  // The sink refers to keys and mouse, so those members must stay declared above it to be built
  // first.
  InputSink sink{keys, mouse};
  KeyDecoder decoder;

  void send(KeyRouter& router, std::string_view bytes, uint64_t now) {
    std::vector<InputEvent> events;
    decoder.feed(bytes, now, events);
    // Flushing 1000 ms later resolves any pending Esc, so each send is complete; the routing still
    // uses now.
    decoder.flush(now + 1000, events);
    for (const InputEvent& e : events) router.deliver(e, sink, now);
    // tick runs after the events so that time-driven state, such as the modifier hold, is updated
    // at now.
    router.tick(sink, now);
  }
};

TEST(KeyRouter, ShouldToggleEmulatedLocksWithF12AndShiftF12) {
  Fixture f;
  KeyRouter router(true);
  f.keys.setFlags(shift::kInsert);
  f.send(router, "\x1B[24~", 0);
  EXPECT_EQ(f.keys.flags(), shift::kInsert | shift::kScrollLock);
  f.send(router, "\x1B[24;2~", 0);
  // Mask 0x70 keeps only the three lock flags, so Insert does not disturb the comparison.
  EXPECT_EQ(f.keys.flags() & 0x70, shift::kScrollLock | shift::kNumLock);
  f.send(router, "\x1B[24~", 0);
  EXPECT_EQ(f.keys.flags() & 0x70, shift::kNumLock);
  EXPECT_TRUE(f.keys.empty()) << "the lock keys are not keys for the program";
  EXPECT_NE(f.keys.flags() & shift::kInsert, 0) << "Insert belongs to the programs";
  f.send(router, "\x1B[24;5~", 0);  // Ctrl-F12 is a key
  // Ctrl-F12 is queued with scan 0x8A, matching the decoder's word 0x8A00.
  EXPECT_EQ(f.keys.pop(), (KeyEvent{0, 0x8A}));
}

TEST(KeyRouter, ShouldPassF12OnWhereTheTerminalReportsLocks) {
  Fixture f;
  KeyRouter router(false);
  f.send(router, "\x1B[24~", 0);
  // Built with false, F12 is not taken as a lock toggle and reaches the queue as scan 0x86.
  EXPECT_EQ(f.keys.pop(), (KeyEvent{0, 0x86}));
}

TEST(KeyRouter, ShouldKeepTheLastKeysModifiersForAWhile) {
  Fixture f;
  KeyRouter router(true);
  f.send(router, "\x1B[1;6D", 1000);  // Ctrl-Shift-Left
  EXPECT_EQ(f.keys.flags() & 0x0F, shift::kCtrl | shift::kLeftShift);
  // The hold lasts until kModifierHoldMs has passed: Ctrl and Left Shift still show one
  // millisecond before it, and are gone at exactly that time.
  router.tick(f.sink, 1000 + KeyRouter::kModifierHoldMs - 1);
  EXPECT_EQ(f.keys.flags() & 0x0F, shift::kCtrl | shift::kLeftShift);
  router.tick(f.sink, 1000 + KeyRouter::kModifierHoldMs);
  EXPECT_EQ(f.keys.flags() & 0x0F, 0);
  f.send(router, "\x1B[1;5D", 3000);
  // A key without modifiers clears the held modifiers at once, even within the hold time.
  f.send(router, "a", 3010);
  EXPECT_EQ(f.keys.flags() & 0x0F, 0) << "a plain key shows no modifier";
}

TEST(KeyRouter, ShouldTakeKittysLockStates) {
  Fixture f;
  KeyRouter router(true);
  f.send(router, "\x1B[97;65u", 0);  // Caps Lock on
  EXPECT_EQ(f.keys.flags() & 0x70, shift::kCapsLock);
  // Each kitty report replaces the lock flags: 129 sets Num Lock and clears Caps Lock.
  f.send(router, "\x1B[97;129u", 0);  // Num Lock on, Caps off
  EXPECT_EQ(f.keys.flags() & 0x70, shift::kNumLock);
  f.send(router, "\x1B[57359;129u", 0);  // kitty's own Scroll Lock key
  EXPECT_EQ(f.keys.flags() & 0x70, shift::kNumLock | shift::kScrollLock);
}

TEST(KeyRouter, ShouldFeedMouseChangesWithTheirTime) {
  Fixture f;
  KeyRouter router(true);
  f.mouse.setPresent(true);
  f.send(router, "\x1B[<0;10;5M\x1B[<0;10;5m", 100);
  f.send(router, "\x1B[<0;10;5M\x1B[<0;10;5m", 300);
  // Two clicks 200 ms apart count as a double click.
  EXPECT_EQ(f.mouse.pressInfo(0).count, 2);
  f.send(router, "\x1B[<0;10;5M\x1B[<0;10;5m", 2000);
  // The earlier query reset the count, and 1700 ms after the last click the press starts a new
  // count of 1.
  EXPECT_EQ(f.mouse.pressInfo(0).count, 1) << "too late for a double click";
}

}  // namespace
}  // namespace platform::terminal
