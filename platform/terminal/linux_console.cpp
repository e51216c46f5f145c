/*
 * Asks a Linux virtual console, through ioctls on the given fd, for what its key bytes leave out,
 * and turns the answers into BIOS flag bits or function-key strings for the decoder. A failed
 * ioctl gives -1 or an empty list, which callers read as "not a virtual console".
 */
#include "platform/terminal/linux_console.h"

#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>

#include "platform/keyboard.h"

namespace platform::terminal {

int LinuxShiftState(int fd) {
  // TIOCLINUX takes the subcode in the first byte and writes the shift state back into the same
  // byte.
  char arg = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd, TIOCLINUX, &arg) != 0) return -1;
  const auto s = static_cast<unsigned char>(arg);
  int out = 0;
  if (s & (1 << KG_SHIFTR)) out |= shift::kRightShift;
  if (s & (1 << KG_SHIFTL)) out |= shift::kLeftShift;
  // Shift reported without a side counts as left Shift, so the BIOS still sees one held.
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

std::vector<FunctionKeyString> LinuxFunctionKeys(int fd) {
  // Scan codes of F1-F10, F11 and F12: index n maps to Key::F1 + n.
  static constexpr unsigned char kKeycodes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88};
  std::vector<FunctionKeyString> out;
  // The Shift table is read first, so its strings are added to the decoder first and win among
  // equal sequences.
  for (const unsigned char table : {K_SHIFTTAB, K_NORMTAB}) {
    for (int n = 0; n < 12; ++n) {
      kbentry entry{table, kKeycodes[n], 0};
      // A failed entry lookup discards the whole list; a failed string lookup only skips that key.
      if (ioctl(fd, KDGKBENT, &entry) != 0) return {};
      // Only function-key actions have a string to send.
      if (KTYP(entry.kb_value) != KT_FN) continue;
      kbsentry str{};
      str.kb_func = static_cast<unsigned char>(KVAL(entry.kb_value));
      if (ioctl(fd, KDGKBSENT, &str) != 0) continue;
      const std::string bytes(reinterpret_cast<const char*>(str.kb_string));
      if (bytes.empty()) continue;
      out.push_back({bytes, static_cast<Key>(static_cast<int>(Key::F1) + n), table == K_SHIFTTAB});
    }
  }
  return out;
}

}  // namespace platform::terminal
