// Find first / find next over a snapshot of a directory's alias table, and
// whole-drive walks that stay on the drive's volume.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <unordered_set>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

using namespace detail;

// The state that FindFirst builds and FindNext advances through found.state. It holds an open
// descriptor on the searched directory, a snapshot of its alias table, the list of matching
// indices worked out once, and a cursor into that list. The destructor closes dirFd when the state
// is destroyed.
struct SearchState {
  ~SearchState() {
    if (dirFd >= 0) close(dirFd);
  }
  int drive = 0;
  std::string hostDir;
  int dirFd = -1;
  dev_t dirDev = 0;
  std::shared_ptr<const DirTable> table;
  std::vector<long> matches;  // table indices; -1 ".", -2 ".."
  size_t next = 0;
  uint8_t mask = 0;
};

namespace {

// Only these bits must be asked for. An entry's read-only or archive bit never keeps it out of a
// search.
constexpr uint8_t kSearchBits = attr::kHidden | attr::kSystem | attr::kDirectory;

// An entry passes unless it carries a hidden, system or directory bit that the mask lacks.
// Example: attributes kDirectory|kHidden with mask kDirectory leave kHidden, so the entry is
// rejected.
bool Wanted(uint8_t attributes, uint8_t mask) { return (attributes & kSearchBits & ~mask) == 0; }

void FillStat(FindData& found, const struct stat& st) {
  ToDosDateTime(st.st_mtim.tv_sec, found.date, found.time);
  // Directories report size 0, and sizes past 32 bits are clamped to 0xFFFFFFFF.
  found.size = S_ISDIR(st.st_mode)       ? 0
               : st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu
                                         : uint32_t(st.st_size);
}

// The cursor moves before each check, so skipped entries are used up. Entries whose stat fails,
// such as names removed since the snapshot, are skipped silently. kNoMoreFiles comes back once the
// list is exhausted.
Result NextMatch(FindData& found) {
  SearchState& s = *found.state;
  while (s.next < s.matches.size()) {
    long index = s.matches[s.next++];
    struct stat st;
    if (index < 0) {
      // -1 stands for the searched directory itself and -2 for its parent, reached through "/..".
      std::string path = index == -1 ? s.hostDir : s.hostDir + "/..";
      if (stat(path.c_str(), &st) != 0) continue;
      found.name = index == -1 ? "." : "..";
      found.hostName = found.name;
      found.attr = attr::kDirectory;
      // Callers that walk must not descend into "." or "..".
      found.noWalk = true;
      FillStat(found, st);
      return err::kOk;
    }
    const AliasEntry& e = s.table->entries[size_t(index)];
    bool link = false;
    // The first stat follows links. Only when that fails is the entry looked at without following.
    if (fstatat(s.dirFd, e.host.c_str(), &st, 0) != 0) {
      // A dangling link shows as an empty file.
      if (fstatat(s.dirFd, e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      link = true;
    }
    std::string host = JoinHost(s.hostDir, e.host);
    uint8_t a = AttributesOf(host, e.host, st);
    // Attributes depend on the stat result, so the mask can only be applied here and not when the
    // match list is built.
    if (!Wanted(a, s.mask)) continue;
    found.name = e.alias;
    found.hostName = e.host;
    found.attr = a;
    FillStat(found, st);
    if (link) found.size = 0;  // the link's own length is no file's content
    found.noWalk = false;
    if (S_ISDIR(st.st_mode)) {
      struct stat own;
      if (fstatat(s.dirFd, e.host.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode))
        link = true;
      // A directory is not walked when it is reached through a link or lies on another device than
      // the searched directory.
      found.noWalk = link || st.st_dev != s.dirDev;
    }
    return err::kOk;
  }
  return err::kNoMoreFiles;
}

Result LabelSearch(int drive, std::string_view fcbPattern, FindData& found) {
  std::string label;
  Result r = GetVolumeLabel(char('A' + drive), label);
  if (r != err::kOk) return r == err::kNoMoreFiles ? err::kNoMoreFiles : r;
  std::string padded = label;
  padded.resize(11, ' ');
  for (size_t i = 0; i < 11; ++i)
    if (fcbPattern[i] != '?' && fcbPattern[i] != padded[i]) return err::kNoMoreFiles;
  found = FindData();
  found.name = label;
  found.attr = attr::kVolume;
  struct stat st;
  // The date comes from the drive root's mtime when that can be read. The size is always 0.
  if (stat(state().drives[drive].root.c_str(), &st) == 0) FillStat(found, st);
  found.size = 0;
  return err::kOk;
}

}  // namespace

Result FindFirst(std::string_view pattern, uint8_t attrMask, FindData& found) {
  std::string text(pattern);
  // An empty path, or one ending in a separator or colon, lists everything: "C:\DOS\" becomes
  // "C:\DOS\*.*".
  if (text.empty() || text.back() == '\\' || text.back() == '/' || text.back() == ':')
    text += "*.*";
  int drive;
  std::vector<std::string> comps;
  Result parsed = ParseDosPath(text, true, drive, comps);
  // An unknown drive is reported the way DOS reports a bad path, as path not found.
  if (parsed == err::kInvalidDrive) return err::kPathNotFound;
  if (parsed != err::kOk) return parsed == err::kFileNotFound ? err::kNoMoreFiles : parsed;
  if (comps.empty()) return err::kNoMoreFiles;
  std::string last = comps.back();
  return Guarded(drive, 0, "", [&]() -> Result {
    // Only a mask equal to kVolume searches the label. A mask with other bits as well takes the
    // ordinary route, where the volume bit plays no part.
    if (attrMask == attr::kVolume) {
      if (!RootPresent(drive)) return Critical(2);
      return LabelSearch(drive, FcbPattern(last), found);
    }
    Resolved res;
    Result r = ResolveComps(drive, comps, Want::Pattern, res);
    // A missing directory along the path is reported as path not found, not file not found.
    if (r != err::kOk) return r == err::kFileNotFound ? err::kPathNotFound : r;
    auto s = std::make_shared<SearchState>();
    s->drive = drive;
    s->hostDir = res.parentHost;
    s->mask = attrMask;
    // The table is a snapshot, so names added after this point are not seen by FindNext.
    r = TableOf(s->hostDir, s->table);
    if (r != err::kOk) return r;
    s->dirFd = open(s->hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s->dirFd < 0)
      return FromErrno(errno) == err::kFileNotFound ? err::kPathNotFound : FromErrno(errno);
    struct stat st;
    // If fstat fails, dirDev stays 0 and every directory then counts as lying on another device.
    if (fstat(s->dirFd, &st) == 0) s->dirDev = st.st_dev;
    // "." and ".." are offered only when the path has more than one component and the mask asks
    // for directories.
    if (comps.size() > 1 && (attrMask & attr::kDirectory)) {
      if (MatchesPattern(last, ".")) s->matches.push_back(-1);
      if (MatchesPattern(last, "..")) s->matches.push_back(-2);
    }
    bool wild = last.find_first_of("*?") != std::string::npos;
    // A plain name tries the exact alias first, then the byUpper map, and yields at most one
    // match.
    if (!wild) {
      // A plain name: one lookup instead of a scan.
      auto it = s->table->byAlias.find(last);
      if (it != s->table->byAlias.end()) {
        s->matches.push_back(long(it->second));
      } else if (auto u = s->table->byUpper.find(last); u != s->table->byUpper.end()) {
        s->matches.push_back(long(u->second));
      }
    } else {
      // A wildcard is turned into FCB form and tested against every alias in table order.
      std::string fcb = FcbPattern(last);
      s->matches.reserve(s->table->entries.size());
      for (size_t i = 0; i < s->table->entries.size(); ++i)
        if (MatchesFcb(fcb, s->table->entries[i].alias)) s->matches.push_back(long(i));
    }
    found = FindData();
    found.state = s;
    // On failure the state is dropped, so a following FindNext returns kNoMoreFiles.
    Result m = NextMatch(found);
    if (m != err::kOk) found.state.reset();
    return m;
  });
}

Result FindNext(FindData& found) {
  // No state remains after a search has ended or FindFirst has failed.
  if (!found.state) return err::kNoMoreFiles;
  Result r = NextMatch(found);
  if (r != err::kOk) found.state.reset();
  return r;
}

// Pads or cuts the FCB name to 11 characters. A volume search matches an upper-cased pattern. Any
// other search becomes a path such as "C:NAME" and goes through FindFirst. An unknown or unmapped
// drive yields kNoMoreFiles.
Result FindFirstFcb(char drive, std::string_view fcbName, uint8_t attrMask, FindData& found) {
  int index = driveIndex(drive);
  if (index < 0 || !state().drives[index].mapped) return err::kNoMoreFiles;
  std::string fcb(fcbName.substr(0, 11));
  fcb.resize(11, ' ');
  if (attrMask == attr::kVolume) {
    return Guarded(index, 0, "", [&]() -> Result {
      if (!RootPresent(index)) return Critical(2);
      return LabelSearch(index, UpperAscii(fcb), found);
    });
  }
  std::string name = FromFcbName(fcb);
  if (name.empty()) return err::kNoMoreFiles;
  std::string path = std::string(1, char('A' + index)) + ":" + name;
  return FindFirst(path, attrMask, found);
}

// Walks ------------------------------------------------------------------------

namespace {

// A recursive depth-first walk. Each step's (device, inode) pair is pushed and popped in ancestors
// so that a directory is never entered while it is its own ancestor. stopped carries a Stop up
// through every level. volume is the device of the drive's root.
struct Walker {
  uint8_t mask;
  // This is a reference, so a Walker must not outlive the function it was given.
  const std::function<WalkStep(const WalkEntry&)>& visit;
  dev_t volume;
  std::set<std::pair<dev_t, ino_t>> ancestors;
  bool stopped = false;

  bool directoriesOnly = false;
  // Entries the listing types as neither directory nor link come with
  // their names alone (see WalkNames).
  bool namesOnly = false;

  // The listing of a directory for a directories-only walk: its alias
  // table made from one reading, and the names that may be directories
  // (directories, links, and whatever the host file system does not type).
  // The shared cache is not used: a whole drive would only churn it.
  bool listDirectories(int fd, std::shared_ptr<const DirTable>& table,
                       std::unordered_set<std::string>& candidates) {
    // fdopendir takes over the descriptor it gets and closedir closes it. The duplicate keeps fd
    // open for the fstatat calls in walk.
    const int copy = dup(fd);
    if (copy < 0) return false;
    DIR* dir = fdopendir(copy);
    if (dir == nullptr) {
      close(copy);
      return false;
    }
    std::vector<std::string> names;
    while (struct dirent* d = readdir(dir)) {
      if (d->d_name[0] == '.' && (d->d_name[1] == 0 || (d->d_name[1] == '.' && d->d_name[2] == 0)))
        continue;
      names.emplace_back(d->d_name);
      if (d->d_type == DT_DIR || d->d_type == DT_LNK || d->d_type == DT_UNKNOWN)
        candidates.insert(d->d_name);
    }
    closedir(dir);
    table = std::make_shared<const DirTable>(BuildTable(std::move(names)));
    return true;
  }

  // Depth is 1 for entries directly in the starting directory. A directory that cannot be opened
  // or listed is passed over without an error.
  void walk(const std::string& hostDir, const std::string& dosDir, int depth) {
    std::shared_ptr<const DirTable> table;
    std::unordered_set<std::string> candidates;
    int fd = -1;
    if (directoriesOnly || namesOnly) {
      fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) return;
      if (!listDirectories(fd, table, candidates)) {
        close(fd);
        return;
      }
    } else {
      if (TableOf(hostDir, table) != err::kOk) return;  // unreadable: nothing below it
      fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) return;
    }
    for (const AliasEntry& e : table->entries) {
      if (stopped) break;
      if (directoriesOnly && !candidates.count(e.host)) continue;
      // Such entries are visited without a stat and without mask filtering. Only a Stop from visit
      // matters for them.
      if (namesOnly && !candidates.count(e.host)) {
        WalkEntry entry;
        // No backslash is added when dosDir already ends in one, as a root such as "C:\" does.
        entry.path = dosDir + (dosDir.back() == '\\' ? "" : "\\") + e.alias;
        entry.depth = depth;
        entry.data.name = e.alias;
        entry.data.hostName = e.host;
        if (visit(entry) == WalkStep::Stop) {
          stopped = true;
          break;
        }
        continue;
      }
      struct stat own, st;
      // The link itself is looked at first. A link whose target cannot be reached keeps its own
      // stat and reports size 0.
      if (fstatat(fd, e.host.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
      bool link = S_ISLNK(own.st_mode);
      bool dangling = false;
      st = own;
      if (link && fstatat(fd, e.host.c_str(), &st, 0) != 0) {
        st = own;
        dangling = true;
      }
      std::string host = JoinHost(hostDir, e.host);
      uint8_t a = AttributesOf(host, e.host, st);
      if (!Wanted(a, mask)) continue;
      WalkEntry entry;
      entry.path = dosDir + (dosDir.back() == '\\' ? "" : "\\") + e.alias;
      entry.depth = depth;
      entry.data.name = e.alias;
      entry.data.hostName = e.host;
      entry.data.attr = a;
      FillStat(entry.data, st);
      if (dangling) entry.data.size = 0;
      bool dir = S_ISDIR(st.st_mode);
      // A candidate that turns out not to be a directory is dropped, for example a link to a file.
      if (directoriesOnly && !dir) continue;
      // The device test is against the drive root's volume, not against the parent directory's
      // device.
      entry.data.noWalk = dir && (link || own.st_dev != volume);
      // Descent also needs read and search permission, and the directory must not already be on
      // the current path.
      entry.descends = dir && !entry.data.noWalk &&
                       faccessat(fd, e.host.c_str(), R_OK | X_OK, AT_EACCESS) == 0 &&
                       !ancestors.count({own.st_dev, own.st_ino});
      WalkStep step = visit(entry);
      if (step == WalkStep::Stop) {
        stopped = true;
        break;
      }
      // Only Continue descends. Any other step that is not Stop visits the directory without going
      // into it.
      if (step == WalkStep::Continue && entry.descends) {
        // The pair is erased after the recursion, so ancestors holds only the chain above the
        // current level.
        ancestors.insert({own.st_dev, own.st_ino});
        walk(host, entry.path, depth + 1);
        ancestors.erase({own.st_dev, own.st_ino});
      }
    }
    close(fd);
  }
};

}  // namespace

namespace {

enum class WalkKind { Full, DirectoriesOnly, NamesOfFiles };

// The start must resolve to an existing directory whose listing can be read. If the drive root
// cannot be stat'ed, the error is reported through Critical.
Result Walk(std::string_view dosDir, uint8_t attrMask, WalkKind kind,
            const std::function<WalkStep(const WalkEntry&)>& visit) {
  int drive;
  std::vector<std::string> comps;
  if (ParseDosPath(dosDir, false, drive, comps) != err::kOk) return err::kPathNotFound;
  return Guarded(drive, 0, "", [&]() -> Result {
    Resolved res;
    Result r = ResolveComps(drive, comps, Want::Existing, res);
    if (r == err::kFileNotFound) r = err::kPathNotFound;
    if (r != err::kOk) return r;
    struct stat rootSt, st;
    if (stat(state().drives[drive].root.c_str(), &rootSt) != 0) return Critical(2);
    if (stat(res.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err::kPathNotFound;
    std::shared_ptr<const DirTable> table;
    r = TableOf(res.host, table);
    if (r != err::kOk) return r;
    // The order follows the fields: mask, visit, volume, ancestors, stopped, directoriesOnly,
    // namesOnly.
    Walker w{attrMask,
             visit,
             rootSt.st_dev,
             {},
             false,
             kind == WalkKind::DirectoriesOnly,
             kind == WalkKind::NamesOfFiles};
    // Seeding ancestors with the start directory means an entry with its identity is never
    // descended into.
    w.ancestors.insert({st.st_dev, st.st_ino});
    // The result is kOk even when a visit stopped the walk early.
    w.walk(res.host, DosPathText(drive, comps), 1);
    return err::kOk;
  });
}

}  // namespace

Result WalkTree(std::string_view dosDir, uint8_t attrMask,
                const std::function<WalkStep(const WalkEntry&)>& visit) {
  return Walk(dosDir, attrMask, WalkKind::Full, visit);
}

Result WalkDirectories(std::string_view dosDir,
                       const std::function<WalkStep(const WalkEntry&)>& visit) {
  return Walk(dosDir, 0x1F, WalkKind::DirectoriesOnly, visit);
}

// Entries the listing types as neither directory nor link are visited by name alone.
Result WalkNames(std::string_view dosDir, const std::function<WalkStep(const WalkEntry&)>& visit) {
  return Walk(dosDir, 0x1F, WalkKind::NamesOfFiles, visit);
}

}  // namespace dos
