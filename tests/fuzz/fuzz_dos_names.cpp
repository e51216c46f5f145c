// Name and path translation on arbitrary bytes: aliases stay valid and
// unique, parsing never reads out of bounds, and a host name always maps to
// a DOS path that leads back to it.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);

  // Host names: the input split at '/' (as a directory listing would hold).
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('/', start);
    if (end == std::string::npos) end = input.size();
    std::string n = input.substr(start, end - start);
    if (!n.empty() && n != "." && n != ".." && n.find('\0') == std::string::npos) names.push_back(n);
    start = end + 1;
  }
  auto table = dos::ComputeAliases(names);
  std::set<std::string> seen;
  for (auto& e : table) {
    if (!dos::IsValidDosName(e.alias) || dos::IsDeviceName(e.alias)) abort();
    if (e.alias[0] == '-' || e.alias[0] == '~') abort();
    if (!seen.insert(e.alias).second) abort();
    if (!dos::MatchesPattern("*.*", e.alias)) abort();
  }

  // DOS paths and patterns: parsing and matching take any bytes.
  std::string full;
  dos::FullDosPath(input, full);
  dos::MatchesPattern(input, "NAME.EXT");
  dos::MatchesPattern("*.*", input);
  dos::IsValidDosName(input);
  dos::ToFcbName(input);
  dos::FromFcbName(input);
  if (dos::FullDosPath(input, full) == 0) {
    std::string again;
    if (dos::FullDosPath(full, again) != 0 || again != full) abort();
  }

  // Real files: a host name maps to a DOS path and back to itself.
  static std::string root = [] {
    char pattern[] = "/tmp/zapt-fuzz-XXXXXX";
    std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    dos::ConfigureDrives("C=" + dir);
    static std::string toRemove = dir;
    atexit([] { rmdir(toRemove.c_str()); });
    return dir;
  }();
  size_t made = 0;
  for (auto& n : names) {
    if (made == 4 || n.size() > 200) continue;
    std::string host = root + "/" + n;
    int fd = open(host.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    close(fd);
    ++made;
    std::string dosPath, back;
    if (dos::ToDosPath(host, dosPath) != 0) abort();
    if (dos::ToHostPath(dosPath, back) != 0 || back != host) abort();
  }
  for (auto& n : names)
    if (n.size() <= 200) unlink((root + "/" + n).c_str());
  return 0;
}
