// zapt-format: the launcher's FORMAT, for drives marked removable only.
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "launcher/format_disk.h"
#include "platform/dos/dos.h"
#include "platform/program_options.h"

namespace {

constexpr char kVersion[] = "zapt-format " ZAPT_PACKAGE_VERSION "\n";
constexpr char kHelp[] =
    "Usage: zapt-format DRIVE: [/S] [/V[:LABEL]]\n"
    "Empties a drive of ZAPT_DRIVES marked removable, after asking, and sets\n"
    "or removes its label. The launcher runs it for a FORMAT command. It\n"
    "refuses a fixed drive, the root directory, and any drive holding your\n"
    "home, the programs or another drive's root. Links are removed, never\n"
    "followed; other mounted file systems are left alone.\n"
    "Exit codes: 0 done, 1 refused or not confirmed, 2 something was left.\n";

std::string OwnDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The places a format must never take with it: the user's home, and every
// place the launcher may have chosen as the start-up directory (where the
// programs and their companion files live).
std::vector<std::string> KeptPlaces() {
  std::vector<std::string> homes{Variable("HOME")};
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    homes.push_back(pw->pw_dir);
  }
  std::vector<std::string> keep{Variable("ZAPT_HOME"), OwnDirectory()};
  for (const std::string& home : homes) {
    if (home.empty()) continue;
    keep.push_back(home);
    keep.push_back(home + "/.config/zapt");
  }
  const std::string xdg = Variable("XDG_CONFIG_HOME");
  if (!xdg.empty()) keep.push_back(xdg + "/zapt");
  return keep;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto code = platform::AnswerLongOptions(arguments, {"zapt-format", kVersion, kHelp})) {
    return *code;
  }
  std::string problem;
  // A drive map that cannot be read names no drive to format.
  if (dos::ConfigureFromEnvironment(&problem) != dos::err::kOk) {
    std::fprintf(stderr, "FORMAT: %s\nNothing was changed.\n", problem.c_str());
    return launcher::kFormatRefused;
  }
  return launcher::RunFormat(arguments, KeptPlaces(), std::cin, std::cout);
}
