#include "platform/terminal/bios_keys.h"

#include <array>

namespace platform::terminal {

namespace {

// Words (scan << 8 | char) for plain, Shift, Ctrl and Alt.
struct Row {
  Key key;
  uint16_t plain, shifted, ctrl, alt;
};

constexpr Row kNamed[] = {
    {Key::Up, 0x4800, 0x4800, 0x8D00, 0x9800},
    {Key::Down, 0x5000, 0x5000, 0x9100, 0xA000},
    {Key::Left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {Key::Right, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {Key::Home, 0x4700, 0x4700, 0x7700, 0x9700},
    {Key::End, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {Key::PgUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {Key::PgDn, 0x5100, 0x5100, 0x7600, 0xA100},
    {Key::Ins, 0x5200, 0x5200, 0x9200, 0xA200},
    {Key::Del, 0x5300, 0x5300, 0x9300, 0xA300},
    {Key::Center, 0x4C00, 0x4C00, 0x8F00, 0x9C00},
    {Key::F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {Key::F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {Key::F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {Key::F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {Key::F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {Key::F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {Key::F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {Key::F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {Key::F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {Key::F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {Key::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {Key::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {Key::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {Key::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {Key::Esc, 0x011B, 0x011B, 0x011B, 0x0100},
    {Key::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
};

// US-layout scan codes of the printable characters (0 for none).
constexpr std::array<uint8_t, 128> MakeScans() {
  std::array<uint8_t, 128> s{};
  const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  const uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i] != 0; ++i) {
      s[static_cast<size_t>(rows[r][i])] = static_cast<uint8_t>(first[r] + i);
      s[static_cast<size_t>(shifted[r][i])] = static_cast<uint8_t>(first[r] + i);
    }
  }
  s[' '] = 0x39;
  return s;
}

constexpr std::array<uint8_t, 128> kScans = MakeScans();

KeyEvent FromWord(uint16_t w) {
  return KeyEvent{static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
}

}  // namespace

KeyEvent BiosKey(Key key, uint8_t mods) {
  for (const Row& r : kNamed) {
    if (r.key != key) continue;
    if (mods & kModAlt) return FromWord(r.alt);
    if (mods & kModCtrl) return FromWord(r.ctrl);
    if (mods & (kModShift | shift::kRightShift)) return FromWord(r.shifted);
    return FromWord(r.plain);
  }
  return KeyEvent{};
}

KeyEvent BiosChar(uint8_t ch, uint8_t mods) {
  if (ch >= 0x80) return KeyEvent{ch, 0};  // national characters come from the layout
  if (mods & kModAlt) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch + 32);
    if (ch >= '1' && ch <= '9') return KeyEvent{0, static_cast<uint8_t>(0x78 + ch - '1')};
    if (ch == '0') return KeyEvent{0, 0x81};
    if (ch == '-') return KeyEvent{0, 0x82};
    if (ch == '=') return KeyEvent{0, 0x83};
    if (ch == ' ') return KeyEvent{' ', 0x39};
    const uint8_t scan = kScans[ch];
    return scan != 0 ? KeyEvent{0, scan} : KeyEvent{};
  }
  if (mods & kModCtrl) {
    uint8_t base = ch;
    if (base >= 'a' && base <= 'z') base = static_cast<uint8_t>(base - 32);
    if (base >= '@' && base <= '_') return KeyEvent{static_cast<uint8_t>(base - '@'), kScans[ch]};
    if (base == ' ') return KeyEvent{0, 0x03};  // Ctrl-Space is Ctrl-@
    if (base == '?') return KeyEvent{0x7F, 0x0E};
    if (base == '2') return KeyEvent{0, 0x03};
    if (base == '6') return KeyEvent{0x1E, 0x07};
  }
  if (ch == 0) return KeyEvent{0, 0x03};
  if (ch < 0x20) {
    // Control codes as a terminal sends them for Ctrl-letter and friends.
    if (ch == 0x1B) return KeyEvent{0x1B, 0x01};
    const uint8_t letter = static_cast<uint8_t>(ch + 0x60);
    if (ch >= 1 && ch <= 26) return KeyEvent{ch, kScans[letter]};
    const uint8_t punct = static_cast<uint8_t>(ch + 0x40);  // \ ] ^ _
    return KeyEvent{ch, kScans[punct]};
  }
  if (ch == 0x7F) return KeyEvent{0x7F, 0x0E};
  return KeyEvent{ch, kScans[ch]};
}

}  // namespace platform::terminal
