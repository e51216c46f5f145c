// Owns the terminal device while a program runs: raw mode, the modes we
// switch on (alternate screen, mouse, bracketed paste, key reporting), and
// putting everything back however the program ends — normal exit, exit(),
// a terminating signal or a crash — and around child programs.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace platform::terminal {

// Called once after SIGHUP, SIGTERM, SIGINT or SIGQUIT, before the terminal
// is put back and the program ends: the place to save what would be lost. It runs outside
// the signal handler, at the program's next look at the terminal (so it may
// allocate and write files); only a program that does not look within a few
// seconds has it run from the handler as a last resort.
void SetTerminateHook(void (*hook)(int signal));
// Runs the hook of an ending signal that has come, then ends the program
// by that signal. Nothing happens when none has come.
void RunPendingTerminate();

class Tty {
 public:
  // Opens /dev/tty (close-on-exec, so children do not inherit it).
  // False when the process has no terminal.
  bool open();
  int fd() const { return fd_; }

  // enter: bytes that switch our modes on; leave: bytes that switch them off
  // again. Raw mode: no echo, no line editing, no signals from Ctrl-C/Ctrl-Z/
  // Ctrl-\, no XON/XOFF, so those keys reach the program.
  bool start(std::string enter, std::string leave);
  // Puts the terminal back as it was; safe to call again.
  void stop();
  // Around a child program: the terminal as the user had it, then ours again.
  void suspend();
  void resume();
  // While suspended: shows the prompt and waits for one key in raw mode,
  // after dropping what was typed before, and takes the rest of a key's
  // sequence with it.
  void readOneKey(std::string_view prompt) const;

  // The size, or 25 x 80 when the terminal does not say.
  void size(int& rows, int& cols) const;
  // Writes all of bytes (one write() unless the terminal takes less).
  void write(std::string_view bytes) const;
  // Reads what is there without waiting; appends to out.
  bool read(std::string& out) const;
  // Waits up to ms for input or a wake-up; true when input is there.
  bool waitInput(int ms) const;

  // Set by the signal handlers; cleared by whoever takes them.
  static bool takeResized();
  static bool takeResumed();

 private:
  int fd_ = -1;
};

}  // namespace platform::terminal
