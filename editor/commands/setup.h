// The colours, the option commands that only flip a stored default, and
// Save setup, which writes the settings in use into the program file for
// the next start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace editor {

// The program's own file on the host, taken at start-up; Save setup writes
// only this file.
inline std::string ProgramFile;
// How much of the program file one read takes.
inline size_t StoreReadSize = 32256;

struct AreaWrite {
  std::string_view signature;  // the length byte and the text
  const uint8_t* data;
  size_t length;
};

// Writes all the areas into the file in one replacement: every signature
// must occur exactly once, followed by room for its data; otherwise, and
// on any failure, nothing is written. Shows the error; false on failure.
bool store_areas(const std::string& file, std::span<const AreaWrite> areas);
bool store_area(const std::string& file, std::string_view signature, const uint8_t* data,
                size_t length);

// The settings in use into the areas in memory, then into the program file.
void save_setup();
void colors_dialog();
// The Colors dialog's current item (0-8), remembered between uses.
inline int ColorsItem = 0;

}  // namespace editor
