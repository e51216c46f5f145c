#include "shell/directory/select_files.h"

#include <cstdio>
#include <string>

#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/tagging.h"

namespace shell {

bool tagDirs = false;
int32_t taggedCount = 0;
int64_t taggedBytes = 0;
std::string patternText;

void RecountTagged() {
  taggedCount = 0;
  taggedBytes = 0;
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    if (!dirTable.entries[i]->tagged) continue;
    ++taggedCount;
    taggedBytes += dirTable.entries[i]->size;
  }
}

namespace {

// The totals stand in seven places at column 24 of lines 2 and 3; bigger
// figures may run on up to column 33, where the menu texts begin, and
// beyond that are shown in kilobytes or megabytes.
std::string TotalText(int64_t value) {
  char text[32];
  if (value <= 9999999999LL)
    std::snprintf(text, sizeof text, "%7lld", static_cast<long long>(value));
  else if (value / 1024 <= 999999999LL)
    std::snprintf(text, sizeof text, "%7lldK", static_cast<long long>(value / 1024));
  else
    std::snprintf(text, sizeof text, "%7lldM", static_cast<long long>(value / (1024 * 1024)));
  std::string s = text;
  s.resize(10, ' ');  // wipes the digits of a longer figure shown before
  return s;
}

// The message line carries the title, the first menu line and the top of
// the key diagram, so the title goes first: writing it clears the line.
void DrawTaggingScreen(std::string_view title) {
  ClearPrompt();
  ShowStatus(title);
  ShowHint(2, 2, "Total Files Selected");
  ShowHint(2, 3, "Total Bytes Selected");
  ShowHint(2, 4, "<Spacebar> Toggle Select, (+) to Select, (-) to Deselect, <CR> when done");
  ShowPrompt(34, 1, "(A)ll      (C)lear    (N)ame");
  ShowPrompt(34, 2, "(L)oad     (S)ave     (T)ype");
  ShowPrompt(34, 3, "\xC0 Stored Setups \xD9     <SPACE>");
  ShowPrompt(66, 1, "<Home> \x18 <PgUp>");
  ShowPrompt(69, 2, "\x1B       \x1A");
  ShowPrompt(67, 3, "<End> \x19 <PgDn>");
}

void ShowTotals() {
  ShowPrompt(24, 2, TotalText(taggedCount));
  ShowPrompt(24, 3, TotalText(taggedBytes));
}

// Space, "+" and "-" on the cursor entry. The parent entry is never
// tagged: erasing ".." would reach outside the listed directory.
void ToggleCursorEntry(uint8_t key, bool fromMouse) {
  const int i = CurrentIndex();
  if (i == 0) return;
  DirEntry& e = *dirTable.entries[i];
  if (e.isParent() || (e.isDirectory() && !tagDirs)) return;
  if (e.tagged && (key == '-' || key == ' ')) {
    e.tagged = 0;
    --taggedCount;
    taggedBytes -= e.size;
  } else if (!e.tagged && (key == '+' || key == ' ')) {
    e.tagged = 1;
    ++taggedCount;
    taggedBytes += e.size;
  }
  DrawEntry(i - 1);
  // A click already put the cursor on the entry it toggled.
  if (!fromMouse) {
    CursorDown();
    UpdateScrollMarkers();
  }
}

void TagAllFiles() {
  taggedCount = 0;
  taggedBytes = 0;
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    DirEntry& e = *dirTable.entries[i];
    if (e.isDirectory()) continue;
    e.tagged = 1;
    ++taggedCount;
    taggedBytes += e.size;
  }
  ShowFromTop();
}

void UntagAll() {
  taggedCount = 0;
  taggedBytes = 0;
  ClearAllTags();
  ShowFromTop();
}

void FileWindowExtendedKey(const Key& key) {
  if (key.code != kPick) {
    FileWindowKey(key.code, key.col, key.row);
    return;
  }
  // A click beside the entries must not toggle the entry the cursor
  // happens to be on.
  const bool hit = PickAt(key.col, key.row);
  UpdateScrollMarkers();
  if (!hit && input.pendingKey == ' ') input.pendingKey = 0;
}

}  // namespace

bool SelectFiles(std::string_view title) {
  taggedCount = 0;
  taggedBytes = 0;
  patternText.clear();
  bool screenDrawn = false;
  for (;;) {
    if (input.tagMode) {
      if (!screenDrawn) DrawTaggingScreen(title);
      screenDrawn = true;
      ShowTotals();
    }
    const Key key = GetKey(true);
    const uint8_t k = key.ch;
    if (k == kEsc) {
      ClearStatus();
      ClearPrompt();
      return false;
    }
    if (key.extended()) {
      FileWindowExtendedKey(key);
      continue;
    }
    if (k == kEnter) break;
    if (!input.tagMode) continue;
    switch (k) {
      case ' ':
      case '+':
      case '-':
        ToggleCursorEntry(k, key.mouse);
        break;
      case 'A': TagAllFiles(); break;
      case 'C': UntagAll(); break;
      case 'N':
      case 'T':
      case 'E':
        SelectByPattern(static_cast<char>(k));
        screenDrawn = false;
        break;
      case 'L':
        LoadMarkSetup();
        screenDrawn = false;
        break;
      case 'S':
        SaveMarkSetup();
        screenDrawn = false;
        break;
      default: break;
    }
  }
  ClearStatus();
  ClearPrompt();
  return true;
}

}  // namespace shell
