/*
 * Keeps a byte queue of keys that is read before the platform keyboard, with an extended key
 * stored as two bytes, its character then its scan code. Text pushed to the front counts as
 * playback; each byte read counts that down, and a flush ends it.
 */
#include "editor/services/keyboard.h"

#include <deque>

#include "editor/services/message.h"
#include "platform/machine.h"

namespace editor {

namespace {
constexpr size_t kCapacity = 255;
std::deque<uint8_t> buffer;
int playbackPending = 0;

void take_from_keyboard() {
  // The +2 leaves room for an extended key's two bytes, so the queue never passes kCapacity.
  while (buffer.size() + 2 <= kCapacity && platform::KeyAvailable()) {
    const platform::KeyEvent key = platform::ReadKey();
    buffer.push_back(key.ch);
    if (key.extended()) buffer.push_back(key.scan);
  }
}
}  // namespace

bool key_waiting() {
  if (KeyPollingOff) return false;
  if (buffer.empty()) take_from_keyboard();
  return !buffer.empty();
}

uint8_t key_read() {
  while (buffer.empty()) {
    if (AbortFlag) return 0;
    const platform::KeyEvent key = platform::ReadKey();
    buffer.push_back(key.ch);
    if (key.extended()) buffer.push_back(key.scan);
  }
  const uint8_t key = buffer.front();
  buffer.pop_front();
  if (playbackPending > 0) --playbackPending;
  return key;
}

void key_flush() {
  buffer.clear();
  platform::machine().keys.clear();  // keys typed ahead at the keyboard too
  playbackPending = 0;
}

bool key_push_text(std::string_view text) {
  // Text that would overflow is refused whole; show_error also flushes the queue.
  if (buffer.size() + text.size() > kCapacity) {
    show_error(21);
    return false;
  }
  // At the front, pushed text is read before keys already waiting.
  buffer.insert(buffer.begin(), text.begin(), text.end());
  playbackPending += static_cast<int>(text.size());
  return true;
}

int key_playback_pending() { return playbackPending; }

}  // namespace editor
