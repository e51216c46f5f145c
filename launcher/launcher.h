// The launcher's loop: start the shell, run what it hands over, start it
// again, until it hands over nothing.
#pragma once

#include <string>

namespace launcher {

struct Options {
  std::string shell;   // the shell program (zapt beside the launcher)
  std::string editor;  // the real editor, whose runs need no pause after them
  std::string format;  // our FORMAT, run for any command whose first word is FORMAT
  std::string homeHost;
  std::string homeDos;
};

inline constexpr const char* kReturnPrompt = "Press any key to return to ZAPT!";

// Returns the exit code for the launcher. The DOS layer must be configured.
int Run(const Options& options);

}  // namespace launcher
