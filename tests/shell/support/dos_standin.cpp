// A stand-in for the few DOS-layer calls the shell's spine makes, so its
// tests link while the DOS layer is built on its own branch. Delete this
// file when that layer is merged.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/dos/dos.h"

namespace dos {

namespace {
// One drive letter's host directory, volume label and current directory in DOS form.
struct Drive {
  std::string root;
  std::string label;
  std::string dir = "\\";
};
std::map<char, Drive> drives = {{'C', Drive{"/", "", "\\"}}};
char current = 'C';
std::map<Handle, std::FILE*> files;
// Handles start at 5 and only ever count up, so a handle is never reused.
Handle nextHandle = 5;

// Maps a DOS path to a host path. An optional drive prefix picks the drive, backslashes become
// slashes, and a relative path is joined to that drive's current directory. With C rooted at
// /tmp/d and directory \DIR, FILE.TXT becomes /tmp/d/DIR/FILE.TXT.
std::string Host(std::string_view path) {
  char d = current;
  if (path.size() >= 2 && path[1] == ':') {
    d = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
  }
  std::string rel(path);
  for (char& c : rel)
    if (c == '\\') c = '/';
  const Drive& drive = drives[d];
  if (rel.empty() || rel[0] != '/') {
    std::string dir = drive.dir;
    for (char& c : dir)
      if (c == '\\') c = '/';
    rel = dir + (dir.back() == '/' ? "" : "/") + rel;
  }
  return drive.root + rel;
}
}  // namespace

// Parses comma-separated items of the form L=root, each optionally followed by :label=NAME. An
// item shorter than three characters, or without '=' in second place, fails with invalid data and
// leaves the existing drives untouched. A trailing slash is dropped and a root of / becomes empty,
// so that Host's leading slash still yields an absolute host path. The current drive becomes C if
// it is present, otherwise the lowest letter.
Result ConfigureDrives(std::string_view spec) {
  std::map<char, Drive> map;
  std::string s(spec.empty() ? "C=/" : spec);
  size_t start = 0;
  while (start <= s.size()) {
    const size_t end = s.find(',', start);
    std::string item = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (item.size() < 3 || item[1] != '=') return err::kInvalidData;
    Drive d;
    std::string rest = item.substr(2);
    const size_t colon = rest.find(':');
    d.root = rest.substr(0, colon);
    if (colon != std::string::npos) {
      const std::string opts = rest.substr(colon + 1);
      const size_t l = opts.find("label=");
      if (l != std::string::npos) d.label = opts.substr(l + 6, opts.find(':', l) - (l + 6));
    }
    if (d.root.size() > 1 && d.root.back() == '/') d.root.pop_back();
    if (d.root == "/") d.root.clear();
    map[static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])))] = d;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  drives = map;
  current = drives.count('C') ? 'C' : drives.begin()->first;
  return err::kOk;
}

// With the variable unset, C maps to the host root.
Result ConfigureFromEnvironment() {
  const char* v = std::getenv("ZAPT_DRIVES");
  return ConfigureDrives(v ? v : "C=/");
}

char CurrentDrive() { return current; }

Result SelectDrive(char letter) {
  if (!drives.count(letter)) return err::kInvalidDrive;
  current = letter;
  return err::kOk;
}

// Drive 0 means the current drive. The result is the letter, a colon and the stored directory.
Result GetCurrentDirectory(char drive, std::string& path) {
  const char d = drive == 0 ? current : drive;
  if (!drives.count(d)) return err::kInvalidDrive;
  path = std::string(1, d) + ":" + drives[d].dir;
  return err::kOk;
}

// Stores the path on the current drive as given, with no check or resolving. An empty path stands
// for the root.
Result ChangeDirectory(std::string_view path) {
  std::string p(path);
  drives[current].dir = p.empty() ? "\\" : p;
  return err::kOk;
}

void GetVersion(uint8_t& major, uint8_t& minor) {
  major = 5;
  minor = 0;
}

// A drive with no label reports no more files.
Result GetVolumeLabel(char drive, std::string& label) {
  const char d = drive == 0 ? current : drive;
  if (!drives.count(d) || drives[d].label.empty()) return err::kNoMoreFiles;
  label = drives[d].label;
  return err::kOk;
}

// Reports the host filesystem's capacity and the space available to the process. Either figure can
// change between two readings.
Result GetDiskSpace(char drive, DiskSpace& space) {
  const char d = drive == 0 ? current : drive;
  std::error_code ec;
  const auto info = std::filesystem::space(drives[d].root.empty() ? "/" : drives[d].root, ec);
  if (ec) return err::kInvalidDrive;
  space.totalBytes = info.capacity;
  space.freeBytes = info.available;
  return err::kOk;
}

// The mode is ignored, and files always open for binary reading.
Result Open(std::string_view path, OpenMode, Handle& handle) {
  std::FILE* f = std::fopen(Host(path).c_str(), "rb");
  if (!f) return err::kFileNotFound;
  handle = nextHandle++;
  files[handle] = f;
  return err::kOk;
}

// The attribute is ignored. Opening in wb mode creates the file or empties an existing one.
Result Create(std::string_view path, uint8_t, Handle& handle) {
  std::FILE* f = std::fopen(Host(path).c_str(), "wb");
  if (!f) return err::kAccessDenied;
  handle = nextHandle++;
  files[handle] = f;
  return err::kOk;
}

// Always reports success. A count shorter than asked for marks the end of the file.
Result Read(Handle handle, void* buffer, uint32_t count, uint32_t& got) {
  got = static_cast<uint32_t>(std::fread(buffer, 1, count, files[handle]));
  return err::kOk;
}

Result Write(Handle handle, const void* buffer, uint32_t count, uint32_t& written) {
  written = static_cast<uint32_t>(std::fwrite(buffer, 1, count, files[handle]));
  // A short write reports that the disk is full.
  return written == count ? err::kOk : err::kDiskFull;
}

Result Close(Handle handle) {
  std::fclose(files[handle]);
  files.erase(handle);
  return err::kOk;
}

Result SetupSerialPort(int, uint8_t, uint16_t& status) {
  status = 0;
  return err::kOk;
}

}  // namespace dos
