// The long options every program answers the way Linux programs do, before
// it sets anything up: a user asking a program what it is must get the
// answer on standard output at once, also with no terminal at all.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProgramAbout {
  std::string_view name;     // as the user types it: "zaw"
  std::string_view version;  // the whole --version text, ending in a line end
  std::string_view help;     // the whole --help text, ending in a line end
};

// Reads the arguments in order up to a lone "--", and the first long option
// decides: "--help" and "--version" print their text on `out` and give exit
// code 0 (1 when the text could not be written); any other argument starting
// with "--" gets a one-line hint on `err` and exit code 2. nullopt means the
// program goes on: the "--" is then taken out of `args`, and every other
// argument stays as it was, one that starts with a single "-" included.
std::optional<int> AnswerLongOptions(std::vector<std::string>& args, const ProgramAbout& about,
                                     std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace platform
