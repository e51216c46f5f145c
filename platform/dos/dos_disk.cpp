// Disk-level calls: free space, the drive-ready check, media descriptors and
// volume labels, and DOS dates and times.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

using namespace detail;

Result GetDiskSpace(char drive, DiskSpace& space) {
  int index = driveIndex(drive);
  if (index < 0 || !state().drives[index].mapped) return err::kInvalidDrive;
  return Guarded(index, 0, "", [&]() -> Result {
    if (!RootPresent(index)) return Critical(2);
    struct statvfs vfs;
    if (statvfs(state().drives[index].root.c_str(), &vfs) != 0) return FromErrno(errno);
    // f_frsize is the fragment size that the block counts use, and f_bsize is the fallback when it
    // is zero.
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    space.freeBytes = uint64_t(vfs.f_bavail) * unit;
    space.totalBytes = uint64_t(vfs.f_blocks) * unit;
    // Clusters of 512-byte sectors, the cluster grown until the counts fit
    // 16 bits (at most 128 sectors); larger disks show 65,535 clusters.
    space.bytesPerSector = 512;
    // A unit under 512 bytes still counts as one sector.
    uint32_t sectors = uint32_t(unit / 512 ? unit / 512 : 1);
    if (sectors > 128) sectors = 128;
    while (sectors < 128 && space.totalBytes / (uint64_t(sectors) * 512) > 65535) sectors *= 2;
    uint64_t cluster = uint64_t(sectors) * 512;
    uint64_t total = space.totalBytes / cluster, free = space.freeBytes / cluster;
    space.sectorsPerCluster = uint16_t(sectors);
    space.totalClusters = uint16_t(total > 65535 ? 65535 : total);
    space.freeClusters = uint16_t(free > 65535 ? 65535 : free);
    return err::kOk;
  });
}

// Only checks that the drive root exists and is a directory; no data is read. It returns raw codes
// 2 and 12 without Critical or Guarded.
Result ReadSectorZero(char drive) {
  int index = driveIndex(drive);
  if (index < 0 || !state().drives[index].mapped) return err::kInvalidDrive;
  struct stat st;
  if (stat(state().drives[index].root.c_str(), &st) != 0) return 2;  // not ready
  if (!S_ISDIR(st.st_mode)) return 12;                                // general failure
  return err::kOk;
}

Result GetMediaDescriptor(char drive, uint8_t& descriptor) {
  Drive* d = driveOf(drive);
  if (!d) return err::kInvalidDrive;
  // 0xF0 for removable drives, 0xF8 otherwise.
  descriptor = d->removable ? 0xF0 : 0xF8;
  return err::kOk;
}

// Volume labels ----------------------------------------------------------------
// The label file holds one line per drive root: the label, a tab, the root.
// An empty label records a deletion, which hides a label given in the drive
// map.

namespace detail {

// ZAPT_LABELS wins. XDG_CONFIG_HOME is used only when absolute, then $HOME/.config. With none of
// these the path is empty, so SaveLabel refuses and LoadLabel finds nothing.
std::string LabelFilePath() {
  if (const char* p = std::getenv("ZAPT_LABELS"); p && *p) return p;
  std::string base;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.config";
  } else {
    return "";
  }
  return base + "/zapt/labels";
}

// Labels are read from the file on every call, so nothing is held here.
void ResetLabels() {}

}  // namespace detail

namespace {

// Scans the whole file, and the last line whose text after the tab equals root exactly wins. Lines
// without a tab, or with a label over 11 characters, are skipped. A matching empty label returns
// true, so a recorded deletion still overrides the drive map's label.
bool LoadLabel(const std::string& root, std::string& label) {
  std::ifstream in(LabelFilePath());
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab > 11) continue;
    if (line.compare(tab + 1, std::string::npos, root) == 0) {
      label = line.substr(0, tab);
      found = true;
    }
  }
  return found;
}

// A root containing '\n' is refused because entries are one per line. A missing label file reads
// as empty. Every other root's line is kept, and this root's line is replaced at the end.
Result SaveLabel(const std::string& root, const std::string& label) {
  std::string path = LabelFilePath();
  if (path.empty() || root.find('\n') != std::string::npos) return err::kAccessDenied;
  std::string dir = path.substr(0, path.rfind('/'));
  // Make the folders the file lives in.
  for (size_t p = 1; p <= dir.size(); ++p) {
    if (p == dir.size() || dir[p] == '/') mkdir(dir.substr(0, p).c_str(), 0755);
  }
  std::ostringstream out;
  {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      size_t tab = line.find('\t');
      if (tab != std::string::npos && line.compare(tab + 1, std::string::npos, root) == 0) continue;
      out << line << '\n';
    }
  }
  out << label << '\t' << root << '\n';
  // The new contents go to a per-process temp file that is then renamed over the label file, so a
  // reader sees either the old file or the new one whole.
  std::string temp = path + ".new" + std::to_string(getpid());
  {
    std::ofstream f(temp, std::ios::trunc);
    f << out.str();
    f.flush();
    if (!f) {
      unlink(temp.c_str());
      return err::kAccessDenied;
    }
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return FromErrno(errno, true) & 0xFF;
  }
  return err::kOk;
}

