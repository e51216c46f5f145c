#include "platform/terminal/tty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform::terminal {

namespace {

// What the signal handlers need, in static storage: they may only use
// async-signal-safe calls (write, tcsetattr) on data that is already there.
struct Saved {
  int fd = -1;
  termios modes{};
  char leave[512] = {};
  size_t leaveLen = 0;
  char enter[512] = {};
  size_t enterLen = 0;
  volatile sig_atomic_t active = 0;   // our modes are on
  int wakeRead = -1, wakeWrite = -1;  // self-pipe that ends a poll
};
Saved saved;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;
bool handlersInstalled = false;

constexpr int kTerminating[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void Restore() {
  if (!saved.active) return;
  saved.active = 0;
  WriteAll(saved.fd, saved.leave, saved.leaveLen);
  tcsetattr(saved.fd, TCSADRAIN, &saved.modes);
}

termios RawModes(const termios& from) {
  termios raw = from;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void Enter() {
  const termios raw = RawModes(saved.modes);
  tcsetattr(saved.fd, TCSADRAIN, &raw);
  WriteAll(saved.fd, saved.enter, saved.enterLen);
  saved.active = 1;
}

void Wake() {
  if (saved.wakeWrite >= 0) {
    const char c = 1;
    (void)!::write(saved.wakeWrite, &c, 1);
  }
}

void (*volatile terminateHook)(int) = nullptr;
volatile sig_atomic_t terminating = 0;  // the ending signal whose hook is due
// How long the program has to reach its next look at the terminal before
// the hook runs from the signal handler instead.
constexpr unsigned kHookGraceSeconds = 3;

void EndBy(int sig) {
  Restore();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns: ends with the default action
}

void OnTerminate(int sig) {
  const int keep = errno;
  // Raw mode has no ISIG, so SIGINT and SIGQUIT come only from outside
  // (kill(1)): an order to end, like SIGTERM. A crash shares this handler
  // and must not wait for the hook.
  const bool ordered = sig == SIGHUP || sig == SIGTERM || sig == SIGINT || sig == SIGQUIT;
  if (ordered && terminateHook != nullptr) {
    // The hook saves the user's work with ordinary code (allocation, file
    // writes through the DOS layer), which is only safe outside a handler.
    if (!terminating) {
      terminating = sig;
      alarm(kHookGraceSeconds);
      Wake();
    }
    errno = keep;
    return;
  }
  EndBy(sig);
  errno = keep;
}

// The program did not come back in time (or the hook itself hangs): as a
// last resort the hook runs here, once, and the program ends.
void OnAlarm(int) {
  const int sig = terminating;
  if (sig == 0) return;
  void (*hook)(int) = terminateHook;
  terminateHook = nullptr;
  if (hook != nullptr) hook(sig);
  EndBy(sig);
}

void OnStop(int) {
  const int keep = errno;
  const bool was = saved.active;
  Restore();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Stopped here until SIGCONT; unblock it so the stop happens now.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  if (was) {
    tcgetattr(saved.fd, &saved.modes);
    Enter();
    resumed = 1;
    Wake();
  }
  errno = keep;
}

void OnWinch(int) {
  const int keep = errno;
  resized = 1;
  Wake();
  errno = keep;
}

void OnExit() { Restore(); }

void InstallHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminate;
  for (int sig : kTerminating) sigaction(sig, &sa, nullptr);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kFatal) sigaction(sig, &sa, nullptr);
  sa.sa_flags = 0;
  sa.sa_handler = OnAlarm;
  sigaction(SIGALRM, &sa, nullptr);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = OnWinch;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = OnStop;
  sigaction(SIGTSTP, &sa, nullptr);
  std::atexit(OnExit);
}

size_t Copy(char* to, size_t cap, const std::string& from) {
  const size_t n = from.size() < cap ? from.size() : cap;
  std::memcpy(to, from.data(), n);
  return n;
}

}  // namespace

