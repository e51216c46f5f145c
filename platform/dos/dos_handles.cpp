// File handles: open, create, read, write, copy, seek, close and the
// stamps and modes of open files.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

namespace {

using namespace detail;

constexpr int kFirstHandle = 5;  // 0-4 are DOS's standard handles
constexpr int kMaxHandles = 255;

std::vector<OpenFile>& Files() {
  static std::vector<OpenFile> files(kMaxHandles);
  return files;
}

// Writes to a pipe whose reader has gone must fail, not kill the program.
ssize_t WriteNoSigpipe(int fd, const void* data, size_t size) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n = write(fd, data, size);
  int e = errno;
  if (n < 0 && e == EPIPE) {
    struct timespec zero {};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = e;
  return n;
}

}  // namespace

namespace detail {

OpenFile* FileOf(Handle h) {
  if (h < kFirstHandle || h >= kMaxHandles || !Files()[h].used) return nullptr;
  return &Files()[h];
}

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

int OpenRegular(const std::string& host, int flags, struct stat* seen) {
  // Never blocking: a FIFO would wait here for a writer, a device for its
  // line. Whatever got swapped in after the caller's stat is checked on the
  // handle itself, so only a regular file comes back, and only a regular
  // file is ever truncated.
  const bool truncate = (flags & O_TRUNC) != 0;
  const int fd = open(host.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno == ENXIO ? kNotRegular : -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kNotRegular;
  }
  // F_SETFL sets only the status flags, and of those only O_APPEND can
  // have been asked for.
  fcntl(fd, F_SETFL, flags & O_APPEND);
  // An empty file is left alone: ext4 takes a truncation to zero as a file
  // being rewritten and flushes its data at the close, which would make
  // every new file of a copy wait for the disk.
  if (truncate && st.st_size != 0 && ftruncate(fd, 0) != 0) {
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  if (seen != nullptr) {
    *seen = st;
    if (truncate) seen->st_size = 0;
  }
  return fd;
}

void IgnoreFileSizeSignal() {
  // Past RLIMIT_FSIZE a write must come back short, not kill the program.
  static std::once_flag once;
  std::call_once(once, [] { signal(SIGXFSZ, SIG_IGN); });
}

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Write:
      return O_WRONLY;
    case OpenMode::ReadWrite:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

int DriveOfPath(std::string_view path) {
  int drive;
  std::vector<std::string> comps;
  if (ParseDosPath(path, true, drive, comps) != err::kOk) return state().current;
  return drive;
}

Result FinishFile(OpenFile& f) {
  Result r = err::kOk;
  if (f.kind == Kind::File && f.fd >= 0) {
    if (f.stampPending && f.writtenSinceStamp) {
      struct timespec times[2] = {{0, UTIME_OMIT}, f.stamp};
      futimens(f.fd, times);
    }
    // A file this handle created has the archive bit already.
    if (f.written && !f.fresh) {
      // DOS marks a file changed since the last backup.
      struct stat st;
      if (fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::string name = f.host.substr(f.host.rfind('/') + 1);
        uint8_t a = AttributesOf(f.host, name, st);
        if ((a & attr::kArchive) == 0) StoreAttributes(f.host, st, uint8_t(a | attr::kArchive));
      }
    }
  }
  if (f.kind == Kind::Device) {
    if (!f.deviceAborted)
      r = Guarded(-1, critical::kWrite, f.device, [&] { return FinishDevice(f.fd, f.pid); });
    if (f.fd >= 0) close(f.fd);
    f.fd = -1;
    EndDeviceCommand(f.pid);
  }
  if (f.fd >= 0 && close(f.fd) != 0 && errno == EIO) r = err::kAccessDenied;
  f = OpenFile();
  return r;
}

void CloseAllHandles() {
  for (int i = kFirstHandle; i < kMaxHandles; ++i)
    if (Files()[i].used) FinishFile(Files()[i]);
}

}  // namespace detail

// Handles ---------------------------------------------------------------------

Result Open(std::string_view path, OpenMode mode, Handle& handle) {
  if (uint8_t(mode) > 2) return err::kInvalidAccess;
  int drive = DriveOfPath(path);
  std::string device;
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
        Result d =
            Guarded(-1, 0, res.device, [&] { return OpenDevice(res.device, mode, f.fd, pid); });
        if (d != err::kOk) return d;
        f.pid = pid;
      }
      return NewHandle(std::move(f), handle);
    }
    if (res.root) return err::kAccessDenied;
    struct stat st;
    if (stat(res.host.c_str(), &st) != 0) return FromErrno(errno);
    if (!S_ISREG(st.st_mode)) return err::kAccessDenied;
    // DOS refuses to open a read-only file for writing, even for root.
    if (mode != OpenMode::Read && (st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
    int fd = OpenRegular(res.host, OpenFlags(mode), &f.openStat);
    if (fd == kNotRegular) return err::kAccessDenied;
    if (fd < 0) return FromErrno(errno, mode != OpenMode::Read);
    f.fd = fd;
    f.host = res.host;
    // Only a handle that cannot write keeps what the open saw.
    f.opened = f.atStart = mode == OpenMode::Read;
    return NewHandle(std::move(f), handle);
  });
}

