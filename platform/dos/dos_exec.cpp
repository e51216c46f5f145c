// DOS EXEC on Linux: a child process in the current directory, on the
// program's terminal, with the terminal's foreground its own while it runs.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/dos/dos.h"
#include "platform/machine.h"

extern char** environ;

namespace dos {

namespace {

void WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}

Result ResultOf(int error) {
  switch (error) {
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case EACCES:
    case EPERM:
      return err::kAccessDenied;
    default:
      return err::kInvalidFunction;
  }
}

// Gives the terminal's foreground to a process group. A process outside
// the foreground group asking this is stopped by SIGTTOU unless it holds
// the signal back.
void GiveForeground(int terminal, pid_t group) {
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetpgrp(terminal, group);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Whether a process of the group is stopped by a signal. The child's own
// children (a command's `sleep` under `sh -c`) share its group, and their
// stops are reported to their parent alone, which, not being a shell with
// job control, waits on for ever.
bool GroupHasStopped(pid_t group) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool stopped = false;
  while (const dirent* e = readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    char path[300];
    std::snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char stat[512];
    const ssize_t n = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (n <= 0) continue;
    stat[n] = '\0';
    // "pid (name) S ppid pgrp ...": the name may hold anything, ")" too.
    const char* end = std::strrchr(stat, ')');
    char state = 0;
    int parent = 0, pgrp = 0;
    if (end == nullptr || std::sscanf(end + 1, " %c %d %d", &state, &parent, &pgrp) != 3) continue;
    if (pgrp == group && state == 'T') {
      stopped = true;
      break;
    }
  }
  closedir(proc);
  return stopped;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(const char* program, char* const* argv, char* const* envp,
                             const char* directory, int terminal, bool foreground, int report) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  // Ignored signals would stay ignored across exec (SIGINT, SIGQUIT and
  // SIGXFSZ are, here); caught ones go back to default anyway.
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &standard, nullptr);
  if (foreground) {
    setpgid(0, 0);
    GiveForeground(terminal, getpid());
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int error = 0;
  if (chdir(directory) != 0) error = errno;
  if (error == 0 && terminal >= 0) {
    for (int fd = 0; fd <= 2; ++fd) {
      if (dup2(terminal, fd) < 0) error = errno;
    }
  }
  // Everything above 2 (the report pipe included) goes at exec.
  if (error == 0 && close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < 65536; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  if (error == 0) {
    execvpe(program, argv, envp);
    error = errno;
  }
  WriteAll(report, &error, sizeof error);
  _exit(127);
}

}  // namespace

std::vector<std::string> Environment() {
  std::vector<std::string> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) out.emplace_back(*e);
  return out;
}

std::string SignalName(int signal) {
  const char* name = strsignal(signal);
  return name != nullptr ? name : "signal " + std::to_string(signal);
}

Result Exec(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& environment, ExecOutcome& outcome) {
  outcome = ExecOutcome{};
  std::string directory;
  if (const Result r = CurrentHostDirectory(directory); r != err::kOk) {
    outcome.error = ENOENT;
    return r;
  }
  if (program.empty()) {
    outcome.error = ENOENT;
    return err::kFileNotFound;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const int terminal = platform::machineInstalled() ? platform::machine().console.terminalFd() : -1;
  // The child gets a group and the foreground of its own only when ours has
  // the foreground to give: then the terminal's Ctrl-C, Ctrl-\\ and Ctrl-Z
  // reach the child alone.
  const bool foreground = terminal >= 0 && tcgetpgrp(terminal) == getpgrp();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    outcome.error = errno;
    return ResultOf(outcome.error);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  const pid_t pid = fork();
  if (pid == 0) {
    StartChild(program.c_str(), argv.data(), envp.data(), directory.c_str(), terminal, foreground,
               report[1]);
  }
  const int forkError = errno;
  close(report[1]);
  if (pid > 0 && foreground) {
    // Both sides set the group, so neither depends on who runs first.
    setpgid(pid, pid);
    GiveForeground(terminal, pid);
  }
  int error = 0;
  ssize_t got = 0;
  if (pid > 0) {
    do {
      got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
  }
  close(report[0]);

  int status = 0;
  if (pid > 0) {
    // Woken at the child's end at once, and between times to look for
    // stops in its group.
    const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
      const pid_t w = waitpid(pid, &status, WUNTRACED | WNOHANG);
      if (w < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (w == pid && !WIFSTOPPED(status)) break;
      // Stopped by Ctrl-Z (or any stop signal): no shell of ours could
      // bring it back, so it goes on at once, still in the foreground.
      if (w == pid || (foreground && GroupHasStopped(pid))) {
        if (foreground) GiveForeground(terminal, pid);
        kill(foreground ? -pid : pid, SIGCONT);
      }
      if (exitFd >= 0) {
        pollfd p{exitFd, POLLIN, 0};
        poll(&p, 1, 100);
      } else {
        const timespec pause{0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
      }
    }
    if (exitFd >= 0) close(exitFd);
  }
  if (foreground) GiveForeground(terminal, getpgrp());
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);

  if (pid < 0) {
    outcome.error = forkError;
    return ResultOf(forkError);
  }
  if (got == static_cast<ssize_t>(sizeof error)) {
    outcome.error = error;
    return ResultOf(error);
  }
  if (WIFSIGNALED(status)) {
    outcome.kind = ExecOutcome::Kind::Signalled;
    outcome.code = WTERMSIG(status);
  } else {
    outcome.kind = ExecOutcome::Kind::Exited;
    outcome.code = WEXITSTATUS(status);
  }
  return err::kOk;
}

}  // namespace dos
