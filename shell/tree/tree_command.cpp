// The Tree window: drawing the tree in its box, and the Tree command.
#include <algorithm>
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/directory/read_directory.h"
#include "shell/tree/directory_tree.h"
#include "shell/tree/tree_window.h"

namespace shell {

// The one window state shared by the Tree command and by path-field browsing, which open and close
// the same box through it.
TreeWindow treeWindow;

namespace {

namespace scan = platform::scan;

constexpr int kTreeHelpTopic = 25;
// Drawn to join a name's connector to later siblings across the rows between them.
constexpr char kVertical = '\xB3';

// The connector texts of the open box.
struct Connectors {
  std::string lead, tee, straight, branch, last;
};
// Rebuilt each time the box opens, because their lengths follow the level width w.
Connectors connectors;
// The file list's input rows, saved by OpenTreeBox and put back by CloseTreeBox, which does
// nothing unless the box is open, so the rows it restores are always the ones that were saved.
int savedListTop = 2, savedListBottom = 21;

int InsideWidth() { return layout.W - 2; }
// page is the index distance from the first to the last shown entry, so page 18 shows 19 rows.
int VisibleRows() { return treeWindow.page + 1; }

// Writes into the inside of the box (column and row 1-based there), cut at
// its edges: at any depth nothing reaches the frame.
void PutInside(int col, int row, const std::string& text, uint8_t attr) {
  // Rows past the shown entries or past the screen limit are dropped. The +1 offsets move inside
  // coordinates past the frame, so inside (1,1) is screen cell (2,2).
  if (row < 1 || row > VisibleRows() || row > layout.R - 6) return;
  platform::VideoBuffer& v = platform::video();
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c < 1 || c > InsideWidth()) continue;
    v.put(row + 1, c + 1, platform::Cell{static_cast<uint8_t>(text[i]), attr});
  }
}

// Splits the inside width, less two columns, among the levels and keeps each level's width w
// between 1 and 13: an inside of 78 columns and 4 levels gives 76 / 4 = 19, which is clamped to
// 13. k, how far left of a name its bar stands, is 2 unless a level is narrower than 3 columns.
void BuildConnectors() {
  TreeWindow& tw = treeWindow;
  const int levels = std::max<int>(1, directoryTree.levelCount);
  tw.w = std::clamp((InsideWidth() - 2) / levels, 1, 13);
  tw.k = tw.w < 3 ? 1 : 2;
  const std::string line = "\xC4";
  connectors.lead = "\xC0";
  // The lead is w - 2 characters, so lead plus a two-character piece is exactly w wide: with w 13
  // it spans the 13 columns left of the name.
  for (int i = 0; i < tw.w - 3; ++i) connectors.lead += line;
  connectors.tee = "\xC2\xC4";
  connectors.straight = "\xC4\xC4";
  connectors.branch = "\xC3\xC4";
  connectors.last = "\xC0\xC4";
  // With levels of one or two columns each piece is one character, so the piece placed at l - k (k
  // is 1) ends just before the name.
  if (tw.w <= 2)
    for (std::string* s :
         {&connectors.tee, &connectors.straight, &connectors.branch, &connectors.last})
      s->resize(1);
}

// Entry i sits on inside row i + 2 - firstRow and is shown when that row lies in 1..page + 1:
// firstRow 5 and page 18 show entries 4 to 22.
bool Visible(int index) {
  const int f = treeWindow.firstRow;
  return f <= index + 1 && index + 1 <= f + treeWindow.page;
}

// The selection takes the cursor colour with its top bit flipped. Any other entry takes the
// highlight colour when one of its attribute bits is in the configured mask.
uint8_t EntryColour(int index) {
  if (index == treeWindow.selection) return ColourOf(Colour::FileCursor) ^ 0x80;
  if ((directoryTree.attributes[static_cast<size_t>(index)] & session.config->treeHighlightMask) !=
      0)
    return ColourOf(Colour::TreeHighlight);
  return ColourOf(Colour::TreeCharacters);
}

// Blanks every inside row first, so rows whose entries scrolled away or were removed show nothing.
void DrawVisibleEntries() {
  const uint8_t plain = ColourOf(Colour::TreeCharacters);
  for (int r = 1; r <= std::min(VisibleRows(), layout.R - 6); ++r)
    PutInside(1, r, std::string(static_cast<size_t>(InsideWidth()), ' '), plain);
  const int first = treeWindow.firstRow - 1;
  const int last = std::min(directoryTree.last, first + treeWindow.page);
  for (int i = first; i <= last; ++i) DrawTreeEntry(i, false);
}

