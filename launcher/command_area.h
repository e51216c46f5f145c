// Reading the command the shell left in the first 128 bytes of the block.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/handoff.h"

namespace launcher {

inline constexpr int kCommandAreaSize = 128;

struct HandedCommand {
  enum class Kind { None, Shell, Program, Unreadable };
  Kind kind = Kind::None;
  std::string shellText;               // Shell: the text after "/C", UTF-8
  std::string program;                 // Program: the DOS path as written
  std::vector<std::string> arguments;  // Program: the tail split at blanks, UTF-8
  std::string raw;                     // the text or tail as the area holds it (PC characters)
  // From the shell's note: the chosen file's host path, passed as "$1" of
  // the shell text, or the program to start in place of `program`.
  std::string fileArgument;
  std::string programHost;
  // Program: the tail with the file's DOS name kept (for the editor, which
  // works in DOS names).
  std::vector<std::string> dosArguments;
};

// Never reads past the area: a length that runs over it is cut the way the
// shell cuts a long command, so that the CR would be the area's last byte.
HandedCommand ReadCommandArea(std::span<const uint8_t, kCommandAreaSize> area);

// Takes the shell's note: its whole text replaces what the area had to
// cut, and the chosen file leaves the text: in a shell text it becomes
// "$1" (run by /bin/sh for a batch file), in a tail one argument holding
// its host path. A note that does not continue what the area holds is
// not this command's and changes nothing.
void ApplyNote(HandedCommand& command, const platform::handoff::CommandNote& note);

// The tail split at blanks and tabs; runs of blanks make no empty words.
std::vector<std::string> SplitTail(const std::string& tail);

}  // namespace launcher
