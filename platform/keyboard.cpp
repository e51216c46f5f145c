/*
 * Bounded key queue: push refuses a key once kCapacity are held; pop takes the oldest and needs
 * one queued.
 */
#include "platform/keyboard.h"

namespace platform {

bool KeyQueue::push(KeyEvent key) {
  if (keys_.size() >= kCapacity) return false;
  keys_.push_back(key);
  return true;
}

KeyEvent KeyQueue::pop() {
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace platform
