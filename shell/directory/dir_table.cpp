/*
 * Builds the in-memory table of the current directory. ReleaseEntries empties it; then each found
 * entry goes through AppendEntry, which takes a record from a fixed pool, stores its name, time
 * and date as fixed-width text and updates the counters. EntryFileName turns a stored name back
 * into NAME.EXT.
 */
#include "shell/directory/dir_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace shell {

DirTable dirTable;

namespace {

// The records live in one block sized for a full table; releasing the
// directory is a reset of the fill mark, so a read never frees 1024 records
// one by one and the block is never reallocated under the pointers.
struct RecordPool {
  std::unique_ptr<DirEntry[]> records;
  int used = 0;

  DirEntry* take() {
    // Allocated on first use with kMaxEntries records. When full it returns nullptr, and after
    // ReleaseEntries it hands out the same records again.
    if (!records) records = std::make_unique<DirEntry[]>(kMaxEntries);
    if (used >= kMaxEntries) return nullptr;
    return &records[used++];
  }
};

RecordPool pool;

void TwoDigits(char* out, int value) {
  // Only the last two digits are kept.
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string FormatDosTime(uint16_t time) {
  std::string text = "00:00:00";
  // Hours are in bits 11-15, minutes in bits 5-10, and seconds in bits 0-4 counted in two-second
  // units; for example 0x6A2F gives 13:17:30.
  TwoDigits(&text[0], time >> 11);
  TwoDigits(&text[3], (time >> 5) & 63);
  TwoDigits(&text[6], (time & 31) * 2);
  return text;
}

std::string FormatDosDate(uint16_t date) {
  char text[16];
  // Month is in bits 5-8, day in bits 0-4, and years since 1980 in bits 9-15.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", (date >> 5) & 15, date & 31,
                (date >> 9) + 1980);
  return text;
}

std::string TableName(std::string_view dosName) {
  std::string text(12, ' ');
  if (dosName == "." || dosName == "..") {
    // "." and ".." stay left-aligned with no split at the dot.
    text.replace(0, dosName.size(), dosName);
    return text;
  }
  const size_t dot = dosName.find('.');
  std::string_view base = dosName.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : dosName.substr(dot + 1);
  // The base is cut to 8 characters and the extension to 3, starting at the tenth character;
  // "LONGNAMEX.TEXT" becomes "LONGNAME TEX". With no dot the extension stays blank.
  text.replace(0, std::min<size_t>(base.size(), 8), base.substr(0, 8));
  text.replace(9, std::min<size_t>(ext.size(), 3), ext.substr(0, 3));
  return text;
}

void ReleaseEntries() {
  // The records stay allocated and are reused by the next read; the pointer slots are nulled.
  pool.used = 0;
  dirTable.entries.fill(nullptr);
  dirTable.entryCount = 0;
  dirTable.dirCount = 0;
  dirTable.hiddenCount = 0;
  dirTable.bytesUsed = 0;
}

bool AppendEntry(const FoundEntry& found) {
  if (dirTable.entryCount >= kMaxEntries) return false;
  DirEntry* entry = pool.take();
  if (entry == nullptr) return false;
  // Pre-increment stores the first entry at index 1, matching the table's 1-based numbering.
  dirTable.entries[++dirTable.entryCount] = entry;
  entry->tagged = 0;
  std::memcpy(entry->name, TableName(found.name).data(), sizeof entry->name);
  // The directory test comes first, so a hidden directory counts only as a directory.
  if (found.attr & attr::kDirectory)
    ++dirTable.dirCount;
  else if (found.attr & (attr::kHidden | attr::kSystem))
    ++dirTable.hiddenCount;
  entry->attr = found.attr;
  entry->size = found.size;
  // Every entry's size adds to bytesUsed, directories included.
  dirTable.bytesUsed += found.size;
  // Copies exactly the field widths, 8 characters for the time and 10 for the date, with no
  // terminator.
  std::memcpy(entry->time, FormatDosTime(found.time).data(), sizeof entry->time);
  std::memcpy(entry->date, FormatDosDate(found.date).data(), sizeof entry->date);
  return true;
}

std::string EntryFileName(int i) {
  // Returns an empty string for an index outside 1..entryCount.
  if (i < 1 || i > dirTable.entryCount) return {};
  std::string_view name = dirTable.entries[i]->nameText();
  std::string_view base = name.substr(0, 8);
  std::string_view ext = name.substr(9, 3);
  while (base.size() > 1 && base.back() == ' ') base.remove_suffix(1);
  while (!ext.empty() && ext.back() == ' ') ext.remove_suffix(1);
  std::string text(base);
  if (!ext.empty()) {
    text += '.';
    text += ext;
  }
  return text;
}

void ClearAllTags() {
  for (int i = 1; i <= dirTable.entryCount; ++i) dirTable.entries[i]->tagged = 0;
}

// "C:\" is a root; "C:\DOS" is not.
bool PathIsRoot(std::string_view path) { return path.size() >= 2 && path.substr(2) == "\\"; }

}  // namespace shell