Result OpenBesideProgram(std::string_view name, Handle& handle) {
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return err::kFileNotFound;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return err::kFileNotFound;
  std::string dir(self, static_cast<size_t>(n));
  dir.erase(dir.find_last_of('/') + 1);
  OpenFile f;
  f.mode = OpenMode::Read;
  f.drive = -1;
  f.host = dir + std::string(name);
  const int fd = OpenRegular(f.host, O_RDONLY);
  if (fd == kNotRegular) return err::kAccessDenied;
  if (fd < 0) return FromErrno(errno);
  f.fd = fd;
  return NewHandle(std::move(f), handle);
}

Result Create(std::string_view path, uint8_t attributes, Handle& handle) {
  int drive = DriveOfPath(path);
  return Guarded(drive, critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Create, res);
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
    if (existed && (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) return err::kAccessDenied;
    int fd = OpenRegular(res.host, O_RDWR | O_CREAT | O_TRUNC);
    if (fd == kNotRegular) return err::kAccessDenied;
    if (fd < 0) return FromErrno(errno, true);
    if (!res.exists) NoteNameChange(res.parentHost, res.lastHost, true);
    uint8_t wanted =
        uint8_t((attributes & (attr::kReadOnly | attr::kHidden | attr::kSystem)) | attr::kArchive);
    if (existed || wanted != attr::kArchive) {
      if (fstat(fd, &st) == 0) StoreAttributes(res.host, st, wanted);
    }
    f.fd = fd;
    f.host = res.host;
    f.written = true;
    return NewHandle(std::move(f), handle);
  });
}

Result CreateNew(std::string_view path, uint8_t attributes, Handle& handle) {
  return Guarded(DriveOfPath(path), critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Create, res);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    if (res.exists) return err::kFileExists;
    if (res.root) return err::kAccessDenied;
    // A name nobody has cannot be a FIFO or a device, and an exclusive
    // create never follows a link: no check before or after the open.
    const int fd = open(res.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno == EEXIST) {
      // Made behind the listing's back: it is read again next time.
      InvalidateDir(res.parentHost);
      return err::kFileExists;
    }
    if (fd < 0) return FromErrno(errno, true);
    NoteNameChange(res.parentHost, res.lastHost, true);
    const uint8_t wanted =
        uint8_t((attributes & (attr::kReadOnly | attr::kHidden | attr::kSystem)) | attr::kArchive);
    struct stat st;
    if (wanted != attr::kArchive && fstat(fd, &st) == 0) StoreAttributes(res.host, st, wanted);
    OpenFile f;
    f.mode = OpenMode::ReadWrite;
    f.drive = res.drive;
    f.fd = fd;
    f.host = res.host;
    f.written = true;
    f.fresh = true;
    return NewHandle(std::move(f), handle);
  });
}

