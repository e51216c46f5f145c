// File handles, the file and directory calls, and devices.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

// The environment handed by posix_spawn to a device's command, so it runs with the program's own
// variables.
extern char** environ;

namespace dos {

namespace {

using namespace detail;

// File holds a host descriptor; Nul and Con hold none, so reads return no bytes and writes count
// every byte as done; Device holds a descriptor to a host path or the write end of a pipe into a
// command.
enum class Kind : uint8_t { File, Nul, Con, Device };

// One slot of the handle table; `used` marks it taken, and FinishFile frees it by resetting it to
// a default OpenFile.
struct OpenFile {
  bool used = false;
  Kind kind = Kind::File;
  int fd = -1;
  pid_t pid = -1;  // the command a device pipes into
  OpenMode mode = OpenMode::Read;
  std::string host;
  std::string device;  // name shown to the critical-error handler
  int drive = 0;
  // Set by writes and by Create; at close it makes FinishFile set the archive attribute.
  bool written = false;
  bool stampPending = false;  // re-apply the stamp at close after later writes
  bool writtenSinceStamp = false;
  // The modification time last set through SetStamp, written again at close when writes came after
  // it.
  struct timespec stamp {};
  std::string replaces;    // a replacement: the host file it takes the place of
  std::string nameParent;  // and the host directory of the name it was asked for
};

// Slots 0-4 of the table are never handed out, so handles run from 5 to 254, 250 of them.
constexpr int kFirstHandle = 5;  // 0-4 are DOS's standard handles
constexpr int kMaxHandles = 255;

// Built on first use with all 255 slots free; the index of a slot is its handle.
std::vector<OpenFile>& Files() {
  static std::vector<OpenFile> files(kMaxHandles);
  return files;
}

// Handles below 5, at or above 255, or on a free slot all give nullptr, which every caller reports
// as kInvalidHandle.
OpenFile* FileOf(Handle h) {
  if (h < kFirstHandle || h >= kMaxHandles || !Files()[h].used) return nullptr;
  return &Files()[h];
}

// Takes the lowest free slot. The slot owns the descriptor from then on; when every slot is taken
// the descriptor is closed here, so callers never close it themselves.
Result NewHandle(OpenFile f, Handle& handle) {
  for (int i = kFirstHandle; i < kMaxHandles; ++i) {
    if (!Files()[i].used) {
      f.used = true;
      Files()[i] = std::move(f);
      handle = Handle(i);
      return err::kOk;
    }
  }
  if (f.fd >= 0) close(f.fd);
  return err::kTooManyOpenFiles;
}

// Done once per process; any later writer relies on it.
void IgnoreFileSizeSignal() {
  // Past RLIMIT_FSIZE a write must come back short, not kill the program.
  static std::once_flag once;
  std::call_once(once, [] { signal(SIGXFSZ, SIG_IGN); });
}

// Read and any other value give O_RDONLY; Open has already refused values above 2.
int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Write: return O_WRONLY;
    case OpenMode::ReadWrite: return O_RDWR;
    default: return O_RDONLY;
  }
}

// Gives the drive that Guarded reports on before the path is resolved; a path that does not parse
// falls back to the current drive, and Resolve inside the guard returns the real error.
int DriveOfPath(std::string_view path) {
  int drive;
  std::vector<std::string> comps;
  if (ParseDosPath(path, true, drive, comps) != err::kOk) return state().current;
  return drive;
}

// Devices -------------------------------------------------------------------

std::map<std::string, std::string>& DeviceTargets() {
  // Keys are canonical names such as LPT1 or COM2. A value of "" means no target, a leading '|' a
  // shell command to pipe into, and anything else a host path. TargetOf and ConfigureDevice fill
  // it.
  static std::map<std::string, std::string> targets;
  return targets;
}

// Walks PATH the way a shell does: an empty entry stands for the current directory, so "a::b" also
// tries "./program", and a trailing ':' tries it last.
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

// LPT1 pipes into lpr only when lpr is found; COMn opens /dev/ttyS(n-1), so COM3 gives /dev/ttyS2;
// every other name has no target.
std::string DefaultTarget(const std::string& name) {
  if (name == "LPT1") return OnPath("lpr") ? "|lpr" : "";
  if (name.rfind("COM", 0) == 0) return std::string("/dev/ttyS").append(std::to_string(name[3] - '1'));
  return "";
}

// The default is cached even when it is "", so PATH is searched at most once per name.
std::string TargetOf(const std::string& name) {
  auto it = DeviceTargets().find(name);
  if (it != DeviceTargets().end()) return it->second;
  std::string target = DefaultTarget(name);
  DeviceTargets()[name] = target;
  return target;
}

