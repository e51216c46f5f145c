// The calls that change directory entries: delete, rename, make and
// remove directories.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

using namespace detail;

// Devices, the root and directories are refused, as are links to directories. A regular file with
// its owner write bit clear is also refused. A link to a file, or a dangling link, is removed
// itself, never its target.
Result Delete(std::string_view path) {
  RecheckHeld();
  return Guarded(DriveOfPath(path), critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Existing, res);
    if (r != err::kOk) return r;
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    struct stat st;
    if (lstat(res.host.c_str(), &st) != 0) return FromErrno(errno, true);
    if (S_ISDIR(st.st_mode)) return err::kAccessDenied;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
    if (S_ISLNK(st.st_mode)) {
      struct stat target;
      if (stat(res.host.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return err::kAccessDenied;
    }
    if (unlink(res.host.c_str()) != 0) return FromErrno(errno, true);
    // Uses the lstat data taken before the unlink, since the entry is gone afterwards.
    ForgetAttributes(st);
    NoteNameChange(res.parentHost, res.lastHost, false);
    return err::kOk;
  });
}

// Both paths must be on one drive. A missing destination parent reports path not found. An
// existing destination is refused unless it resolves to the same host path as the source.
Result Rename(std::string_view from, std::string_view to) {
  RecheckHeld();
  int a = DriveOfPath(from), b = DriveOfPath(to);
  if (a != b) return err::kNotSameDevice;
  return Guarded(a, critical::kWrite, "", [&]() -> Result {
    Resolved src, dst;
    Result r = Resolve(from, Want::Existing, src);
    if (r != err::kOk) return r;
    r = Resolve(to, Want::Create, dst);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    if (!src.device.empty() || !dst.device.empty() || src.root || dst.root)
      return err::kAccessDenied;
    if (dst.exists && dst.host != src.host) return err::kAccessDenied;
    // RENAME_NOREPLACE refuses an existing destination inside the rename itself. When the file
    // system rejects the flag (EINVAL or ENOSYS), an lstat check followed by a plain rename is
    // used instead.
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
    // Name changes are noted only when the host path actually changes.
    if (dst.host != src.host) {
      NoteNameChange(src.parentHost, src.lastHost, false);
      NoteNameChange(dst.parentHost, dst.lastHost, true);
    }
    InvalidateDir(src.host);
    return err::kOk;
  });
}

// The new name is taken verbatim as a host name in directory. It must be a single component: not
// empty, "." or "..", and without '/' or NUL. Moving to the current path is a successful no-op.
Result RenameHostNamed(std::string_view from, std::string_view directory,
                       std::string_view hostName) {
  RecheckHeld();
  if (hostName.empty() || hostName == "." || hostName == ".." ||
      hostName.find('/') != std::string_view::npos || hostName.find('\0') != std::string_view::npos)
    return err::kPathNotFound;
  int a = DriveOfPath(from), b = DriveOfPath(directory);
  if (a != b) return err::kNotSameDevice;
  return Guarded(a, critical::kWrite, "", [&]() -> Result {
    Resolved src, dir;
    Result r = Resolve(from, Want::Existing, src);
    if (r != err::kOk) return r;
    r = Resolve(directory, Want::Existing, dir);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    if (!src.device.empty() || !dir.device.empty() || src.root) return err::kAccessDenied;
    struct stat st;
    // directory must be a real directory once links are followed.
    if (stat(dir.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err::kPathNotFound;
    const std::string name(hostName);
    const std::string host = JoinHost(dir.host, name);
    if (host == src.host) return err::kOk;
    if (renameat2(AT_FDCWD, src.host.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE) != 0) {
      int e = errno;
      if (e == EINVAL || e == ENOSYS) {
        if (lstat(host.c_str(), &st) == 0) return err::kAccessDenied;
        if (rename(src.host.c_str(), host.c_str()) != 0) return FromErrno(errno, true);
      } else {
        if (e == EEXIST) return err::kAccessDenied;
        return FromErrno(e, true);
      }
    }
    NoteNameChange(src.parentHost, src.lastHost, false);
    NoteNameChange(dir.host, name, true);
    InvalidateDir(src.host);
    return err::kOk;
  });
}

Result MakeDirectory(std::string_view path) {
  RecheckHeld();
  return Guarded(DriveOfPath(path), critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Create, res);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    // An existing entry is refused, and so is an mkdir error that FromErrno reports as
    // kFileExists. The 0777 mode is reduced by the umask.
    if (res.exists || !res.device.empty()) return err::kAccessDenied;
    if (mkdir(res.host.c_str(), 0777) != 0) {
      Result e = FromErrno(errno, true);
      return e == err::kFileExists ? err::kAccessDenied : e;
    }
    NoteNameChange(res.parentHost, res.lastHost, true);
    return err::kOk;
  });
}

Result RemoveDirectory(std::string_view path) {
  RecheckHeld();
  int drive;
  std::vector<std::string> comps;
  // The path is parsed here so its components can be compared with the drive's cwd, and removing
  // the current directory is refused.
  if (ParseDosPath(path, false, drive, comps) != err::kOk) return err::kPathNotFound;
  return Guarded(drive, critical::kWrite, "", [&]() -> Result {
    Resolved res;
    Result r = ResolveComps(drive, comps, Want::Existing, res);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    if (!res.device.empty()) return err::kPathNotFound;
    if (res.root) return err::kAccessDenied;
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
      // A non-directory reports path not found. An rmdir error that FromErrno gives as kFileExists
      // becomes kAccessDenied.
      if (!S_ISDIR(st.st_mode)) return err::kPathNotFound;
      if (rmdir(res.host.c_str()) != 0) {
        Result e = FromErrno(errno, true);
        return e == err::kFileExists ? err::kAccessDenied : e;
      }
      ForgetAttributes(st);
    }
    NoteNameChange(res.parentHost, res.lastHost, false);
    InvalidateDir(res.host);
    return err::kOk;
  });
}

// Any resolve failure reads as absent. This call runs no RecheckHeld or Guarded.
bool Exists(std::string_view path) {
  Resolved res;
  if (Resolve(path, Want::Existing, res) != err::kOk) return false;
  return true;
}

}  // namespace dos
