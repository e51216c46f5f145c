/*
 * Turns a decoded key or a typed character, with its modifier bits, into the (character, scan
 * code) pair a PC BIOS would buffer. Named keys are looked up in a compile-time table with one
 * word per modifier state. Characters below 128 get their scan code from a US-layout table built
 * at compile time, and the modifier rules choose the character or an extended code.
 */
#include "platform/terminal/bios_keys.h"

#include <array>

#include "platform/scan_codes.h"

namespace platform::terminal {

namespace {

// Words (scan << 8 | char) for plain, Shift, Ctrl and Alt.
struct Row {
  Key key;
  uint16_t plain, shifted, ctrl, alt;
};

// The keys' own scan codes, which the BIOS puts beside their characters.
constexpr uint8_t kEscScan = 0x01, kBackspaceScan = 0x0E, kTabScan = 0x0F, kEnterScan = 0x1C;

// Word(0x1C, 13) is 0x1C0D: the scan code in the high byte, the character in the low byte.
constexpr uint16_t Word(uint8_t scanCode, uint8_t ch) { return uint16_t(scanCode << 8 | ch); }
// A zero character marks an extended key whose code stands in the scan byte.
constexpr uint16_t Ext(uint8_t code) { return Word(code, 0); }

// F1-F10 with Shift, Ctrl and Alt are four runs of ten codes.
constexpr Row FunctionKey(Key key, int n) {
  // Ctrl-F3 has n 2, giving kCtrlF1 + 2 = 96.
  const auto at = [n](uint8_t first) { return Ext(uint8_t(first + n)); };
  return {key, at(scan::kF1), at(scan::kShiftF1), at(scan::kCtrlF1), at(scan::kAltF1)};
}

using namespace scan;

// Shift leaves the cursor keys as they are, and Enter, Esc and Backspace with Alt give their own
// scan code as an extended code.
constexpr Row kNamed[] = {
    {Key::Up, Ext(kUp), Ext(kUp), Ext(kCtrlUp), Ext(kAltUp)},
    {Key::Down, Ext(kDown), Ext(kDown), Ext(kCtrlDown), Ext(kAltDown)},
    {Key::Left, Ext(kLeft), Ext(kLeft), Ext(kCtrlLeft), Ext(kAltLeft)},
    {Key::Right, Ext(kRight), Ext(kRight), Ext(kCtrlRight), Ext(kAltRight)},
    {Key::Home, Ext(kHome), Ext(kHome), Ext(kCtrlHome), Ext(kAltHome)},
    {Key::End, Ext(kEnd), Ext(kEnd), Ext(kCtrlEnd), Ext(kAltEnd)},
    {Key::PgUp, Ext(kPgUp), Ext(kPgUp), Ext(kCtrlPgUp), Ext(kAltPgUp)},
    {Key::PgDn, Ext(kPgDn), Ext(kPgDn), Ext(kCtrlPgDn), Ext(kAltPgDn)},
    {Key::Ins, Ext(kIns), Ext(kIns), Ext(kCtrlIns), Ext(kAltIns)},
    {Key::Del, Ext(kDel), Ext(kDel), Ext(kCtrlDel), Ext(kAltDel)},
    {Key::Center, Ext(kCenter), Ext(kCenter), Ext(kCtrlCenter), Ext(kAltCenter)},
    FunctionKey(Key::F1, 0),
    FunctionKey(Key::F2, 1),
    FunctionKey(Key::F3, 2),
    FunctionKey(Key::F4, 3),
    FunctionKey(Key::F5, 4),
    FunctionKey(Key::F6, 5),
    FunctionKey(Key::F7, 6),
    FunctionKey(Key::F8, 7),
    FunctionKey(Key::F9, 8),
    FunctionKey(Key::F10, 9),
    {Key::F11, Ext(kF11), Ext(kShiftF11), Ext(kCtrlF11), Ext(kAltF11)},
    {Key::F12, Ext(kF12), Ext(kShiftF12), Ext(kCtrlF12), Ext(kAltF12)},
    {Key::Tab, Word(kTabScan, kTab), Ext(kShiftTab), Ext(kCtrlTab), Ext(kAltTab)},
    {Key::Enter, Word(kEnterScan, kEnter), Word(kEnterScan, kEnter), Word(kEnterScan, '\n'),
     Ext(kEnterScan)},
    {Key::Esc, Word(kEscScan, kEsc), Word(kEscScan, kEsc), Word(kEscScan, kEsc), Ext(kEscScan)},
    {Key::Backspace, Word(kBackspaceScan, kBackspace), Word(kBackspaceScan, kBackspace),
     Word(kBackspaceScan, 0x7F), Ext(kBackspaceScan)},
};

// US-layout scan codes of the printable characters (0 for none).
constexpr std::array<uint8_t, 128> MakeScans() {
  std::array<uint8_t, 128> s{};
  const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  // Scan code of the first key in each row; the shifted strings line up with the plain ones, so
  // 'q' (row 1, index 0) and 'Q' both get 0x10, and '!' gets the scan code of '1'.
  const uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i] != 0; ++i) {
      s[static_cast<size_t>(rows[r][i])] = static_cast<uint8_t>(first[r] + i);
      s[static_cast<size_t>(shifted[r][i])] = static_cast<uint8_t>(first[r] + i);
    }
  }
  // Space sits in none of the rows.
  s[' '] = 0x39;
  return s;
}

