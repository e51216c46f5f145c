/*
 * Carries out a FORMAT typed to the command processor by emptying the host directory behind a
 * removable drive. RunFormat parses the arguments, asks FormatRefusal whether the drive may be
 * emptied and asks the user to confirm; EmptyDirectory then removes every entry it can reach
 * without leaving the mount of the drive's root, and the label step runs only after a complete
 * emptying. A run that stops before removing anything returns kFormatRefused, one that stops after
 * returns kFormatIncomplete.
 */
#include "launcher/format_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>

#include "launcher/command_area.h"
#include "platform/dos/dos.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) { return dos::UpperAscii(text); }

// A path with its links resolved; the part that does not exist yet is kept
// as written, so a missing home still guards the place it would be made.
std::string Resolved(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  // On any error the path is normalized lexically instead, without following links.
  if (ec) return fs::path(path).lexically_normal().string();
  std::string text = p.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool Holds(const std::string& root, const std::string& path) {
  // / holds everything; otherwise a prefix counts only at a name boundary.
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// Where a directory lives: its device and, where the kernel tells it, its
// mount, so that a bind mount of the same device is still another mount.
struct Place {
  dev_t dev = 0;
  uint64_t mount = 0;
  // Set only when the kernel filled in the mount id.
  bool hasMount = false;
};

bool PlaceOf(int dirFd, const char* name, int flags, Place& place) {
  struct statx sx {};
  // AT_SYMLINK_NOFOLLOW describes a link itself, never what it points to.
  if (statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MNT_ID, &sx) != 0) {
    return false;
  }
  place.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  place.hasMount = (sx.stx_mask & STATX_MNT_ID) != 0;
  place.mount = sx.stx_mnt_id;
  return true;
}

bool SamePlace(const Place& a, const Place& b) {
  if (a.dev != b.dev) return false;
  // Devices must match; mount ids are compared only when both are known.
  return !(a.hasMount && b.hasMount) || a.mount == b.mount;
}

void Leftover(EmptyingReport& report, const std::string& path, const std::string& why) {
  report.leftovers.push_back(path + ": " + why);
}

// Empties the open directory `dirFd` (host path `path`, for messages).
void EmptyOpenDirectory(int dirFd, const std::string& path, const Place& volume,
                        EmptyingReport& report) {
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
  // listed and dirFd stays open for the calls relative to it below.
  const int listFd = dup(dirFd);
  DIR* dir = listFd < 0 ? nullptr : fdopendir(listFd);
  if (dir == nullptr) {
    if (listFd >= 0) close(listFd);
    Leftover(report, path, std::strerror(errno));
    return;
  }
  // Names first: removing while reading may make readdir skip some.
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);

  for (const std::string& name : names) {
    const std::string full = path + "/" + name;
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry gone since the listing is not a leftover.
      if (errno != ENOENT) Leftover(report, full, std::strerror(errno));
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      Place place;
      // A directory on another mount is reported and not entered, so the emptying stays on the
      // volume of the root.
      if (!PlaceOf(dirFd, name.c_str(), 0, place) || !SamePlace(place, volume)) {
        Leftover(report, full, "another file system is mounted here");
        continue;
      }
      const int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        Leftover(report, full, std::strerror(errno));
        continue;
      }
      struct stat opened {};
      // Swapped for something else between the look and the open: leave it.
      if (fstat(sub, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        close(sub);
        Leftover(report, full, "changed while it was being removed");
        continue;
      }
      const size_t before = report.leftovers.size();
      EmptyOpenDirectory(sub, full, volume, report);
      close(sub);
      // A directory that kept entries is neither removed nor counted; the recursive call reported
      // what stayed.
      if (report.leftovers.size() != before) continue;  // said already
      if (unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) {
        Leftover(report, full, std::strerror(errno));
        continue;
      }
    } else if (unlinkat(dirFd, name.c_str(), 0) != 0) {
      Leftover(report, full, std::strerror(errno));
      continue;
    }
    // Counts each file, link or directory removed, at every depth.
    ++report.removed;
  }
}

}  // namespace

