// Drives, current directories, path resolution, errors and the
// critical-error path.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {
namespace detail {

namespace {
// The one process-wide handler. It stays empty until SetCriticalHandler installs one, and while
// empty, Guarded answers every critical error with Fail.
CriticalHandler& Handler() {
  static CriticalHandler handler;
  return handler;
}

// Collapses runs of slashes and drops trailing ones, but a lone "/" survives. For example,
// "//srv//data/" becomes "/srv/data" and "///" becomes "/".
std::string NormalizeRoot(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}
}  // namespace

State& state() {
  // Before any configuration, drive C (index 2) is the only mapped drive, with its root at "/".
  static State s = [] {
    State init;
    init.drives[2].mapped = true;
    init.drives[2].root = std::string(1, '/');
    return init;
  }();
  return s;
}

// Letter 0 stands for the current drive, and lower case folds to upper. Anything outside A to Z
// gives -1. Whether the drive is mapped is not checked here.
int driveIndex(char letter) {
  if (letter == 0) return state().current;
  letter = char(UpperAsciiChar(uint8_t(letter)));
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}

Drive* driveOf(char letter) {
  int i = driveIndex(letter);
  if (i < 0 || !state().drives[i].mapped) return nullptr;
  return &state().drives[i];
}

// Most errors map directly to a DOS code. Read-only file systems, absent media and I/O failures
// become critical results, so Guarded offers them to the handler, and `writing` picks which code
// EIO gets. Any errno not listed becomes access denied.
Result FromErrno(int e, bool writing) {
  switch (e) {
    case 0: return err::kOk;
    case ENOENT: return err::kFileNotFound;
    case ENOTDIR: case ELOOP: case ENAMETOOLONG: return err::kPathNotFound;
    case EMFILE: case ENFILE: return err::kTooManyOpenFiles;
    case EACCES: case EPERM: case EISDIR: case ENOTEMPTY: return err::kAccessDenied;
    case EXDEV: return err::kNotSameDevice;
    case EEXIST: return err::kFileExists;
    case EBADF: return err::kInvalidHandle;
    case ENOMEM: return 8;
    case EBUSY: case ETXTBSY: return 32;
    case ENOSPC: case EDQUOT: case EFBIG: return err::kDiskFull;
    case EROFS: return Critical(0);
    case ENOMEDIUM: case ENXIO: case ENODEV: return Critical(2);
    case EIO: return Critical(writing ? 10 : 11);
    default: return err::kAccessDenied;
  }
}

// Reruns op as long as the handler answers Retry. A non-critical result returns at once. Abort
// gives kAborted, and any other answer gives kCriticalBase plus the error's low byte. Fail, retry
// and ignore are always offered on top of the caller's flags, and a negative drive is reported as
// 0.
Result Guarded(int drive, uint8_t flags, const std::string& device,
               const std::function<Result()>& op) {
  for (;;) {
    Result r = op();
    if ((r & kCritical) == 0) return r;
    CriticalError e;
    e.code = uint8_t(r & 0xFF);
    e.flags = uint8_t(flags | critical::kAllowFail | critical::kAllowRetry | critical::kAllowIgnore);
    e.drive = uint8_t(drive < 0 ? 0 : drive);
    e.device = device;
    if (!device.empty()) e.flags |= critical::kCharacterDevice;
    CriticalAnswer answer = Handler() ? Handler()(e) : CriticalAnswer::Fail;
    if (answer == CriticalAnswer::Retry) continue;
    if (answer == CriticalAnswer::Abort) return err::kAborted;
    return Result(err::kCriticalBase + e.code);
  }
}

// Adds a separator only when dir lacks one, so "/" joined with "etc" gives "/etc", not "//etc".
std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

namespace {
// holdDepth counts nested holds. holdGeneration is nonzero only while a hold is active and names
// that hold. lastGeneration only grows, so every hold and recheck gets a number never used before.
int holdDepth = 0;
uint64_t holdGeneration = 0, lastGeneration = 0;
}  // namespace

uint64_t HoldGeneration() { return holdGeneration; }

// During a hold, this moves to a fresh generation so every drive's remembered root check expires.
// Outside a hold it does nothing.
void RecheckHeld() {
  if (holdGeneration != 0) holdGeneration = ++lastGeneration;
}

// Within a hold, a root already found present in this generation is not stat'ed again. Otherwise
// the root is stat'ed, and the generation is recorded only on success. A failure stores 0, which
// never matches a live generation because generations start at 1.
bool RootPresent(int drive) {
  Drive& d = state().drives[drive];
  if (holdGeneration != 0 && d.rootHeldIn == holdGeneration) return true;
  struct stat st;
  const bool present = stat(d.root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  d.rootHeldIn = present ? holdGeneration : 0;
  return present;
}

namespace {
// Allows wildcards and at most one dot, and the dot may not come first. Control, non-ASCII and the
// listed punctuation characters are rejected. For example, "*.TXT" passes, while ".X" and "A.B.C"
// fail.
bool ValidPatternComponent(std::string_view c) {
  size_t dot = c.find('.');
  if (dot != std::string_view::npos && c.find('.', dot + 1) != std::string_view::npos) return false;
  if (dot == 0 || c.empty()) return false;
  for (unsigned char ch : c) {
    if (ch == '*' || ch == '?' || ch == '.') continue;
    if (ch < 32 || ch >= 0x80) return false;
    if (std::string_view("\"+,/:;<=>[\\]| ").find(char(ch)) != std::string_view::npos) return false;
  }
  return true;
}
}  // namespace

// Builds the absolute component list. It starts from the drive's current directory unless the path
// is rooted, applies "." and "..", and uppercases each name. ".." at the root is ignored. With a
// current directory of {"DOS"} on C, "C:..\GAMES\X.EXE" gives {"GAMES","X.EXE"}.
Result ParseDosPath(std::string_view path, bool allowWildLast, int& drive,
                    std::vector<std::string>& comps) {
  if (path.empty()) return err::kPathNotFound;
  drive = state().current;
  if (path.size() >= 2 && path[1] == ':') {
    int i = driveIndex(path[0]);
    if (i < 0 || !state().drives[i].mapped) return err::kInvalidDrive;
    drive = i;
    path.remove_prefix(2);
  }
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
    comps.clear();
    path.remove_prefix(1);
  } else {
    comps = state().drives[drive].cwd;
  }
  size_t start = 0;
  // The `<=` makes the piece after the last separator get visited even when it is empty. An empty
  // piece is accepted only in last place, so a trailing separator is allowed but a doubled one is
  // not.
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view piece = path.substr(start, end - start);
    bool last = end == path.size();
    if (piece.empty()) {
      if (!last) return err::kPathNotFound;  // "A\\B"
    } else if (piece == ".") {
    } else if (piece == "..") {
      if (!comps.empty()) comps.pop_back();
    } else {
      std::string upper = UpperAscii(piece);
      bool ok = (last && allowWildLast) ? ValidPatternComponent(upper) : IsValidDosName(upper);
      // A bad final name reports file not found, and a bad earlier name reports path not found.
      if (!ok) return last ? err::kFileNotFound : err::kPathNotFound;
      comps.push_back(std::move(upper));
    }
    start = end + 1;
  }
  return err::kOk;
}

