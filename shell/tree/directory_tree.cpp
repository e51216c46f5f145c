/*
 * Keeps the directory tree of one drive as parallel name, depth and attribute arrays in preorder,
 * with index 0 as the root and `last` as the highest index. A directory's descendants follow it
 * directly with greater depths. Parents, subtree ends, path lookups, removals and insertions are
 * therefore all worked out by scanning depths. treeState records whether a tree is loaded and for
 * which drive.
 */
#include "shell/tree/directory_tree.h"

#include "platform/dos/dos.h"

namespace shell {

DirectoryTree directoryTree;
TreeState treeState;

void ResetTree() {
  directoryTree = DirectoryTree{};
  treeState = TreeState{};
}

bool TreeOfDrive(char drive) {
  return treeState.loaded && drive != 0 && treeState.drive == ::dos::UpperAsciiChar(drive);
}

// The parent is the nearest earlier entry with a smaller depth: with depths 0,1,2,2 the parent of
// 3 is 1. The root and indexes out of range give -1.
int TreeParentOf(int index) {
  if (index <= 0 || index > directoryTree.last) return -1;
  const uint8_t depth = directoryTree.depths[index];
  for (int i = index - 1; i >= 0; --i)
    if (directoryTree.depths[i] < depth) return i;
  return 0;
}

// One past the last descendant: with depths 0,1,2,2,1 the subtree of 1 ends at 4. The root's
// subtree is the whole tree.
int TreeSubtreeEnd(int index) {
  const DirectoryTree& t = directoryTree;
  if (index <= 0) return t.last + 1;
  int j = index + 1;
  while (j <= t.last && t.depths[j] > t.depths[index]) ++j;
  return j;
}

int TreeIndexOfPath(std::string_view path) {
  std::string full;
  if (::dos::FullDosPath(path, full) != 0 || full.size() < 3) return -1;
  if (!TreeOfDrive(full[0])) return -1;
  // A component is looked for only among the descendants of the one
  // before it: a same-named directory elsewhere is another directory.
  int match = 0;
  // Skips the drive letter, the colon and the first backslash, as in "C:\".
  size_t start = 3;
  int depth = 0;
  while (start < full.size()) {
    size_t end = full.find('\\', start);
    if (end == std::string::npos) end = full.size();
    const std::string_view name(full.data() + start, end - start);
    start = end + 1;
    // Doubled or trailing backslashes give empty components, which are skipped.
    if (name.empty()) continue;
    ++depth;
    const int stop = TreeSubtreeEnd(match);
    int found = -1;
    for (int i = match + 1; i < stop; ++i)
      if (directoryTree.depths[i] == depth && directoryTree.names[i] == name) {
        found = i;
        break;
      }
    if (found < 0) return -1;
    match = found;
  }
  // A path naming the root itself gives 0.
  return match;
}

std::string TreePathOfIndex(int index) {
  if (index <= 0 || index > directoryTree.last) return "\\";
  std::vector<int> chain;
  // Walks up through the parents to the root and then joins the names from the top: with depths
  // 0,1,2,2, index 3 gives \A\B when entries 1 and 3 are named A and B.
  for (int i = index; i > 0; i = TreeParentOf(i)) chain.push_back(i);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "\\" + directoryTree.names[*it];
  return path;
}

void RenameTreeEntry(int index, const std::string& name) {
  if (index > 0 && index <= directoryTree.last) directoryTree.names[index] = name;
}

void RemoveTreeEntry(int index) {
  DirectoryTree& t = directoryTree;
  if (index <= 0 || index > t.last) return;
  const int end = TreeSubtreeEnd(index);
  // The entry and all its descendants leave all three arrays together, so the arrays stay aligned.
  t.names.erase(t.names.begin() + index, t.names.begin() + end);
  t.depths.erase(t.depths.begin() + index, t.depths.begin() + end);
  t.attributes.erase(t.attributes.begin() + index, t.attributes.begin() + end);
  t.last -= end - index;
}

bool InsertTreeChild(int parent, const std::string& name, uint8_t attributes) {
  DirectoryTree& t = directoryTree;
  // Fails for a parent out of range, or when one more entry would reach kMaxTreeEntries.
  if (parent < 0 || parent > t.last || t.last + 1 >= kMaxTreeEntries) return false;
  const int depth = t.depths[parent] + 1;
  if (depth > kMaxTreeDepth) return false;
  // Placed directly after its parent, the child becomes the first child, which keeps the preorder
  // without moving the parent's other descendants.
  t.names.insert(t.names.begin() + parent + 1, name);
  t.depths.insert(t.depths.begin() + parent + 1, static_cast<uint8_t>(depth));
  t.attributes.insert(t.attributes.begin() + parent + 1, attributes);
  ++t.last;
  // A child at depth 3 raises levelCount to at least 5.
  if (t.levelCount < depth + 2) t.levelCount = static_cast<uint8_t>(depth + 2);
  return true;
}

}  // namespace shell