bool IsFormatCommand(const std::string& shellText, std::vector<std::string>& arguments) {
  std::vector<std::string> words = SplitTail(shellText);
  // The command word matches in any case; the words after it become the arguments.
  if (words.empty() || Upper(words.front()) != "FORMAT") return false;
  arguments.assign(words.begin() + 1, words.end());
  return true;
}

bool ParseFormatArguments(const std::vector<std::string>& arguments, FormatRequest& request,
                          std::string& problem) {
  // The request starts empty on each call, and the first bad word stops the parse with problem
  // set.
  request = {};
  for (const std::string& word : arguments) {
    const std::string upper = Upper(word);
    if (upper.size() == 2 && upper[1] == ':' && upper[0] >= 'A' && upper[0] <= 'Z') {
      if (request.drive != 0) {
        problem = "only one drive can be formatted at a time";
        return false;
      }
      request.drive = upper[0];
    } else if (upper == "/S") {
      request.system = true;
    } else if (upper == "/V") {
      request.label = true;
    } else if (upper.rfind("/V:", 0) == 0) {
      // The label keeps its typed case. An empty /V: still counts as a given label, which later
      // removes the old label without asking.
      request.label = true;
      request.labelGiven = true;
      request.labelText = word.substr(3);
    } else {
      problem = "invalid parameter - " + word;
      return false;
    }
  }
  if (request.drive == 0) {
    problem = "required parameter missing - the drive (for example A:)";
    return false;
  }
  return true;
}

// Returns an empty string when the drive may be formatted, otherwise the reason. In order: the
// drive exists (its letter's last listing), is marked removable, has a reachable directory as
// root, is not /, and holds neither a path in keep nor another drive's root.
std::string FormatRefusal(char drive, const std::vector<std::string>& keep) {
  const std::string name = std::string("Drive ") + drive + ":";
  const std::vector<dos::DriveConfig> drives = dos::Drives();
  const dos::DriveConfig* target = nullptr;
  for (const dos::DriveConfig& d : drives)
    if (d.letter == drive) target = &d;
  if (target == nullptr) return name + " is not a drive.";
  if (!target->removable) {
    return name + " is not marked removable; only a removable drive can be formatted.";
  }
  std::error_code ec;
  const std::string root = fs::canonical(target->root, ec).string();
  if (ec || !fs::is_directory(root, ec)) {
    return name + " is not ready: " + target->root + " is not a directory that can be reached.";
  }
  if (root == "/") return name + " is the whole file system (/); it cannot be formatted.";
  for (const std::string& path : keep) {
    if (path.empty()) continue;
    // keep paths are resolved through their links, so a link that leads into the drive is caught
    // too.
    if (Holds(root, Resolved(path))) {
      return name + " (" + root + ") holds " + path + "; it cannot be formatted.";
    }
  }
  for (const dos::DriveConfig& d : drives) {
    if (d.letter == drive) continue;
    if (Holds(root, Resolved(d.root))) {
      return name + " (" + root + ") holds drive " + d.letter + ":; it cannot be formatted.";
    }
  }
  return {};
}

EmptyingReport EmptyDirectory(const std::string& root) {
  EmptyingReport report;
  // The root is opened without following a link, and its own place becomes the volume the walk
  // must stay on.
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  Place volume;
  if (fd < 0 || !PlaceOf(fd, "", AT_EMPTY_PATH, volume)) {
    Leftover(report, root, std::strerror(errno));
    if (fd >= 0) close(fd);
    return report;
  }
  // For / the prefix is empty so entry paths read /name rather than //name.
  EmptyOpenDirectory(fd, root == "/" ? "" : root, volume, report);
  close(fd);
  return report;
}