// The name goes at column depth * w + 1 (depth 2 with w 13 gives 27) after 12 columns are blanked.
// j, the end of the entry's subtree, reveals a later sibling when the entry at j has the same
// depth.
void DrawEntryAt(int i) {
  const DirectoryTree& t = directoryTree;
  const TreeWindow& tw = treeWindow;
  const int r = i - tw.firstRow + 2;
  const uint8_t colour = EntryColour(i);
  const uint8_t plain = ColourOf(Colour::TreeCharacters);
  if (i == 0) {
    PutInside(1, r, "\\", colour);
    return;
  }
  const int depth = t.depths[static_cast<size_t>(i)];
  const int l = depth * tw.w + 1;
  PutInside(l, r, std::string(12, ' '), colour);
  PutInside(l, r, t.names[static_cast<size_t>(i)], colour);
  const int j = TreeSubtreeEnd(i);
  const bool laterSibling = j <= t.last && t.depths[static_cast<size_t>(j)] == depth;
  const std::string bar(1, kVertical);
  if (t.depths[static_cast<size_t>(i - 1)] < depth) {
    // A first child: the connector fills the columns up to its name and
    // never writes over the name when a level is a single column wide.
    std::string text = connectors.lead + (laterSibling ? connectors.tee : connectors.straight);
    text.resize(std::min<size_t>(text.size(), static_cast<size_t>(tw.w)));
    PutInside(l - tw.w, r, text, plain);
  } else {
    // For a later child, bars are drawn upward over the rows of the earlier siblings' subtrees,
    // stopping at the previous sibling, so the two connectors join.
    PutInside(l - tw.k, r, laterSibling ? connectors.branch : connectors.last, plain);
    for (int e = i - 1, row = r - 1; e >= 0 && row >= 1; --e, --row) {
      if (t.depths[static_cast<size_t>(e)] == depth) break;
      PutInside(l - tw.k, row, bar, plain);
    }
  }
  // With a later sibling still to come, bars run down over this entry's own subtree rows to reach
  // it.
  if (laterSibling)
    for (int e = i + 1, row = r + 1; e < j && row <= VisibleRows(); ++e, ++row)
      PutInside(l - tw.k, row, bar, plain);
}

void ShowKeyHelp() {
  ClearPrompt();
  ShowPrompt(2, 2,
             std::string("<Home> ") + '\x18' +
                 " <PageUp>   <CR>  Change Directory   (C)urrent Directory  (H)ighlight");
  ShowPrompt(2, 3, std::string("   ") + '\x1B' + "         " + '\x1A');
  ShowPrompt(2, 4,
             std::string(" <End>  ") + '\x19' +
                 " <PageDn>   <Esc> Exit Tree          (N)ame Directory     (R)ead Tree");
}

// A failing call, or a directory not found in the tree, leaves the selection where it was.
void SelectCurrentDirectory() {
  std::string current;
  if (::dos::GetCurrentDirectory(0, current) != 0) return;
  const int index = TreeIndexOfPath(current);
  if (index >= 0) SelectTreeEntry(index);
}

void HighlightSettings() {
  uint8_t& mask = session.config->treeHighlightMask;
  for (;;) {
    ClearPrompt();
    ShowHint(2, 4, "Select Which Type of Directories to Highlight.   Type <ESC> or Q to exit");
    ShowPrompt(2, 2,
               "Highlight ... (A)rchive (H)idden (R)ead-only (S)ystem (L)ocate (N)one (Q)uit");
    const struct {
      int column;
      uint8_t bit;
    } fields[] = {{20, 0x20}, {29, 0x02}, {39, 0x01}, {50, 0x04}, {60, 0x80}};
    for (const auto& f : fields) ShowPrompt(f.column, 3, (mask & f.bit) != 0 ? "Yes" : "No ");
    const char key = AskKey(std::string{'A', 'H', 'R', 'S', 'L', 'N', 'Q', kEsc});
    if (key == 'Q' || key == kEsc) break;
    switch (key) {
      case 'A':
        mask ^= 0x20;
        break;
      case 'H':
        mask ^= 0x02;
        break;
      case 'R':
        mask ^= 0x01;
        break;
      case 'S':
        mask ^= 0x04;
        break;
      case 'L':
        mask ^= 0x80;
        break;
      default:
        mask = 0;
        break;
    }
    DrawVisibleEntries();
  }
  ShowKeyHelp();
}

