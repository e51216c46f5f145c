// What a PC keyboard BIOS puts in its buffer for a key with Shift, Ctrl or
// Alt held: the (character, scan code) pairs programs compare against.
// Terminals send characters and escape sequences; the decoder names the key
// and this table gives the pair.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

namespace platform::terminal {

enum class Key : uint8_t {
  None, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Center,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Tab, Enter, Esc, Backspace,
};

// Modifier bits as the BIOS flags byte has them.
constexpr uint8_t kModShift = shift::kLeftShift;
constexpr uint8_t kModCtrl = shift::kCtrl;
constexpr uint8_t kModAlt = shift::kAlt;

// The pair for a named key; {0, 0} when the BIOS has none (the key is
// dropped).
KeyEvent BiosKey(Key key, uint8_t mods);
// The pair for a typed CP437 character with modifiers: letters and digits
// get their US-layout scan codes, Ctrl makes control codes, Alt gives the
// extended Alt code.
KeyEvent BiosChar(uint8_t ch, uint8_t mods);

}  // namespace platform::terminal
