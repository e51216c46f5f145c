// 8.3 names: validity, devices, wildcard matching and the alias tables that
// give every host name a DOS name.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <unordered_set>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

namespace {

bool IllegalDosChar(unsigned char c) {
  if (c < 32 || c >= 0x80) return true;
  switch (c) {
    case ' ': case '"': case '+': case ',': case '/': case ':': case ';': case '<':
    case '=': case '>': case '[': case '\\': case ']': case '|': case '*': case '?':
    case '.':
      return true;
    default:
      return false;
  }
}

// Characters a host name may keep in its own alias: nothing the shell or a
// command line would read as syntax.
bool SafeChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '%': case '@': case '^': case '_': case '-': case '~': case '{': case '}':
      return true;
    default:
      return false;
  }
}

// The characters generated aliases are made of.
char AliasChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return char(c);
  return '_';
}

constexpr char kDigits36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool OwnAliasCandidate(std::string_view host, const std::string& upper) {
  if (host.empty() || host.size() > 12) return false;
  for (unsigned char c : host)
    if (c >= 0x80) return false;
  if (!IsValidDosName(upper)) return false;
  if (upper[0] == '-' || upper[0] == '~') return false;
  for (unsigned char c : upper)
    if (c != '.' && !SafeChar(c)) return false;
  return !IsDeviceName(upper);
}

void SplitForAlias(std::string_view host, std::string& prefix, std::string& ext) {
  size_t start = 0;
  while (start < host.size() && host[start] == '.') ++start;
  std::string_view rest = host.substr(start);
  size_t dot = rest.rfind('.');
  std::string_view base = rest, extension;
  if (dot != std::string_view::npos) {
    base = rest.substr(0, dot);
    extension = rest.substr(dot + 1);
  }
  prefix.clear();
  ext.clear();
  for (unsigned char c : base) {
    if (prefix.size() == 4) break;
    if (c == ' ' || c == '.') continue;
    prefix += AliasChar(c);
  }
  if (prefix.empty()) prefix.push_back('_');
  for (unsigned char c : extension) {
    if (ext.size() == 3) break;
    if (c == ' ') continue;
    ext += AliasChar(c);
  }
}

std::string MakeAlias(const std::string& prefix, const std::string& ext, uint32_t hash,
                      int level) {
  // Level 0: PPPP~HHH (46,656 hashes per prefix); level 1, for directories
  // that hold more names of one prefix than that: PP~HHHHH.
  std::string out = level == 0 ? prefix : prefix.substr(0, 2);
  out += '~';
  int digits = level == 0 ? 3 : 5;
  std::string h(digits, '0');
  for (int i = digits - 1; i >= 0; --i) {
    h[i] = kDigits36[hash % 36];
    hash /= 36;
  }
  out += h;
  if (!ext.empty()) out += "." + ext;
  return out;
}

}  // namespace

uint32_t AliasHash(std::string_view bytes, uint32_t salt) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  if (salt != 0) {
    for (int i = 0; i < 4; ++i) {
      h ^= (salt >> (8 * i)) & 0xFF;
      h *= 16777619u;
    }
  }
  return h;
}

bool IsValidDosName(std::string_view name) {
  if (name.empty()) return false;
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (unsigned char c : base)
    if (IllegalDosChar(c) || (c >= 'a' && c <= 'z')) return false;
  for (unsigned char c : ext)
    if (IllegalDosChar(c) || (c >= 'a' && c <= 'z')) return false;
  return true;
}

bool IsDeviceName(std::string_view name) {
  std::string base = detail::UpperAscii(name.substr(0, name.find('.')));
  static const char* const kDevices[] = {"NUL",  "CON",  "PRN",  "AUX",  "LPT1", "LPT2",
                                         "LPT3", "COM1", "COM2", "COM3", "COM4"};
  for (const char* d : kDevices)
    if (base == d) return true;
  return false;
}

std::string ToFcbName(std::string_view name) {
  std::string out(11, ' ');
  if (name == "." || name == "..") {
    for (size_t i = 0; i < name.size(); ++i) out[i] = '.';
    return out;
  }
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  for (size_t i = 0; i < base.size() && i < 8; ++i) out[i] = base[i];
  if (dot != std::string_view::npos) {
    std::string_view ext = name.substr(dot + 1);
    for (size_t i = 0; i < ext.size() && i < 3; ++i) out[8 + i] = ext[i];
  }
  return out;
}

std::string FromFcbName(std::string_view fcb) {
  std::string base(fcb.substr(0, std::min<size_t>(8, fcb.size())));
  std::string ext(fcb.size() > 8 ? fcb.substr(8, 3) : std::string_view());
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

namespace detail {

// DOS's conversion of a search pattern to an 11-character FCB pattern:
// `*` fills the rest of its field with `?`.
std::string FcbPattern(std::string_view pattern) {
  std::string out(11, ' ');
  size_t i = 0;
  int pos = 0;
  for (; i < pattern.size() && pattern[i] != '.'; ++i) {
    if (pattern[i] == '*') {
      for (; pos < 8; ++pos) out[pos] = '?';
    } else if (pos < 8) {
      out[pos++] = pattern[i];
    }
  }
  if (i < pattern.size() && pattern[i] == '.') {
    pos = 8;
    for (++i; i < pattern.size(); ++i) {
      if (pattern[i] == '.') break;
      if (pattern[i] == '*') {
        for (; pos < 11; ++pos) out[pos] = '?';
      } else if (pos < 11) {
        out[pos++] = pattern[i];
      }
    }
  }
  return out;
}

bool MatchesFcb(std::string_view fcbPattern, std::string_view name) {
  // The name's FCB form, built in place.
  char n[11];
  std::fill(n, n + 11, ' ');
  if (name == "." || name == "..") {
    for (size_t i = 0; i < name.size(); ++i) n[i] = '.';
  } else {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    for (size_t i = 0; i < base.size() && i < 8; ++i) n[i] = base[i];
    if (dot != std::string_view::npos) {
      std::string_view ext = name.substr(dot + 1);
      for (size_t i = 0; i < ext.size() && i < 3; ++i) n[8 + i] = ext[i];
    }
  }
  for (int i = 0; i < 11; ++i)
    if (fcbPattern[i] != '?' && fcbPattern[i] != n[i]) return false;
  return true;
}

}  // namespace detail

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  return detail::MatchesFcb(detail::FcbPattern(detail::UpperAscii(pattern)), name);
}

