// The Linux console tells what its key bytes do not carry: the modifiers
// held right now and the lock LEDs. Both ioctls need no privilege.
#pragma once

#include <cstdint>

namespace platform::terminal {

// Shift/Ctrl/Alt held now as BIOS flag bits, or -1 when fd is not a
// virtual console.
int LinuxShiftState(int fd);
// Scroll, Num and Caps Lock as BIOS flag bits, or -1 when fd is not a
// virtual console.
int LinuxLockState(int fd);

}  // namespace platform::terminal
