// The tree as the directory list of path fields: Up, PgUp, Down, PgDn and
// picks in an EditPathName field move a selection in the tree box, and the
// field shows the selected directory's path.
#include <algorithm>
#include <string>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/tree/directory_tree.h"
#include "shell/tree/tree_window.h"

namespace shell {

namespace {

namespace scan = platform::scan;

bool TreeKey(uint8_t code) {
  return code == scan::kUp || code == scan::kPgUp || code == scan::kDown || code == scan::kPgDn ||
         code == kPick;
}

// The tree of the browsed drive in memory, after asking when the drive is
// not one whose tree is read automatically.
bool BrowsedTreeReady(char drive) {
  if (TreeOfDrive(drive)) return true;
  if (!TreeAutoRead(drive)) {
    ShowStatus("Tree not read.  Do you want to read it ?  (Y)es or (N)o");
    const char answer = AskKeyQuiet(std::string{'Y', 'N', kEsc});
    ClearStatus();
    if (answer != 'Y') return false;
  }
  return BringInTree(drive);
}

// Whatever the tree does on the screen, the field goes on with its own
// window and colour.
struct KeepTextWindow {
  platform::TextWindow& t = platform::text();
  int left = t.left(), top = t.top(), right = t.right(), bottom = t.bottom();
  int x = t.whereX(), y = t.whereY();
  uint8_t attr = t.attr();
  ~KeepTextWindow() {
    t.window(left, top, right, bottom);
    t.gotoXY(x, y);
    t.setAttr(attr);
  }
};

}  // namespace

bool TreeBrowseKey(uint8_t code, std::string& text) {
  if (!TreeKey(code)) return false;
  KeepTextWindow keep;
  if (!treeWindow.open) {
    // A letter that names no drive is never looked up.
    const char drive =
        static_cast<char>(::dos::UpperAsciiChar(static_cast<uint8_t>(session.browseDrive)));
    if (drive == 0 || session.validDrives.find(drive) == std::string::npos) return false;
    // Without a tree (the user said no) the field keeps what was typed.
    if (!BrowsedTreeReady(drive)) return false;
    treeWindow.selection = 0;
    treeWindow.firstRow = 1;
    OpenTreeBox();
  } else {
    const int sel = treeWindow.selection;
    const int page = treeWindow.page;
    switch (code) {
      case scan::kUp:
        SelectTreeEntry(sel - 1);
        break;
      case scan::kPgUp:
        SelectTreeEntry(sel - page);
        break;
      case scan::kDown:
        SelectTreeEntry(sel + 1);
        break;
      case scan::kPgDn:
        SelectTreeEntry(sel + page);
        break;
      default:
        if (const int i = TreeEntryAtRow(input.mouseRow); i >= 0) SelectTreeEntry(i);
        break;
    }
  }
  text = TreePathOfIndex(treeWindow.selection);
  return true;
}

void TreeBrowseEnd() { CloseTreeBox(); }

}  // namespace shell
