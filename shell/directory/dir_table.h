// The table of the current directory: one record per entry, pointers in
// display order, and the counters the status windows show. The table is
// valid from one ReadDirectory to the next; nobody keeps a pointer into it
// across a read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace shell {

constexpr int kMaxEntries = 1024;

// The attribute bits are DOS's.
namespace attr = ::dos::attr;

struct DirEntry {
  // Characters 1-8 the base name padded with blanks, 9 a blank, 10-12 the
  // extension padded with blanks. The parent entry is ".." and ten blanks.
  char name[12];
  char time[8];   // HH:MM:SS
  char date[10];  // MM/DD/YYYY
  uint8_t attr = 0;
  // Wider than the 32 bits a DOS directory holds, so that files of 2 GB and
  // more neither show a negative size nor sort below empty files.
  int64_t size = 0;
  uint8_t tagged = 0;

  std::string_view nameText() const { return {name, sizeof name}; }
  std::string_view timeText() const { return {time, sizeof time}; }
  std::string_view dateText() const { return {date, sizeof date}; }
  bool isDirectory() const { return (attr & attr::kDirectory) != 0; }
  bool isParent() const { return name[0] == '.' && name[1] == '.'; }
};

// What a directory search found, as the disk transfer area holds it.
struct FoundEntry {
  std::string_view name;  // "NAME.EXT" (an 8.3 DOS name) or ".."
  uint8_t attr = 0;
  uint16_t time = 0;  // DOS packed time
  uint16_t date = 0;  // DOS packed date
  int64_t size = 0;
};

// HH:MM:SS and MM/DD/YYYY from DOS packed words, leading zeros kept.
std::string FormatDosTime(uint16_t time);
std::string FormatDosDate(uint16_t date);
// The 12-character table form of a DOS name ("READ.ME" -> "READ     ME ").
std::string TableName(std::string_view dosName);

struct DirTable {
  // Display order: entries[1..entryCount]; index 0 is unused so that the
  // indices read as the table's own 1-based numbers.
  std::array<DirEntry*, kMaxEntries + 1> entries{};
  int entryCount = 0;
  int dirCount = 0;     // directories, ".." included
  int hiddenCount = 0;  // files (not directories) with hidden or system set
  int64_t bytesUsed = 0;
  std::string currentPath;  // D:\PATH as DOS gives it
  bool atRoot = true;
};
extern DirTable dirTable;

// Frees every record of the previous directory in one step and zeroes the
// counters.
void ReleaseEntries();
// Appends the entry as a new untagged record; false when the table already
// holds kMaxEntries (the caller reports and stops reading).
bool AppendEntry(const FoundEntry& found);
// NAME.EXT of entry i (1-based): blanks trimmed, the dot only with an
// extension.
std::string EntryFileName(int i);
void ClearAllTags();
// The text after the drive, "\" at a root.
bool PathIsRoot(std::string_view path);

}  // namespace shell
