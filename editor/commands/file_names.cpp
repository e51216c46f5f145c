// File names as the editor handles them, the load and save options, and
// the format each text was read with.
#include <unordered_map>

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

std::string normalise_name(std::string_view name) {
  size_t start = 0;
  while (start < name.size() && name[start] == ' ') ++start;
  std::string s(name.substr(start));
  const size_t blank = s.find(' ');
  if (blank != std::string::npos) s.resize(blank);
  s = dos::UpperAscii(s);
  const size_t slash = s.find_last_of("\\:");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string dir = s.substr(0, nameStart);
  std::string file = s.substr(nameStart);
  const size_t dot = file.find('.');
  std::string base = file.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  // "." and ".." name directories, not a base and an extension.
  if (base.empty() && (ext == "." || ext == "..")) return dir + ext;
  if (base.size() > 8) base.resize(8);
  if (ext.size() > 4) ext.resize(4);
  return dir + base + ext;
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

}  // namespace editor
