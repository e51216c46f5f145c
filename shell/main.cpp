#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/handoff.h"
#include "platform/program_options.h"
#include "platform/terminal/terminal.h"
#include "shell/app/startup.h"
#include "shell/core/handoff.h"
#include "shell/core/version.h"

namespace {

constexpr const char* kHelp =
    "Usage: zapt\n"
    "       zapt --help | --version\n"
    "The ZAPT! file-management shell. Start it through zapt!, its launcher:\n"
    "started by hand it manages files but refuses Run, eXecute, Words and\n"
    "Format, which hand their command to the launcher.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "ZAPT_DRIVES maps DOS drive letters to directories (C=/ when unset).\n"
    "Read man zapt for the drives, names, keys and files.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> parameters(argv + 1, argv + argc);
  const std::string version = std::string("zapt (ZAPT!) ") + shell::kVersion + "\n";
  if (const auto code = platform::AnswerLongOptions(parameters, {"zapt", version, kHelp})) {
    return *code;
  }
  platform::HandOff& handOff = platform::handoff::Attach(argc, argv);
  // The mapping is 1483 plain bytes laid out as the shell's block.
  auto* block =
      handOff.launched ? reinterpret_cast<shell::HandOffBlock*>(handOff.block.data()) : nullptr;
  // Said before the screen is taken, so it stays on the console; under the
  // launcher, the launcher has said it already.
  std::string drives;
  if (dos::ConfigureFromEnvironment(&drives) != dos::err::kOk && !handOff.launched) {
    std::fprintf(stderr, "zapt: %s\n", drives.c_str());
  }
  return platform::terminal::Run([&](platform::Machine&) {
    // Start where the launcher (or the user's shell) started us, and give each
    // drive back the directory the last run left on it.
    platform::handoff::TakeDirectories();
    return shell::RunShell(parameters, block);
  });
}
