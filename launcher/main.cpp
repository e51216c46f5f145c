// zapt!: starts the shell with the hand-off block, runs the commands it
// hands over, and starts it again.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/format_disk.h"
#include "launcher/home.h"
#include "launcher/launcher.h"
#include "platform/dos/dos.h"
#include "platform/program_options.h"

namespace {

std::string OwnDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr const char* kVersion = "zapt! (ZAPT! launcher) " ZAPT_PACKAGE_VERSION "\n";
constexpr const char* kHelp =
    "Usage: zapt!\n"
    "       zapt! --help | --version\n"
    "Starts ZAPT!: runs the zapt shell, runs each program or command it hands\n"
    "over, and starts it again, until Quit. Settings, help and tree files live\n"
    "in the start-up directory: $ZAPT_HOME, else the launcher's own directory\n"
    "when it is writable and not an installed one, else ~/.config/zapt.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "ZAPT_DRIVES maps DOS drive letters to directories (C=/ when unset).\n"
    "Read man zapt! and man zapt for more.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto code = platform::AnswerLongOptions(args, {"zapt!", kVersion, kHelp})) {
    return *code;
  }
  const std::string own = OwnDirectory();
  launcher::Options options;
  std::string drives;
  if (dos::ConfigureFromEnvironment(&drives) != dos::err::kOk) {
    std::fprintf(stderr, "zapt!: %s\n", drives.c_str());
  }
  const std::vector<std::string> companions = launcher::CompanionNames();
  const std::string source = launcher::CompanionSource(own, ZAPT_SHARE_FROM_BIN, companions);
  // An installed launcher lives in a directory of the system's (/usr/bin),
  // shared by every user and on everyone's PATH: a user's settings, trees
  // and editor link never go there, even when it is writable (root).
  const bool installed = !source.empty() && source != own;
  const launcher::Home home = launcher::ChooseHome(
      std::getenv("ZAPT_HOME"), installed ? std::string() : own, std::getenv("HOME"));
  if (!home.error.empty()) {
    std::fprintf(stderr, "zapt!: %s\n", home.error.c_str());
    return 1;
  }
  options.homeHost = home.host;
  options.homeDos = home.dos;
  options.editor = own + "/zaw";
  options.format = own + "/" + launcher::kFormatProgram;
  // The tests put a stand-in in the shell's place.
  const char* standIn = std::getenv("ZAPT_TEST_SHELL");
  options.shell = standIn != nullptr && *standIn != '\0' ? standIn : own + "/zapt";

  if (!source.empty()) {
    const launcher::CompanionReport report =
        launcher::InstallCompanions(source, home.host, companions);
    for (const std::string& error : report.errors) {
      std::fprintf(stderr, "zapt!: %s\n", error.c_str());
    }
  }
  const std::string link = launcher::LinkEditor(home.host, options.editor);
  if (!link.empty()) std::fprintf(stderr, "zapt!: %s\n", link.c_str());
  return launcher::Run(options);
}
