// Keyboard macros: ten slots of key strings with optional names. Slot 0
// is the recording buffer; playing a slot pushes its keys into the
// typeahead buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace editor {

constexpr int kMacroSlots = 10;
constexpr size_t kMacroMaxBody = 255;
constexpr size_t kMacroMaxName = 50;
// Recording stops when slot 0 holds this many bytes.
constexpr size_t kRecordLimit = 253;

struct MacroSlot {
  std::string body;  // key bytes, at most 255
  std::string name;  // empty when the slot has no name
};
extern MacroSlot Macros[kMacroSlots];
// Keys from the keyboard go into slot 0 too (the status line shows it).
inline bool MacroRecording = false;

// Empties every slot and its name.
void macros_clear();

// Recording: starts into an empty slot 0.
void macro_record_start();
// Called for each key polled from the keyboard while recording.
void macro_record_key(const platform::KeyEvent& key);
// Stops recording and cuts the keys that stopped it off slot 0.
void macro_record_stop();
// The cut-off rule on its own: the body up to the last occurrence of the
// record keys or, failing those, the menu keys; "" when none occurs.
std::string macro_cut_stop_keys(const std::string& body);

// The most copies of a body that playback pushes at once.
int macro_max_count(size_t body_length);
// Pushes the slot's body count times (count already asked for and >= 1).
void macro_push(int slot, int count);

// The macro file image: header, then name and body of each slot.
enum class MacroLoad { Loaded, NotMacroFile, Truncated };
MacroLoad macro_load_bytes(std::string_view file);
std::string macro_store_bytes();

}  // namespace editor
