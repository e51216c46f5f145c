// Tagging by the name portion or the type of the names.
#include <string>

#include "shell/core/prompt.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/tagging.h"

namespace shell {

bool MatchesPattern(std::string_view name, size_t from, std::string_view pattern, size_t width) {
  bool star = false;
  for (size_t k = 0; k < width; ++k) {
    // Blank padding means "AB" with width 8 matches only "AB" followed by six blanks.
    char p = ' ';  // a short pattern is padded with blanks
    if (star)
      p = '?';
    else if (k < pattern.size())
      p = pattern[k];
    // Once '*' is seen, it and every later position act as '?', so "AB*" matches any name starting
    // "AB".
    if (p == '*') star = true, p = '?';
    // A name shorter than from+width fails here instead of being read past its end.
    if (from + k >= name.size()) return false;
    if (p != '?' && p != name[from + k]) return false;
  }
  return true;
}

void SelectByPattern(char key) {
  const bool byName = key == 'N';
  // The name portion is 8 characters from offset 0; the type is 3 characters from offset 9.
  const size_t width = byName ? 8 : 3;
  const size_t from = byName ? 0 : 9;
  ClearPrompt();
  ClearStatus();
  if (byName) {
    ShowHint(2, 4,
             "Enter File Name(s) (1st 8 Characters) to Select.  Wildcard `?' is allowed.");
    ShowPrompt(2, 2, "Select By Name Portion of Filename:");
  } else {
    ShowHint(2, 4, "Enter File Type (Extension) to Select.  Wildcard `?' is allowed.");
    ShowPrompt(2, 2, "Select By File Type (Extension):");
  }
  const bool ok = EditFileName(patternText, 40, 2, static_cast<int>(width), true);
  ClearPrompt();
  // A cancelled edit returns with the tags unchanged.
  if (!ok) return;
  const std::string_view pattern = std::string_view(patternText).substr(0, width);
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    DirEntry& e = *dirTable.entries[i];
    // Directories are never tagged here, and earlier tags stay set because matching only adds
    // tags.
    if (!e.isDirectory() && MatchesPattern(e.nameText(), from, pattern, width)) e.tagged = 1;
  }
  // The count is refreshed before the window is redrawn from the top.
  RecountTagged();
  ShowFromTop();
}

}  // namespace shell
