// Devices: printer and serial port names, what each is sent to (a file,
// a device node or a command through a pipe), and serial port set-up.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

extern char** environ;

namespace dos {

namespace {

using namespace detail;

// Maps a device name such as "LPT1" or "COM2" to its target. TargetOf fills it lazily and
// ConfigureDevice overwrites it. An empty target means no device, a leading '|' means a shell
// command fed through a pipe, and anything else is a path opened as a file or device node.
std::map<std::string, std::string>& DeviceTargets() {
  static std::map<std::string, std::string> targets;
  return targets;
}

// Walks PATH split on ':', using "/usr/bin:/bin" when PATH is unset. It returns true at the first
// entry where the program passes access(X_OK). The loop runs while start <= size, so a trailing
// ':' still yields a final empty entry. An empty entry means the current directory, so "a::b" also
// tries "./program".
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    if (dir.empty()) dir.push_back('.');
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// LPT1 defaults to the command "|lpr" only when lpr is found on PATH. A COMn name maps to the node
// one below its digit, e.g. COM1 -> /dev/ttyS0 and COM4 -> /dev/ttyS3. Every other name, LPT2 and
// LPT3 included, defaults to no device.
std::string DefaultTarget(const std::string& name) {
  if (name == "LPT1") return OnPath("lpr") ? "|lpr" : "";
  if (name.rfind("COM", 0) == 0)
    return std::string("/dev/ttyS").append(std::to_string(name[3] - '1'));
  return "";
}

// The first lookup of a name stores its default, so OnPath runs once per name. A later change to
// PATH has no effect until ConfigureDevice replaces the entry.
std::string TargetOf(const std::string& name) {
  auto it = DeviceTargets().find(name);
  if (it != DeviceTargets().end()) return it->second;
  std::string target = DefaultTarget(name);
  DeviceTargets()[name] = target;
  return target;
}

// Read from ZAPT_DEVICE_TIMEOUT_MS once, on first use. A missing, non-numeric, zero or negative
// value gives 10000 ms. The reference is returned so SetDeviceTimeout can overwrite it.
int& TimeoutSetting() {
  static int ms = [] {
    const char* v = std::getenv("ZAPT_DEVICE_TIMEOUT_MS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 10000;
  }();
  return ms;
}

// Monotonic milliseconds, so a change to the wall clock cannot move the deadlines built from this
// value.
int64_t NowMs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

// Zero or negative requests become 1 ms, so the setting always stays positive.
void SetDeviceTimeout(int milliseconds) { TimeoutSetting() = milliseconds > 0 ? milliseconds : 1; }

// LPT1 to LPT3 count when their target is non-empty. COM1 to COM4 count only for a command target
// or a path that stat finds, so a default /dev/ttyS node that does not exist is left out. Each
// name looked up here is cached by TargetOf.
void PortCounts(int& parallel, int& serial) {
  parallel = 0;
  serial = 0;
  for (int n = 1; n <= 3; ++n)
    if (!TargetOf("LPT" + std::to_string(n)).empty()) ++parallel;
  for (int n = 1; n <= 4; ++n) {
    const std::string target = TargetOf("COM" + std::to_string(n));
    struct stat st;
    if (!target.empty() && (target[0] == '|' || stat(target.c_str(), &st) == 0)) ++serial;
  }
}

namespace detail {

// The deadline is fixed once, and the remaining time is recomputed on each pass, so EINTR restarts
// never stretch the total wait. Running out of time, poll returning 0 and any other poll error all
// report Critical(2).
Result WaitWritable(int fd) {
  struct pollfd p {
    fd, POLLOUT, 0
  };
  const int64_t deadline = NowMs() + TimeoutSetting();
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return Critical(2);
    const int n = poll(&p, 1, int(left));
    if (n > 0) return err::kOk;  // writable, or an error the write will tell
    if (n == 0) return Critical(2);
    if (errno != EINTR) return Critical(2);
  }
}

// Closing the write end first gives the command end of input. The child is then polled every 5 ms
// until the timeout. fd and pid are set to -1 once handled, so a repeated call does nothing. On
// timeout pid stays set for EndDeviceCommand.
Result FinishDevice(int& fd, int& pid) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
  if (pid <= 0) return err::kOk;
  const int64_t deadline = NowMs() + TimeoutSetting();
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      pid = -1;
      // A command that failed did not print: that is a write fault.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Critical(10);
      return err::kOk;
    }
    // A waitpid error other than EINTR, such as a child that was already reaped, is counted as
    // success.
    if (r < 0 && errno != EINTR) {
      pid = -1;
      return err::kOk;
    }
    if (NowMs() >= deadline) return Critical(2);
    struct timespec step {
      0, 5 * 1000 * 1000
    };
    nanosleep(&step, nullptr);
  }
}

// Kills the process group and then the pid itself, then reaps it with a blocking wait retried on
// EINTR, so no zombie is left. kill(-pid) reaches the group because OpenDevice spawns the shell as
// its own group leader.
void EndDeviceCommand(int& pid) {
  if (pid <= 0) return;
  // The whole group: the shell and whatever it started.
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
}

// Drops any extension once IsDeviceName accepts the name, e.g. "prn.txt" -> "PRN".
bool DeviceFromName(std::string_view dosName, std::string& device) {
  if (!IsDeviceName(dosName)) return false;
  device = UpperAscii(dosName.substr(0, dosName.find('.')));
  return true;
}

