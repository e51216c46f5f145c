/*
 * Translates between host paths and DOS paths through a table of drive letters and host roots read
 * from ZAPT_DRIVES. A host path belongs to the drive with the longest root that holds it and has a
 * DOS form only when every name in it already is an 8.3 name. The other way, each DOS name is
 * looked up in its host directory, exactly and then ignoring case, so a DOS path can reach host
 * names in lower or mixed case.
 */
#include "launcher/dos_paths.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cctype>

namespace launcher {

namespace {

bool InsideRoot(std::string_view root, std::string_view path) {
  // Apart from /, a root holds a path only up to a name boundary: /home/me holds /home/me/x but
  // not /home/meg.
  if (root == "/") return !path.empty() && path.front() == '/';
  return path.substr(0, root.size()) == root &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// The drive whose root holds the path most closely.
const std::pair<char, std::string>* DriveOf(const DriveMap& map, std::string_view host) {
  const std::pair<char, std::string>* best = nullptr;
  for (const auto& d : map.drives) {
    // The longest root wins, and among equal roots the first listed. Example: with C=/ and
    // D=/home/me, /home/me/x goes to D.
    if (InsideRoot(d.second, host) && (best == nullptr || d.second.size() > best->second.size())) {
      best = &d;
    }
  }
  return best;
}

bool IsDosNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!%@^_-~{}").find(c) != std::string_view::npos;
}

// Upper-cased, it is a valid 8.3 name of the safe alphabet.
std::optional<std::string> OwnDosName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Only the first dot splits; a second dot falls into the extension and fails the alphabet.
  // Example: readme.txt gives README.TXT, while a.b.c, abc. and ~x are refused.
  const size_t dot = upper.find('.');
  const std::string base = upper.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : upper.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  if (dot != std::string::npos && ext.empty()) return std::nullopt;
  if (base[0] == '-' || base[0] == '~') return std::nullopt;
  for (char c : base + ext) {
    if (!IsDosNameChar(c)) return std::nullopt;
  }
  return upper;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The entry of `dir` that `name` means: itself when it exists, else the one
// entry that matches it case-insensitively (in byte order, the first).
std::string FindName(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string exact;
  std::string folded;
  // An exact match stops the scan; otherwise the smallest case-insensitive match is kept, and an
  // unreadable directory or no match gives name back as written, so a path to a file not yet made
  // still resolves.
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == name) {
      exact = entry;
      break;
    }
    if (strcasecmp(entry.c_str(), name.c_str()) == 0 && (folded.empty() || entry < folded)) {
      folded = entry;
    }
  }
  closedir(d);
  if (!exact.empty()) return exact;
  return folded.empty() ? name : folded;
}

}  // namespace

DriveMap DrivesFrom(const char* zaptDrives) {
  DriveMap map;
  std::string_view spec = zaptDrives == nullptr ? "" : zaptDrives;
  while (!spec.empty()) {
    const size_t comma = spec.find(',');
    std::string_view item = spec.substr(0, comma);
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    // Each item is letter=root, optionally followed by :flags, which are dropped here. Example:
    // d=/home/me/disk/:removable gives D with root /home/me/disk.
    if (item.size() < 3 || item[1] != '=') continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    if (letter < 'A' || letter > 'Z') continue;
    std::string root(item.substr(2, item.find(':', 2) == std::string_view::npos
                                        ? std::string_view::npos
                                        : item.find(':', 2) - 2));
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Trailing slashes are trimmed but / itself stays; a relative root drops the item.
    if (root.empty() || root.front() != '/') continue;
    map.drives.emplace_back(letter, root);
  }
  if (map.drives.empty()) map.drives.emplace_back('C', "/");
  return map;
}

std::optional<std::string> HostToDos(const DriveMap& map, std::string_view host) {
  const auto* drive = DriveOf(map, host);
  if (drive == nullptr) return std::nullopt;
  std::string dos{drive->first, ':'};
  // Under root / the whole path is walked, otherwise only the part after the drive's root.
  std::string_view rest = host.substr(drive->second == "/" ? 0 : drive->second.size());
  while (!rest.empty()) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) break;
    const size_t slash = rest.find('/');
    const auto name = OwnDosName(rest.substr(0, slash));
    if (!name) return std::nullopt;
    dos += '\\' + *name;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  // A drive root alone comes out as the letter, a colon and a backslash.
  if (dos.size() == 2) dos += '\\';
  return dos;
}

std::string DosToHost(const DriveMap& map, std::string_view dos, const std::string& cwd) {
  const std::pair<char, std::string>* drive = DriveOf(map, cwd);
  std::string dir = cwd;
  if (dos.size() >= 2 && dos[1] == ':') {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0])));
    // A different drive letter starts at that drive's root, while cwd's own letter keeps cwd; a
    // letter listed twice uses its last listing.
    if (drive == nullptr || drive->first != letter) {
      drive = nullptr;
      for (const auto& d : map.drives) {
        if (d.first == letter) drive = &d;
      }
      if (drive == nullptr) return {};
      dir = drive->second;
    }
    dos.remove_prefix(2);
  }
  if (drive == nullptr) return {};
  // A leading separator restarts at the drive root; a backslash or a slash separates names.
  if (!dos.empty() && (dos.front() == '\\' || dos.front() == '/')) dir = drive->second;
  while (!dos.empty()) {
    while (!dos.empty() && (dos.front() == '\\' || dos.front() == '/')) dos.remove_prefix(1);
    if (dos.empty()) break;
    const size_t sep = std::min(dos.find('\\'), dos.find('/'));
    const std::string name(dos.substr(0, sep));
    dos = sep == std::string_view::npos ? std::string_view() : dos.substr(sep);
    if (name == ".") continue;
    if (name == "..") {
      // .. at the drive root stays there; otherwise it drops the last host name, leaving / for a
      // top-level directory.
      if (dir != drive->second) {
        const size_t slash = dir.rfind('/');
        dir = slash == 0 ? "/" : dir.substr(0, slash);
      }
      continue;
    }
    dir = Join(dir, FindName(dir, name));
  }
  return dir;
}

}  // namespace launcher