// A directory renamed under the user keeps the user in it: `current` is
// the drive's directory from before the rename.
void FollowRename(const std::string& current, const std::string& from, const std::string& to) {
  // The backslash keeps a sibling such as C:\AB from matching C:\A. The tail is kept under the new
  // name: current C:\A\X, from C:\A and to C:\B give C:\B\X.
  if (current == from || current.starts_with(from + "\\"))
    ::dos::ChangeDirectory(to + current.substr(from.size()));
}

// Empty names and a cancelled edit change nothing. The recall buffer keeps the name as typed, and
// only a trailing dot is dropped before renaming. The tree entry is renamed before the disk so
// that TreePathOfIndex yields the new path. If the disk rename fails, the old name is put back so
// the tree and the disk agree. The entry is redrawn either way.
void RenameSelected() {
  const int i = treeWindow.selection;
  if (i <= 0) return;  // the root has no name to change
  ClearPrompt();
  ShowHint(2, 4, "Enter the New Name Desired for the Selected Directory.  Type <ESC> to exit.");
  ShowPrompt(2, 2, "Change Name of Directory to ...");
  std::string name = session.recall->newName.str();
  const bool entered = EditFileName(name, 40, 2, 12, false);
  if (entered) {
    session.recall->newName.assign(name);
    if (!name.empty() && name.back() == '.') name.pop_back();
  }
  if (entered && !name.empty()) {
    const std::string drive = std::string(1, treeState.drive) + ":";
    const std::string from = drive + TreePathOfIndex(i);
    const std::string old = directoryTree.names[static_cast<size_t>(i)];
    RenameTreeEntry(i, name);
    const std::string to = drive + TreePathOfIndex(i);
    std::string current;
    ::dos::GetCurrentDirectory(treeState.drive, current);
    // Only a successful rename marks the tree modified and sets renamed, which makes leaving the
    // window reread the file list.
    if (::dos::Rename(from, to) == 0) {
      treeState.modified = true;
      treeWindow.renamed = true;
      FollowRename(current, from, to);
    } else {
      RenameTreeEntry(i, old);
      ReportError(
          session.dosMajor >= 3
              ? "Cannot Rename Directory " + name
              : std::string("Renaming Directories is Not Supported for DOS Versions Below 3.0"));
    }
    DrawTreeEntry(i, true);
  }
  ShowKeyHelp();
}

}  // namespace

// Screen row 2 is the first inside row and shows entry firstRow - 1: firstRow 5 and row 4 give
// entry 6. Rows outside the inside or past the last entry give -1.
int TreeEntryAtRow(int row) {
  if (row < 2 || row > layout.R - 5 || row - 1 > VisibleRows()) return -1;
  const int i = treeWindow.firstRow - 1 + row - 2;
  return i <= directoryTree.last ? i : -1;
}

void DrawTreeEntry(int index, bool scroll) {
  if (index < 0 || index > directoryTree.last) return;
  TreeWindow& tw = treeWindow;
  if (!Visible(index)) {
    if (!scroll) return;
    // An entry below the shown rows becomes the last row and one above becomes the first: with
    // page 18 and firstRow 1, entry 25 gives firstRow 8, which shows entries 7 to 25.
    tw.firstRow = index + 1 > tw.firstRow + tw.page ? index + 1 - tw.page : index + 1;
    // Scrolling moves rows the next drawing overwrites; drawing the inside
    // again gives the same screen.
    DrawVisibleEntries();
    return;
  }
  DrawEntryAt(index);
}

// The clamp makes moves past either end land on the root or the last entry. The selection changes
// before both draws, so the old entry is redrawn in its plain colour and only the new one may
// scroll the box.
void SelectTreeEntry(int index) {
  index = std::clamp(index, 0, directoryTree.last);
  const int old = treeWindow.selection;
  treeWindow.selection = index;
  DrawTreeEntry(old, false);
  DrawTreeEntry(index, true);
}

