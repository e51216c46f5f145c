// Starting programs and keeping the terminal sane around them.
#pragma once

#include <string>
#include <vector>

namespace launcher {

struct Outcome {
  enum class Kind { Exited, Signalled, NotStarted };
  Kind kind = Kind::Exited;
  int code = 0;   // Exited: the exit code; Signalled: the signal
  int error = 0;  // NotStarted: errno of the failed start
};

// Runs argv[0] (a path: no search, no shell) with the arguments as they are,
// in the current directory, and waits for it. While it runs the launcher
// ignores the terminal's interrupt and quit keys; the program gets the
// default handling, so Ctrl-C stops the program and not the launcher.
// SIGTERM and SIGHUP sent to the launcher are passed on to the program and
// noted (EndRequested); the program gets SIGHUP should the launcher die.
// `keepFd` is handed to the program (all other descriptors of the launcher
// are close-on-exec).
Outcome RunProgram(const std::vector<std::string>& argv, int keepFd = -1);

// The SIGTERM or SIGHUP the launcher was sent while a child ran (0 when
// none). The child got it too and has ended; the launcher must now end.
int EndRequested();
// Ends the launcher by `sig`, so its own parent sees how it ended.
[[noreturn]] void EndBySignal(int sig);

// A readable account of how a command ended ("exit code 3", "signal 2 (Interrupt)").
std::string Describe(const Outcome& outcome);

// The terminal modes as the launcher found them, put back after each child,
// so a program that dies in raw mode leaves no mess.
class TerminalGuard {
 public:
  TerminalGuard();
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  void restoreModes();
  // Also leaves the alternate screen, shows the cursor and stops mouse
  // reports: for after a full-screen program that could not clean up.
  void resetScreen();
  // "Press any key ..." with a raw one-key read; returns at once when there
  // is no terminal to read from.
  void waitForKey(const std::string& prompt);
  bool hasTerminal() const { return fd_ >= 0; }
  // Writes text to the terminal (or to stderr when there is none).
  void say(const std::string& text);

 private:
  int fd_ = -1;
  bool saved_ = false;
  struct Modes;
  Modes* modes_ = nullptr;
};

}  // namespace launcher
