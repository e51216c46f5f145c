// Reading the command the shell left in the first 128 bytes of the block.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace launcher {

inline constexpr int kCommandAreaSize = 128;

struct HandedCommand {
  enum class Kind { None, Shell, Program, Unreadable };
  Kind kind = Kind::None;
  std::string shellText;               // Shell: the text after "/C", UTF-8
  std::string program;                 // Program: the DOS path as written
  std::vector<std::string> arguments;  // Program: the tail split at blanks, UTF-8
};

// Never reads past the area: a length that runs over it is cut the way the
// shell cuts a long command, so that the CR would be the area's last byte.
HandedCommand ReadCommandArea(std::span<const uint8_t, kCommandAreaSize> area);

// The tail split at blanks and tabs; runs of blanks make no empty words.
std::vector<std::string> SplitTail(const std::string& tail);

}  // namespace launcher
