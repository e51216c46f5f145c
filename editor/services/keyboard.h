// The editor's key source as the dialogs and window commands read it.
//
// This is a small stand-in over the BIOS keyboard: the typeahead buffer of
// the key-binding module (its 255-key ring, abort key and macro recording)
// replaces the implementation behind these same calls. Keys are bytes; an
// extended key arrives as 0 followed by its scan code.
#pragma once

#include <cstdint>
#include <string_view>

namespace editor {

// True when a key is waiting (reading the keyboard once when none is
// buffered). Always false while KeyPollingOff is set.
bool key_waiting();
// Waits for the next key byte; 0 when the abort flag is set while waiting.
uint8_t key_read();
// Empties the buffer and cancels pending playback.
void key_flush();
// Puts text in front of the buffer, as played-back keys.
bool key_push_text(std::string_view text);
// Played-back keys not read yet: while positive, dialogs draw nothing.
int key_playback_pending();

// Set by dialogs while they draw, so that drawing is not cut short.
inline bool KeyPollingOff = false;

}  // namespace editor