// PRN and AUX are aliases of LPT1 and COM1. A command target is write-only. It returns the pipe's
// write end in fd and the shell's pid, which the caller must later pass to FinishDevice or
// EndDeviceCommand.
Result OpenDevice(const std::string& device, OpenMode mode, int& fd, int& pid) {
  fd = -1;
  pid = -1;
  std::string name = device == "PRN" ? "LPT1" : device == "AUX" ? "COM1" : device;
  std::string target = TargetOf(name);
  if (target.empty()) return Critical(2);
  if (target[0] == '|') {
    if (mode != OpenMode::Write) return err::kAccessDenied;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return FromErrno(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on fd 0 does not carry O_CLOEXEC, so it survives exec while both original pipe ends
    // close.
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The command must not write over the program's screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Its own process group, so that a stalled command is ended whole.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid its group id, which EndDeviceCommand relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string command = target.substr(1);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t child;
    int rc =
        posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // After the spawn, the parent drops its read end whether or not the spawn worked, leaving the
    // command as the only reader.
    close(fds[0]);
    if (rc != 0) {
      close(fds[1]);
      return Critical(2);
    }
    // Writes wait for the command with a time limit, never for ever.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    fd = fds[1];
    pid = child;
    return err::kOk;
  }
  // Never blocks: a FIFO without a reader is a printer that is not ready.
  int flags = OpenFlags(mode) | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  // Writing opens in append mode and creates a missing path, so a plain file can collect output.
  // The 0666 mode is reduced by the umask.
  if (mode != OpenMode::Read) flags |= O_APPEND | O_CREAT;
  fd = open(target.c_str(), flags, 0666);
  if (fd < 0) return Critical(2);
  struct termios t;
  // tcgetattr fails on plain files and FIFOs, so only terminals are touched. A failure of
  // tcsetattr is ignored.
  if (tcgetattr(fd, &t) == 0) {
    // A serial line without its modem lines must still take output.
    t.c_cflag |= CLOCAL;
    tcsetattr(fd, TCSANOW, &t);
  }
  return err::kOk;
}

}  // namespace detail

// The name is matched case-insensitively and must be one of seven after the aliases. An empty
// target restores the default, which checks PATH again for LPT1.
Result ConfigureDevice(std::string_view name, std::string_view target) {
  std::string n = UpperAscii(name);
  if (n == "PRN") n = "LPT1";
  if (n == "AUX") n = "COM1";
  bool known = n == "LPT1" || n == "LPT2" || n == "LPT3" || n == "COM1" || n == "COM2" ||
               n == "COM3" || n == "COM4";
  if (!known) return err::kInvalidFunction;
  DeviceTargets()[n] = target.empty() ? DefaultTarget(n) : std::string(target);
  return err::kOk;
}

namespace detail {
// Layout of the setup byte: bits 7-5 are the speed index, bits 1-0 the word size, bit 2 selects
// two stop bits, and bits 4-3 the parity (1 odd, 3 even, 0 or 2 none). For example, 0xE3 gives
// index 7 (9600 baud), no parity, one stop bit and CS8. setup >> 5 is at most 7, so the index
// always falls inside kSpeeds.
void ApplySerialSetup(uint8_t setup, struct termios& t) {
  static const speed_t kSpeeds[] = {B110, B150, B300, B600, B1200, B2400, B4800, B9600};
  cfmakeraw(&t);
  cfsetispeed(&t, kSpeeds[setup >> 5]);
  cfsetospeed(&t, kSpeeds[setup >> 5]);
  // cfmakeraw already sets CS8, so size and parity bits are cleared before the setup's own are
  // added.
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB);
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[setup & 3] | CLOCAL | CREAD;
  if (setup & 0x04) t.c_cflag |= CSTOPB;
  switch ((setup >> 3) & 3) {
    case 1:
      t.c_cflag |= PARENB | PARODD;
      break;
    case 3:
      t.c_cflag |= PARENB;
      break;
    default:
      break;
  }
}
}  // namespace detail

// status stays 0x8000 on every error return. Command targets and non-terminals report 0x6000 with
// nothing changed. O_NONBLOCK keeps the open from waiting on modem lines.
Result SetupSerialPort(int port, uint8_t setup, uint16_t& status) {
  status = 0x8000;  // time-out until the port is set up
  if (port < 1 || port > 4) return err::kInvalidFunction;
  std::string target = TargetOf("COM" + std::to_string(port));
  if (target.empty()) return err::kFileNotFound;
  if (target[0] == '|') {
    status = 0x6000;
    return err::kOk;
  }
  int fd = open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Only the low byte of FromErrno's result is returned.
  if (fd < 0) return FromErrno(errno) & 0xFF;
  struct termios t;
  if (tcgetattr(fd, &t) != 0) {
    close(fd);  // a file or a pipe: nothing to set up
    status = 0x6000;
    return err::kOk;
  }
  detail::ApplySerialSetup(setup, t);
  int rc = tcsetattr(fd, TCSANOW, &t);
  close(fd);
  if (rc != 0) return err::kAccessDenied;
  status = 0x6000;  // transmitter empty, holding register empty
  return err::kOk;
}

}  // namespace dos
