// Replacements (a new file that takes an old one's place only when it is
// complete) and rescue files.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

namespace {

using namespace detail;

mode_t CurrentUmask() {
  const mode_t m = umask(0);
  umask(m);
  return m;
}

std::string DirOf(const std::string& host) {
  const size_t slash = host.rfind('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

// The host name a new backup takes beside the file it keeps: the file's
// own stem with the backup's extension written in the case of the file's,
// so README.TXT is kept as README.BAK and notes.txt as notes.bak. Empty
// when that name would not be the backup's DOS name (a long host name has
// an alias of its own), and the usual new-name rule applies.
std::string BackupHostName(const std::string& fileHost, const std::string& backupDos) {
  const std::string name = fileHost.substr(fileHost.rfind('/') + 1);
  const size_t nameDot = name.rfind('.');
  const size_t dosDot = backupDos.rfind('.');
  if (dosDot == std::string::npos) return "";
  const std::string stem = name.substr(0, nameDot);
  const std::string fileExt = nameDot == std::string::npos ? stem : name.substr(nameDot + 1);
  const bool upper = UpperAscii(fileExt) == fileExt && LowerAscii(fileExt) != fileExt;
  const std::string ext = backupDos.substr(dosDot + 1);
  const std::string candidate = stem + "." + (upper ? ext : LowerAscii(ext));
  if (!IsValidDosName(UpperAscii(candidate)) || UpperAscii(candidate) != backupDos) return "";
  return candidate;
}

// Copies the bytes of one host file to a new one, flushed to disk.
bool CopyHostFile(const std::string& from, const std::string& to, mode_t mode) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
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
  if (ok && fsync(out) != 0) ok = false;
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) unlink(to.c_str());
  return ok;
}

constexpr const char* kIncomplete = ".incomplete";

}  // namespace

namespace detail {

Result FinishRescueFile(OpenFile& f) {
  bool complete = !f.cutShort && fsync(f.fd) == 0;
  if (close(f.fd) != 0) complete = false;
  const std::string partial = f.host, name = f.rescueName;
  f = OpenFile();
  if (!complete) return err::kDiskFull;
  // Never over a file that took the name meanwhile.
  if (renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
    return err::kOk;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    if (link(partial.c_str(), name.c_str()) == 0) {
      unlink(partial.c_str());
      return err::kOk;
    }
  }
  return err::kAccessDenied;
}

}  // namespace detail

Result CreateReplacement(std::string_view path, Handle& handle) {
  IgnoreFileSizeSignal();
  return Guarded(DriveOfPath(path), critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Create, res);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    std::string target = res.host;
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
      mode = st.st_mode & 07777;
      existed = true;
    }
    const std::string base = target.substr(target.rfind('/') + 1);
    std::string temp = JoinHost(DirOf(target), "." + base + ".zaw-XXXXXX");
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return FromErrno(errno, true);
    fchmod(fd, mode);
    if (existed && (st.st_uid != geteuid() || st.st_gid != getegid())) {
      (void)!fchown(fd, st.st_uid, st.st_gid);  // only an owner change that is allowed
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
    if (h != err::kOk) unlink(temp.c_str());
    return h;
  });
}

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

Result CommitReplacement(Handle handle, std::string_view backup, bool& backupFailed) {
  backupFailed = false;
  OpenFile* f = FileOf(handle);
  if (!f) return err::kInvalidHandle;
  if (f->replaces.empty()) return Close(handle);
  const std::string temp = f->host, target = f->replaces, nameParent = f->nameParent;
  if (fsync(f->fd) != 0) {
    const int e = errno;
    AbandonReplacement(handle);
    return FromErrno(e, true) & 0xFF;
  }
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
      if (lstat(b.host.c_str(), &old) == 0) {
        if (unlink(b.host.c_str()) != 0) r = err::kAccessDenied;
      } else if (b.parentHost == DirOf(target) && !b.comps.empty()) {
        const std::string named = BackupHostName(target, b.comps.back());
        if (!named.empty()) b.host = JoinHost(b.parentHost, named);
      }
    }
    if (r == err::kOk && link(target.c_str(), b.host.c_str()) != 0 &&
        !CopyHostFile(target, b.host, st.st_mode & 07777)) {
      r = err::kAccessDenied;
    }
    if (r != err::kOk) {
      unlink(temp.c_str());
      backupFailed = true;
      return r & 0xFF;
    }
    InvalidateDir(b.parentHost);
  }
  RecheckHeld();
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    unlink(temp.c_str());
    return FromErrno(e, true) & 0xFF;
  }
  const int dir = open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  InvalidateDir(DirOf(target));
  InvalidateDir(nameParent);
  return err::kOk;
}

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
  // The file is written under a name that says it is incomplete and takes
  // the rescue name only once every byte is on disk: a full disk, or an end
  // that comes before the writing does, leaves a name that says so.
  for (int n = 1; n < 100; ++n) {
    hostName = host + ".zaw-rescue";
    if (n > 1) hostName.append("-").append(std::to_string(n));
    struct stat st;
    if (lstat(hostName.c_str(), &st) == 0) continue;
    const std::string partial = hostName + kIncomplete;
    const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return FromErrno(errno, true) & 0xFF;
    OpenFile f;
    f.mode = OpenMode::Write;
    f.fd = fd;
    f.host = partial;
    f.rescueName = hostName;
    return NewHandle(std::move(f), handle);
  }
  return err::kFileExists;
}

}  // namespace dos
