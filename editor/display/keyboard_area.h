// The installation areas: blocks of settings compiled into the program
// file, each a signature (length byte and text) followed directly by its
// data, so that an installer can find the signature in the file and
// rewrite the data after it. The program reads them in memory; each
// signature occurs exactly once in the program file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace editor {

// The key-binding table: entries of a length byte n (1-4), n key bytes and
// a command code; an entry of length 0 ends the table.
struct KeyboardArea {
  uint8_t signature[27];  // 26, "KEYBOARD INSTALLATION AREA"
  uint8_t capacity[2];    // 1024, little-endian
  uint8_t entries[1024];
};

extern KeyboardArea KeyboardInstallation;

// Writes an area's signature, length byte and text; the text exists only
// while the constant initialisers are evaluated, so the signature lands in
// the program file once, inside its area.
template <size_t N>
constexpr void install_put_signature(uint8_t (&out)[N], std::string_view text) {
  out[0] = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i + 1] = static_cast<uint8_t>(text[i]);
}

}  // namespace editor
