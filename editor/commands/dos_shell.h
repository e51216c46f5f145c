// DosShell: one command, or an interactive shell, run from inside the
// editor on its terminal, the texts untouched meanwhile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace editor {

// The command last typed into the DOS command box (at most 67 characters).
inline std::string RememberedDosCommand;

// The DosShell command.
void run_dos_command();

// The value of an environment variable; empty when it is absent.
std::string env_lookup(std::string_view name);
std::string env_lookup(const std::vector<std::string>& environment, std::string_view name);

// The environment an interactive shell gets: the name text put in front of
// PROMPT and PS1, or PROMPT=<name>$n$g and PS1=<name>$  added when absent.
std::vector<std::string> shell_environment(const std::vector<std::string>& environment);

// What ran when no command processor is named: $COMSPEC, else $SHELL, else
// /bin/sh.
std::string command_processor();

}  // namespace editor
