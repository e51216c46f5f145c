// Turns the bytes a terminal sends into BIOS keys and mouse changes: CSI
// and SS3 sequences with modifiers (xterm, tmux, screen, rxvt), the Linux
// console's own forms, kitty's CSI u and xterm's modifyOtherKeys, SGR and
// X10 mouse reports, bracketed paste, and UTF-8 text. Sequences may arrive
// split across reads; a lone Esc is told from an Alt prefix by a short wait.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/terminal/bios_keys.h"

namespace platform::terminal {

struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse } kind = Kind::Key;
  KeyEvent key;
  Key named = Key::None;  // the named key, when it was one
  uint8_t mods = 0;       // kModShift/kModCtrl/kModAlt it was pressed with
  // Lock states the terminal reported with the key (kitty): BIOS bits of
  // Caps and Num Lock, or -1 when it said nothing.
  int locks = -1;
  // A lock key the terminal reported itself (kitty): the BIOS bit it
  // toggles, or 0.
  uint8_t lockKey = 0;
  MouseEvent mouse;
};

class KeyDecoder {
 public:
  // How long a lone Esc (or Esc + '[' / 'O') waits for the rest of a
  // sequence before it counts as typed.
  static constexpr int kEscWaitMs = 20;
  // A longer unfinished sequence is dropped after this.
  static constexpr int kSequenceWaitMs = 200;
  // A paste with no input for this long has lost its end marker.
  static constexpr int kPasteIdleMs = 1000;

  // linux: the Linux console's key forms. shiftState, when set, gives the
  // modifiers held right now (BIOS bits), for terminals whose bytes do not
  // carry them.
  explicit KeyDecoder(bool linux = false) : linux_(linux) {}
  void setShiftState(std::function<int()> query) { shiftState_ = std::move(query); }
  // The byte the terminal sends for Backspace (terminfo kbs); the other of
  // DEL and ^H is Ctrl-Backspace.
  void setBackspaceByte(uint8_t b) { backspace_ = b; }
  // An extra sequence for a named key (the Linux console's keymap). One
  // with kModShift counts only while Shift is held, so where the keymap
  // gives Shift-F1 the bytes of F11, the shift state tells them apart.
  // Sequences added first win among equals.
  void addSequence(std::string bytes, Key key, uint8_t mods);

  // Decodes what is complete; keeps an unfinished tail for the next feed.
  void feed(std::string_view bytes, uint64_t nowMs, std::vector<InputEvent>& out);
  // Milliseconds until flush() has something to decide, or -1.
  int pendingMs(uint64_t nowMs) const;
  // Gives up waiting: a lone Esc becomes the Esc key, Esc + one byte an Alt
  // key, a longer unfinished sequence is dropped, and a paste that went
  // quiet without its end marker ends. force: without waiting.
  void flush(uint64_t nowMs, std::vector<InputEvent>& out, bool force = false);
  bool pasting() const { return pasting_; }

 private:
  // How much of buf_ from pos a complete item takes; 0 when it needs more
  // bytes, -1 when it is not a sequence at all.
  size_t decodeOne(size_t pos, std::vector<InputEvent>& out, bool final);
  size_t decodeEscape(size_t pos, std::vector<InputEvent>& out, bool final);
  size_t decodeCsi(size_t pos, std::vector<InputEvent>& out, uint8_t extraMods);
  size_t decodeSs3(size_t pos, std::vector<InputEvent>& out, uint8_t extraMods);
  size_t decodeX10Mouse(size_t pos, std::vector<InputEvent>& out);
  size_t decodeText(size_t pos, std::vector<InputEvent>& out, uint8_t extraMods);
  size_t decodePaste(size_t pos, std::vector<InputEvent>& out);

  void emitKey(Key key, uint8_t mods, std::vector<InputEvent>& out, int locks = -1);
  void emitChar(uint32_t codepoint, uint8_t mods, std::vector<InputEvent>& out, int locks = -1);
  void emitMouse(int button, bool press, bool motion, int col, int row,
                 std::vector<InputEvent>& out);
  uint8_t heldMods(uint8_t fromBytes) const;

  bool linux_;
  std::function<int()> shiftState_;
  uint8_t backspace_ = 0x7F;
  std::vector<std::pair<std::string, std::pair<Key, uint8_t>>> extra_;
  std::string buf_;
  uint64_t pendingSince_ = 0;
  uint64_t lastInput_ = 0;
  bool pasting_ = false;
  bool pasteCr_ = false;  // the last pasted byte was CR (a CR LF is one line end)
  uint8_t buttons_ = 0;
};

}  // namespace platform::terminal