// Writes to a pipe whose reader has gone must fail, not kill the program.
ssize_t WriteNoSigpipe(int fd, const void* data, size_t size) {
  // With SIGPIPE blocked, a write to a pipe whose reader has gone returns EPIPE and leaves the
  // signal pending instead of ending the program.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n = write(fd, data, size);
  int e = errno;
  // The pending SIGPIPE is taken with a zero wait, so it does not arrive the moment the old mask
  // comes back.
  if (n < 0 && e == EPIPE) {
    struct timespec zero {};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // The mask calls and sigtimedwait may change errno, and callers decide by it.
  errno = e;
  return n;
}

// Closes a handle of any kind. For files it first writes the pending stamp again, since later
// writes moved the modification time, and marks the file changed. It then closes the descriptor
// and waits for a device's command. Only EIO from close gives kAccessDenied.
Result FinishFile(OpenFile& f) {
  Result r = err::kOk;
  if (f.kind == Kind::File && f.fd >= 0) {
    if (f.stampPending && f.writtenSinceStamp) {
      // UTIME_OMIT leaves the access time as it is.
      struct timespec times[2] = {{0, UTIME_OMIT}, f.stamp};
      futimens(f.fd, times);
    }
    if (f.written) {
      // DOS marks a file changed since the last backup.
      struct stat st;
      if (fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The last path component, e.g. "/x/y/FILE.TXT" gives "FILE.TXT".
        std::string name = f.host.substr(f.host.rfind('/') + 1);
        uint8_t a = AttributesOf(f.host, name, st);
        if ((a & attr::kArchive) == 0) StoreAttributes(f.host, st, uint8_t(a | attr::kArchive));
      }
    }
  }
  if (f.fd >= 0 && close(f.fd) != 0 && errno == EIO) r = err::kAccessDenied;
  // Runs after the close above: the command reads its input to end of file only once the write end
  // is closed, so waiting first could wait for ever.
  if (f.pid > 0) {
    int status;
    while (waitpid(f.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Frees the slot for NewHandle.
  f = OpenFile();
  return r;
}

}  // namespace

namespace detail {

// Drops any extension and upper-cases the rest, e.g. "lpt1.txt" gives "LPT1".
bool DeviceFromName(std::string_view dosName, std::string& device) {
  if (!IsDeviceName(dosName)) return false;
  device = UpperAscii(dosName.substr(0, dosName.find('.')));
  return true;
}

// PRN is LPT1 and AUX is COM1. A command target opens a pipe and spawns the command; a path target
// opens the path. pid stays -1 for path targets, and a missing target or a failed open or spawn
// gives Critical(2).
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
    // The read end of the pipe becomes the command's standard input.
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The command must not write over the program's screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string command = target.substr(1);
    // Run through sh -c, so a target such as "|lpr -P name" may carry arguments.
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t child;
    int rc = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent keeps only the write end, so the command sees end of file when FinishFile closes
    // it.
    close(fds[0]);
    if (rc != 0) {
      close(fds[1]);
      return Critical(2);
    }
    fd = fds[1];
    pid = child;
    return err::kOk;
  }
  int flags = OpenFlags(mode) | O_NOCTTY | O_CLOEXEC;
  // Writers append and create the target when it is missing, so a plain host file can act as a
  // printer.
  if (mode != OpenMode::Read) flags |= O_APPEND | O_CREAT;
  fd = open(target.c_str(), flags, 0666);
  if (fd < 0) return Critical(2);
  return err::kOk;
}

// Each used slot goes through FinishFile, so stamps, archive marks and device commands are
// settled; the results are dropped.
void CloseAllHandles() {
  for (int i = kFirstHandle; i < kMaxHandles; ++i)
    if (Files()[i].used) FinishFile(Files()[i]);
}

}  // namespace detail

// Names are upper-cased and PRN and AUX are folded as in OpenDevice. An empty target restores the
// default, which for LPT2 and LPT3 is no target at all.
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
// The setup byte packs the speed into bits 5-7, the word size into bits 0-1, two stop bits into
// bit 2 and the parity into bits 3-4. For example 0xE3 gives index 7 (B9600), CS8, one stop bit
// and no parity.
void ApplySerialSetup(uint8_t setup, struct termios& t) {
  static const speed_t kSpeeds[] = {B110, B150, B300, B600, B1200, B2400, B4800, B9600};
  // Raw mode first clears echo, line editing and character translation, so only the fields set
  // below remain.
  cfmakeraw(&t);
  cfsetispeed(&t, kSpeeds[setup >> 5]);
  cfsetospeed(&t, kSpeeds[setup >> 5]);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB);
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[setup & 3] | CLOCAL | CREAD;
  if (setup & 0x04) t.c_cflag |= CSTOPB;
  // Parity field 1 is odd, 3 is even, and 0 or 2 is none.
  switch ((setup >> 3) & 3) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 3: t.c_cflag |= PARENB; break;
    default: break;
  }
}
}  // namespace detail

