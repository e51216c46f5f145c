// The one key reader of the shell, and the mouse turned into keys.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Extended codes the shell reacts to (0 then the code).
namespace key {
constexpr uint8_t kShiftTab = 15, kAltW = 17, kAltF = 33, kAltK = 37, kAltC = 46, kAltV = 47,
                  kF1 = 59, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                  kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kCtrlLeft = 115, kCtrlRight = 116,
                  kCtrlEnd = 117, kCtrlHome = 119, kPick = 150;
}

// Waits for a key, keeping the clock and lock words current when refresh
// is set; returns 0 for an extended key (its code in extendedCode), and
// letters upper-cased unless rawKeys is on.
uint8_t GetKey(bool refresh);
void FlushKeys();

uint8_t PollMouse();
struct Click {
  bool clicked = false;
  int clicks = 0;
};
Click ButtonClicked(int button);

// The path line cut after the directory name under the pointer, for the
// Alt-C and Alt-F the path line's clicks give.
extern std::string cutPath;

}  // namespace shell
