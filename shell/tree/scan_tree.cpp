/*
 * Rebuilds the in-memory tree of one drive by walking its directories from the root and appending
 * each accepted directory in walk order, with its depth and attribute byte. Names that are empty
 * or start with a dot are skipped along with their subtrees. Levels deeper than kMaxTreeDepth are
 * left out, and the walk stops at the entry bound. An aborted walk leaves no tree; any other walk
 * marks the tree loaded for the drive and then reports any truncation.
 */
#include <string>

#include "platform/dos/dos.h"
#include "shell/core/prompt.h"
#include "shell/tree/directory_tree.h"

namespace shell {

bool ScanTree(char drive) {
  drive = static_cast<char>(::dos::UpperAsciiChar(static_cast<uint8_t>(drive)));
  ShowStatus(std::string("Reading Tree Information From Drive ") + drive + ": ...");
  DirectoryTree& t = directoryTree;
  // Emptied before the walk, so entries from an earlier drive never mix with the new ones.
  t = DirectoryTree{};
  int levelCount = 1;
  bool tooMany = false, tooDeep = false;
  const ::dos::Result r =
      ::dos::WalkDirectories(std::string(1, drive) + ":\\", [&](const ::dos::WalkEntry& e) {
        if (e.data.name.empty() || e.data.name[0] == '.') return ::dos::WalkStep::SkipChildren;
        if (e.depth > kMaxTreeDepth) {
          tooDeep = true;
          return ::dos::WalkStep::SkipChildren;
        }
        if (t.last + 1 >= kMaxTreeEntries) {
          tooMany = true;
          return ::dos::WalkStep::Stop;
        }
        ++t.last;
        t.names.push_back(e.data.name);
        t.depths.push_back(static_cast<uint8_t>(e.depth));
        t.attributes.push_back(e.data.attr);
        // Entering a directory makes its level one of the tree's.
        if (e.descends && e.depth + 1 > levelCount) levelCount = e.depth + 1;
        return ::dos::WalkStep::Continue;
      });
  ClearStatus();
  if (r == ::dos::err::kAborted) {
    ReportError("Error While Reading Tree !");
    ResetTree();
    return false;
  }
  // Stored as one more than the deepest level entered: if a depth-2 directory is entered,
  // levelCount is 3 and 4 is stored.
  t.levelCount = static_cast<uint8_t>(levelCount + 1);
  treeState.loaded = true;
  treeState.drive = drive;
  if (tooMany) ReportError("Tree Too Large: Only the First 65535 Directories are Listed");
  if (tooDeep) ReportError("Tree Too Deep: Directories Below Level 253 are Not Listed");
  return true;
}

}  // namespace shell
