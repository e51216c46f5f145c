// The directory tree of one drive: a flat pre-ordered list of directories
// (every directory followed by its whole subtree, siblings in the order the
// DOS layer lists them), the lookups between paths and entries, and the
// tree files that cache it per drive.
//
// For the commands that keep the tree in step (Name, Erase, Locate, Move,
// Makedirectory): look an entry up with TreeIndexOfPath, change it with
// RenameTreeEntry / RemoveTreeEntry / InsertTreeChild, and set
// treeState.modified; the main loop then writes the tree file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The record holds the root and 254 directories in its own layout; larger
// trees grow to this bound, so that the last index stays 16-bit.
constexpr int kTreeRecordSlots = 255;
constexpr int kMaxTreeEntries = 65535;
// Deeper directories are left out, so that the level count (the deepest
// walked level, plus one) stays within its byte.
constexpr int kMaxTreeDepth = 253;

struct DirectoryTree {
  uint8_t spare = 0;
  uint8_t levelCount = 1;
  int last = 0;  // N: entries 0..N, entry 0 the root "\"
  std::vector<std::string> names{"\\"};
  std::vector<uint8_t> depths{0};
  std::vector<uint8_t> attributes{0x10};
};
extern DirectoryTree directoryTree;

struct TreeState {
  bool loaded = false;    // the record holds a valid tree
  char drive = 0;         // the drive it belongs to
  bool modified = false;  // changed since it was loaded or saved
};
extern TreeState treeState;

// No tree in memory: a fresh start.
void ResetTree();
// The tree of `drive` is in memory.
bool TreeOfDrive(char drive);

// The entry of a directory path ("C:\A\B", "\A\B", "B", "..\X": relative
// paths start at the current directory), each component searched inside
// the previous one's subtree; -1 when no tree of the path's drive is loaded
// or the path is not in the tree.
int TreeIndexOfPath(std::string_view path);
// "\" for the root, else "\" + the ancestors' names and the entry's name.
std::string TreePathOfIndex(int index);
// The parent of entry i (-1 for the root), and the first entry after i's
// subtree (N + 1 when it reaches the end).
int TreeParentOf(int index);
int TreeSubtreeEnd(int index);

// Changing the tree in memory (treeState.modified is the caller's).
void RenameTreeEntry(int index, const std::string& name);
// Removes the entry and its subtree.
void RemoveTreeEntry(int index);
// A new first child of `parent`; false when the tree is full.
bool InsertTreeChild(int parent, const std::string& name, uint8_t attributes);

// Reads the drive's tree from the disk ("Reading Tree Information From
// Drive X: ..." on the message line). False when the walk was abandoned.
bool ScanTree(char drive);

// Tree files: homeBase + "." + the drive letter.
std::string TreeFileName(char drive);
// The file image of a tree, and the tree of a file image: false, with the
// tree untouched, when the image is not one consistent tree.
std::vector<uint8_t> TreeFileImage(const DirectoryTree& tree);
bool ParseTreeFile(const uint8_t* data, size_t size, DirectoryTree& tree);
bool LoadTreeFile(char drive);
void SaveTreeFile();
// The drive's tree from its file or by scanning; the file written when
// the drive keeps one.
bool EnsureTree(char drive);
// The tree of `drive` in memory, a modified tree saved first.
bool BringInTree(char drive);
void DeleteUnkeptTreeFiles();
// Whether the configuration marks the drive for automatic reading (bit 0)
// and for keeping its file at the final quit (bit 1).
bool TreeAutoRead(char drive);
bool TreeFileKept(char drive);

// The lifecycle, as the wiring installs it in the shell's hooks.
void LoadTreesAtStartUp();
void SaveModifiedTree();
void TreeDriveChanged(char oldDrive);
void CleanUpTreeFiles(bool keepAll);

}  // namespace shell