// For example, drive 2 with {"DOS","BIN"} gives "C:\DOS\BIN", and an empty list gives "C:\".
std::string DosPathText(int drive, const std::vector<std::string>& comps) {
  std::string out;
  out += char('A' + drive);
  out += ":\\";
  for (size_t i = 0; i < comps.size(); ++i) {
    if (i) out += '\\';
    out += comps[i];
  }
  return out;
}

// Walks the host tree, mapping each DOS alias to its host name through the directory table. A
// missing root is a critical error. For Pattern, host is the parent directory itself. For any want
// other than Existing, a last name that does not exist yet is accepted.
Result ResolveComps(int drive, const std::vector<std::string>& comps, Want want, Resolved& out) {
  out = Resolved();
  out.drive = drive;
  out.comps = comps;
  if (!RootPresent(drive)) return Critical(2);
  std::string host = state().drives[drive].root;
  if (comps.empty()) {
    out.root = true;
    out.exists = true;
    out.host = out.parentHost = host;
    return err::kOk;
  }
  std::shared_ptr<const DirTable> table;
  for (size_t i = 0; i + 1 < comps.size(); ++i) {
    Result r = TableOf(host, table);
    // A missing directory on the way reports path not found, never file not found.
    if (r != err::kOk) return r == err::kFileNotFound ? err::kPathNotFound : r;
    std::string name = LookupAlias(*table, comps[i]);
    if (name.empty()) return err::kPathNotFound;
    host = JoinHost(host, name);
  }
  Result r = TableOf(host, table);
  if (r != err::kOk) return r == err::kFileNotFound ? err::kPathNotFound : r;
  out.parentHost = host;
  const std::string& last = comps.back();
  if (want == Want::Pattern) {
    out.host = host;
    return err::kOk;
  }
  // Device names are checked before the directory table, so they resolve in any directory and hide
  // a host file of the same name.
  if (DeviceFromName(last, out.device)) {
    out.exists = true;
    out.host = JoinHost(host, last);
    return err::kOk;
  }
  std::string name = LookupAlias(*table, last);
  if (!name.empty()) {
    out.exists = true;
    out.lastHost = name;
  } else {
    if (want == Want::Existing) return err::kFileNotFound;
    // A name not yet on the host gets its lower-case spelling there.
    out.lastHost = LowerAscii(last);
  }
  out.host = JoinHost(host, out.lastHost);
  return err::kOk;
}