// Ports run from 1 to 4. A command target, or a path that is not a terminal, is reported ready
// without any setup; a port with no target gives kFileNotFound.
Result SetupSerialPort(int port, uint8_t setup, uint16_t& status) {
  status = 0x8000;  // time-out until the port is set up
  if (port < 1 || port > 4) return err::kInvalidFunction;
  std::string target = TargetOf("COM" + std::to_string(port));
  if (target.empty()) return err::kFileNotFound;
  if (target[0] == '|') {
    status = 0x6000;
    return err::kOk;
  }
  // O_NONBLOCK keeps the open from waiting on the line.
  int fd = open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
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

// Handles ---------------------------------------------------------------------

Result Open(std::string_view path, OpenMode mode, Handle& handle) {
  // Refused before any path work, so a bad mode never reaches the file system.
  if (uint8_t(mode) > 2) return err::kInvalidAccess;
  int drive = DriveOfPath(path);
  std::string device;
  // Only non-read opens carry the write flag to the critical-error handling.
  return Guarded(drive, mode == OpenMode::Read ? 0 : critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Existing, res);
    if (r != err::kOk) return r;
    OpenFile f;
    f.mode = mode;
    f.drive = res.drive;
    if (!res.device.empty()) {
      f.device = res.device;
      if (res.device == "NUL") {
        f.kind = Kind::Nul;
      } else if (res.device == "CON") {
        f.kind = Kind::Con;
      } else {
        f.kind = Kind::Device;
        int pid;
        // The device opens under a guard of its own, with drive -1 and the device's name, so its
        // failure is reported against the device rather than a drive.
        Result d = Guarded(-1, 0, res.device, [&] { return OpenDevice(res.device, mode, f.fd, pid); });
        if (d != err::kOk) return d;
        f.pid = pid;
      }
      return NewHandle(std::move(f), handle);
    }
    // The root of a drive cannot be opened as a file.
    if (res.root) return err::kAccessDenied;
    struct stat st;
    if (stat(res.host.c_str(), &st) != 0) return FromErrno(errno);
    if (S_ISDIR(st.st_mode)) return err::kAccessDenied;
    // DOS refuses to open a read-only file for writing, even for root.
    if (mode != OpenMode::Read && (st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
    int fd = open(res.host.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NOCTTY);
    // The flag tells FromErrno that the open was meant for writing.
    if (fd < 0) return FromErrno(errno, mode != OpenMode::Read);
    f.fd = fd;
    f.host = res.host;
    return NewHandle(std::move(f), handle);
  });
}

Result Create(std::string_view path, uint8_t attributes, Handle& handle) {
  int drive = DriveOfPath(path);
  return Guarded(drive, critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Create, res);
    // A missing component is reported as a missing path, since creating needs only the parent to
    // exist.
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    OpenFile f;
    f.mode = OpenMode::ReadWrite;
    f.drive = res.drive;
    if (!res.device.empty()) {
      f.device = res.device;
      f.kind = res.device == "NUL" ? Kind::Nul : res.device == "CON" ? Kind::Con : Kind::Device;
      if (f.kind == Kind::Device) {
        int pid;
        // Devices are always opened for writing here, whatever the handle's mode.
        Result d = Guarded(-1, critical::kWrite, res.device,
                           [&] { return OpenDevice(res.device, OpenMode::Write, f.fd, pid); });
        if (d != err::kOk) return d;
        f.pid = pid;
      }
      return NewHandle(std::move(f), handle);
    }
    if (res.root) return err::kAccessDenied;
    struct stat st;
    bool existed = res.exists && stat(res.host.c_str(), &st) == 0;
    if (existed && (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) return err::kAccessDenied;
    // O_TRUNC empties an existing file; a new one gets 0666 less the umask.
    int fd = open(res.host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return FromErrno(errno, true);
    // Only a name that did not exist before is noted as new.
    if (!res.exists) NoteNameChange(res.parentHost, res.lastHost, true);
    // Keeps read-only, hidden and system from the request and always adds archive, e.g. read-only
    // alone gives read-only plus archive.
    uint8_t wanted = uint8_t((attributes & (attr::kReadOnly | attr::kHidden | attr::kSystem)) |
                             attr::kArchive);
    // A new file with archive alone needs nothing stored; an existing file always has its
    // attributes stored again.
    if (existed || wanted != attr::kArchive) {
      if (fstat(fd, &st) == 0) StoreAttributes(res.host, st, wanted);
    }
    f.fd = fd;
    f.host = res.host;
    // Set so that close marks the file changed.
    f.written = true;
    return NewHandle(std::move(f), handle);
  });
}

Result Read(Handle handle, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  if (f->mode == OpenMode::Write) return err::kAccessDenied;
  // NUL and CON always read zero bytes.
  if (f->kind == Kind::Nul || f->kind == Kind::Con) return err::kOk;
  return Guarded(f->drive, 0, f->device, [&]() -> Result {
    char* p = static_cast<char*>(buffer);
    while (got < count) {
      ssize_t n = read(f->fd, p + got, count - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return FromErrno(errno);
      }
      if (n == 0) break;
      got += uint32_t(n);
      // A device returns after its first chunk of data, so a short line does not hold the caller
      // until count bytes arrive; files loop until count or end of file.
      if (f->kind == Kind::Device) break;
    }
    return err::kOk;
  });
}

Result Write(Handle handle, const void* buffer, uint32_t count, uint32_t& written) {
  written = 0;
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  if (f->mode == OpenMode::Read) return err::kAccessDenied;
  if (f->kind == Kind::Nul || f->kind == Kind::Con) {
    written = count;
    return err::kOk;
  }
  IgnoreFileSizeSignal();
  // Device writes are guarded with drive -1 and the device's name, as in Open.
  return Guarded(f->kind == Kind::Device ? -1 : f->drive, critical::kWrite, f->device,
                 [&]() -> Result {
    // A write of zero bytes to a file cuts it at the current position: at position 100 the file
    // becomes 100 bytes long, shorter or longer.
    if (count == 0 && f->kind == Kind::File) {
      off_t pos = lseek(f->fd, 0, SEEK_CUR);
      if (pos < 0 || ftruncate(f->fd, pos) != 0) return FromErrno(errno, true);
      f->written = true;
      f->writtenSinceStamp = true;
      return err::kOk;
    }
    const char* p = static_cast<const char*>(buffer);
    while (written < count) {
      ssize_t n = WriteNoSigpipe(f->fd, p + written, count - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        Result r = FromErrno(errno, true);
        // A full disk stops the loop; the check at the end then gives kDiskFull with the count
        // done so far.
        if (r == err::kDiskFull) break;
        // A device whose command has gone, or whose line fails, gives Critical(10).
        if (f->kind == Kind::Device && (errno == EPIPE || errno == EIO)) return Critical(10);
        // After some bytes went out, an error without the critical mark also ends in kDiskFull
        // with the partial count.
        if (written > 0 && (r & kCritical) == 0) break;
        return r;
      }
      // A write that takes no bytes also ends the loop and gives kDiskFull.
      if (n == 0) break;
      written += uint32_t(n);
      f->written = true;
      f->writtenSinceStamp = true;
    }
    return written < count ? err::kDiskFull : err::kOk;
  });
}

namespace {

// The portable way, and the one whose errors tell reading from writing.
Result CopyThroughBuffer(Handle from, Handle to, uint32_t count, CopyCount& done) {
  // One 4 MiB buffer, allocated on first use and shared by every call.
  static std::vector<char> buffer(size_t(4) << 20);
  while (done.got < count) {
    const uint32_t want = std::min<uint32_t>(count - done.got, uint32_t(buffer.size()));
    uint32_t got = 0, written = 0;
    // Going through Read and Write keeps the device, NUL and CON rules and their errors the same
    // as for single calls.
    Result r = Read(from, buffer.data(), want, got);
    if (r != err::kOk) {
      done.readFailed = true;
      return r;
    }
    if (got == 0) break;
    r = Write(to, buffer.data(), got, written);
    // Counts are added before the result is checked, so a failed write still reports what went
    // through.
    done.got += got;
    done.written += written;
    if (r != err::kOk) return r;
    // A short read is the end of the source, or a device's single chunk, so the copy stops there.
    if (got < want) break;
  }
  return err::kOk;
}

}  // namespace

// File-to-file copies try copy_file_range first, then sendfile; whatever is left, or any other
// pair of kinds, goes through the buffer.
Result CopyData(Handle from, Handle to, uint32_t count, CopyCount& done) {
  done = CopyCount();
  OpenFile* a = FileOf(from);
  OpenFile* b = FileOf(to);
  if (!a || !b) return err::kInvalidHandle;
  if (a->mode == OpenMode::Write) {
    done.readFailed = true;
    return err::kAccessDenied;
  }
  if (b->mode == OpenMode::Read) return err::kAccessDenied;
  if (a->kind == Kind::File && b->kind == Kind::File) {
    IgnoreFileSizeSignal();
    // Cleared on the errors that mean the range call is not usable for this pair, after which the
    // loop tries sendfile.
    bool rangeCopy = true;
    while (done.got < count) {
      const size_t want = count - done.got;
      ssize_t n = rangeCopy ? copy_file_range(a->fd, nullptr, b->fd, nullptr, want, 0)
                            : sendfile(b->fd, a->fd, nullptr, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && rangeCopy &&
          (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        rangeCopy = false;
        continue;
      }
      // The end of the source (some file systems answer 0 early), a file
      // system without either call, a full disk or a fault: the buffer
      // finds out which, with the errors Read and Write give.
      if (n <= 0) break;
      done.got += uint32_t(n);
      done.written += uint32_t(n);
      b->written = true;
      b->writtenSinceStamp = true;
    }
  }
  if (done.got == count) return err::kOk;
  CopyCount rest;
  // E.g. a count of 1000 where the kernel copied 600 and then gave 0: the buffer copies the other
  // 400 or reports the Read or Write error that stopped it.
  const Result r = CopyThroughBuffer(from, to, count - done.got, rest);
  done.got += rest.got;
  done.written += rest.written;
  // Only the buffer copy can find a read fault, so its flag is the one reported.
  done.readFailed = rest.readFailed;
  return r;
}

Result Seek(Handle handle, int64_t offset, SeekFrom from, uint32_t& position) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  // Devices, NUL and CON do not move and always report position 0.
  if (f->kind != Kind::File) {
    position = 0;
    return err::kOk;
  }
  int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  off_t pos = lseek(f->fd, off_t(offset), whence);
  if (pos < 0) return errno == EINVAL ? Result(25) : FromErrno(errno);  // 25: seek error
  // Positions past 32 bits are clamped: a position of 5 GiB reports 0xFFFFFFFF.
  position = pos > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(pos);
  return err::kOk;
}

Result Close(Handle handle) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  return FinishFile(*f);
}

