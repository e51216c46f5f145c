// The Linux console tells what its key bytes do not carry: the modifiers
// held right now and the lock LEDs. Both ioctls need no privilege.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/bios_keys.h"

namespace platform::terminal {

// Shift/Ctrl/Alt held now as BIOS flag bits, or -1 when fd is not a
// virtual console.
int LinuxShiftState(int fd);
// Scroll, Num and Caps Lock as BIOS flag bits, or -1 when fd is not a
// virtual console.
int LinuxLockState(int fd);

// What the console's keymap makes F1-F12 send, plain and with Shift, so
// the decoder reads the keymap actually loaded (the kernel's default and
// Debian's differ for Shifted function keys). Empty when fd is not a
// virtual console.
struct FunctionKeyString {
  std::string bytes;
  Key key;
  bool shifted;
};
std::vector<FunctionKeyString> LinuxFunctionKeys(int fd);

}  // namespace platform::terminal
