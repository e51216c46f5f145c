// The typeahead buffer every key passes through: keys polled from the
// keyboard and keys pushed by the command line, the menus and macro
// playback, in one ring.
#pragma once

#include <cstdint>
#include <string_view>

namespace editor {

// Keys pushed by macro playback (or the command line) not read yet. While
// it is positive, dialogs draw nothing and the abort key works.
extern int PendingPlayback;
inline int key_playback_pending() { return PendingPlayback; }
// Set by dialogs while they draw, so that drawing is not cut short:
// key_waiting then reports nothing.
inline bool KeyPollingOff = false;

// Reads up to 6 keys from the keyboard into the buffer; whether a key waits.
bool key_poll();
// Whether a key waits in the buffer (polling once when it is empty).
bool key_waiting();
// The next key, waiting for one; 0 when the abort flag ends the wait.
uint8_t key_read();
// Puts one key in front of the buffer.
void key_unget(uint8_t key);
// Puts the text in front of the buffer, in order, as played-back keys;
// false (after the overflow error box) when it does not fit.
bool key_push_text(std::string_view text);
// Empties the buffer, and the keys typed ahead at the keyboard, and
// cancels any playback.
void key_flush();
// Keys in the buffer (0-255).
int key_count();

}  // namespace editor
