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
  c = UpperAsciiChar(c);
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

std::string GeneratedAlias(const std::string& host, const std::string& prefix,
                           const std::string& ext, uint32_t salt);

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

namespace {

// A name's 11-character FCB form into `out`, which holds blanks. In place,
// as a search matches it against every name of a directory.
void FillFcbName(std::string_view name, char* out) {
  if (name == "." || name == "..") {
    for (size_t i = 0; i < name.size(); ++i) out[i] = '.';
    return;
  }
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  for (size_t i = 0; i < base.size() && i < 8; ++i) out[i] = base[i];
  if (dot != std::string_view::npos) {
    std::string_view ext = name.substr(dot + 1);
    for (size_t i = 0; i < ext.size() && i < 3; ++i) out[8 + i] = ext[i];
  }
}

}  // namespace

std::string ToFcbName(std::string_view name) {
  std::string out(11, ' ');
  FillFcbName(name, out.data());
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
  char n[11];
  std::fill(n, n + 11, ' ');
  FillFcbName(name, n);
  for (int i = 0; i < 11; ++i)
    if (fcbPattern[i] != '?' && fcbPattern[i] != n[i]) return false;
  return true;
}

}  // namespace detail

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  return detail::MatchesFcb(detail::FcbPattern(detail::UpperAscii(pattern)), name);
}

namespace {

std::string GeneratedAlias(const std::string& host, const std::string& prefix,
                           const std::string& ext, uint32_t salt) {
  const int level = salt < 512 ? 0 : 1;
  const uint32_t h = AliasHash(host, salt);
  return MakeAlias(prefix, ext, level == 0 ? h % 46656u : h % 60466176u, level);
}

}  // namespace

std::vector<AliasEntry> ComputeAliases(std::vector<std::string> hostNames) {
  return detail::BuildTable(std::move(hostNames)).entries;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(UpperAsciiChar(uint8_t(c)));
  return out;
}

