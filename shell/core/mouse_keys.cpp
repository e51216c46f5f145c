// Clicks turned into the keys the rest of the shell already understands.
#include <string>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/menu.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// A button that never comes up (a lost release report) must not hang the
// shell; after this long it counts as released.
constexpr int kHoldLimitMs = 10000;

bool ButtonDown(uint8_t mask) {
  int col = 0, row = 0;
  return (MouseStatus(col, row) & mask) != 0;
}

// Polls every 10 ms until the button is up, for at most kHoldLimitMs, which is 1000 polls.
void WaitForRelease(uint8_t mask) {
  for (int waited = 0; ButtonDown(mask) && waited < kHoldLimitMs; waited += 10) platform::Delay(10);
}

// Both builders stamp the key with the position of the last accepted click, so a queued pendingKey
// returned later carries that position too.
Key Extended(uint8_t code) { return Key{0, code, true, input.mouseCol, input.mouseRow}; }
Key Character(uint8_t ch) { return Key{ch, 0, true, input.mouseCol, input.mouseRow}; }

// The path line up to the end of the directory name under the pointer; the
// drive part keeps the root.
void CutPathAt(int column) {
  std::string path;
  for (int c = 1; c <= 67; ++c) path += static_cast<char>(ReadScreenChar(c, 1));
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (path.size() < 3) {
    input.cutPath = path;
    return;
  }
  if (column <= 3) {
    input.cutPath = path.substr(0, 3);
    return;
  }
  // column is 1-based, so column - 1 is the character under the pointer. C:\DOS\UTIL clicked at
  // column 5 cuts to C:\DOS, and a click past the text keeps the whole path.
  size_t end = static_cast<size_t>(column - 1);
  while (end < path.size() && path[end] != '\\' && path[end] != ' ') ++end;
  input.cutPath = path.substr(0, end);
}

}  // namespace

Click ButtonClicked(int button) {
  const auto mask = static_cast<uint8_t>(1u << button);
  int col = 0, row = 0;
  const platform::MouseButtonInfo info = MousePressInfo(button, col, row);
  // Only a report naming this button alone, with at least one press, counts.
  if (info.buttons != mask || info.count == 0) return {};
  input.mouseCol = col;
  input.mouseRow = row;
  WaitForRelease(mask);
  int clicks = info.count;
  // A count of exactly 2 is taken as a double click at once; otherwise the 150 ms pause lets a
  // second press arrive.
  if (clicks != 2) {
    platform::Delay(150);
    int c2 = 0, r2 = 0;
    const platform::MouseButtonInfo again = MousePressInfo(button, c2, r2);
    // A quick second click may already be over after the pause; the
    // driver's count still tells it.
    clicks = ((again.buttons & mask) != 0 || again.count > 0) ? 2 : 1;
  }
  WaitForRelease(mask);
  return Click{true, clicks};
}

Key PollMouse() {
  if (input.pendingKey != 0) {
    const uint8_t k = input.pendingKey;
    input.pendingKey = 0;
    return Character(k);
  }
  Key result;
  // Only bit 0 of each configured button is used. The cancel key is returned only when the select
  // button was not clicked or its click lands on nothing.
  const Click cancel = ButtonClicked(session.config->cancelButton & 1);
  if (cancel.clicked) result = cancel.clicks == 2 ? Extended(platform::scan::kF1) : Character(27);
  const Click select = ButtonClicked(session.config->selectButton & 1);
  if (!select.clicked) return result;

  const Layout& l = layout;
  const int col = input.mouseCol, row = input.mouseRow;
  const bool dbl = select.clicks == 2;
  // Order matters here. The list interiors use strict bounds, so rows listTop and listBottom (2
  // and R - 4 after DrawMainScreen) fall through to paging, and the corner cells at winRight are
  // tested before those paging checks.
  if (input.treeListActive && row > input.listTop && row < input.listBottom) {
    // A double click queues Enter (13) for the next poll.
    if (dbl) input.pendingKey = 13;
    return Extended(kPick);
  }
  if (input.helpListActive && row > input.listTop && row < input.listBottom) {
    if (dbl) input.pendingKey = 13;
    return Extended(platform::scan::kUp);
  }
  if (l.statusShown && row == l.statusBottom - 1 && col > l.W - 12 && col < l.W - 2)
    return Extended(platform::scan::kF1);
  if (row == l.R - 4 && col == l.winRight) return Extended(platform::scan::kAltW);
  if (row == 2 && col == l.winRight) return Extended(platform::scan::kAltV);
  if (l.statusShown && row == l.statusBottom - 1 && col == l.W)
    return Extended(platform::scan::kAltK);
  if (row == input.listTop) return Extended(dbl ? platform::scan::kHome : platform::scan::kPgUp);
  if (row == input.listBottom) return Extended(dbl ? platform::scan::kEnd : platform::scan::kPgDn);
  if (row == 1) {
    CutPathAt(col);
    return Extended(dbl ? platform::scan::kAltF : platform::scan::kAltC);
  }
  if (!menu.region.contains(col, row)) {
    // Clicks that do land in the file window give a pick. On a double click, the Enter or X it
    // queues replaces the space that tag mode queues.
    if (row < 3 || row >= l.R - 4 || (col >= l.winRight - 1 && input.boxDepth == 0)) return result;
    if (input.tagMode) input.pendingKey = ' ';
    if (dbl) input.pendingKey = menu.redraw ? 13 : 'X';
    return Extended(kPick);
  }
  // A word of the prompt area: its first capital letter or digit.
  if (ReadScreenChar(col, row) == ' ') return result;
  // The word's letter is its first capital or digit. Clicking the es of (Y)es walks back to the
  // parenthesis and yields Y, and clicking eXecute yields X.
  int start = col;
  while (start > 1 && ReadScreenChar(start - 1, row) != ' ') --start;
  bool hasParen = false;
  uint8_t found = ' ';
  for (int c = start; c <= l.W; ++c) {
    const uint8_t ch = ReadScreenChar(c, row);
    if (ch == '(') hasParen = true;
    if (ch == ' ' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')) {
      found = ch;
      break;
    }
  }
  if (found == ' ') return result;
  // While menu.redraw is set, only a letter that follows a parenthesis answers.
  if (!hasParen && menu.redraw) return result;
  if (dbl && !menu.redraw && menu.level == 1)
    if (const MenuEntry* e = MainMenuEntry(found); e != nullptr && e->doubleClickKey != 0)
      input.pendingKey = static_cast<uint8_t>(e->doubleClickKey);
  return Character(found);
}

}  // namespace shell
