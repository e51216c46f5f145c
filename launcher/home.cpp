/*
 * Picks the start-up directory and keeps the shipped companion files and the editor link there.
 * ChooseHome tries ZAPT_HOME, then the launcher's directory, then ~/.config/zapt, and accepts a
 * candidate only when TryHome turns its resolved path into a DOS path of at most kStartupDirMax
 * characters. InstallCompanions tells files it wrote earlier from files the user changed by
 * comparing fingerprints kept in a manifest. Both the copies and the manifest are written to a
 * temporary file and then renamed into place.
 */
#include "launcher/home.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/dos/dos.h"

namespace launcher {

namespace {

// Each manifest line is a file name, a tab, and the hexadecimal fingerprint of what was last
// copied.
constexpr const char* kManifest = ".zapt!-companions";

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p, private to the user for what we create.
bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (IsDirectory(path)) return true;
  const size_t slash = path.rfind('/');
  // Parents are made first; slash > 0 stops the recursion at the root, so "/x" never recurses on
  // "".
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    return false;
  }
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string Absolute(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  // A path that cannot be resolved, such as a missing one, comes back unchanged and may stay
  // relative.
  if (real == nullptr) return path;
  std::string result = real;
  free(real);
  return result;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  // An empty file gives an empty string, not nullopt; only a failed open or read gives nullopt.
  if (in.bad()) return std::nullopt;
  return data.str();
}

uint64_t Fingerprint(const std::string& data) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : data) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Changing this function makes every recorded file look edited, so later runs keep the old
  // copies instead of updating them.
  return h ^ data.size();
}

std::map<std::string, uint64_t> ReadManifest(const std::string& dir) {
  std::map<std::string, uint64_t> manifest;
  std::ifstream in(dir + "/" + kManifest);
  std::string line;
  while (std::getline(in, line)) {
    // Splitting at the last tab lets a name contain tabs; a value that does not parse as hex
    // becomes 0.
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    manifest[line.substr(0, tab)] = std::strtoull(line.c_str() + tab + 1, nullptr, 16);
  }
  return manifest;
}

bool WriteAtomically(const std::string& path, const std::string& data, mode_t mode) {
  // The temporary file sits beside the target, so rename replaces the target in one step within
  // the same file system.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  // mkstemp creates the file with mode 0600, so the wanted mode is set explicitly.
  bool ok = fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, which keeps the loop from spinning.
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool WriteManifest(const std::string& dir, const std::map<std::string, uint64_t>& manifest) {
  std::ostringstream out;
  // std::hex stays set on the stream, so every fingerprint is written in hex, matching the base-16
  // parse in ReadManifest.
  for (const auto& [name, print] : manifest) out << name << '\t' << std::hex << print << '\n';
  return WriteAtomically(dir + "/" + kManifest, out.str(), 0644);
}

std::optional<Home> TryHome(const std::string& host) {
  std::string path;
  if (dos::ToDosPath(host, path) != dos::err::kOk || path.size() > kStartupDirMax) {
    return std::nullopt;
  }
  return Home{host, path, {}};
}

}  // namespace

Home ChooseHome(const char* zaptHome, const std::string& launcherDir, const char* userHome) {
  if (zaptHome != nullptr && *zaptHome != '\0') {
    const std::string dir = zaptHome;
    if (!MakeDirectories(dir)) {
      return Home{{}, {}, "ZAPT_HOME " + dir + " cannot be made: " + std::strerror(errno)};
    }
    if (auto home = TryHome(Absolute(dir))) return *home;
    return Home{{},
                {},
                "ZAPT_HOME " + dir +
                    " is not on a drive of ZAPT_DRIVES by a DOS path of at most 70 characters"};
  }
  // The launcher's directory is used only when it is writable; main passes it empty for an
  // installed launcher.
  if (!launcherDir.empty() && access(launcherDir.c_str(), W_OK) == 0) {
    if (auto home = TryHome(Absolute(launcherDir))) return *home;
  }
  if (userHome != nullptr && *userHome != '\0') {
    const std::string dir = std::string(userHome) + "/.config/zapt";
    if (MakeDirectories(dir)) {
      if (auto home = TryHome(Absolute(dir))) return *home;
    }
  }
  return Home{{},
              {},
              "no start-up directory: set ZAPT_HOME to a writable directory that a drive of "
              "ZAPT_DRIVES reaches"};
}

std::vector<std::string> CompanionNames() { return {"ZAPT!.hlp", "ZAW.HLP"}; }

CompanionReport InstallCompanions(const std::string& from, const std::string& to,
                                  const std::vector<std::string>& names) {
  CompanionReport report;
  // When both directories resolve to the same place, nothing is copied and the report stays empty.
  if (Absolute(from) == Absolute(to)) return report;  // they are there already
  auto manifest = ReadManifest(to);
  bool changed = false;
  for (const std::string& name : names) {
    const auto shipped = ReadFile(from + "/" + name);
    if (!shipped) continue;
    const std::string target = to + "/" + name;
    struct stat st {};
    // lstat keeps a link at the target from being followed; a link is not a regular file, so it
    // counts as not ours and is kept.
    if (lstat(target.c_str(), &st) == 0) {
      const auto recorded = manifest.find(name);
      const auto present = S_ISREG(st.st_mode) ? ReadFile(target) : std::nullopt;
      const bool ours =
          recorded != manifest.end() && present && Fingerprint(*present) == recorded->second;
      // Not ours means kept. Ours and unchanged means skipped. Ours but shipped differently, or
      // missing, falls through to the copy.
      if (!ours || *present == *shipped) {
        if (!ours) report.kept.push_back(name);
        continue;
      }
    }
    if (!WriteAtomically(target, *shipped, 0644)) {
      report.errors.push_back("cannot copy " + name + " to " + to + ": " + std::strerror(errno));
      continue;
    }
    // The fingerprint is recorded only after the copy succeeds.
    manifest[name] = Fingerprint(*shipped);
    changed = true;
    report.copied.push_back(name);
  }
  if (changed && !WriteManifest(to, manifest)) {
    report.errors.push_back(std::string("cannot record the companion files in ") + to + ": " +
                            std::strerror(errno));
  }
  return report;
}

std::string LinkEditor(const std::string& home, const std::string& editor) {
  if (access(editor.c_str(), X_OK) != 0) return {};  // no editor built: nothing to lead to
  const std::string link = home + "/ZAW.EXE";
  struct stat st {};
  if (lstat(link.c_str(), &st) == 0) {
    // A non-link belongs to the user. A link whose target still resolves works. Only a dangling
    // link is removed.
    if (!S_ISLNK(st.st_mode) || stat(link.c_str(), &st) == 0) return {};  // the user's, or working
    unlink(link.c_str());
  }
  const std::string target = Absolute(editor);
  if (symlink(target.c_str(), link.c_str()) != 0 && errno != EEXIST) {
    return "cannot make " + link + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace launcher
