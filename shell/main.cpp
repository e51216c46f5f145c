#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/handoff.h"
#include "platform/terminal/terminal.h"
#include "shell/app/startup.h"
#include "shell/core/handoff.h"

int main(int argc, char** argv) {
  const std::vector<std::string> parameters(argv + 1, argv + argc);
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