Result Resolve(std::string_view path, Want want, Resolved& out) {
  int drive;
  std::vector<std::string> comps;
  Result r = ParseDosPath(path, want == Want::Pattern, drive, comps);
  // Resolve reports a bad drive as path not found. Wildcards are parsed only for Pattern.
  if (r == err::kInvalidDrive) return err::kPathNotFound;
  if (r != err::kOk) return r;
  return ResolveComps(drive, comps, want, out);
}

}  // namespace detail

using namespace detail;

// Parses comma-separated "L=/host/dir[:removable][:label=NAME]" items into a fresh table. The
// table is installed only when every item parses and at least one drive is given, so a bad spec
// leaves the old mapping in place. An empty spec means "C=/", and empty items are skipped.
Result ConfigureDrives(std::string_view spec, std::string* problem) {
  const auto refuse = [&](std::string why) {
    if (problem != nullptr) *problem = std::move(why);
    return err::kInvalidData;
  };
  Drive fresh[26];
  if (spec.empty()) spec = "C=/";
  size_t start = 0;
  bool any = false;
  while (start <= spec.size()) {
    size_t end = spec.find(',', start);
    if (end == std::string_view::npos) end = spec.size();
    std::string_view item = spec.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    const std::string malformed = "\"" + std::string(item) + "\" is not L=/host/dir";
    if (item.size() < 3 || item[1] != '=') return refuse(malformed);
    int index = driveIndex(item[0]);
    if (index < 0 || item[0] == 0) return refuse(malformed);
    // Which of two roots was meant cannot be guessed; taking either would
    // show the user files from a place they did not expect.
    if (fresh[index].mapped) {
      return refuse("drive " + std::string(1, char('A' + index)) + ": is mapped twice");
    }
    std::string_view rest = item.substr(2);
    // Options follow the path after ':'; a piece that is no option belongs
    // to the path.
    std::vector<std::string_view> pieces;
    size_t p = 0;
    while (p <= rest.size()) {
      size_t q = rest.find(':', p);
      if (q == std::string_view::npos) q = rest.size();
      pieces.push_back(rest.substr(p, q - p));
      p = q + 1;
    }
    Drive d;
    d.mapped = true;
    // Options are taken from the end until a piece is not an option, and piece 0 always stays with
    // the path. For example, "/mnt/a:b:removable" gives root "/mnt/a:b" and marks the drive
    // removable.
    size_t firstOption = pieces.size();
    while (firstOption > 1) {
      std::string_view o = pieces[firstOption - 1];
      if (o == "removable" || o.substr(0, 6) == "label=") {
        --firstOption;
      } else {
        break;
      }
    }
    std::string root;
    for (size_t i = 0; i < firstOption; ++i) {
      if (i) root += ':';
      root += pieces[i];
    }
    for (size_t i = firstOption; i < pieces.size(); ++i) {
      if (pieces[i] == "removable") {
        d.removable = true;
      } else {
        // The label is cut to 11 characters and uppercased.
        d.configLabel = UpperAscii(pieces[i].substr(6).substr(0, 11));
      }
    }
    if (root.empty() || root[0] != '/') return refuse(malformed);
    d.root = NormalizeRoot(root);
    fresh[index] = std::move(d);
    any = true;
  }
  if (!any) return refuse("no drive is given");
  // Handles, caches and labels are cleared before the new table replaces the old one.
  CloseAllHandles();
  InvalidateAll();
  ForgetCachedAttributes();
  ResetLabels();
  State& s = state();
  for (int i = 0; i < 26; ++i) s.drives[i] = std::move(fresh[i]);
  // C becomes current when mapped, otherwise the lowest mapped letter does. At least one is
  // mapped, because `any` was checked.
  s.current = s.drives[2].mapped ? 2 : 0;
  while (!s.drives[s.current].mapped) ++s.current;
  return err::kOk;
}