Result FileSize(Handle handle, uint32_t& size) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  size = 0;
  if (f->kind != Kind::File) return err::kOk;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return FromErrno(errno) & 0xFF;
  // Clamped to 32 bits as in Seek.
  size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
  return err::kOk;
}

Result GetFileTime(Handle handle, uint16_t& date, uint16_t& time) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  struct stat st;
  // Devices, NUL and CON report the current time.
  int64_t seconds = ::time(nullptr);
  if (f->kind == Kind::File) {
    if (fstat(f->fd, &st) != 0) return FromErrno(errno) & 0xFF;
    seconds = st.st_mtim.tv_sec;
  }
  ToDosDateTime(seconds, date, time);
  return err::kOk;
}

namespace {
// Applies the stamp now and marks it pending, so FinishFile writes it again only when later writes
// moved the time.
Result SetStamp(OpenFile* f, const struct timespec& stamp) {
  if (f->kind != Kind::File) return err::kOk;
  struct timespec times[2] = {{0, UTIME_OMIT}, stamp};
  if (futimens(f->fd, times) != 0) return FromErrno(errno, true) & 0xFF;
  f->stampPending = true;
  f->writtenSinceStamp = false;
  f->stamp = stamp;
  f->written = false;  // writes after this point set `written` again
  return err::kOk;
}
}  // namespace

