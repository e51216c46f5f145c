// DOS attributes over POSIX: read-only from the owner's write permission,
// hidden from a leading dot, and the rest in the `user.DOSATTRIB` extended
// attribute (in memory where the file system has none).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_testing.h"

namespace dos {

namespace {

constexpr const char* kXattr = "user.DOSATTRIB";
bool simulateNoXattrs = false;

std::map<std::pair<dev_t, ino_t>, uint8_t>& MemoryAttributes() {
  static std::map<std::pair<dev_t, ino_t>, uint8_t> table;
  return table;
}

enum class Stored : uint8_t { None, Text, Binary, Unsupported };

// What the extended attribute said, per file, valid while the file's change
// time stays the same (writing the attribute or the mode changes it).
struct CachedStored {
  struct timespec ctime;
  Stored kind;
  uint8_t bits;
};
struct DevIno {
  dev_t dev;
  ino_t ino;
  bool operator==(const DevIno&) const = default;
};
struct DevInoHash {
  size_t operator()(const DevIno& k) const {
    return std::hash<uint64_t>()(uint64_t(k.ino) * 31 + k.dev);
  }
};
std::unordered_map<DevIno, CachedStored, DevInoHash>& StoredCache() {
  static std::unordered_map<DevIno, CachedStored, DevInoHash> cache;
  return cache;
}

// A change within the change time's granularity would not show; such young
// values are read again next time.
bool SettledCtime(const struct timespec& t) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t age = (int64_t(now.tv_sec) - t.tv_sec) * 1000000000LL + (now.tv_nsec - t.tv_nsec);
  return age > (t.tv_nsec == 0 ? 2000000000LL : 50000000LL);
}

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads the stored bits: the text form "0x%x" (with or without a NUL, and
// with Samba's older binary tail after it), or Samba's newer binary forms
// whose text part is empty (version 4 or 5: attribute word at offset 8).
Stored ReadStored(const std::string& path, uint8_t& bits, std::string& raw) {
  if (simulateNoXattrs) return Stored::Unsupported;
  char buffer[256];
  ssize_t n = getxattr(path.c_str(), kXattr, buffer, sizeof buffer);
  if (n < 0) {
    if (errno == ENOTSUP || errno == EOPNOTSUPP) return Stored::Unsupported;
    return Stored::None;  // ENODATA, ERANGE (not ours), anything else
  }
  raw.assign(buffer, size_t(n));
  if (n >= 3 && buffer[0] == '0' && (buffer[1] == 'x' || buffer[1] == 'X')) {
    unsigned value = 0;
    bool any = false;
    for (ssize_t i = 2; i < n; ++i) {
      char c = buffer[i];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) break;
      value = (value << 4) | unsigned(digit);
      any = true;
      if (value > 0xFFFF) break;
    }
    if (!any) return Stored::None;
    bits = uint8_t(value & 0x37);
    return Stored::Text;
  }
  const unsigned char* u = reinterpret_cast<const unsigned char*>(buffer);
  if (n >= 12 && u[0] == 0 && u[1] == 0) {
    unsigned version = u[2] | unsigned(u[3]) << 8;
    if (version == 4 || version == 5) {
      bits = uint8_t(Le32(u + 8) & 0x37);
      return Stored::Binary;
    }
  }
  return Stored::None;
}

}  // namespace

namespace testing {
void SimulateNoXattrs(bool on) {
  simulateNoXattrs = on;
  MemoryAttributes().clear();
  StoredCache().clear();
}
}  // namespace testing

