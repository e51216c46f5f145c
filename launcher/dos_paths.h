// The launcher's view of DOS paths: the start-up directory it hands to the
// shell, and the program paths the shell hands back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace launcher {

struct DriveMap {
  std::vector<std::pair<char, std::string>> drives;  // letter, host root
};

// ZAPT_DRIVES ("C=/,D=/home/me/disk:removable"); unset or empty means C=/.
DriveMap DrivesFrom(const char* zaptDrives);

// The DOS path of an absolute host directory, when a drive holds it and
// every name on the way is a DOS name of its own.
std::optional<std::string> HostToDos(const DriveMap& map, std::string_view host);

// The host path a DOS path names, seen from the host directory `cwd`.
// Names are found as written, else case-insensitively; "." and ".." stop at
// the drive's root. Empty when the path names an unmapped drive.
std::string DosToHost(const DriveMap& map, std::string_view dos, const std::string& cwd);

}  // namespace launcher