Result SetFileTime(Handle handle, uint16_t date, uint16_t time) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  struct timespec stamp {FromDosDateTime(date, time), 0};
  // Setting a time alone leaves `written` as it was, so earlier writes still mark the file changed
  // at close.
  bool wasWritten = f->written;
  Result r = SetStamp(f, stamp);
  f->written = wasWritten;
  return r;
}

Result CopyFileTime(Handle from, Handle to) {
  OpenFile* a = FileOf(from);
  OpenFile* b = FileOf(to);
  if (!a || !b) return err::kInvalidHandle;
  // A source that is not a file leaves the target's time alone.
  if (a->kind != Kind::File) return err::kOk;
  struct stat st;
  if (fstat(a->fd, &st) != 0) return FromErrno(errno) & 0xFF;
  bool wasWritten = b->written;
  Result r = SetStamp(b, st.st_mtim);
  b->written = wasWritten;
  return r;
}

Result CopyFileMode(Handle from, Handle to) {
  OpenFile* a = FileOf(from);
  OpenFile* b = FileOf(to);
  if (!a || !b) return err::kInvalidHandle;
  if (a->kind != Kind::File || b->kind != Kind::File) return err::kOk;
  struct stat st;
  if (fstat(a->fd, &st) != 0) return FromErrno(errno) & 0xFF;
  // Only the permission bits are copied; 0777 drops setuid, setgid and sticky.
  if (fchmod(b->fd, st.st_mode & 0777) != 0) return FromErrno(errno) & 0xFF;
  return err::kOk;
}