namespace detail {

uint8_t AttributesOf(const std::string& hostPath, std::string_view hostName,
                     const struct stat& st) {
  bool dir = S_ISDIR(st.st_mode);
  uint8_t stored = dir ? 0 : attr::kArchive;
  uint8_t bits = 0;
  Stored kind;
  DevIno key{st.st_dev, st.st_ino};
  auto& cache = StoredCache();
  auto hit = cache.find(key);
  if (hit != cache.end() && hit->second.ctime.tv_sec == st.st_ctim.tv_sec &&
      hit->second.ctime.tv_nsec == st.st_ctim.tv_nsec) {
    kind = hit->second.kind;
    bits = hit->second.bits;
  } else {
    std::string raw;
    kind = ReadStored(hostPath, bits, raw);
    if (SettledCtime(st.st_ctim)) {
      if (cache.size() > 200000) cache.clear();
      cache[key] = CachedStored{st.st_ctim, kind, bits};
    } else if (hit != cache.end()) {
      cache.erase(hit);
    }
  }
  if (kind == Stored::Text || kind == Stored::Binary) {
    stored = bits;
  } else if (kind == Stored::Unsupported) {
    auto it = MemoryAttributes().find({st.st_dev, st.st_ino});
    if (it != MemoryAttributes().end()) stored = it->second;
  }
  uint8_t a = stored & (attr::kHidden | attr::kSystem | attr::kArchive);
  if (dir) {
    a = uint8_t((a & ~attr::kArchive) | (stored & attr::kArchive)) | attr::kDirectory;
    a |= stored & attr::kReadOnly;
  } else if ((st.st_mode & S_IWUSR) == 0) {
    a |= attr::kReadOnly;
  }
  if (!hostName.empty() && hostName[0] == '.') a |= attr::kHidden;
  return a;
}

Result StoreAttributes(const std::string& hostPath, const struct stat& st, uint8_t attributes) {
  bool dir = S_ISDIR(st.st_mode);
  uint8_t want = attributes & (attr::kHidden | attr::kSystem | attr::kArchive);
  if (dir) want |= attributes & attr::kReadOnly;
  uint8_t current = 0;
  std::string raw;
  Stored kind = ReadStored(hostPath, current, raw);
  bool readOnlyNow = !dir && (st.st_mode & S_IWUSR) == 0;
  bool readOnlyWanted = !dir && (attributes & attr::kReadOnly) != 0;
  if (kind == Stored::None && want == (dir ? 0 : attr::kArchive)) {
    // The default needs nothing stored.
  } else if (kind == Stored::Unsupported) {
    MemoryAttributes()[{st.st_dev, st.st_ino}] = want;
  } else if (kind == Stored::None || current != want) {
    std::string value;
    if (kind == Stored::Binary) {
      // Keep Samba's record (its creation time) and patch the attribute word.
      value = raw;
      value[8] = char(want);
      value[9] = value[10] = value[11] = 0;
    } else {
      char text[16];
      int n = std::snprintf(text, sizeof text, "0x%x", unsigned(want));
      value.assign(text, size_t(n));
    }
    // user.* attributes need write permission: make the file writable first.
    if (readOnlyNow && chmod(hostPath.c_str(), st.st_mode | S_IWUSR) != 0)
      return detail::FromErrno(errno, true);
    int rc = setxattr(hostPath.c_str(), kXattr, value.data(), value.size(), 0);
    int e = errno;
    if (rc != 0 && (e == ENOTSUP || e == EOPNOTSUPP)) {
      MemoryAttributes()[{st.st_dev, st.st_ino}] = want;
      rc = 0;
    }
    if (readOnlyNow && !readOnlyWanted) {
      // The permission change below is the one wanted; nothing to undo.
    } else if (readOnlyNow) {
      chmod(hostPath.c_str(), st.st_mode & 07777);
    }
    if (rc != 0) return detail::FromErrno(e, true);
  }
  if (readOnlyWanted && !readOnlyNow) {
    if (chmod(hostPath.c_str(), st.st_mode & 07777 & ~mode_t(0222)) != 0)
      return detail::FromErrno(errno, true);
  } else if (!readOnlyWanted && readOnlyNow) {
    if (chmod(hostPath.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
      return detail::FromErrno(errno, true);
  }
  return err::kOk;
}

void ForgetAttributes(const struct stat& st) {
  MemoryAttributes().erase({st.st_dev, st.st_ino});
  StoredCache().erase(DevIno{st.st_dev, st.st_ino});
}

void ForgetCachedAttributes() { StoredCache().clear(); }

}  // namespace detail

using namespace detail;

namespace {

// Runs `work` on the resolution of an existing entry, under the critical-
// error handler of the drive the path names (the current drive when it
// names none).
template <class Work>
Result WithExisting(std::string_view path, uint8_t flags, Work work) {
  int drive = 0;
  std::vector<std::string> comps;
  if (ParseDosPath(path, false, drive, comps) != err::kOk) drive = state().current;
  return Guarded(drive, flags, "", [&]() -> Result {
    Resolved res;
    const Result r = Resolve(path, Want::Existing, res);
    return r != err::kOk ? r : work(res);
  });
}

}  // namespace

Result GetAttributes(std::string_view path, uint8_t& attributes) {
  return WithExisting(path, 0, [&](const Resolved& res) -> Result {
    if (!res.device.empty()) {
      attributes = 0;
      return err::kOk;
    }
    struct stat st;
    if (stat(res.host.c_str(), &st) != 0) return FromErrno(errno);
    attributes = AttributesOf(res.host, res.lastHost, st);
    return err::kOk;
  });
}

Result GetHostFacts(std::string_view path, HostFacts& facts) {
  facts = HostFacts{};
  return WithExisting(path, 0, [&](const Resolved& res) -> Result {
    if (!res.device.empty()) return err::kAccessDenied;
    struct stat st;
    if (stat(res.host.c_str(), &st) != 0) return FromErrno(errno);
    facts.host = res.host;
    facts.regular = S_ISREG(st.st_mode);
    facts.executable = facts.regular && access(res.host.c_str(), X_OK) == 0;
    facts.trusted =
        (st.st_uid == geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    return err::kOk;
  });
}

Result GetLinkCount(std::string_view path, uint32_t& links) {
  links = 0;
  return WithExisting(path, 0, [&](const Resolved& res) -> Result {
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    struct stat st;
    if (stat(res.host.c_str(), &st) != 0) return FromErrno(errno);
    if (!S_ISREG(st.st_mode)) return err::kAccessDenied;
    links = static_cast<uint32_t>(st.st_nlink);
    return err::kOk;
  });
}

Result SetAttributes(std::string_view path, uint8_t attributes) {
  return WithExisting(path, critical::kWrite, [&](const Resolved& res) -> Result {
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    struct stat st;
    if (stat(res.host.c_str(), &st) != 0) return FromErrno(errno);
    return StoreAttributes(res.host, st, attributes);
  });
}

Result GetFileStamp(std::string_view path, uint16_t& date, uint16_t& time) {
  return WithExisting(path, 0, [&](const Resolved& res) -> Result {
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    struct stat st;
    if (stat(res.host.c_str(), &st) != 0) return FromErrno(errno);
    ToDosDateTime(st.st_mtim.tv_sec, date, time);
    return err::kOk;
  });
}

namespace {

// The stamp by path, never through an open: a FIFO would block an open,
// and a file without read permission still belongs to its owner.
Result StampByPath(std::string_view path,
                   const std::function<bool(const std::string&, struct timespec&)>& stamp) {
  return WithExisting(path, critical::kWrite, [&](const Resolved& res) -> Result {
    if (!res.device.empty() || res.root) return err::kAccessDenied;
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    errno = 0;
    if (!stamp(res.host, times[1])) return errno != 0 ? FromErrno(errno) : err::kAccessDenied;
    if (utimensat(AT_FDCWD, res.host.c_str(), times, 0) != 0) return FromErrno(errno, true);
    return err::kOk;
  });
}

}  // namespace

Result SetFileStampHalf(std::string_view path, StampHalf half, uint16_t word) {
  return StampByPath(path, [&](const std::string& host, struct timespec& stamp) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return false;
    struct tm tm {};
    const time_t old = st.st_mtim.tv_sec;
    if (!localtime_r(&old, &tm)) return false;
    stamp.tv_nsec = 0;
    if (half == StampHalf::Date) {
      tm.tm_year = 80 + (word >> 9);
      tm.tm_mon = ((word >> 5) & 15) - 1;
      tm.tm_mday = word & 31;
      stamp.tv_nsec = st.st_mtim.tv_nsec;
    } else {
      tm.tm_hour = word >> 11;
      tm.tm_min = (word >> 5) & 63;
      tm.tm_sec = (word & 31) * 2;
    }
    tm.tm_isdst = -1;
    stamp.tv_sec = mktime(&tm);
    return true;
  });
}

Result SetFileStamp(std::string_view path, uint16_t date, uint16_t time) {
  return StampByPath(path, [&](const std::string&, struct timespec& stamp) {
    stamp = {FromDosDateTime(date, time), 0};
    return true;
  });
}

}  // namespace dos
