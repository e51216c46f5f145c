#include <cstdio>
#include <string>
#include <vector>

#include "editor/core/startup.h"
#include "platform/dos/dos.h"
#include "platform/terminal/terminal.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string consoleText;
  dos::ConfigureFromEnvironment();
  const int code = platform::terminal::Run(
      [&](platform::Machine&) { return editor::editor_main(args, consoleText); });
  // Left for the console after the screen is given back.
  if (!consoleText.empty()) std::fputs(consoleText.c_str(), stdout);
  return code;
}
