// The BIOS keyboard as programs see it: a queue of (character, scan code)
// pairs and the shift/lock flags byte of 0040h:0017h.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>

namespace platform {

struct KeyEvent {
  uint8_t ch = 0;    // 0 for an extended key
  uint8_t scan = 0;  // PC scan code (for extended keys, the key's code)
  uint16_t word() const { return static_cast<uint16_t>(scan << 8 | ch); }
  bool extended() const { return ch == 0; }
  bool operator==(const KeyEvent&) const = default;
};

// Bits of the BIOS keyboard flags byte.
namespace shift {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10;
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kInsert = 0x80;
}  // namespace shift

class KeyQueue {
 public:
  // The BIOS buffer holds 15 keys; ours is larger so a paste is not cut,
  // but still bounded so a flood of input cannot grow it without end.
  static constexpr size_t kCapacity = 4096;

  bool push(KeyEvent key);
  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }
  KeyEvent peek() const { return keys_.front(); }
  KeyEvent pop();
  void clear() { keys_.clear(); }

  uint8_t flags() const { return flags_; }
  void setFlags(uint8_t flags) { flags_ = flags; }
  // Sets or clears the given bits only.
  void setFlagBits(uint8_t mask, bool on) {
    flags_ = static_cast<uint8_t>(on ? (flags_ | mask) : (flags_ & ~mask));
  }

 private:
  std::deque<KeyEvent> keys_;
  uint8_t flags_ = shift::kNumLock;
};

}  // namespace platform