bool SameFile(std::string_view a, std::string_view b) {
  // The second path first: a copy's destination usually does not exist yet.
  std::string hostA, hostB;
  struct stat sa, sb;
  if (ToHostPath(b, hostB) != err::kOk || stat(hostB.c_str(), &sb) != 0) return false;
  if (ToHostPath(a, hostA) != err::kOk || stat(hostA.c_str(), &sa) != 0) return false;
  // Same device and inode, so hard links and different spellings of one file count as the same; a
  // path that does not resolve or stat gives false.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Result IsCharacterDevice(Handle handle, bool& device) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  // NUL, CON and devices all count as character devices.
  device = f->kind != Kind::File;
  return err::kOk;
}

// Files and directories -------------------------------------------------------

Result Delete(std::string_view path) {
  return Guarded(DriveOfPath(path), critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Existing, res);
    if (r != err::kOk) return r;
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    struct stat st;
    if (lstat(res.host.c_str(), &st) != 0) return FromErrno(errno, true);
    if (S_ISDIR(st.st_mode)) return err::kAccessDenied;
    // A read-only file is refused, but a link is removed whatever its own mode.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
    if (S_ISLNK(st.st_mode)) {
      struct stat target;
      // A link to a directory is refused, as the directory itself is.
      if (stat(res.host.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return err::kAccessDenied;
    }
    if (unlink(res.host.c_str()) != 0) return FromErrno(errno, true);
    // The lstat result is of the entry just removed, so its stored attributes are dropped.
    ForgetAttributes(st);
    NoteNameChange(res.parentHost, res.lastHost, false);
    return err::kOk;
  });
}

Result Rename(std::string_view from, std::string_view to) {
  int a = DriveOfPath(from), b = DriveOfPath(to);
  // Drives are compared before any path is resolved, so a cross-drive rename never touches the
  // file system.
  if (a != b) return err::kNotSameDevice;
  return Guarded(a, critical::kWrite, "", [&]() -> Result {
    Resolved src, dst;
    Result r = Resolve(from, Want::Existing, src);
    if (r != err::kOk) return r;
    r = Resolve(to, Want::Create, dst);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    if (!src.device.empty() || !dst.device.empty() || src.root || dst.root) return err::kAccessDenied;
    // An existing destination is allowed only when it resolves to the source's own host path, as
    // when a name is renamed to itself.
    if (dst.exists && dst.host != src.host) return err::kAccessDenied;
    // RENAME_NOREPLACE has the kernel refuse an existing destination as part of the rename itself.
    if (renameat2(AT_FDCWD, src.host.c_str(), AT_FDCWD, dst.host.c_str(), RENAME_NOREPLACE) != 0) {
      int e = errno;
      if (e == EINVAL || e == ENOSYS) {
        // File systems without the no-replace flag.
        struct stat st;
        if (dst.host != src.host && lstat(dst.host.c_str(), &st) == 0) return err::kAccessDenied;
        if (rename(src.host.c_str(), dst.host.c_str()) != 0) return FromErrno(errno, true);
      } else {
        if (e == EEXIST) return err::kAccessDenied;
        return FromErrno(e, true);
      }
    }
    // Names are noted only when the host path changed.
    if (dst.host != src.host) {
      NoteNameChange(src.parentHost, src.lastHost, false);
      NoteNameChange(dst.parentHost, dst.lastHost, true);
    }
    InvalidateDir(src.host);
    return err::kOk;
  });
}

Result MakeDirectory(std::string_view path) {
  return Guarded(DriveOfPath(path), critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Create, res);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    // An existing name or a device name cannot become a directory.
    if (res.exists || !res.device.empty()) return err::kAccessDenied;
    if (mkdir(res.host.c_str(), 0777) != 0) {
      Result e = FromErrno(errno, true);
      // mkdir's existing-name error is reported as access denied.
      return e == err::kFileExists ? err::kAccessDenied : e;
    }
    NoteNameChange(res.parentHost, res.lastHost, true);
    return err::kOk;
  });
}