std::vector<AliasEntry> ComputeAliases(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
  std::vector<AliasEntry> out(hostNames.size());
  std::unordered_set<std::string> taken;
  taken.reserve(hostNames.size() * 2);
  std::vector<bool> own(hostNames.size(), false);
  for (size_t i = 0; i < hostNames.size(); ++i) {
    out[i].host = std::move(hostNames[i]);
    if (out[i].host.size() > 12) continue;  // cannot be an 8.3 name
    std::string upper = detail::UpperAscii(out[i].host);
    if (OwnAliasCandidate(out[i].host, upper) && taken.insert(upper).second) {
      out[i].alias = upper;
      own[i] = true;
    }
  }
  std::string prefix, ext;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (own[i]) continue;
    SplitForAlias(out[i].host, prefix, ext);
    std::string alias;
    for (uint32_t salt = 0;; ++salt) {
      int level = salt < 512 ? 0 : 1;
      uint32_t h = AliasHash(out[i].host, salt);
      alias = MakeAlias(prefix, ext, level == 0 ? h % 46656u : h % 60466176u, level);
      if (taken.insert(alias).second) break;
    }
    out[i].alias = alias;
  }
  return out;
}

namespace detail {

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

namespace {

struct CacheEntry {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {};
  bool trusted = false;
  std::shared_ptr<const DirTable> table;
};

std::map<std::string, CacheEntry>& Cache() {
  static std::map<std::string, CacheEntry> cache;
  return cache;
}

// A change within the file system's timestamp granularity of the listing
// would leave the stamp as it was; such a young listing is read again.
bool OldEnough(const struct timespec& mtime) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t ageNs = (int64_t(now.tv_sec) - mtime.tv_sec) * 1000000000LL + (now.tv_nsec - mtime.tv_nsec);
  int64_t window = mtime.tv_nsec == 0 ? 2000000000LL : 50000000LL;
  return ageNs > window;
}

}  // namespace

Result TableOf(const std::string& hostDir, std::shared_ptr<const DirTable>& table) {
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0) {
    Result r = FromErrno(errno);
    return r == err::kFileNotFound ? err::kPathNotFound : r;
  }
  if (!S_ISDIR(st.st_mode)) return err::kPathNotFound;
  auto& cache = Cache();
  auto it = cache.find(hostDir);
  if (it != cache.end() && it->second.trusted && it->second.dev == st.st_dev &&
      it->second.ino == st.st_ino && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
      it->second.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    table = it->second.table;
    return err::kOk;
  }
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) {
    Result r = FromErrno(errno);
    return r == err::kFileNotFound ? err::kPathNotFound : r;
  }
  std::vector<std::string> names;
  while (struct dirent* d = readdir(dir)) {
    if (d->d_name[0] == '.' && (d->d_name[1] == 0 || (d->d_name[1] == '.' && d->d_name[2] == 0)))
      continue;
    names.emplace_back(d->d_name);
  }
  closedir(dir);
  auto fresh = std::make_shared<DirTable>();
  fresh->entries = ComputeAliases(std::move(names));
  fresh->byAlias.reserve(fresh->entries.size() * 2);
  for (size_t i = 0; i < fresh->entries.size(); ++i) fresh->byAlias.emplace(fresh->entries[i].alias, i);
  for (size_t i = 0; i < fresh->entries.size(); ++i) {
    const std::string& host = fresh->entries[i].host;
    if (host.size() > 12) continue;
    std::string upper = UpperAscii(host);
    if (upper != fresh->entries[i].alias && IsValidDosName(upper) && !IsDeviceName(upper))
      fresh->byUpper.emplace(upper, i);
  }
  if (cache.size() > 256) cache.clear();
  CacheEntry& e = cache[hostDir];
  e.dev = st.st_dev;
  e.ino = st.st_ino;
  e.mtime = st.st_mtim;
  e.trusted = OldEnough(st.st_mtim);
  e.table = fresh;
  table = std::move(fresh);
  return err::kOk;
}

std::string LookupAlias(const DirTable& table, std::string_view dosName) {
  std::string upper = UpperAscii(dosName);
  auto it = table.byAlias.find(upper);
  if (it != table.byAlias.end()) return table.entries[it->second].host;
  it = table.byUpper.find(upper);
  if (it != table.byUpper.end()) return table.entries[it->second].host;
  return {};
}

void InvalidateDir(const std::string& hostDir) { Cache().erase(hostDir); }
void InvalidateAll() { Cache().clear(); }

}  // namespace detail

Result DirectoryAliases(std::string_view hostDir, std::vector<AliasEntry>& table) {
  std::shared_ptr<const detail::DirTable> t;
  Result r = detail::TableOf(std::string(hostDir), t);
  if (r != err::kOk) return r & 0xFF;
  table = t->entries;
  return err::kOk;
}

}  // namespace dos