Result CreateHostNamed(std::string_view directory, std::string_view hostName, Handle& handle,
                       std::string& path) {
  if (hostName.empty() || hostName == "." || hostName == ".." ||
      hostName.find('/') != std::string_view::npos || hostName.find('\0') != std::string_view::npos)
    return err::kPathNotFound;
  return Guarded(DriveOfPath(directory), critical::kWrite, "", [&]() -> Result {
    Resolved dir;
    Result r = Resolve(directory, Want::Existing, dir);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    struct stat st;
    if (!dir.device.empty() || stat(dir.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return err::kPathNotFound;
    const std::string name(hostName);
    const std::string host = JoinHost(dir.host, name);
    int fd = OpenRegular(host, O_RDWR | O_CREAT | O_EXCL);
    if (fd == kNotRegular || (fd < 0 && errno == EEXIST)) return err::kFileExists;
    if (fd < 0) return FromErrno(errno, true);
    NoteNameChange(dir.host, name, true);
    std::shared_ptr<const DirTable> table;
    std::string alias;
    if (TableOf(dir.host, table) == err::kOk) {
      for (const AliasEntry& e : table->entries)
        if (e.host == name) alias = e.alias;
    }
    if (alias.empty()) {  // the listing cannot be read: no name to give back
      close(fd);
      unlink(host.c_str());
      NoteNameChange(dir.host, name, false);
      return err::kAccessDenied;
    }
    OpenFile f;
    f.mode = OpenMode::ReadWrite;
    f.drive = dir.drive;
    f.fd = fd;
    f.host = host;
    f.written = true;
    path = DosPathText(dir.drive, dir.comps);
    if (path.back() != '\\') path += '\\';
    path += alias;
    return NewHandle(std::move(f), handle);
  });
}

Result Read(Handle handle, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  if (f->mode == OpenMode::Write) return err::kAccessDenied;
  if (f->kind == Kind::Nul || f->kind == Kind::Con) return err::kOk;
  f->atStart = false;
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
  const auto write = [&]() -> Result {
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
        if (errno == EAGAIN && f->kind == Kind::Device) {
          const Result w = WaitWritable(f->fd);
          if (w != err::kOk) return w;
          continue;
        }
        Result r = FromErrno(errno, true);
        if (r == err::kDiskFull) break;
        if (f->kind == Kind::Device && (errno == EPIPE || errno == EIO)) return Critical(10);
        if (written > 0 && (r & kCritical) == 0) break;
        return r;
      }
      if (n == 0) break;
      written += uint32_t(n);
      f->written = true;
      f->writtenSinceStamp = true;
    }
    return written < count ? err::kDiskFull : err::kOk;
  };
  const Result r =
      Guarded(f->kind == Kind::Device ? -1 : f->drive, critical::kWrite, f->device, write);
  // A rescue file must not take its name when a write failed or fell short.
  if (r != err::kOk) f->cutShort = true;
  // A device given up on is not waited for again when it is closed.
  if (r != err::kOk && f->kind == Kind::Device) f->deviceAborted = true;
  return r;
}

namespace {

// The portable way, and the one whose errors tell reading from writing.
Result CopyThroughBuffer(Handle from, Handle to, uint32_t count, CopyCount& done) {
  static std::vector<char> buffer(size_t(4) << 20);
  while (done.got < count) {
    const uint32_t want = std::min<uint32_t>(count - done.got, uint32_t(buffer.size()));
    uint32_t got = 0, written = 0;
    Result r = Read(from, buffer.data(), want, got);
    if (r != err::kOk) {
      done.readFailed = true;
      return r;
    }
    if (got == 0) break;
    r = Write(to, buffer.data(), got, written);
    done.got += got;
    done.written += written;
    if (r != err::kOk) return r;
    if (got < want) break;
  }
  return err::kOk;
}

}  // namespace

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
    // Read from the start as opened: once the size the open saw has gone
    // across, a 0 is the true end and no buffer read is needed to say so.
    const bool fromStart = a->opened && a->atStart && a->openStat.st_size > 0;
    a->atStart = false;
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
      if (n == 0 && rangeCopy && fromStart && done.got == uint64_t(a->openStat.st_size))
        return err::kOk;
      if (n <= 0) break;
      done.got += uint32_t(n);
      done.written += uint32_t(n);
      b->written = true;
      b->writtenSinceStamp = true;
    }
  }
  if (done.got == count) return err::kOk;
  CopyCount rest;
  const Result r = CopyThroughBuffer(from, to, count - done.got, rest);
  done.got += rest.got;
  done.written += rest.written;
  done.readFailed = rest.readFailed;
  return r;
}

Result Seek(Handle handle, int64_t offset, SeekFrom from, uint32_t& position) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  if (f->kind != Kind::File) {
    position = 0;
    return err::kOk;
  }
  f->atStart = false;
  int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  off_t pos = lseek(f->fd, off_t(offset), whence);
  if (pos < 0) return errno == EINVAL ? Result(25) : FromErrno(errno);  // 25: seek error
  position = pos > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(pos);
  return err::kOk;
}

