// The Tree window: the tree of the current drive drawn in a box, walked,
// entered and renamed (TreeCommand, the main menu's T), and the same box as
// the directory list of path fields (TreeBrowseKey, TreeBrowseEnd).
#pragma once

#include <cstdint>
#include <string>

namespace shell {

struct TreeWindow {
  bool open = false;
  int selection = 0;     // TreeSelection
  int firstRow = 1;      // TreeFirstRow: entry firstRow - 1 is on the first inside row
  int page = 18;         // TreePage: the inside shows page + 1 entries
  int w = 13;            // column width of a level
  int k = 2;             // how far left of a name its bar stands
  bool renamed = false;  // a rename succeeded while the window was open
};
extern TreeWindow treeWindow;

// Draws the box and the tree; the selection moves to the current directory
// when the tree is the current drive's.
void OpenTreeBox();
void CloseTreeBox();
// Draws one entry with its connectors; with scrolling allowed the box first
// scrolls so that the entry is shown.
void DrawTreeEntry(int index, bool scroll);
// Moves the selection, drawing the old and the new entry.
void SelectTreeEntry(int index);
// The entry shown on a screen row of the box, or -1.
int TreeEntryAtRow(int row);

void TreeCommand();
void Tree(bool execute, bool normal);

// Tree browsing in path fields (the shell's treeBrowseKey / treeBrowseEnd).
bool TreeBrowseKey(uint8_t code, std::string& text);
void TreeBrowseEnd();

}  // namespace shell
