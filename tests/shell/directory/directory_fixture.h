// Builds directory tables in memory for the tests of the table, the sort
// and the file window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/directory/dir_table.h"

namespace shell::dirtest {

struct EntrySpec {
  std::string name;
  uint8_t attr = 0x20;
  uint16_t date = 0;
  uint16_t time = 0;
  int64_t size = 0;
};

inline uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
}
inline uint16_t DosTime(int h, int m, int s) {
  return static_cast<uint16_t>(h * 2048 + m * 32 + s / 2);
}

inline void LoadTable(const std::vector<EntrySpec>& specs) {
  ReleaseEntries();
  for (const EntrySpec& s : specs) AppendEntry({s.name, s.attr, s.time, s.date, s.size});
}

// Table of n files named F0001.TXT ... in order.
inline void LoadFiles(int n) {
  ReleaseEntries();
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", i);
    AppendEntry({name, 0x20, 0, 0, i});
  }
}

inline std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= dirTable.entryCount; ++i) names.push_back(EntryFileName(i));
  return names;
}

}  // namespace shell::dirtest