Result RemoveDirectory(std::string_view path) {
  int drive;
  std::vector<std::string> comps;
  if (ParseDosPath(path, false, drive, comps) != err::kOk) return err::kPathNotFound;
  return Guarded(drive, critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = ResolveComps(drive, comps, Want::Existing, res);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    if (!res.device.empty()) return err::kPathNotFound;
    if (res.root) return err::kAccessDenied;
    // The drive's current directory is refused, compared by its components.
    if (state().drives[drive].cwd == comps) return err::kCurrentDirectory;
    struct stat st;
    if (lstat(res.host.c_str(), &st) != 0) return FromErrno(errno, true);
    if (S_ISLNK(st.st_mode)) {
      // A link to a directory goes when what it shows is empty; the
      // directory it points to stays.
      DIR* d = opendir(res.host.c_str());
      if (!d) return err::kPathNotFound;
      bool empty = true;
      while (struct dirent* e = readdir(d)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..") {
          empty = false;
          break;
        }
      }
      closedir(d);
      if (!empty) return err::kAccessDenied;
      if (unlink(res.host.c_str()) != 0) return FromErrno(errno, true);
    } else {
      // Something other than a directory gives path not found.
      if (!S_ISDIR(st.st_mode)) return err::kPathNotFound;
      if (rmdir(res.host.c_str()) != 0) {
        Result e = FromErrno(errno, true);
        // A directory that still has entries is reported as access denied.
        return e == err::kFileExists ? err::kAccessDenied : e;
      }
      ForgetAttributes(st);
    }
    NoteNameChange(res.parentHost, res.lastHost, false);
    InvalidateDir(res.host);
    return err::kOk;
  });
}

// Also true for device names, since Resolve succeeds on them.
bool Exists(std::string_view path) {
  Resolved res;
  if (Resolve(path, Want::Existing, res) != err::kOk) return false;
  return true;
}


// ---------------------------------------------------------------------------
// Replacements and rescue files