void SetTerminateHook(void (*hook)(int)) { terminateHook = hook; }

void RunPendingTerminate() {
  const int sig = terminating;
  if (sig == 0) return;
  // The alarm stands in for a program that never looks; this one did, and
  // a long rescue must not be cut off half way.
  alarm(0);
  void (*hook)(int) = terminateHook;
  terminateHook = nullptr;  // once, even if the hook is cut short
  if (hook != nullptr) hook(sig);
  EndBy(sig);
}

bool Tty::open() {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0 || !isatty(fd_)) return false;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
    saved.wakeRead = pipeFds[0];
    saved.wakeWrite = pipeFds[1];
  }
  return true;
}

bool Tty::start(std::string enter, std::string leave) {
  if (tcgetattr(fd_, &saved.modes) != 0) return false;
  saved.fd = fd_;
  saved.enterLen = Copy(saved.enter, sizeof saved.enter, enter);
  saved.leaveLen = Copy(saved.leave, sizeof saved.leave, leave);
  InstallHandlers();
  Enter();
  return true;
}

void Tty::stop() {
  const bool was = saved.active;
  Restore();
  // Mouse reports and keys still on their way belong to nobody now; left
  // in the queue they would land on the shell's command line.
  if (was) tcflush(fd_, TCIFLUSH);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  saved.fd = -1;
  if (saved.wakeRead >= 0) ::close(saved.wakeRead);
  if (saved.wakeWrite >= 0) ::close(saved.wakeWrite);
  saved.wakeRead = saved.wakeWrite = -1;
}

void Tty::suspend() { Restore(); }

void Tty::resume() {
  if (saved.active) return;
  tcgetattr(fd_, &saved.modes);  // the user may have changed them meanwhile
  Enter();
}

void Tty::readOneKey(std::string_view prompt) const {
  termios user{};
  if (fd_ < 0 || tcgetattr(fd_, &user) != 0) return;
  termios raw = user;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed while the child ran are not an answer.
  tcflush(fd_, TCIFLUSH);
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) return;
  // Only now: a key that comes once the prompt shows is its answer.
  write(prompt);
  char key = 0;
  ssize_t n = 0;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // An ending signal wakes the wait; the terminal goes back first.
    if (terminating != 0) break;
    if (::poll(&p, 1, 200) != 1) continue;
    n = ::read(fd_, &key, 1);
    if (n == 1 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
  }
  // The tail of an arrow's or function key's sequence goes with it.
  const int tailMs = n == 1 && key == '\x1b' ? 30 : 0;
  pollfd p{fd_, POLLIN, 0};
  while (n == 1 && ::poll(&p, 1, tailMs) == 1) {
    char rest[64];
    if (::read(fd_, rest, sizeof rest) <= 0) break;
  }
  tcsetattr(fd_, TCSANOW, &user);
  RunPendingTerminate();
}

void Tty::size(int& rows, int& cols) const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = 25;
    cols = 80;
  }
}

void Tty::write(std::string_view bytes) const { WriteAll(fd_, bytes.data(), bytes.size()); }

bool Tty::read(std::string& out) const {
  pollfd p{fd_, POLLIN, 0};
  bool any = false;
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    any = true;
  }
  return any;
}

bool Tty::waitInput(int ms) const {
  pollfd p[2] = {{fd_, POLLIN, 0}, {saved.wakeRead, POLLIN, 0}};
  const int n = poll(p, saved.wakeRead >= 0 ? 2 : 1, ms);
  if (n > 0 && (p[1].revents & POLLIN)) {
    char drain[64];
    while (::read(saved.wakeRead, drain, sizeof drain) > 0) {
    }
  }
  return n > 0 && (p[0].revents & POLLIN);
}

bool Tty::takeResized() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool Tty::takeResumed() {
  if (!resumed) return false;
  resumed = 0;
  return true;
}

}  // namespace platform::terminal
