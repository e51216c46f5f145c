// The tree file reader on any bytes: a file it accepts is one consistent
// tree, every entry's path leads back to an entry of that path, and the
// tree written out again reads back the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dos/dos.h"
#include "shell/tree/directory_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool configured = ::dos::ConfigureDrives("C=/tmp") == 0;
  (void)configured;
  shell::DirectoryTree tree;
  if (!shell::ParseTreeFile(data, size, tree)) return 0;
  if (tree.last < 0 || tree.names.size() != static_cast<size_t>(tree.last) + 1 ||
      tree.depths.size() != tree.names.size() || tree.attributes.size() != tree.names.size())
    __builtin_trap();
  const std::vector<uint8_t> image = shell::TreeFileImage(tree);
  shell::DirectoryTree again;
  if (!shell::ParseTreeFile(image.data(), image.size(), again) || again.names != tree.names ||
      again.depths != tree.depths || again.levelCount != tree.levelCount)
    __builtin_trap();
  shell::directoryTree = tree;
  shell::treeState = shell::TreeState{true, 'C', false};
  for (int i = 0; i <= tree.last && i < 512; ++i) {
    const std::string path = shell::TreePathOfIndex(i);
    const int found = shell::TreeIndexOfPath("C:" + path);
    if (found < 0 || shell::TreePathOfIndex(found) != path) __builtin_trap();
    if (shell::TreeSubtreeEnd(i) <= i && i > 0) __builtin_trap();
  }
  return 0;
}
