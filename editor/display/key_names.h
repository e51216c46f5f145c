// How keys are shown to the user: names of the extended keys and the
// display text of one key of a key string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

// The name of an extended key's scan code ("F1", "CtrlPgUp"), "?" if none.
std::string_view key_name(uint8_t scan);

struct KeyText {
  std::string text;   // at most 20 characters
  bool plain = false; // an ordinary character rather than a named key
  size_t next = 0;    // position of the key after this one
};

// The display text of the key at pos of keys: "<F3>", "<CtrlK>", "a".
KeyText key_text(std::string_view keys, size_t pos);

// A whole key string written with key names, e.g. "<CtrlK><CtrlS>".
std::string keys_text(std::string_view keys);

}  // namespace editor
