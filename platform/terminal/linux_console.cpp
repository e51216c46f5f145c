#include "platform/terminal/linux_console.h"

#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>

#include "platform/keyboard.h"

namespace platform::terminal {

int LinuxShiftState(int fd) {
  char arg = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd, TIOCLINUX, &arg) != 0) return -1;
  const auto s = static_cast<unsigned char>(arg);
  int out = 0;
  if (s & (1 << KG_SHIFTR)) out |= shift::kRightShift;
  if (s & (1 << KG_SHIFTL)) out |= shift::kLeftShift;
  if ((s & (1 << KG_SHIFT)) && !(out & (shift::kLeftShift | shift::kRightShift)))
    out |= shift::kLeftShift;
  if (s & (1 << KG_CTRL)) out |= shift::kCtrl;
  if (s & (1 << KG_ALT)) out |= shift::kAlt;  // AltGr makes characters, not Alt keys
  return out;
}

int LinuxLockState(int fd) {
  char flags = 0;
  if (ioctl(fd, KDGKBLED, &flags) != 0) return -1;
  int out = 0;
  if (flags & K_SCROLLLOCK) out |= shift::kScrollLock;
  if (flags & K_NUMLOCK) out |= shift::kNumLock;
  if (flags & K_CAPSLOCK) out |= shift::kCapsLock;
  return out;
}

}  // namespace platform::terminal