namespace detail {

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

namespace {

bool UpperListed(const std::string& host, const std::string& upper, const std::string& alias) {
  return host.size() <= 12 && upper != alias && IsValidDosName(upper) && !IsDeviceName(upper);
}

// Moves every stored index at or after `from` by `delta` (a name was
// inserted or removed there).
void ShiftIndices(DirTable& t, size_t from, long delta) {
  for (auto& [alias, index] : t.byAlias)
    if (index >= from) index = size_t(long(index) + delta);
  for (auto& [upper, index] : t.byUpper)
    if (index >= from) index = size_t(long(index) + delta);
}

// The table of the listing with `host` added or removed, computed whole:
// for the changes that move other names' aliases.
void Rebuild(DirTable& t, const std::string& host, bool added) {
  std::vector<std::string> names;
  names.reserve(t.entries.size() + 1);
  for (AliasEntry& e : t.entries)
    if (added || e.host != host) names.push_back(std::move(e.host));
  if (added) names.push_back(host);
  t = BuildTable(std::move(names));
}

}  // namespace

DirTable BuildTable(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
  DirTable t;
  const size_t n = hostNames.size();
  t.entries.resize(n);
  t.salts.assign(n, kOwnAlias);
  t.byAlias.reserve(n * 2);
  std::vector<bool> own(n, false);
  // Names that are their own alias come first, the earliest of equal
  // upper-case forms winning; then every other name in byte order takes
  // the first salted hash nobody holds.
  for (size_t i = 0; i < n; ++i) {
    t.entries[i].host = std::move(hostNames[i]);
    const std::string& host = t.entries[i].host;
    if (host.size() > 12) continue;  // cannot be an 8.3 name
    std::string upper = UpperAscii(host);
    if (OwnAliasCandidate(host, upper) && t.byAlias.emplace(upper, i).second) {
      t.entries[i].alias = std::move(upper);
      own[i] = true;
    }
  }
  std::string prefix, ext;
  for (size_t i = 0; i < n; ++i) {
    if (own[i]) continue;
    const std::string& host = t.entries[i].host;
    SplitForAlias(host, prefix, ext);
    for (uint32_t salt = 0;; ++salt) {
      std::string alias = GeneratedAlias(host, prefix, ext, salt);
      if (t.byAlias.emplace(alias, i).second) {
        t.entries[i].alias = std::move(alias);
        t.salts[i] = salt;
        break;
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const AliasEntry& e = t.entries[i];
    if (e.host.size() > 12) continue;
    std::string upper = UpperAscii(e.host);
    if (UpperListed(e.host, upper, e.alias)) t.byUpper.emplace(std::move(upper), i);
  }
  return t;
}

bool TableInsert(DirTable& t, const std::string& host) {
  auto pos = std::lower_bound(t.entries.begin(), t.entries.end(), host,
                              [](const AliasEntry& e, const std::string& h) { return e.host < h; });
  if (pos != t.entries.end() && pos->host == host) return false;
  const size_t p = size_t(pos - t.entries.begin());
  const std::string upper = UpperAscii(host);
  std::string alias;
  uint32_t salt = kOwnAlias;
  bool own = host.size() <= 12 && OwnAliasCandidate(host, upper);
  if (own) {
    auto holder = t.byAlias.find(upper);
    if (holder != t.byAlias.end()) {
      // An earlier name of the same upper-case form keeps it; anyone else
      // holding it would have to move.
      if (t.salts[holder->second] != kOwnAlias || holder->second >= p) {
        Rebuild(t, host, true);
        return true;
      }
      own = false;
    } else {
      alias = upper;
    }
  }
  if (!own) {
    std::string prefix, ext;
    SplitForAlias(host, prefix, ext);
    for (salt = 0;; ++salt) {
      alias = GeneratedAlias(host, prefix, ext, salt);
      auto holder = t.byAlias.find(alias);
      if (holder == t.byAlias.end()) break;
      if (t.salts[holder->second] == kOwnAlias || holder->second < p) continue;
      // The new name comes first and takes a later name's alias.
      Rebuild(t, host, true);
      return true;
    }
  }
  // A name that sorts last (a copy of files in name order) moves nobody.
  if (p < t.entries.size()) ShiftIndices(t, p, 1);
  t.entries.insert(pos, AliasEntry{host, alias});
  t.salts.insert(t.salts.begin() + long(p), salt);
  t.byAlias.emplace(alias, p);
  if (UpperListed(host, upper, alias)) {
    auto first = t.byUpper.find(upper);
    if (first == t.byUpper.end() || first->second > p) t.byUpper[upper] = p;
  }
  return true;
}

bool TableRemove(DirTable& t, const std::string& host) {
  auto pos = std::lower_bound(t.entries.begin(), t.entries.end(), host,
                              [](const AliasEntry& e, const std::string& h) { return e.host < h; });
  if (pos == t.entries.end() || pos->host != host) return false;
  const size_t p = size_t(pos - t.entries.begin());
  const std::string upper = UpperAscii(host);
  const std::string alias = pos->alias;
  // The freed alias moves another name when one of the same upper-case
  // form was waiting for it, or when a later name skipped it.
  bool moves = t.byUpper.count(upper) != 0;
  uint64_t work = 0;
  std::string prefix, ext;
  for (size_t i = 0; i < t.salts.size() && !moves; ++i) {
    if (t.salts[i] == kOwnAlias || t.salts[i] == 0 || i == p) continue;
    work += t.salts[i];
    if (work > 4096) {
      moves = true;
      break;
    }
    SplitForAlias(t.entries[i].host, prefix, ext);
    for (uint32_t s = 0; s < t.salts[i] && !moves; ++s)
      moves = GeneratedAlias(t.entries[i].host, prefix, ext, s) == alias;
  }
  if (moves) {
    Rebuild(t, host, false);
    return true;
  }
  t.byAlias.erase(alias);
  t.entries.erase(pos);
  t.salts.erase(t.salts.begin() + long(p));
  ShiftIndices(t, p + 1, -1);
  return true;
}

namespace {

struct CacheEntry {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {};
  // A listing read when the directory's stamp was already old: any later
  // change gives the directory a new stamp.
  bool trusted = false;
  // A listing this program brought up to date after its own changes; see
  // NoteNameChange.
  bool kept = false;
  // The directory hold under which the listing was last checked.
  uint64_t heldIn = 0;
  std::shared_ptr<DirTable> table;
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

bool SameStamp(const CacheEntry& e, const struct stat& st) {
  return e.dev == st.st_dev && e.ino == st.st_ino && e.mtime.tv_sec == st.st_mtim.tv_sec &&
         e.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

Result TableOf(const std::string& hostDir, std::shared_ptr<const DirTable>& table) {
  auto& cache = Cache();
  const uint64_t hold = HoldGeneration();
  if (hold != 0) {
    auto held = cache.find(hostDir);
    if (held != cache.end() && held->second.heldIn == hold) {
      table = held->second.table;
      return err::kOk;
    }
  }
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0) {
    Result r = FromErrno(errno);
    return r == err::kFileNotFound ? err::kPathNotFound : r;
  }
  if (!S_ISDIR(st.st_mode)) return err::kPathNotFound;
  auto it = cache.find(hostDir);
  // A kept listing serves while the stamp of this program's last change is
  // young; once it is old the directory is read once more, which also picks
  // up anything another program did within the same tick of the clock.
  if (it != cache.end() && SameStamp(it->second, st) &&
      (it->second.trusted || (it->second.kept && !OldEnough(st.st_mtim)))) {
    it->second.heldIn = hold;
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
  auto fresh = std::make_shared<DirTable>(BuildTable(std::move(names)));
  if (cache.size() > 256) cache.clear();
  CacheEntry& e = cache[hostDir];
  e.dev = st.st_dev;
  e.ino = st.st_ino;
  e.mtime = st.st_mtim;
  e.trusted = OldEnough(st.st_mtim);
  e.kept = false;
  e.heldIn = hold;
  e.table = fresh;
  table = std::move(fresh);
  return err::kOk;
}

void NoteNameChange(const std::string& hostDir, const std::string& host, bool added) {
  auto& cache = Cache();
  auto it = cache.find(hostDir);
  if (it == cache.end()) return;
  // The listing was checked against the directory just before the change
  // (every call resolves its path first), so the listing with this one
  // name added or removed is the directory now.
  struct stat st;
  CacheEntry& e = it->second;
  // Under a hold the listing is ours to keep; its stamp is left behind,
  // so once the hold ends the directory is read again.
  const bool held = e.heldIn != 0 && e.heldIn == HoldGeneration();
  if (held) {
    st.st_mtim = {};
  } else if (stat(hostDir.c_str(), &st) != 0 || e.dev != st.st_dev || e.ino != st.st_ino) {
    cache.erase(it);
    return;
  }
  // A search may still be walking the old listing.
  if (e.table.use_count() > 1) e.table = std::make_shared<DirTable>(*e.table);
  if (!(added ? TableInsert(*e.table, host) : TableRemove(*e.table, host))) {
    cache.erase(it);
    return;
  }
  e.mtime = st.st_mtim;
  e.trusted = false;
  e.kept = true;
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
