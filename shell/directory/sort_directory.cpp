/*
 * Orders the directory table's 1-based entry pointers in place with a Shell sort whose only
 * comparison is EntryGreater. For name, extension and date it builds a byte string per entry and
 * compares those bytes, while size and time are compared directly. A key letter outside the five
 * active ones leaves the table untouched.
 */
#include "shell/directory/sort_directory.h"

#include <string>
#include <utility>

namespace shell {

namespace {

// Byte order as unsigned codes; a prefix is the smaller.
int CompareBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // Equal up to the shorter length: the shorter string is smaller, so "AB" sorts before "ABC".
  return a.size() < b.size() ? -1 : 1;
}

// Keys are built into a small stack buffer: the sort compares
// O(n log^2 n) times and must not allocate each time.
struct Key {
  char bytes[24];
  size_t length = 0;
  void add(std::string_view text) {
    for (char c : text) bytes[length++] = c;
  }
  void add(char c) { bytes[length++] = c; }
  std::string_view view() const { return {bytes, length}; }
};

Key NameKey(const DirEntry& e, bool dirsFirst) {
  Key key;
  // A leading blank puts a directory ahead of any name whose first byte is above the blank's code.
  if (dirsFirst && e.isDirectory()) key.add(' ');
  key.add(e.nameText());
  return key;
}

Key ExtensionKey(const DirEntry& e) {
  Key key;
  // Byte 0 for directories and 16 for files puts every directory before every file, then the
  // 3-character type at offset 9 decides, then the 8-character base.
  key.add(static_cast<char>(e.isDirectory() ? 0 : 16));
  key.add(e.nameText().substr(9, 3));
  key.add(e.nameText().substr(0, 8));
  return key;
}

Key DateKey(const DirEntry& e) {
  Key key;
  // Characters 6..9 lead the key and characters 0..5 follow, so the later field outranks the
  // earlier; equal date texts fall back to the name.
  key.add(e.dateText().substr(6, 4));
  key.add(e.dateText().substr(0, 6));
  key.add(e.nameText());
  return key;
}

}  // namespace

bool SortKeyIsActive(char sortKey) {
  return sortKey == 'N' || sortKey == 'E' || sortKey == 'D' || sortKey == 'S' || sortKey == 'T';
}

bool EntryGreater(const DirEntry& a, const DirEntry& b, char sortKey, bool dirsFirst) {
  switch (sortKey) {
    case 'N':
      return CompareBytes(NameKey(a, dirsFirst).view(), NameKey(b, dirsFirst).view()) > 0;
    case 'E':
      return CompareBytes(ExtensionKey(a).view(), ExtensionKey(b).view()) > 0;
    case 'D':
      return CompareBytes(DateKey(a).view(), DateKey(b).view()) > 0;
    case 'S':
      return a.size > b.size;
    case 'T':
      return CompareBytes(a.timeText(), b.timeText()) > 0;
    default:
      return false;
  }
}

void SortDirectory(char sortKey, bool dirsFirst) {
  if (!SortKeyIsActive(sortKey)) return;
  // The gap halves from entryCount/2 down to 1; for 10 entries that is 5, 2, 1, and the final
  // gap-1 pass completes the order.
  for (int gap = dirTable.entryCount / 2; gap > 0; gap /= 2) {
    // Starts at gap+1 because entries begin at index 1.
    for (int i = gap + 1; i <= dirTable.entryCount; ++i) {
      for (int j = i - gap; j > 0; j -= gap) {
        // Stops at the first pair already in order; equal keys also stop here.
        if (!EntryGreater(*dirTable.entries[j], *dirTable.entries[j + gap], sortKey, dirsFirst))
          break;
        std::swap(dirTable.entries[j], dirTable.entries[j + gap]);
      }
    }
  }
}

}  // namespace shell
