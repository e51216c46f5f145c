#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "editor/app/startup.h"
#include "editor/commands/files.h"
#include "platform/dos/dos.h"
#include "platform/program_options.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/tty.h"

namespace {

constexpr const char* kVersion = "zaw (ZAPT! editor) 1.1\n";
constexpr const char* kHelp =
    "Usage: zaw [/43 | /50] [FILE]...\n"
    "       zaw --help | --version\n"
    "The ZAPT! text editor. Each FILE of the first three arguments opens in a\n"
    "window of its own; a name with * or ? opens the file list on that mask.\n"
    "A FILE is a DOS name (NOTES.TXT, D:\\WORK\\A.C) or, when it holds a \"/\",\n"
    "a Linux path. An argument of \"/\" and letters or digits (/43, /50)\n"
    "switches to 43/50-line mode.\n"
    "\n"
    "  --         take every later argument as a file name\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Esc opens the menus, F1 shows help, ^K^Q quits. Read man zaw for more.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto code = platform::AnswerLongOptions(args, {"zaw", kVersion, kHelp})) return *code;
  std::string consoleText;
  // Said before the screen is taken, so it stays on the console.
  std::string drives;
  if (dos::ConfigureFromEnvironment(&drives) != dos::err::kOk) {
    std::fprintf(stderr, "zaw: %s\n", drives.c_str());
  }
  // Start where the user is: the drive and directory that hold the working
  // directory, when a mapped drive holds it.
  std::error_code ec;
  std::string here;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (!ec && dos::ToDosPath(cwd.string(), here) == dos::err::kOk && !here.empty()) {
    dos::SelectDrive(here[0]);
    dos::ChangeDirectory(here);
  }
  // A relative host path is relative to the working directory, wherever
  // that is; the editor only sees it whole.
  for (std::string& arg : args)
    if (!ec && editor::command_line_host_path(arg) && arg[0] != '/') arg = (cwd / arg).string();
  // A closed terminal or a kill must not cost the user the unsaved texts.
  platform::terminal::SetTerminateHook([](int) { editor::files_rescue_all(); });
  const int code = platform::terminal::Run(
      [&](platform::Machine&) { return editor::editor_main(args, consoleText); });
  // Left for the console after the screen is given back.
  if (!consoleText.empty()) std::fputs(consoleText.c_str(), stdout);
  return code;
}
