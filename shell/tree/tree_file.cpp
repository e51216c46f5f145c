// Tree files and the tree's lifecycle over a run of the shell.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "shell/core/shell_state.h"
#include "shell/tree/directory_tree.h"

namespace shell {

namespace {

constexpr size_t kNameBytes = 13;

// The record's slots: its own 255, or one per entry for a larger tree.
size_t SlotsFor(int last) { return static_cast<size_t>(std::max(kTreeRecordSlots, last + 1)); }
// The image holds four header bytes (spare, level count, last low and high bytes), then for each
// slot a 13-byte name (a length byte and up to 12 characters), a depth byte and an attribute byte:
// 255 slots give 4 + 15 * 255 = 3829 bytes.
size_t ImageSize(int last) { return 4 + 15 * SlotsFor(last); }

// A letter A to Z gives its index 0 to 25 into the configuration's flags. Anything else gives -1,
// which every caller treats as having no tree file.
int FlagIndex(char drive) {
  const uint8_t letter = ::dos::UpperAsciiChar(static_cast<uint8_t>(drive));
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

}  // namespace

bool TreeAutoRead(char drive) {
  const int i = FlagIndex(drive);
  return i >= 0 && session.config != nullptr && (session.config->treeFlags[i] & 1) != 0;
}

bool TreeFileKept(char drive) {
  const int i = FlagIndex(drive);
  return i >= 0 && session.config != nullptr && (session.config->treeFlags[i] & 2) != 0;
}

std::string TreeFileName(char drive) {
  return session.homeBase + "." +
         static_cast<char>(::dos::UpperAsciiChar(static_cast<uint8_t>(drive)));
}

// Names are cut to 12 characters and unused slots stay zero. last is stored low byte first, so 300
// becomes 0x2C, 0x01.
std::vector<uint8_t> TreeFileImage(const DirectoryTree& tree) {
  const size_t slots = SlotsFor(tree.last);
  std::vector<uint8_t> image(ImageSize(tree.last), 0);
  image[0] = tree.spare;
  image[1] = tree.levelCount;
  image[2] = static_cast<uint8_t>(tree.last & 0xFF);
  image[3] = static_cast<uint8_t>(tree.last >> 8);
  uint8_t* names = image.data() + 4;
  uint8_t* depths = names + kNameBytes * slots;
  uint8_t* attributes = depths + slots;
  for (int i = 0; i <= tree.last; ++i) {
    const std::string& name = tree.names[static_cast<size_t>(i)];
    const size_t n = std::min<size_t>(name.size(), 12);
    uint8_t* slot = names + kNameBytes * static_cast<size_t>(i);
    slot[0] = static_cast<uint8_t>(n);
    std::memcpy(slot + 1, name.data(), n);
    depths[i] = tree.depths[static_cast<size_t>(i)];
    attributes[i] = tree.attributes[static_cast<size_t>(i)];
  }
  return image;
}

// The spare byte must be 0, the size must equal the image size for the stored last index, and
// entry 0 must be the root at depth 0. The tree is built in a local and moved out only when every
// check passes, so a bad image leaves the caller's tree untouched.
bool ParseTreeFile(const uint8_t* data, size_t size, DirectoryTree& tree) {
  if (size < 4 || data[0] != 0) return false;
  const int last = data[2] | (data[3] << 8);
  if (last >= kMaxTreeEntries || size != ImageSize(last)) return false;
  const size_t slots = SlotsFor(last);
  const uint8_t* names = data + 4;
  const uint8_t* depths = names + kNameBytes * slots;
  const uint8_t* attributes = depths + slots;
  if (names[0] != 1 || names[1] != '\\' || depths[0] != 0) return false;
  DirectoryTree t;
  t.levelCount = data[1];
  t.last = last;
  t.attributes[0] = attributes[0];
  int deepest = 0;
  for (int i = 1; i <= last; ++i) {
    const uint8_t* slot = names + kNameBytes * static_cast<size_t>(i);
    if (slot[0] < 1 || slot[0] > 12) return false;
    std::string name(reinterpret_cast<const char*>(slot + 1), slot[0]);
    // Each name must be a valid DOS name already in upper case.
    if (!::dos::IsValidDosName(name) || name != ::dos::UpperAscii(name)) return false;
    const int depth = depths[i];
    // A depth may be at most one more than the previous entry's, since in pre-order a directory
    // follows its parent or one of its parent's subtree entries.
    if (depth < 1 || depth > depths[i - 1] + 1 || depth > kMaxTreeDepth) return false;
    deepest = std::max(deepest, depth);
    t.names.push_back(std::move(name));
    t.depths.push_back(static_cast<uint8_t>(depth));
    t.attributes.push_back(attributes[i]);
  }
  // The window divides its width by the level count.
  if (t.levelCount < deepest + 1) return false;
  tree = std::move(t);
  return true;
}

bool LoadTreeFile(char drive) {
  if (FlagIndex(drive) < 0 || session.homeBase.empty()) return false;
  ::dos::Handle h = 0;
  if (::dos::Open(TreeFileName(drive), ::dos::OpenMode::Read, h) != 0) return false;
  uint32_t size = 0;
  std::vector<uint8_t> data;
  // Files larger than the biggest possible image are refused before anything is read.
  // ParseTreeFile still checks the exact size.
  bool ok = ::dos::FileSize(h, size) == 0 && size <= ImageSize(kMaxTreeEntries - 1);
  if (ok) {
    data.resize(size);
    uint32_t got = 0;
    ok = ::dos::Read(h, data.data(), size, got) == 0 && got == size;
  }
  ::dos::Close(h);
  DirectoryTree tree;
  if (!ok || !ParseTreeFile(data.data(), data.size(), tree)) return false;
  directoryTree = std::move(tree);
  treeState.loaded = true;
  treeState.drive = static_cast<char>(::dos::UpperAsciiChar(static_cast<uint8_t>(drive)));
  return true;
}

// Nothing is written without a loaded tree, a lettered drive and a home base. A failed create, or
// a write that comes up short, stops before the commit.
void SaveTreeFile() {
  if (!treeState.loaded || FlagIndex(treeState.drive) < 0 || session.homeBase.empty()) return;
  // Written beside the old file and then given its name: a reader never
  // meets half a tree.
  const std::vector<uint8_t> image = TreeFileImage(directoryTree);
  ::dos::Handle h = 0;
  if (::dos::CreateReplacement(TreeFileName(treeState.drive), h) != 0) return;
  uint32_t written = 0;
  if (::dos::Write(h, image.data(), static_cast<uint32_t>(image.size()), written) != 0 ||
      written != image.size()) {
    ::dos::AbandonReplacement(h);
    return;
  }
  bool backupFailed = false;
  ::dos::CommitReplacement(h, "", backupFailed);
}

// A drive marked for automatic reading tries its file first, and a missing or bad file is replaced
// by a fresh scan that is then written. Other drives are always scanned and never written. Either
// way the tree starts unmodified.
bool EnsureTree(char drive) {
  drive = static_cast<char>(::dos::UpperAsciiChar(static_cast<uint8_t>(drive)));
  const bool keep = TreeAutoRead(drive);
  if (!(keep && LoadTreeFile(drive))) {
    if (!ScanTree(drive)) return false;
    if (keep) SaveTreeFile();
  }
  treeState.drive = drive;
  treeState.modified = false;
  return true;
}

// A modified tree of another drive is saved before it is replaced.
bool BringInTree(char drive) {
  if (TreeOfDrive(drive)) return true;
  SaveModifiedTree();
  return EnsureTree(drive);
}

// Removes the file of each valid drive that is not marked for keeping.
void DeleteUnkeptTreeFiles() {
  if (session.homeBase.empty()) return;
  for (char letter : session.validDrives)
    if (!TreeFileKept(letter) && ::dos::Exists(TreeFileName(letter)))
      ::dos::Delete(TreeFileName(letter));
}

// Only on a first start is every marked drive loaded or scanned, which leaves the last of them in
// memory. After that, the current drive's file is loaded if that drive is marked and its tree is
// not in memory, and no tree counts as loaded when that fails.
void LoadTreesAtStartUp() {
  ResetTree();
  if (session.firstStart)
    for (char letter : session.validDrives)
      if (TreeAutoRead(letter)) EnsureTree(letter);
  const char current = ::dos::CurrentDrive();
  if (TreeAutoRead(current) && !TreeOfDrive(current)) {
    if (!LoadTreeFile(current)) treeState.loaded = false;
  }
  treeState.modified = false;
}

// Only a drive marked for automatic reading has its changes written. For any other drive the
// modified flag stays set.
void SaveModifiedTree() {
  if (treeState.modified && treeState.loaded && TreeAutoRead(treeState.drive)) {
    SaveTreeFile();
    treeState.modified = false;
  }
}

// The old drive's changes are saved first. An unmarked new drive keeps the old tree in memory
// until a command asks for its own.
void TreeDriveChanged(char oldDrive) {
  const char drive = ::dos::CurrentDrive();
  if (drive == oldDrive) return;
  SaveModifiedTree();
  if (TreeAutoRead(drive) && !TreeOfDrive(drive)) EnsureTree(drive);
}

// keepAll keeps every tree file; otherwise only the drives marked for keeping keep theirs.
void CleanUpTreeFiles(bool keepAll) {
  if (!keepAll) DeleteUnkeptTreeFiles();
}

}  // namespace shell