namespace {

bool AskLine(std::istream& in, std::ostream& out, const std::string& question,
             std::string& answer) {
  out << question << std::flush;
  // End of input counts as no answer, and a newline first ends the question's line.
  if (!std::getline(in, answer)) {
    out << "\n";
    return false;
  }
  // A trailing CR is dropped for CRLF input.
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return true;
}

std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

// The label step: with /V the typed (or given) label, asked again while
// it cannot be a label; without, the old label goes as a new disk's would.
bool SetLabel(const FormatRequest& request, std::istream& in, std::ostream& out) {
  const char drive = request.drive;
  std::string text = request.labelText;
  // The loop runs only with /V: its first pass uses a label given as /V:label without asking, and
  // every later pass asks again.
  for (bool asked = false; request.label; asked = true) {
    if (!request.labelGiven || asked) {
      if (!AskLine(in, out, "Volume label (11 characters, ENTER for none)? ", text)) text.clear();
    }
    text = Trimmed(text);
    if (text.empty()) break;
    if (text.size() > 11) {
      out << "Volume label is longer than 11 characters\n";
    } else {
      const dos::Result r = dos::SetVolumeLabel(drive, text);
      if (r == dos::err::kOk) {
        out << "Volume label is " << Upper(text) << "\n";
        return true;
      }
      // Only invalid characters lead to another question; any other DOS error ends the step as a
      // failure.
      if (r != dos::err::kInvalidData) {
        out << "The volume label could not be written (DOS error " << int(r) << ").\n";
        return false;
      }
      out << "Invalid characters in volume label\n";
    }
    // At end of input nothing more can be asked, so the step falls through to removing the label.
    if (in.eof()) break;
  }
  // Reached without /V, with an empty label or at end of input: the disk is left with no label.
  if (dos::DeleteVolumeLabel(drive) != dos::err::kOk) {
    out << "The old volume label could not be removed.\n";
    return false;
  }
  out << "The disk has no volume label.\n";
  return true;
}

}  // namespace

int RunFormat(const std::vector<std::string>& arguments, const std::vector<std::string>& keep,
              std::istream& in, std::ostream& out) {
  FormatRequest request;
  std::string problem;
  if (!ParseFormatArguments(arguments, request, problem)) {
    out << "FORMAT: " << problem << "\nUse: FORMAT drive: [/S] [/V[:label]]\n";
    return kFormatRefused;
  }
  const std::string refusal = FormatRefusal(request.drive, keep);
  if (!refusal.empty()) {
    out << "FORMAT: " << refusal << " Nothing was changed.\n";
    return kFormatRefused;
  }
  std::string root;
  std::error_code ec;
  // The root is looked up and resolved again here; a drive that no longer resolves, or resolves to
  // /, is refused before anything is removed.
  for (const dos::DriveConfig& d : dos::Drives())
    if (d.letter == request.drive) root = fs::canonical(d.root, ec).string();
  if (ec || root.empty() || root == "/") {
    out << "FORMAT: drive " << request.drive << ": is no longer there. Nothing was changed.\n";
    return kFormatRefused;
  }

  out << "Drive " << request.drive << ": is the removable drive in " << root << ".\n";
  out << "WARNING: ALL FILES AND DIRECTORIES IN " << root << " WILL BE REMOVED!\n";
  std::string answer;
  // Only an answer whose first non-blank character is Y or y goes on; an empty answer or end of
  // input stops here.
  if (!AskLine(in, out, "Proceed with Format (Y/N)?", answer) ||
      Upper(Trimmed(answer)).substr(0, 1) != "Y") {
    out << "Format ended; nothing was changed.\n";
    return kFormatRefused;
  }

  const EmptyingReport report = EmptyDirectory(root);
  // With any leftover the label step is skipped.
  if (!report.leftovers.empty()) {
    out << "Format incomplete: " << report.leftovers.size() << " entries were left in place:\n";
    for (const std::string& line : report.leftovers) out << "  " << line << "\n";
    out << "The volume label was not changed.\n";
    return kFormatIncomplete;
  }
  out << "Format complete: " << report.removed << " files and directories removed.\n";
  if (request.system) {
    out << "/S: no operating system is copied; the disk is for data only.\n";
  }
  // A failed label step makes the whole run incomplete even though the emptying finished.
  return SetLabel(request, in, out) ? kFormatDone : kFormatIncomplete;
}

}  // namespace launcher
