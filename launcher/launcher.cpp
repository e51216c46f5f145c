#include "launcher/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "launcher/command_area.h"
#include "launcher/format_disk.h"
#include "launcher/process.h"
#include "platform/dos/dos.h"
#include "platform/handoff.h"

namespace launcher {

namespace {

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) == nullptr ? std::string() : std::string(buffer);
}

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string result = real;
  free(real);
  return result;
}

// A script, as a POSIX shell tells one: no 0 byte in its first line.
bool IsTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char buffer[512];
  in.read(buffer, sizeof buffer);
  const std::string head(buffer, static_cast<size_t>(in.gcount()));
  const std::string firstLine = head.substr(0, head.find('\n'));
  return in.gcount() > 0 && firstLine.find('\0') == std::string::npos;
}

// The shell and the command run where the shell left; that can be gone by
// the time we get there (the command removed it), then the start-up
// directory is the place.
void GoTo(const std::string& dir, const Options& options, TerminalGuard& terminal) {
  if (!dir.empty() && chdir(dir.c_str()) != 0) {
    terminal.say("zapt!: cannot change to " + dir + ": " + std::strerror(errno) + "\r\n");
  }
  // A removed working directory still answers chdir and stat; getcwd tells.
  if (!CurrentDirectory().empty()) return;
  if (chdir(options.homeHost.c_str()) != 0 && chdir("/") != 0) {
    terminal.say("zapt!: no directory to run in\r\n");
  }
}

// Told to end while a child ran: the child has had the same signal and is
// gone; nothing more is started, and the launcher ends by that signal.
void EndOnRequest(const Outcome& child, TerminalGuard& terminal) {
  const int sig = EndRequested();
  if (sig == 0) return;
  // A child that could not clean up (it ignored the signal's handling, or
  // crashed on it) may have left the full-screen modes on.
  if (child.kind == Outcome::Kind::Signalled && child.code != sig) terminal.resetScreen();
  terminal.restoreModes();
  EndBySignal(sig);
}

}  // namespace

int Run(const Options& options) {
  TerminalGuard terminal;
  platform::handoff::Mapping block = platform::handoff::Mapping::Create();
  if (!block.valid()) {
    terminal.say(std::string("zapt!: cannot make the hand-off block: ") + std::strerror(errno) +
                 "\n");
    return 1;
  }
  platform::handoff::PlatformArea& area = block.area();
  const std::string fd = std::to_string(block.fd());
  const std::string key = std::to_string(block.key());
  bool first = true;

  for (;;) {
    ++area.generation;
    const Outcome shell =
        RunProgram({options.shell, first ? "I" : "R", fd, key, options.homeDos}, block.fd());
    first = false;
    terminal.restoreModes();
    EndOnRequest(shell, terminal);
    if (shell.kind == Outcome::Kind::NotStarted) {
      terminal.say("zapt!: cannot start " + options.shell + ": " + Describe(shell) + "\n");
      return 127;
    }
    if (shell.kind == Outcome::Kind::Signalled) {
      terminal.resetScreen();
      terminal.say("zapt!: ZAPT! was ended by " + Describe(shell) + "; stopping.\r\n");
      return 128 + shell.code;
    }

    GoTo(platform::handoff::LeftDirectory(area), options, terminal);
    // The program path is a DOS path, relative to the drive and directory
    // the shell left; the directories may have changed under the cache.
    dos::DiskReset();
    platform::handoff::ApplyDirectories(platform::handoff::LeftDosState(area), CurrentDirectory());
    HandedCommand command = ReadCommandArea(
        std::span<const uint8_t, kCommandAreaSize>(block.block().data(), kCommandAreaSize));
    platform::handoff::CommandNote note;
    if (platform::handoff::LeftCommandNote(area, note)) ApplyNote(command, note);
    // Taken: a shell that ends without writing a new one must not make the
    // launcher run this one again.
    block.block()[0] = 0;

    if (command.kind == HandedCommand::Kind::None) return shell.code;
    if (shell.code != 0) {
      terminal.say("zapt!: ZAPT! ended with " + Describe(shell) +
                   "; the command it left was not run.\r\n");
      return shell.code;
    }

    bool pause = true;
    switch (command.kind) {
      case HandedCommand::Kind::None:
        break;
      case HandedCommand::Kind::Unreadable:
        terminal.say("zapt!: ZAPT! left a command that cannot be read; nothing was run.\r\n");
        break;
      case HandedCommand::Kind::Shell: {
        std::vector<std::string> argv{"/bin/sh", "-c", command.shellText};
        // The chosen file reaches the text only as "$1".
        if (!command.fileArgument.empty()) argv.insert(argv.end(), {"sh", command.fileArgument});
        // FORMAT is always ours, never a program of the host that happens
        // to have that name; its words go to it as they are, no shell.
        std::vector<std::string> formatArguments;
        if (IsFormatCommand(command.shellText, formatArguments)) {
          argv = {options.format};
          argv.insert(argv.end(), formatArguments.begin(), formatArguments.end());
        }
        const Outcome run = RunProgram(argv);
        terminal.restoreModes();
        EndOnRequest(run, terminal);
        if (run.kind == Outcome::Kind::NotStarted) {
          terminal.say("zapt!: cannot start " + argv.front() + ": " + Describe(run) + "\r\n");
        } else if (run.kind == Outcome::Kind::Signalled || run.code != 0) {
          terminal.say("\r\nThe command ended with " + Describe(run) + ".\r\n");
        }
        break;
      }
      case HandedCommand::Kind::Program: {
        std::string host = command.programHost;
        if (host.empty() && dos::ToHostPath(command.program, host) != dos::err::kOk) {
          terminal.say("zapt!: cannot run " + command.program + ": " + std::strerror(ENOENT) +
                       "\r\n");
          break;
        }
        const std::string realEditor = RealPath(options.editor);
        const bool editor = !realEditor.empty() && RealPath(host) == realEditor;
        // The editor works in DOS names; any other program gets host paths.
        const std::vector<std::string>& arguments =
            editor ? command.dosArguments : command.arguments;
        std::vector<std::string> argv{host};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        struct stat st {};
        if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
          terminal.say("zapt!: cannot run " + command.program + ": it is a directory\r\n");
          break;
        }
        Outcome run = RunProgram(argv);
        if (run.kind == Outcome::Kind::NotStarted && run.error == ENOEXEC && IsTextFile(host)) {
          // A script without "#!" runs under /bin/sh, as POSIX shells run it.
          argv.insert(argv.begin(), "/bin/sh");
          run = RunProgram(argv);
        }
        terminal.restoreModes();
        EndOnRequest(run, terminal);
        if (run.kind == Outcome::Kind::NotStarted) {
          const std::string why = run.error == ENOEXEC ? "it is not a program" : Describe(run);
          terminal.say("zapt!: cannot run " + command.program + ": " + why + "\r\n");
        } else if (editor) {
          pause = run.kind == Outcome::Kind::Signalled;
          if (pause) terminal.resetScreen();
          if (pause) terminal.say("The editor ended with " + Describe(run) + ".\r\n");
        } else if (run.kind == Outcome::Kind::Signalled || run.code != 0) {
          terminal.say("\r\nThe program ended with " + Describe(run) + ".\r\n");
        }
        break;
      }
    }
    if (pause) terminal.waitForKey(kReturnPrompt);
    GoTo({}, options, terminal);
  }
}

}  // namespace launcher