namespace {

// The umask can only be read by setting it, so it is set to 0 and put back at once.
mode_t CurrentUmask() {
  const mode_t m = umask(0);
  umask(m);
  return m;
}

// "/a/b" gives "/a", and "/a" gives "/".
std::string DirOf(const std::string& host) {
  const size_t slash = host.rfind('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

// Copies the bytes of one host file to a new one, flushed to disk.
bool CopyHostFile(const std::string& from, const std::string& to, mode_t mode) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL means an existing file is never written over.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    close(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t w = write(out, buffer.data() + done, size_t(got - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  // Synced before close, so the copy is on disk before the caller goes on.
  if (ok && fsync(out) != 0) ok = false;
  close(in);
  if (close(out) != 0) ok = false;
  // A partial copy is removed, so a failed copy leaves no file behind.
  if (!ok) unlink(to.c_str());
  return ok;
}

}  // namespace

// Writes go to a temporary file beside the target, so CommitReplacement's rename stays on one file
// system and the old content stays whole until then.
Result CreateReplacement(std::string_view path, Handle& handle) {
  IgnoreFileSizeSignal();
  return Guarded(DriveOfPath(path), critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Create, res);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    std::string target = res.host;
    // A new file gets 0666 less the umask; an existing file's own mode replaces this below.
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat st;
    bool existed = false;
    if (lstat(target.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) {
        // Through a link the file it points to is written; the link stays.
        char* real = realpath(target.c_str(), nullptr);
        if (real == nullptr) return FromErrno(errno, true);
        target = real;
        free(real);
      }
      if (stat(target.c_str(), &st) != 0) return FromErrno(errno, true);
      if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
      // Keeps the existing file's permission and special bits.
      mode = st.st_mode & 07777;
      existed = true;
    }
    const std::string base = target.substr(target.rfind('/') + 1);
    // E.g. "/h/u/REPORT.TXT" gives "/h/u/.REPORT.TXT.zaw-" plus six characters filled in by
    // mkostemp.
    std::string temp = JoinHost(DirOf(target), "." + base + ".zaw-XXXXXX");
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return FromErrno(errno, true);
    // mkostemp creates the file with mode 0600, so the wanted mode is set here.
    fchmod(fd, mode);
    if (existed && (st.st_uid != geteuid() || st.st_gid != getegid())) {
      (void)!fchown(fd, st.st_uid, st.st_gid);  // only an owner change that is allowed
      // Set again after the owner change, since changing owner can clear setuid and setgid bits.
      fchmod(fd, mode);
    }
    OpenFile f;
    f.mode = OpenMode::ReadWrite;
    f.drive = res.drive;
    f.fd = fd;
    f.host = temp;
    f.replaces = target;
    f.nameParent = res.parentHost;
    const Result h = NewHandle(std::move(f), handle);
    // NewHandle has already closed the descriptor when the table is full; the temporary file goes
    // too.
    if (h != err::kOk) unlink(temp.c_str());
    return h;
  });
}

// Closes without FinishFile: no stamp, no archive mark and no wait. On a plain handle it only
// closes; on a replacement it also removes the temporary file, leaving the target untouched.
Result AbandonReplacement(Handle handle) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  const std::string temp = f->host;
  const bool replacement = !f->replaces.empty();
  if (f->fd >= 0) close(f->fd);
  *f = OpenFile();
  if (replacement) unlink(temp.c_str());
  return err::kOk;
}

// Order: sync the temporary file, finish it, keep the old content under the backup name, rename
// over the target, then sync the directory. Any failure before the rename removes the temporary
// file and leaves the target as it was.
Result CommitReplacement(Handle handle, std::string_view backup, bool& backupFailed) {
  backupFailed = false;
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  // A handle that is not a replacement is just closed.
  if (f->replaces.empty()) return Close(handle);
  // Copied out because FinishFile resets the slot.
  const std::string temp = f->host, target = f->replaces, nameParent = f->nameParent;
  if (fsync(f->fd) != 0) {
    const int e = errno;
    AbandonReplacement(handle);
    return FromErrno(e, true) & 0xFF;
  }
  // Set so FinishFile marks the new content changed.
  f->written = true;
  if (FinishFile(*f) != err::kOk) {
    unlink(temp.c_str());
    return err::kAccessDenied;
  }
  struct stat st;
  const bool existed = stat(target.c_str(), &st) == 0;
  if (existed && !backup.empty()) {
    // The old content is kept under the backup name before the new file
    // takes its place: a hard link when the file system allows, else a copy.
    Resolved b;
    Result r = Resolve(backup, Want::Create, b);
    if (r == err::kOk && (!b.device.empty() || b.root)) r = err::kAccessDenied;
    if (r == err::kOk) {
      struct stat old;
      // An old backup is removed first, since link refuses an existing name.
      if (lstat(b.host.c_str(), &old) == 0 && unlink(b.host.c_str()) != 0) r = err::kAccessDenied;
    }
    // A hard link when the file system allows it, else a synced copy with the target's mode.
    if (r == err::kOk && link(target.c_str(), b.host.c_str()) != 0 &&
        !CopyHostFile(target, b.host, st.st_mode & 07777)) {
      r = err::kAccessDenied;
    }
    // backupFailed tells the caller it was the backup, not the new content, that failed.
    if (r != err::kOk) {
      unlink(temp.c_str());
      backupFailed = true;
      return r & 0xFF;
    }
    InvalidateDir(b.parentHost);
  }
  // rename replaces the target in one step, so readers see either the old or the new content.
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    unlink(temp.c_str());
    return FromErrno(e, true) & 0xFF;
  }
  // Syncing the directory makes the rename itself durable.
  const int dir = open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  InvalidateDir(DirOf(target));
  // The directory of the name asked for can differ from the target's when the name went through a
  // link.
  InvalidateDir(nameParent);
  return err::kOk;
}

// An empty path gives NONAME in the current directory. The file is only created, with mode 0600,
// and hostName reports the host name used.
Result CreateRescueFile(std::string_view path, Handle& handle, std::string& hostName) {
  std::string host;
  if (path.empty()) {
    if (CurrentHostDirectory(host) != err::kOk) return err::kPathNotFound;
    host = JoinHost(host, "NONAME");
  } else {
    Resolved res;
    const Result r = Resolve(path, Want::Create, res);
    if (r != err::kOk) return r & 0xFF;
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    host = res.host;
  }
  // Tries NAME.zaw-rescue, then NAME.zaw-rescue-2 up to -99; when all 99 exist the result is
  // kFileExists.
  for (int n = 1; n < 100; ++n) {
    hostName = host + ".zaw-rescue";
    if (n > 1) hostName.append("-").append(std::to_string(n));
    // O_EXCL keeps any earlier rescue file as it is.
    const int fd = open(hostName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return FromErrno(errno, true) & 0xFF;
    OpenFile f;
    f.mode = OpenMode::Write;
    f.fd = fd;
    f.host = hostName;
    return NewHandle(std::move(f), handle);
  }
  return err::kFileExists;
}

}  // namespace dos