constexpr std::array<uint8_t, 128> kScans = MakeScans();

KeyEvent FromWord(uint16_t w) {
  // The low byte becomes the character, the high byte the scan code.
  return KeyEvent{static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
}

}  // namespace

KeyEvent BiosKey(Key key, uint8_t mods) {
  for (const Row& r : kNamed) {
    if (r.key != key) continue;
    // Alt wins over Ctrl, and Ctrl over Shift; either Shift bit counts.
    if (mods & kModAlt) return FromWord(r.alt);
    if (mods & kModCtrl) return FromWord(r.ctrl);
    if (mods & (kModShift | shift::kRightShift)) return FromWord(r.shifted);
    return FromWord(r.plain);
  }
  // A key in no row, such as Key::None, gives {0, 0}.
  return KeyEvent{};
}

KeyEvent BiosChar(uint8_t ch, uint8_t mods) {
  if (ch >= 0x80) return KeyEvent{ch, 0};  // national characters come from the layout
  if (mods & kModAlt) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch + 32);
    // Alt-1 gives 120 and Alt-9 gives 128; Alt-0 follows at 129.
    if (ch >= '1' && ch <= '9') return KeyEvent{0, static_cast<uint8_t>(kAlt1 + ch - '1')};
    if (ch == '0') return KeyEvent{0, kAlt1 + 9};
    if (ch == '-') return KeyEvent{0, kAltMinus};
    if (ch == '=') return KeyEvent{0, kAltEquals};
    if (ch == ' ') return KeyEvent{' ', kScans[' ']};
    const uint8_t scan = kScans[ch];
    // A character without a scan code has no Alt code and is dropped as {0, 0}.
    return scan != 0 ? KeyEvent{0, scan} : KeyEvent{};
  }
  if (mods & kModCtrl) {
    uint8_t base = ch;
    if (base >= 'a' && base <= 'z') base = static_cast<uint8_t>(base - 32);
    // Ctrl-a becomes 'A' and then code 1 with the scan code of 'a'; '[' through '_' give 27
    // through 31. Ctrl with a character that matches none of these rules falls through to the
    // plain rules.
    if (base >= '@' && base <= '_') return KeyEvent{static_cast<uint8_t>(base - '@'), kScans[ch]};
    if (base == ' ') return KeyEvent{0, kScans['2']};  // Ctrl-Space is Ctrl-@
    if (base == '?') return KeyEvent{0x7F, kBackspaceScan};
    if (base == '2') return KeyEvent{0, kScans['2']};
    if (base == '6') return KeyEvent{0x1E, kScans['6']};
  }
  if (ch == 0) return KeyEvent{0, kScans['2']};  // Ctrl-@
  if (ch < 0x20) {
    // Control codes as a terminal sends them for Ctrl-letter and friends.
    if (ch == kEsc) return KeyEvent{kEsc, kEscScan};
    // Code 3 gives 'c' and its scan code; codes 28 to 31 add 0x40 instead to reach the backslash,
    // ']', '^' and '_'.
    const uint8_t letter = static_cast<uint8_t>(ch + 0x60);
    if (ch >= 1 && ch <= 26) return KeyEvent{ch, kScans[letter]};
    const uint8_t punct = static_cast<uint8_t>(ch + 0x40);  // \ ] ^ _
    return KeyEvent{ch, kScans[punct]};
  }
  if (ch == 0x7F) return KeyEvent{0x7F, kBackspaceScan};
  // A printable character with no entry in the table gets scan code 0.
  return KeyEvent{ch, kScans[ch]};
}

}  // namespace platform::terminal