// page has to be set and the connectors built before the entries are drawn. The input rows are
// switched to the box so that mouse rows map onto tree entries.
void OpenTreeBox() {
  TreeWindow& tw = treeWindow;
  tw.page = layout.pageRows;
  OpenBox(1, 1, layout.W, layout.R - 4, ColourOf(Colour::TreeWindow),
          "Tree of " + std::to_string(directoryTree.last + 1) + " Directories");
  tw.open = true;
  BuildConnectors();
  DrawVisibleEntries();
  savedListTop = input.listTop;
  savedListBottom = input.listBottom;
  input.listTop = 1;
  input.listBottom = layout.R - 4;
  input.treeListActive = true;
  if (treeState.drive == ::dos::CurrentDrive()) SelectCurrentDirectory();
}

// Does nothing on a repeated close, so the saved list rows are restored only once.
void CloseTreeBox() {
  if (!treeWindow.open) return;
  treeWindow.open = false;
  input.treeListActive = false;
  input.listTop = savedListTop;
  input.listBottom = savedListBottom;
  CloseBox();
}

// Up and Down move to the previous or next entry at the same depth, which may lie under another
// parent. Up stops at the root, and Down stays put when no such entry follows. Left and Right step
// through the flat list. Enter changes to the selected directory and rereads the file list even
// when the change fails. R rescans and marks the tree modified. Esc rereads the list only after a
// rename.
void TreeCommand() {
  menu.helpTopic = kTreeHelpTopic;
  ShowKeyHelp();
  TreeWindow& tw = treeWindow;
  tw.selection = 0;
  tw.firstRow = 1;
  tw.renamed = false;
  if (!BringInTree(::dos::CurrentDrive())) return;
  OpenTreeBox();
  for (;;) {
    const Key key = GetKey(true);
    const int n = directoryTree.last;
    const int sel = tw.selection;
    if (key.extended()) {
      const int depth = directoryTree.depths[static_cast<size_t>(sel)];
      switch (key.code) {
        case scan::kHome:
          SelectTreeEntry(0);
          break;
        case scan::kEnd:
          SelectTreeEntry(n);
          break;
        case scan::kUp: {
          int i = sel - 1;
          while (i > 0 && directoryTree.depths[static_cast<size_t>(i)] != depth) --i;
          SelectTreeEntry(std::max(i, 0));
          break;
        }
        case scan::kDown: {
          if (sel == 0) {
            // Every entry after the root is deeper than it, so from the root Down goes to entry 1,
            // or stays at 0 in an empty tree.
            SelectTreeEntry(std::min(1, n));
            break;
          }
          int i = sel + 1;
          while (i <= n && directoryTree.depths[static_cast<size_t>(i)] != depth) ++i;
          if (i <= n) SelectTreeEntry(i);
          break;
        }
        case scan::kLeft:
          SelectTreeEntry(sel - 1);
          break;
        case scan::kRight:
          SelectTreeEntry(sel + 1);
          break;
        case scan::kPgUp:
          SelectTreeEntry(sel - tw.page);
          break;
        case scan::kPgDn:
          SelectTreeEntry(sel + tw.page);
          break;
        case kPick:
          if (const int i = TreeEntryAtRow(key.row); i >= 0) SelectTreeEntry(i);
          break;
        default:
          break;
      }
      continue;
    }
    switch (key.ch) {
      case 'C':
        SelectCurrentDirectory();
        break;
      case 'H':
        HighlightSettings();
        break;
      case 'N':
        RenameSelected();
        break;
      case 'R':
        CloseTreeBox();
        // ScanTree resets the tree when the walk is abandoned, so the box is not reopened.
        if (!ScanTree(treeState.drive)) {
          if (tw.renamed) ReadDirectory();
          return;
        }
        treeState.modified = true;
        tw.selection = 0;
        tw.firstRow = 1;
        OpenTreeBox();
        break;
      case kEnter: {
        const std::string path = std::string(1, treeState.drive) + ":" + TreePathOfIndex(sel);
        if (::dos::ChangeDirectory(path) != 0) ReportError("Cannot Switch to this Directory");
        CloseTreeBox();
        ReadDirectory();
        return;
      }
      case kEsc:
        CloseTreeBox();
        if (tw.renamed) ReadDirectory();
        return;
      default:
        break;
    }
  }
}

void Tree(bool execute, bool) {
  if (!execute) return;
  TreeCommand();
  menu.redraw = true;
}

}  // namespace shell
