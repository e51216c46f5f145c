// zapt!: starts the shell with the hand-off block, runs the commands it
// hands over, and starts it again.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/format_disk.h"
#include "launcher/home.h"
#include "launcher/launcher.h"
#include "platform/dos/dos.h"

namespace {

std::string OwnDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int main() {
  const std::string own = OwnDirectory();
  launcher::Options options;
  std::string drives;
  if (dos::ConfigureFromEnvironment(&drives) != dos::err::kOk) {
    std::fprintf(stderr, "zapt!: %s\n", drives.c_str());
  }
  const launcher::Home home =
      launcher::ChooseHome(std::getenv("ZAPT_HOME"), own, std::getenv("HOME"));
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

  const launcher::CompanionReport companions =
      launcher::InstallCompanions(own, home.host, launcher::CompanionNames());
  for (const std::string& error : companions.errors) {
    std::fprintf(stderr, "zapt!: %s\n", error.c_str());
  }
  const std::string link = launcher::LinkEditor(home.host, options.editor);
  if (!link.empty()) std::fprintf(stderr, "zapt!: %s\n", link.c_str());
  return launcher::Run(options);
}
