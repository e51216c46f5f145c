// Stands in for the shell under the launcher in tests. Each start appends
// one line to $ZAPT_STANDIN_LOG (its parameters, where it started, the
// configuration and recall bytes of the block) and then does what line N of
// $ZAPT_STANDIN_SCRIPT says, N counting its starts from 0. A line holds
// tab-separated actions:
//   chdir HOSTPATH | cd DOSPATH | fill | cmd TEXT | prog PATH | tail TEXT |
//   raw HEX | empty | exit N | crash | screen
// `chdir` and `cd` change the DOS current directory as the shell does (cd
// without selecting the drive), `cmd` writes the command-processor form (TEXT includes "/C"), `prog` and
// `tail` the program form, `raw` the area's first bytes as given, `fill` a
// pattern over the configuration and recall bytes, `screen` leaves the
// terminal in raw mode on the alternate screen (as a crash would).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/handoff.h"

namespace {

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  platform::HandOff& h = platform::handoff::Attach(argc, argv);
  dos::ConfigureFromEnvironment();
  platform::handoff::TakeDirectories();
  const char* logPath = std::getenv("ZAPT_STANDIN_LOG");
  const char* scriptPath = std::getenv("ZAPT_STANDIN_SCRIPT");
  if (logPath == nullptr || scriptPath == nullptr) return 2;

  int run = 0;
  {
    std::ifstream log(logPath);
    std::string line;
    while (std::getline(log, line)) run += line.rfind("run ", 0) == 0;
  }
  {
    char cwd[PATH_MAX] = "?";
    if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '?';
    std::ofstream log(logPath, std::ios::app);
    log << "run " << run << " argc=" << argc << " args=";
    for (int i = 1; i < argc; ++i) log << (i > 1 ? "|" : "") << argv[i];
    log << " launched=" << h.launched << " first=" << h.firstStart << " dos=";
    for (const dos::DriveConfig& d : dos::Drives()) {
      std::string dir;
      dos::GetCurrentDirectory(d.letter, dir);
      log << (d.letter == dos::CurrentDrive() ? "*" : "") << dir << ";";
    }
    log << " cwd=" << cwd << " block=";
    char hex[3];
    for (int i = 128; i < platform::kHandOffBlockSize; ++i) {
      std::snprintf(hex, sizeof hex, "%02x", h.block[i]);
      log << hex;
    }
    log << "\n";
  }

  std::ifstream script(scriptPath);
  std::string line;
  for (int i = 0; i <= run; ++i) {
    if (!std::getline(script, line)) line.clear();
  }
  std::string program;
  std::string tail;
  bool programForm = false;
  auto& area = h.block;
  for (const std::string& action : Split(line, '\t')) {
    const size_t space = action.find(' ');
    const std::string verb = action.substr(0, space);
    const std::string arg = space == std::string::npos ? "" : action.substr(space + 1);
    if (verb == "chdir") {
      std::string dosPath;
      if (dos::ToDosPath(arg, dosPath) != 0 || dos::ChangeDirectory(dosPath) != 0) return 3;
      dos::SelectDrive(dosPath[0]);
    } else if (verb == "cd") {
      if (dos::ChangeDirectory(arg) != 0) return 3;
    } else if (verb == "fill") {
      for (int i = 128; i < platform::kHandOffBlockSize; ++i) area[i] = static_cast<uint8_t>(i * 7 + 3);
    } else if (verb == "cmd") {
      const size_t n = std::min<size_t>(arg.size(), 126);
      area[0] = static_cast<uint8_t>(n);
      for (size_t i = 0; i < n; ++i) area[1 + i] = static_cast<uint8_t>(arg[i]);
      area[n + 1] = 13;
    } else if (verb == "prog") {
      program = arg;
      programForm = true;
    } else if (verb == "tail") {
      tail = arg;
    } else if (verb == "raw") {
      for (size_t i = 0; i + 1 < arg.size() && i / 2 < 128; i += 2) {
        area[i / 2] = static_cast<uint8_t>(std::stoi(arg.substr(i, 2), nullptr, 16));
      }
    } else if (verb == "empty") {
      area[0] = 0;
    } else if (verb == "exit") {
      return std::atoi(arg.c_str());
    } else if (verb == "crash") {
      std::abort();
    } else if (verb == "screen") {
      const int tty = open("/dev/tty", O_RDWR);
      termios raw{};
      if (tty >= 0 && tcgetattr(tty, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(tty, TCSANOW, &raw);
        (void)!write(tty, "\x1b[?1049h\x1b[?25l", 14);
      }
    }
  }
  if (programForm) {
    const size_t n = program.size();
    area[0] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) area[1 + i] = static_cast<uint8_t>(program[i]);
    area[n + 1] = 0;
    const size_t m = std::min(tail.size(), 128 - (n + 4));
    area[n + 2] = static_cast<uint8_t>(m);
    for (size_t i = 0; i < m; ++i) area[n + 3 + i] = static_cast<uint8_t>(tail[i]);
    area[n + 3 + m] = 13;
  } else if (line.empty()) {
    area[0] = 0;
  }
  return 0;
}
