// File names as the editor handles them, the load and save options, and
// the format each text was read with.
#include <unordered_map>
#include <vector>

#include "editor/commands/files.h"
#include "editor/commands/install_areas.h"
#include "platform/dos/dos.h"

namespace editor {

namespace {
std::unordered_map<int, FileFormat>& formats() {
  static std::unordered_map<int, FileFormat> map;
  return map;
}
}  // namespace

void file_options_from_install_area() {
  using namespace main_area;
  const uint8_t* d = MainInstallation.data;
  FileSettings.expandTabs = d[kExpandTabs] != 0;
  FileSettings.writeTabs = d[kWriteTabs] != 0;
  FileSettings.stripHighBit = d[kStripHighBit] != 0;
  FileSettings.defaultExtension = main_area_string(kDefaultExtension, 3);
  Remembered = RememberedNames{};
  if (!FileSettings.defaultExtension.empty())
    Remembered.pathname = "*." + FileSettings.defaultExtension;
}

FileFormat& file_format(int fileId) { return formats()[fileId]; }
void file_formats_reset() { formats().clear(); }

bool file_is_device(std::string_view name) {
  dos::Handle h;
  if (name.empty() || dos::Open(name, dos::OpenMode::Read, h) != dos::err::kOk) {
    // A device that cannot be read (a printer) is a device all the same.
    return !name.empty() && dos::IsDeviceName(name);
  }
  bool device = false;
  dos::IsCharacterDevice(h, device);
  dos::Close(h);
  return device;
}

bool file_exists(std::string_view name) {
  if (name.empty() || file_is_device(name)) return false;
  dos::Handle h;
  if (dos::Open(name, dos::OpenMode::Read, h) != dos::err::kOk) return false;
  dos::Close(h);
  return true;
}

namespace {

// The host directory a DOS directory part ("", "SUB\\", "C:", "C:\\X\\")
// stands for; empty when it names none.
std::string host_directory_of(const std::string& dir) {
  std::string full, host;
  if (dos::FullDosPath(dir + ".", full) != dos::err::kOk) return "";
  // Asked without critical errors: a drive that is not ready is for the
  // open itself to report.
  if (!dos::Exists(full)) return "";
  if (dos::ToHostPath(full, host) != dos::err::kOk) return "";
  return host;
}

// The alias of a host name in that directory: the file named exactly so
// wins over a case variant of it, and a regular file whose name is a
// device's (nul.txt) is that file, not the device. Empty when none.
std::string alias_of_host_name(const std::string& dir, const std::string& file) {
  if (file.empty() || file == "." || file == "..") return "";
  const std::string host = host_directory_of(dir);
  if (host.empty()) return "";
  std::vector<dos::AliasEntry> table;
  if (dos::DirectoryAliases(host, table) != dos::err::kOk) return "";
  for (const dos::AliasEntry& e : table)
    if (e.host == file) return e.alias;
  if (dos::IsDeviceName(file)) {
    const std::string upper = dos::UpperAscii(file);
    for (const dos::AliasEntry& e : table)
      if (dos::UpperAscii(e.host) == upper) return e.alias;
  }
  return "";
}

}  // namespace

std::string normalise_name(std::string_view name) {
  size_t start = 0;
  while (start < name.size() && name[start] == ' ') ++start;
  std::string s(name.substr(start));
  const size_t blank = s.find(' ');
  if (blank != std::string::npos) s.resize(blank);
  const size_t slash = s.find_last_of("\\:/");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string dir = dos::UpperAscii(s.substr(0, nameStart));
  const std::string file = s.substr(nameStart);
  // A name is never cut to fit 8.3 (that would open another file): a host
  // name is found through its directory's aliases, and anything else stays
  // as given, for the open or the save to refuse.
  if (file.find_first_of("*?") == std::string::npos) {
    const std::string alias = alias_of_host_name(dir, file);
    if (!alias.empty()) return dir + alias;
  }
  return dir + dos::UpperAscii(file);
}

bool file_name_valid(std::string_view name) {
  const std::string file = base_name(name);
  return dos::IsValidDosName(file) || dos::IsDeviceName(file);
}

bool has_extension(std::string_view name) {
  const size_t slash = name.find_last_of('\\');
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string add_default_extension(std::string_view name, std::string_view extension) {
  std::string s(name);
  if (!has_extension(s)) s.append(1, '.').append(extension);
  return s;
}

std::string base_name(std::string_view name) {
  const size_t slash = name.find_last_of("\\:/");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string backup_name(std::string_view name) {
  std::string s(name);
  const size_t slash = s.find_last_of("\\:");
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.resize(dot);
  return s + ".BAK";
}

std::string backup_for(std::string_view name, bool& refused) {
  refused = false;
  const std::string backup = backup_name(name);
  // A file never serves as its own backup: keeping the old content under
  // its own name would take the name away from the new one.
  if (dos::UpperAscii(backup) == dos::UpperAscii(name) || dos::SameFile(backup, name)) return "";
  uint8_t attributes = 0;
  if (dos::GetAttributes(backup, attributes) == dos::err::kOk &&
      (attributes & (dos::attr::kReadOnly | dos::attr::kDirectory)) != 0) {
    refused = true;  // DOS will not replace a read-only file
    return "";
  }
  return backup;
}

}  // namespace editor