// When ZAPT_DRIVES is unusable, this falls back to C=/, reports why through `problem` and returns
// kInvalidData. Devices are configured either way, with an empty value when their variable is
// unset.
Result ConfigureFromEnvironment(std::string* problem) {
  Result result = err::kOk;
  const char* spec = std::getenv("ZAPT_DRIVES");
  std::string why;
  if (ConfigureDrives(spec ? spec : "", &why) != err::kOk) {
    ConfigureDrives("C=/");
    result = err::kInvalidData;
    if (problem != nullptr) *problem = "ZAPT_DRIVES cannot be used (" + why + "); using C=/";
  }
  static const char* const kDevices[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
  for (const char* d : kDevices) {
    std::string var = std::string("ZAPT_") + d;
    const char* value = std::getenv(var.c_str());
    ConfigureDevice(d, value ? value : "");
  }
  return result;
}

std::vector<DriveConfig> Drives() {
  std::vector<DriveConfig> out;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = state().drives[i];
    if (!d.mapped) continue;
    out.push_back({char('A' + i), d.root, d.removable, d.configLabel});
  }
  return out;
}

// Bit i is set for drive 'A' + i.
uint32_t ValidDrives() {
  uint32_t mask = 0;
  for (int i = 0; i < 26; ++i)
    if (state().drives[i].mapped) mask |= 1u << i;
  return mask;
}

// Letter 0 is refused here, even though driveIndex would read it as the current drive.
bool DriveValid(char letter) { return letter != 0 && driveOf(letter) != nullptr; }

char CurrentDrive() { return char('A' + state().current); }

Result SelectDrive(char letter) {
  if (!DriveValid(letter)) return err::kInvalidDrive;
  state().current = driveIndex(letter);
  return err::kOk;
}