bool ValidLabelChar(unsigned char c) {
  // Printable ASCII other than the listed characters. Space is allowed.
  if (c < 32 || c >= 127) return false;
  return std::string_view("*?/\\|.,;:+=<>[]\"\t").find(char(c)) == std::string_view::npos;
}

}  // namespace

Result GetVolumeLabel(char drive, std::string& label) {
  int index = driveIndex(drive);
  if (index < 0 || !state().drives[index].mapped) return err::kInvalidDrive;
  return Guarded(index, 0, "", [&]() -> Result {
    if (!RootPresent(index)) return Critical(2);
    const Drive& d = state().drives[index];
    std::string stored;
    // A stored label, even an empty one, takes priority over the drive map's configLabel. An empty
    // result reports kNoMoreFiles.
    label = LoadLabel(d.root, stored) ? stored : d.configLabel;
    return label.empty() ? err::kNoMoreFiles : err::kOk;
  });
}

Result SetVolumeLabel(char drive, std::string_view text) {
  int index = driveIndex(drive);
  if (index < 0 || !state().drives[index].mapped) return err::kInvalidDrive;
  // Cut to 11 characters, upper-cased and stripped of trailing spaces before validation. An
  // all-space label therefore becomes a deletion.
  std::string label = UpperAscii(text.substr(0, 11));
  while (!label.empty() && label.back() == ' ') label.pop_back();
  for (unsigned char c : label)
    if (!ValidLabelChar(c)) return err::kInvalidData;
  if (label.empty()) return DeleteVolumeLabel(drive);
  return Guarded(index, critical::kWrite, "", [&]() -> Result {
    if (!RootPresent(index)) return Critical(2);
    return SaveLabel(state().drives[index].root, label);
  });
}

Result DeleteVolumeLabel(char drive) {
  int index = driveIndex(drive);
  if (index < 0 || !state().drives[index].mapped) return err::kInvalidDrive;
  return Guarded(index, critical::kWrite, "", [&]() -> Result {
    if (!RootPresent(index)) return Critical(2);
    // An empty label is written rather than the line removed, so a label from the drive map stays
    // hidden.
    return SaveLabel(state().drives[index].root, "");
  });
}

// Dates and times ----------------------------------------------------------------

uint16_t PackDate(int year, int month, int day) {
  // Year-1980 goes in bits 15-9, month in 8-5 and day in 4-0. For example, 2024-03-15 gives 44<<9
  // | 3<<5 | 15 = 0x586F.
  return uint16_t(((year - 1980) & 0x7F) << 9 | (month & 15) << 5 | (day & 31));
}

uint16_t PackTime(int hour, int minute, int second) {
  // Hour goes in bits 15-11, minute in 10-5 and seconds/2 in 4-0, so odd seconds round down. For
  // example, 13:45:31 stores 15 in the seconds field.
  return uint16_t((hour & 31) << 11 | (minute & 63) << 5 | ((second / 2) & 31));
}

// Local time. A failed conversion or a year before 1980 gives 1980-01-01 00:00. A year after 2107,
// the last one seven bits can hold, gives 2107-12-31 23:59:58.
void ToDosDateTime(int64_t seconds, uint16_t& date, uint16_t& time) {
  time_t t = time_t(seconds);
  struct tm tm {};
  if (!localtime_r(&t, &tm)) {
    date = PackDate(1980, 1, 1);
    time = 0;
    return;
  }
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    date = PackDate(1980, 1, 1);
    time = 0;
    return;
  }
  if (year > 2107) {
    date = PackDate(2107, 12, 31);
    time = PackTime(23, 59, 58);
    return;
  }
  date = PackDate(year, tm.tm_mon + 1, tm.tm_mday);
  time = PackTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

int64_t FromDosDateTime(uint16_t date, uint16_t time) {
  struct tm tm {};
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  tm.tm_isdst = -1;
  return int64_t(mktime(&tm));
}

}  // namespace dos
