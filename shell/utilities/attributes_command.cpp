#include <string>

#include "platform/dos/dos.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/status_windows.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/io_check.h"
#include "shell/directory/read_directory.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

constexpr int kAttributesHelpTopic = 28;
// Only these four bits are the user's to set; the set service takes no
// directory or volume bit.
constexpr uint8_t kSettable = 0x2F;

struct Toggle {
  char key;
  uint8_t bit;
  int column;  // of its Yes or No on line 3
};
constexpr Toggle kToggles[] = {
    {'A', attr::kArchive, 20},
    {'H', attr::kHidden, 30},
    {'R', attr::kReadOnly, 39},
    {'S', attr::kSystem, 51},
};

// Only files, not directories, count, and only if they have a hidden or system bit. The same test
// before and after a change decides whether hiddenCount moves by one.
bool CountsHidden(const DirEntry& e) {
  return !e.isDirectory() && (e.attr & (attr::kHidden | attr::kSystem)) != 0;
}

void ShowAttributesMenu() {
  ClearPrompt();
  ShowPrompt(2, 2, "Attributes     (A)rchive (H)idden (R)ead-only (S)ystem (Q)uit (D)ate");
  const std::string arrows{char(24), char(25)};
  ShowHint(2, 4,
           "Select File with " + arrows + ".  Toggle Attribute Above.  Change Directory with " +
               arrows + " & <CR>");
}

// The entry under the cursor on lines 2 and 3.
void ShowEntry(int i) {
  ShowPrompt(71, 2, "          ");
  ShowPrompt(2, 3, std::string(79, ' '));
  if (i < 1 || i > dirTable.entryCount) return;
  const DirEntry& e = *dirTable.entries[i];
  ShowPrompt(71, 2, e.dateText());
  ShowPrompt(2, 3, EntryFileName(i));
  ShowPrompt(64, 3, "(T)ime " + std::string(e.timeText()));
  for (const Toggle& t : kToggles) ShowPrompt(t.column, 3, (e.attr & t.bit) != 0 ? "Yes" : "No ");
}

// Sets the toggled byte on the file and shows what the file has after it:
// on the host a dot file stays hidden and read-only is the write bits.
void ToggleAttribute(int i, uint8_t bit) {
  DirEntry& e = *dirTable.entries[i];
  if (e.isParent()) return;
  // Only the bits in kSettable go to the file. The entry's other bits, such as the directory bit,
  // are kept from before. If reading the bits back fails, the requested byte is taken as the
  // result.
  const uint8_t working = static_cast<uint8_t>(e.attr ^ bit);
  const std::string name = EntryFileName(i);
  if (CheckIo(::dos::SetAttributes(name, working & kSettable)) != 0) {
    ReportError("Cannot File Attributes");
  } else {
    uint8_t now = working;
    if (CheckIo(::dos::GetAttributes(name, now)) != 0) now = working;
    const bool wasHidden = CountsHidden(e);
    e.attr = static_cast<uint8_t>((now & kSettable) | (e.attr & ~kSettable));
    if (CountsHidden(e) != wasHidden) {
      dirTable.hiddenCount += CountsHidden(e) ? 1 : -1;
      UpdateTotals();
    }
  }
  DrawEntry(i - 1);
}

void EnterDirectory(int i) {
  const DirEntry& e = *dirTable.entries[i];
  if (!e.isDirectory()) {
    ReportError("Cannot Change Directory .. Not a SubDirectory !");
    return;
  }
  if (ReportIoError(::dos::ChangeDirectory(EntryFileName(i)))) return;
  ReadDirectory();
}

}  // namespace

void AttributesCommand() {
  menu.helpTopic = kAttributesHelpTopic;
  ShowAttributesMenu();
  for (;;) {
    const int i = CurrentIndex();
    ShowEntry(i);
    const Key key = GetKey(true);
    if (key.extended()) {
      FileWindowKey(key.code, key.col, key.row);
      continue;
    }
    const uint8_t c = key.ch;
    if (c == 'Q' || c == kEsc) break;
    // Any key other than Q and Esc needs an entry under the cursor, in 1..entryCount.
    if (i < 1 || i > dirTable.entryCount) continue;
    bool redrawMenu = false;
    for (const Toggle& t : kToggles)
      if (c == static_cast<uint8_t>(t.key)) ToggleAttribute(i, t.bit);
    if (c == 'T') {
      SetFileTime(i);
      redrawMenu = true;
    } else if (c == 'D') {
      SetFileDate(i);
      redrawMenu = true;
    } else if (c == kEnter) {
      EnterDirectory(i);
    }
    // The menu is shown again only after T or D.
    if (redrawMenu) ShowAttributesMenu();
  }
  ClearStatus();
}

void Attributes(bool execute, bool) {
  if (!execute) return;
  AttributesCommand();
  menu.redraw = true;
}

}  // namespace shell
