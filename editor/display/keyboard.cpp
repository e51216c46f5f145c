#include "editor/display/keyboard.h"

#include "editor/display/bindings.h"
#include "editor/display/macros.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/text/state.h"
#include "platform/machine.h"

namespace editor {

int PendingPlayback = 0;
bool AbortableOperation = false;

namespace {

// 256 bytes, empty when head == tail, so it holds 255 keys; the indexes
// wrap by their type.
uint8_t ring[256];
uint8_t head = 0;  // next write
uint8_t tail = 0;  // next read
bool aborting = false;

constexpr int kPollKeys = 6;
// How long key_read sleeps between polls when nothing is there.
constexpr int kReadWaitMs = 100;

int free_space() { return 255 - key_count(); }

bool is_abort_key(const platform::KeyEvent& k) {
  if (DerivedKeys.abortKey != 0) return k.ch == DerivedKeys.abortKey;
  return k.extended() && k.scan == DerivedKeys.abortScan;
}

void run_abort() {
  if (aborting) return;
  aborting = true;
  show_error(msg::kCommandAborted);  // it also empties the buffer
  AbortFlag = true;
  aborting = false;
}

void store(uint8_t byte) { ring[head++] = byte; }

}  // namespace

int key_count() { return static_cast<uint8_t>(head - tail); }

bool key_poll() {
  for (int i = 0; i < kPollKeys && free_space() >= 2; ++i) {
    if (!platform::KeyAvailable()) break;
    const platform::KeyEvent k = platform::ReadKey();
    if (is_abort_key(k) && (AbortableOperation || PendingPlayback > 0)) {
      run_abort();
      continue;
    }
    if (k.extended()) {
      store(0);
      store(k.scan);
    } else {
      store(k.ch);
    }
    if (MacroRecording) macro_record_key(k);
  }
  return head != tail;
}

bool key_waiting() {
  if (KeyPollingOff) return false;
  if (head != tail) return true;
  return key_poll();
}

uint8_t key_read() {
  while (head == tail && !AbortFlag) {
    if (!key_poll()) platform::Idle(kReadWaitMs);
  }
  if (head == tail) return 0;
  if (PendingPlayback > 0) --PendingPlayback;
  return ring[tail++];
}

void key_unget(uint8_t key) {
  if (free_space() < 1) {
    show_error(msg::kTypeaheadOverflow);
    return;
  }
  ring[--tail] = key;
}

bool key_push_text(std::string_view text) {
  for (size_t i = text.size(); i-- > 0;) {
    if (free_space() < 1) {
      // The error box empties the buffer, so nothing of the text stays.
      show_error(msg::kTypeaheadOverflow);
      return false;
    }
    key_unget(static_cast<uint8_t>(text[i]));
  }
  PendingPlayback += static_cast<int>(text.size());
  return true;
}

void key_flush() {
  head = tail = 0;
  platform::machine().keys.clear();
  PendingPlayback = 0;
}

}  // namespace editor
