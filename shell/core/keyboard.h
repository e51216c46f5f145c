// The one key reader of the shell, and the mouse turned into keys.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// The extended code of a click on an entry of a list: the shell's own, no
// BIOS key has it.
constexpr uint8_t kPick = 150;

// One key as the key reader returns it: a character, or 0 with the
// extended code; a key made from a click carries the cell where the
// button went down.
struct Key {
  uint8_t ch = 0;
  uint8_t code = 0;  // the extended code when ch is 0
  bool mouse = false;
  int col = 0, row = 0;
  bool extended() const { return ch == 0; }
};

// Waits for a key, keeping the clock and lock words current when refresh
// is set; letters come upper-cased unless rawKeys is on. F1 shows help on
// the way (the key is still returned).
Key GetKey(bool refresh);
void FlushKeys();

// A key made from the mouse; its `mouse` is false when the mouse gave none.
Key PollMouse();
struct Click {
  bool clicked = false;
  int clicks = 0;
};
Click ButtonClicked(int button);

// The path line cut after the directory name under the pointer, for the
// Alt-C and Alt-F the path line's clicks give.
extern std::string cutPath;

}  // namespace shell