Result GetCurrentDirectory(char drive, std::string& path) {
  int index = driveIndex(drive);
  if (index < 0 || !state().drives[index].mapped) return err::kInvalidDrive;
  // The trimming below is permanent: the drive's stored current directory is shortened, not just
  // the returned text.
  return Guarded(index, 0, "", [&]() -> Result {
    Drive& d = state().drives[index];
    // A current directory removed behind the program's back falls back to
    // its nearest existing parent.
    for (;;) {
      Resolved res;
      Result r = ResolveComps(index, d.cwd, Want::Existing, res);
      if (r & kCritical) return r;
      struct stat st;
      if (r == err::kOk && stat(res.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) break;
      if (d.cwd.empty()) break;
      d.cwd.pop_back();
    }
    path = DosPathText(index, d.cwd);
    return err::kOk;
  });
}

// This changes the current directory only of the drive the path names, and never selects that
// drive. Every parse failure, including a bad drive, becomes path not found, and so does any full
// path longer than 66 characters.
Result ChangeDirectory(std::string_view path) {
  int drive;
  std::vector<std::string> comps;
  Result r = ParseDosPath(path, false, drive, comps);
  if (r != err::kOk) return err::kPathNotFound;
  if (DosPathText(drive, comps).size() > 66) return err::kPathNotFound;
  return Guarded(drive, 0, "", [&]() -> Result {
    Resolved res;
    Result rr = ResolveComps(drive, comps, Want::Existing, res);
    if (rr & kCritical) return rr;
    if (rr != err::kOk || !res.device.empty()) return err::kPathNotFound;
    struct stat st;
    if (stat(res.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err::kPathNotFound;
    state().drives[drive].cwd = comps;
    return err::kOk;
  });
}

void DiskReset() {
  RecheckHeld();
  InvalidateAll();
  ForgetCachedAttributes();
}

// Holds nest, and only the outermost call starts a new generation.
void HoldDirectories() {
  if (holdDepth++ == 0) holdGeneration = ++lastGeneration;
}

// Only the release that brings the depth back to 0 ends the hold. Extra releases are ignored.
void ReleaseDirectories() {
  if (holdDepth > 0 && --holdDepth == 0) holdGeneration = 0;
}

void GetVersion(uint8_t& major, uint8_t& minor) {
  major = 5;
  minor = 0;
}

namespace {
bool breakCheck = false;
bool verify = false;
}  // namespace

bool GetBreakCheck() { return breakCheck; }
void SetBreakCheck(bool on) { breakCheck = on; }
bool GetVerify() { return verify; }
void SetVerify(bool on) { verify = on; }

// The layout is 'Z', 'D', 1, then the current drive letter, then one record per drive with a
// non-root current directory (letter, length byte, path without "X:\"), ending with a 0 byte.
std::vector<uint8_t> SaveDirectoryState() {
  std::vector<uint8_t> out = {'Z', 'D', 1, uint8_t('A' + state().current)};
  for (int i = 0; i < 26; ++i) {
    const Drive& d = state().drives[i];
    if (!d.mapped || d.cwd.empty()) continue;
    std::string text = DosPathText(i, d.cwd).substr(3);
    // A path longer than 255 characters cannot fit the length byte, so it is not saved.
    if (text.size() > 255) continue;
    out.push_back(uint8_t('A' + i));
    out.push_back(uint8_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  out.push_back(0);
  return out;
}

// A truncated record stops the restore with kInvalidData, possibly after earlier drives were
// already restored. Records for unmapped drives are skipped. A directory that no longer exists
// leaves its drive at the root. The saved current drive is selected at the end and is ignored if
// it is no longer valid.
Result RestoreDirectoryState(std::span<const uint8_t> bytes) {
  if (bytes.size() < 5 || bytes[0] != 'Z' || bytes[1] != 'D' || bytes[2] != 1)
    return err::kInvalidData;
  size_t p = 4;
  while (p < bytes.size() && bytes[p] != 0) {
    if (p + 2 > bytes.size()) return err::kInvalidData;
    char letter = char(bytes[p]);
    size_t len = bytes[p + 1];
    if (p + 2 + len > bytes.size()) return err::kInvalidData;
    std::string text(reinterpret_cast<const char*>(bytes.data() + p + 2), len);
    p += 2 + len;
    if (!DriveValid(letter) || letter < 'A' || letter > 'Z') continue;
    int index = letter - 'A';
    state().drives[index].cwd.clear();
    int d;
    std::vector<std::string> comps;
    std::string full = std::string(1, letter) + ":\\" + text;
    if (ParseDosPath(full, false, d, comps) != err::kOk) continue;
    Resolved res;
    struct stat st;
    if (ResolveComps(index, comps, Want::Existing, res) == err::kOk && res.device.empty() &&
        stat(res.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      state().drives[index].cwd = comps;
  }
  SelectDrive(char(bytes[3]));
  return err::kOk;
}

// Wildcards are accepted in the last name, and the host is never touched. Only a bad drive keeps
// its own error.
Result FullDosPath(std::string_view path, std::string& full) {
  int drive;
  std::vector<std::string> comps;
  Result r = ParseDosPath(path, true, drive, comps);
  if (r != err::kOk) return r == err::kInvalidDrive ? err::kInvalidDrive : err::kPathNotFound;
  full = DosPathText(drive, comps);
  return err::kOk;
}

// The path is parsed once to learn which drive's handler applies. It is then resolved with Create,
// so a last name that does not exist yet still maps, in lower case.
Result ToHostPath(std::string_view path, std::string& host) {
  int drive = 0;
  {
    std::vector<std::string> comps;
    if (ParseDosPath(path, false, drive, comps) != err::kOk) return err::kPathNotFound;
  }
  return Guarded(drive, 0, "", [&]() -> Result {
    Resolved res;
    Result r = Resolve(path, Want::Create, res);
    if (r != err::kOk) return r;
    host = res.host;
    return err::kOk;
  });
}

Result CurrentHostDirectory(std::string& host) {
  std::string dos;
  Result r = GetCurrentDirectory(0, dos);
  if (r != err::kOk) return r;
  return ToHostPath(dos, host);
}

// Picks the mapped drive whose root contains the path with the longest match. With C=/ and
// D=/home/u, "/home/u/doc" goes to D. Each later host name must match a table entry exactly and is
// replaced by its alias. ".." above the drive's root is refused.
Result ToDosPath(std::string_view hostIn, std::string& path) {
  std::string host = NormalizeRoot(hostIn);
  int best = -1;
  size_t bestLen = 0;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = state().drives[i];
    if (!d.mapped) continue;
    const std::string& root = d.root;
    bool inside = root == "/" ? host[0] == '/'
                              : host.compare(0, root.size(), root) == 0 &&
                                    (host.size() == root.size() || host[root.size()] == '/');
    if (inside && (best < 0 || root.size() > bestLen)) {
      best = i;
      bestLen = root.size();
    }
  }
  if (best < 0 || host.empty() || host[0] != '/') return err::kPathNotFound;
  std::string dir = state().drives[best].root;
  std::vector<std::string> comps;
  size_t p = bestLen;
  while (p < host.size()) {
    while (p < host.size() && host[p] == '/') ++p;
    if (p >= host.size()) break;
    size_t q = host.find('/', p);
    if (q == std::string::npos) q = host.size();
    std::string name = host.substr(p, q - p);
    p = q;
    if (name == ".") continue;
    if (name == "..") {
      if (comps.empty()) return err::kPathNotFound;
      comps.pop_back();
      // The host directory steps back to its parent alongside the popped component.
      dir = dir.substr(0, dir.rfind('/'));
      if (dir.empty()) dir = std::string(1, '/');
      continue;
    }
    std::shared_ptr<const DirTable> table;
    Result r = TableOf(dir, table);
    if (r != err::kOk) return r & 0xFF;
    auto it = std::lower_bound(table->entries.begin(), table->entries.end(), name,
                               [](const AliasEntry& e, const std::string& n) { return e.host < n; });
    if (it == table->entries.end() || it->host != name) return err::kFileNotFound;
    comps.push_back(it->alias);
    dir = JoinHost(dir, name);
  }
  path = DosPathText(best, comps);
  return err::kOk;
}

// Replaces any previous handler. An empty handler makes every critical error fail.
void SetCriticalHandler(CriticalHandler handler) { Handler() = std::move(handler); }

}  // namespace dos
