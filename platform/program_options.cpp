/*
 * Checks the arguments for a long option before a program sets anything up, writes its help or
 * version text or a hint, and gives the exit code, or nullopt so the program goes on.
 */
#include "platform/program_options.h"

#include <algorithm>

namespace platform {

namespace {

// Text that did not reach the reader (a closed pipe, a full disk) is a
// failure, not a quiet exit 0.
int Print(std::string_view text, std::FILE* out, std::FILE* err, std::string_view name) {
  std::fwrite(text.data(), 1, text.size(), out);
  if (std::fflush(out) == 0 && std::ferror(out) == 0) return 0;
  std::fprintf(err, "%.*s: cannot write to standard output\n", static_cast<int>(name.size()),
               name.data());
  return 1;
}

}  // namespace

std::optional<int> AnswerLongOptions(std::vector<std::string>& args, const ProgramAbout& about,
                                     std::FILE* out, std::FILE* err) {
  // With {"-x", "--", "--help"} the loop stops at the "--", so the program goes on with {"-x",
  // "--help"}.
  const auto end = std::find(args.begin(), args.end(), "--");
  for (auto arg = args.begin(); arg != end; ++arg) {
    if (*arg == "--help") return Print(about.help, out, err, about.name);
    if (*arg == "--version") return Print(about.version, out, err, about.name);
    // A prefix test at position 0; a single "-" or a plain word is skipped.
    if (arg->rfind("--", 0) != 0) continue;
    const auto n = static_cast<int>(about.name.size());
    std::fprintf(err, "%.*s: unknown option %s (try %.*s --help)\n", n, about.name.data(),
                 arg->c_str(), n, about.name.data());
    return 2;
  }
  if (end != args.end()) args.erase(end);
  return std::nullopt;
}

}  // namespace platform