Result Close(Handle handle) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  if (!f->rescueName.empty()) return FinishRescueFile(*f);
  return FinishFile(*f);
}

Result FileSize(Handle handle, uint32_t& size) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  size = 0;
  if (f->kind != Kind::File) return err::kOk;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return FromErrno(errno) & 0xFF;
  size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
  return err::kOk;
}

Result GetFileTime(Handle handle, uint16_t& date, uint16_t& time) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  struct stat st;
  int64_t seconds = ::time(nullptr);
  if (f->kind == Kind::File) {
    if (fstat(f->fd, &st) != 0) return FromErrno(errno) & 0xFF;
    seconds = st.st_mtim.tv_sec;
  }
  ToDosDateTime(seconds, date, time);
  return err::kOk;
}

namespace {
Result SetStamp(OpenFile* f, const struct timespec& stamp) {
  if (f->kind != Kind::File) return err::kOk;
  struct timespec times[2] = {{0, UTIME_OMIT}, stamp};
  f->opened = false;
  if (futimens(f->fd, times) != 0) return FromErrno(errno, true) & 0xFF;
  f->stampPending = true;
  f->writtenSinceStamp = false;
  f->stamp = stamp;
  return err::kOk;
}
}  // namespace

Result SetFileTime(Handle handle, uint16_t date, uint16_t time) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  struct timespec stamp {
    FromDosDateTime(date, time), 0
  };
  return SetStamp(f, stamp);
}

Result CopyFileTime(Handle from, Handle to) {
  OpenFile* a = FileOf(from);
  OpenFile* b = FileOf(to);
  if (!a || !b) return err::kInvalidHandle;
  if (a->kind != Kind::File) return err::kOk;
  struct stat st;
  if (a->opened) {
    st = a->openStat;  // what a copy made since the open took
  } else if (fstat(a->fd, &st) != 0) {
    return FromErrno(errno) & 0xFF;
  }
  return SetStamp(b, st.st_mtim);
}

Result CopyFileMode(Handle from, Handle to) {
  OpenFile* a = FileOf(from);
  OpenFile* b = FileOf(to);
  if (!a || !b) return err::kInvalidHandle;
  if (a->kind != Kind::File || b->kind != Kind::File) return err::kOk;
  struct stat st;
  if (a->opened) {
    st = a->openStat;
  } else if (fstat(a->fd, &st) != 0) {
    return FromErrno(errno) & 0xFF;
  }
  if (fchmod(b->fd, st.st_mode & 0777) != 0) return FromErrno(errno) & 0xFF;
  return err::kOk;
}

bool SameFile(std::string_view a, std::string_view b) {
  // The second path first: a copy's destination usually does not exist yet.
  std::string hostA, hostB;
  struct stat sa, sb;
  if (ToHostPath(b, hostB) != err::kOk || stat(hostB.c_str(), &sb) != 0) return false;
  if (ToHostPath(a, hostA) != err::kOk || stat(hostA.c_str(), &sa) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Result IsCharacterDevice(Handle handle, bool& device) {
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  device = f->kind != Kind::File;
  return err::kOk;
}

Result SyncFile(std::string_view path) {
  std::string host;
  if (Result r = ToHostPath(path, host); r != err::kOk) return r;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FromErrno(errno, true);
  if (!S_ISREG(st.st_mode)) return err::kAccessDenied;
  // The entry that matters is the one of the file itself, not of a link.
  char real[PATH_MAX];
  if (realpath(host.c_str(), real) == nullptr) return FromErrno(errno, true);
  const int fd = open(real, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FromErrno(errno, true);
  const bool synced = fsync(fd) == 0;
  const int fileErr = errno;
  close(fd);
  if (!synced) return FromErrno(fileErr, true);
  std::string dir = real;
  dir = dir.substr(0, std::max<size_t>(dir.rfind('/'), 1));
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return FromErrno(errno, true);
  const bool dirSynced = fsync(dfd) == 0 || errno == EINVAL;  // some file systems cannot
  const int dirErr = errno;
  close(dfd);
  return dirSynced ? err::kOk : FromErrno(dirErr, true);
}

}  // namespace dos
