// The text model shows nothing itself: it names what went wrong, and the
// layer that owns the messages turns that into one for the user. The same
// record lets long block marking give way to a key without knowing the
// keyboard.
#pragma once

#include <cstdint>

namespace editor {

enum class TextFailure : uint8_t { kNoMemory, kLineTooLong, kWindowTooSmall };

struct TextHooks {
  void (*failed)(TextFailure failure) = nullptr;  // tells the user
  bool (*keyWaiting)() = nullptr;                 // a key is there to be read
};
inline TextHooks TextLayerHooks;

inline void text_failed(TextFailure failure) {
  if (TextLayerHooks.failed != nullptr) TextLayerHooks.failed(failure);
}

inline bool text_key_waiting() {
  return TextLayerHooks.keyWaiting != nullptr && TextLayerHooks.keyWaiting();
}

}  // namespace editor
