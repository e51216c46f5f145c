#include "launcher/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace launcher {

namespace {

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The terminal to put back when the launcher is ended while it waits for a
// key in raw mode.
int rawFd = -1;
termios rawSaved{};

void RestoreAndDie(int sig) {
  if (rawFd >= 0) tcsetattr(rawFd, TCSANOW, &rawSaved);
  signal(sig, SIG_DFL);
  raise(sig);
}

// The child that runs now; an ending signal for the launcher goes to it
// first, since it owns the terminal and (the editor) unsaved work.
volatile sig_atomic_t runningChild = 0;
volatile sig_atomic_t endSignal = 0;

void PassOn(int sig) {
  const int keep = errno;
  endSignal = sig;
  if (runningChild > 0) kill(static_cast<pid_t>(runningChild), sig);
  errno = keep;
}

}  // namespace

int EndRequested() { return endSignal; }

void EndBySignal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

Outcome RunProgram(const std::vector<std::string>& argv, int keepFd) {
  Outcome outcome;
  if (argv.empty()) {
    outcome.kind = Outcome::Kind::NotStarted;
    outcome.error = ENOENT;
    return outcome;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec
  // closes it unread.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    outcome.kind = Outcome::Kind::NotStarted;
    outcome.error = errno;
    return outcome;
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  // SIGTERM and SIGHUP are held until the child's pid is known, so none
  // slips past it.
  struct sigaction passOn {};
  passOn.sa_handler = PassOn;
  sigemptyset(&passOn.sa_mask);
  struct sigaction oldTerm {};
  struct sigaction oldHup {};
  sigset_t ending, before;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  sigprocmask(SIG_BLOCK, &ending, &before);
  sigaction(SIGTERM, &passOn, &oldTerm);
  sigaction(SIGHUP, &passOn, &oldHup);

  const pid_t launcherPid = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTERM, SIGHUP}) {
      sigaction(sig, &standard, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A launcher that dies, even by SIGKILL, must not leave the child
    // drawing on a terminal nobody restores: it gets a hang-up, as from a
    // closed terminal. The launcher may be gone before this point already.
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != launcherPid) raise(SIGHUP);
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    execv(args[0], args.data());
    const int error = errno;
    WriteAll(report[1], std::string(reinterpret_cast<const char*>(&error), sizeof error));
    _exit(127);
  }
  const int forkError = errno;
  close(report[1]);
  const auto putBack = [&] {
    runningChild = 0;
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
  };
  if (pid > 0) runningChild = pid;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) {
    close(report[0]);
    putBack();
    outcome.kind = Outcome::Kind::NotStarted;
    outcome.error = forkError;
    return outcome;
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  putBack();

  if (got == static_cast<ssize_t>(sizeof error)) {
    outcome.kind = Outcome::Kind::NotStarted;
    outcome.error = error;
  } else if (WIFSIGNALED(status)) {
    outcome.kind = Outcome::Kind::Signalled;
    outcome.code = WTERMSIG(status);
  } else {
    outcome.code = WEXITSTATUS(status);
  }
  return outcome;
}

std::string Describe(const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::Exited:
      return "exit code " + std::to_string(outcome.code);
    case Outcome::Kind::Signalled:
      return "signal " + std::to_string(outcome.code) + " (" + strsignal(outcome.code) + ")";
    case Outcome::Kind::NotStarted:
      return std::strerror(outcome.error);
  }
  return {};
}

struct TerminalGuard::Modes {
  termios saved{};
};

TerminalGuard::TerminalGuard() : modes_(new Modes) {
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ >= 0) saved_ = tcgetattr(fd_, &modes_->saved) == 0;
}

TerminalGuard::~TerminalGuard() {
  restoreModes();
  if (fd_ >= 0) close(fd_);
  delete modes_;
}

void TerminalGuard::restoreModes() {
  if (fd_ >= 0 && saved_) tcsetattr(fd_, TCSANOW, &modes_->saved);
}

void TerminalGuard::resetScreen() {
  restoreModes();
  if (fd_ < 0) return;
  // Normal screen, attributes off, cursor shown and steady, no mouse
  // reports, no bracketed paste, keypad back to normal.
  WriteAll(fd_,
           "\x1b[?1049l\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l"
           "\x1b[?2004l\x1b[?1l\x1b>\r\n");
}

void TerminalGuard::say(const std::string& text) { WriteAll(fd_ >= 0 ? fd_ : 2, text); }

void TerminalGuard::waitForKey(const std::string& prompt) {
  if (fd_ < 0 || !saved_) return;
  termios raw = modes_->saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // What was typed while the command ran is not an answer to this prompt;
  // what is typed once the prompt shows is.
  tcflush(fd_, TCIFLUSH);
  rawFd = fd_;
  rawSaved = modes_->saved;
  struct sigaction restore {};
  restore.sa_handler = RestoreAndDie;
  sigemptyset(&restore.sa_mask);
  struct sigaction oldTerm {};
  struct sigaction oldHup {};
  sigaction(SIGTERM, &restore, &oldTerm);
  sigaction(SIGHUP, &restore, &oldHup);
  if (tcsetattr(fd_, TCSANOW, &raw) == 0) {
    WriteAll(fd_, prompt);
    char key;
    ssize_t n;
    do {
      n = read(fd_, &key, 1);
    } while (n < 0 && errno == EINTR);
    // A key that sends a sequence (an arrow, a function key) must not leave
    // its tail for the shell to read as keys. Only such keys start with
    // Esc; after any other key what has arrived with it is dropped without
    // waiting, so the shell comes back at once.
    pollfd p{fd_, POLLIN, 0};
    const int tailWaitMs = n == 1 && key == '\x1b' ? 30 : 0;
    while (n == 1 && poll(&p, 1, tailWaitMs) == 1) {
      char rest[64];
      if (read(fd_, rest, sizeof rest) <= 0) break;
    }
  }
  restoreModes();
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  rawFd = -1;
  WriteAll(fd_, "\r\n");
}

}  // namespace launcher
