// The running program's own file: found once at start-up, read whole and
// replaced whole. It lives on the host, usually outside every drive, so
// these calls take host paths.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_testing.h"

namespace dos {

namespace {

using namespace detail;

testing::ReplaceStep failingStep = testing::ReplaceStep::None;

std::string ParentOf(const std::string& host) {
  const size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// Package-managed programs are the package manager's to change, even for
// root; a local install (/usr/local) belongs to whoever put it there.
bool UnderSystemPrograms(const std::string& host) {
  return host.starts_with("/usr/") && !host.starts_with("/usr/local/");
}

// As a critical error the handler failed: these calls ask no one.
Result Plain(int e, bool writing) {
  const Result r = FromErrno(e, writing);
  return (r & kCritical) != 0 ? Result(err::kCriticalBase + (r & 0xFF)) : r;
}

bool WriteAll(int fd, std::span<const uint8_t> data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace testing {
void FailReplaceStep(ReplaceStep step) { failingStep = step; }
}  // namespace testing

const std::string& ProgramHostPath() {
  static const std::string path = [] {
    char* real = realpath("/proc/self/exe", nullptr);
    std::string p = real != nullptr ? real : "";
    free(real);
    return p;
  }();
  return path;
}

Result ReadHostFile(std::string_view host, std::vector<uint8_t>& data, size_t chunk) {
  data.clear();
  if (chunk == 0) chunk = 1;
  const int fd = OpenRegular(std::string(host), O_RDONLY | O_CLOEXEC);
  if (fd == kNotRegular) return err::kAccessDenied;
  if (fd < 0) return Plain(errno, false);
  for (;;) {
    const size_t at = data.size();
    data.resize(at + chunk);
    const ssize_t n = read(fd, data.data() + at, chunk);
    if (n < 0 && errno == EINTR) {
      data.resize(at);
      continue;
    }
    if (n < 0) {
      const int e = errno;
      close(fd);
      data.clear();
      return Plain(e, false);
    }
    data.resize(at + static_cast<size_t>(n));
    if (n == 0) break;
  }
  close(fd);
  return err::kOk;
}

Result HostFileWritable(std::string_view hostPath) {
  const std::string host(hostPath);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Plain(errno, false);
  if (!S_ISREG(st.st_mode)) return err::kAccessDenied;
  if (UnderSystemPrograms(host) || (st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
  const std::string dir = ParentOf(host);
  struct stat ds;
  if (stat(dir.c_str(), &ds) != 0 || (ds.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
  if (access(dir.c_str(), W_OK) != 0 || access(host.c_str(), W_OK) != 0) return err::kAccessDenied;
  struct statvfs vfs;
  if (statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) return err::kAccessDenied;
  return err::kOk;
}

Result ReplaceHostFile(std::string_view hostPath, std::span<const uint8_t> data) {
  IgnoreFileSizeSignal();
  const std::string host(hostPath);
  if (const Result w = HostFileWritable(host); w != err::kOk) return w;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Plain(errno, false);
  const std::string base = host.substr(host.rfind('/') + 1);
  std::string temp = JoinHost(ParentOf(host), "." + base + ".zaw-XXXXXX");
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno == EROFS ? err::kAccessDenied : Plain(errno, true);
  // A program that ran with another user's rights must not gain them
  // through a copy this user wrote: the set-id bits are dropped.
  const mode_t mode = st.st_mode & 0777;
  fchmod(fd, mode);
  if (st.st_uid != geteuid() || st.st_gid != getegid()) {
    (void)!fchown(fd, st.st_uid, st.st_gid);  // only where allowed
    fchmod(fd, mode);
  }
  const auto fail = [&](Result r) {
    close(fd);
    unlink(temp.c_str());
    return r;
  };
  if (failingStep == testing::ReplaceStep::Write || !WriteAll(fd, data)) {
    const int e = failingStep == testing::ReplaceStep::Write ? ENOSPC : errno;
    return fail(e == 0 ? err::kDiskFull : Plain(e, true));
  }
  if (fsync(fd) != 0) return fail(Plain(errno, true));
  if (close(fd) != 0) {
    unlink(temp.c_str());
    return Plain(errno, true);
  }
  if (failingStep == testing::ReplaceStep::Rename || rename(temp.c_str(), host.c_str()) != 0) {
    const int e = failingStep == testing::ReplaceStep::Rename ? EIO : errno;
    unlink(temp.c_str());
    return Plain(e, true);
  }
  const int dir = open(ParentOf(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  InvalidateDir(ParentOf(host));
  return err::kOk;
}

}  // namespace dos
