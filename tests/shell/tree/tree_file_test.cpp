// Tree files: the record's layout, what counts as a tree file, and their
// lifecycle over start-up, commands, drive changes and the two exits.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dos/dos.h"
#include "shell/core/shell_state.h"
#include "tests/shell/tree/tree_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using treetest::TreeTest;

class TreeFiles : public TreeTest {
 protected:
  std::string Read(char letter) {
    // Tree files sit in the drive's root as ZAPT!. plus the drive letter, following the fixture's
    // homeBase.
    std::string name = std::string("ZAPT!.") + letter;
    for (const auto& e : fs::directory_iterator(drive.root()))
      if (::dos::UpperAscii(e.path().filename().string()) == name) {
        std::ifstream in(e.path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
      }
    return "";
  }
  bool Exists(char letter) { return ::dos::Exists(TreeFileName(letter)); }
  void Put(const std::string& bytes) {
    ::dos::Handle h = 0;
    // The file is made through the DOS layer with attribute 0, as the shell would see it.
    ASSERT_EQ(::dos::Create("C:\\ZAPT!.C", 0, h), 0);
    uint32_t written = 0;
    ::dos::Write(h, bytes.data(), static_cast<uint32_t>(bytes.size()), written);
    ::dos::Close(h);
  }
};

TEST_F(TreeFiles, ShouldWriteTheRecordLayoutAndReadItBack) {
  Dirs({"alpha/beta", "gamma"});
  ASSERT_TRUE(ScanTree('C'));
  SaveTreeFile();
  const std::string bytes = Read('C');
  // 3,829 bytes are a 4-byte header plus 255 slots of 13 name bytes, 1 depth byte and 1 attribute
  // byte (4 + 15 × 255).
  ASSERT_EQ(bytes.size(), 3829u);
  // The header is a 0 spare byte, the level count 4, and the last index 3 as a little-endian
  // 16-bit value.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\4\3\0", 4));
  EXPECT_EQ(bytes.substr(4, 2), "\1\\");
  // Each name slot is a length byte followed by the name, so slot 1 starts at 4 + 13.
  EXPECT_EQ(bytes.substr(4 + 13, 6), "\5ALPHA");
  // Depths start at 4 + 255 × 13 = 3319: root 0, ALPHA 1, BETA 2, GAMMA 1.
  EXPECT_EQ(bytes.substr(3319, 4), std::string("\0\1\2\1", 4));
  // Attributes start 255 bytes later at 3574, each 0x10 for a directory.
  EXPECT_EQ(bytes.substr(3574, 4), std::string("\x10\x10\x10\x10", 4));
  const DirectoryTree scanned = directoryTree;
  ResetTree();
  ASSERT_TRUE(LoadTreeFile('C'));
  EXPECT_EQ(directoryTree.names, scanned.names);
  EXPECT_EQ(directoryTree.depths, scanned.depths);
  EXPECT_EQ(directoryTree.levelCount, 4);
  EXPECT_EQ(treeState.drive, 'C');
}

TEST_F(TreeFiles, ShouldGiveALargerTreeOneSlotPerEntry) {
  for (int i = 0; i < 300; ++i) drive.dir("d" + std::to_string(i));
  ASSERT_TRUE(ScanTree('C'));
  ASSERT_EQ(directoryTree.last, 300);
  SaveTreeFile();
  // Past 255 entries the file grows to exactly one 15-byte slot per entry: 4 + 15 × 301.
  EXPECT_EQ(Read('C').size(), 4u + 15u * 301u);
  ResetTree();
  ASSERT_TRUE(LoadTreeFile('C'));
  EXPECT_EQ(directoryTree.last, 300);
  EXPECT_GT(TreeIndexOfPath("\\D299"), 0);
}

// Every file here is not a tree: the drive is scanned instead.
TEST_F(TreeFiles, ShouldRescanForEveryBadTreeFile) {
  Dirs({"real"});
  ASSERT_TRUE(ScanTree('C'));
  // Each bad case changes a valid image of the tree in place, so only the named field is wrong.
  const std::vector<uint8_t> good = TreeFileImage(directoryTree);
  auto with = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
    std::string s(good.begin(), good.end());
    for (uint8_t b : bytes) s[offset++] = static_cast<char>(b);
    return s;
  };
  const size_t depths = 3319, names = 4;
  std::string random(3829, '\0');
  // The bytes come from a fixed formula, so the case repeats from run to run.
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  // A zero spare byte means this case is not refused at the first check.
  random[0] = 0;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"3,828 bytes", std::string(good.begin(), good.end() - 1)},
      {"3,830 bytes", std::string(good.begin(), good.end()) + "x"},
      {"N beyond the size", with(2, {0x2C, 0x01})},
      {"spare not 0", with(0, {1})},
      {"name length 0", with(names + 13, {0})},
      {"name length 13", with(names + 13, {13})},
      {"a name DOS refuses", with(names + 13, {4, 'R', '*', 'A', 'L'})},
      {"a lower-case name", with(names + 13, {4, 'r', 'e', 'a', 'l'})},
      {"a depth jump", with(depths + 1, {2})},
      {"depth 0 below the root", with(depths + 1, {0})},
      {"root not \\", with(names, {1, 'X'})},
      {"root at depth 1", with(depths, {1})},
      {"level count 0", with(1, {0})},
      {"random bytes", random},
  };
  fs::create_directories(drive.root() / "other");
  // With C marked, EnsureTree first tries the file, then scans and writes the file back.
  session.config->treeFlags[2] = 1;
  for (const auto& c : cases) {
    Put(c.bytes);
    ResetTree();
    EXPECT_FALSE(LoadTreeFile('C')) << c.what;
    ASSERT_TRUE(EnsureTree('C')) << c.what;
    // OTHER is made after the image was taken, so finding it proves the tree came from the disk.
    EXPECT_EQ(directoryTree.last, 2) << c.what;    // OTHER and REAL: read from the disk
    EXPECT_EQ(Read('C').size(), 3829u) << c.what;  // and written back whole
  }
}

TEST_F(TreeFiles, ShouldKeepTheFilesOfMarkedDrivesOverTheRunAndDropTheUnkeptAtQuit) {
  fs::path d = drive.root().string() + "-d";
  fs::create_directories(d / "ddir");
  // C and D map to separate host directories so each drive gets its own tree file.
  ASSERT_EQ(::dos::ConfigureDrives("C=" + drive.root().string() + ",D=" + d.string()), 0);
  session.validDrives = "CD";
  Dirs({"cdir"});
  session.config->treeFlags[2] = 1;      // C: read, file dropped at quit
  // Bit 1 asks for the tree to be read; bit 2 also keeps its file at quit.
  session.config->treeFlags[3] = 1 | 2;  // D: read, file kept
  // On a first start the trees come from the disk and their files are written.
  session.firstStart = true;
  LoadTreesAtStartUp();
  EXPECT_TRUE(Exists('C'));
  EXPECT_TRUE(Exists('D'));
  EXPECT_TRUE(TreeOfDrive('C'));  // the current drive's tree

  // A change in the tree is written before the next command.
  RenameTreeEntry(1, "RENAMED");
  treeState.modified = true;
  SaveModifiedTree();
  EXPECT_FALSE(treeState.modified);
  // The length 7 and RENAMED are in slot 1, showing the saved file holds the in-memory change.
  EXPECT_EQ(Read('C').substr(4 + 13, 8), "\7RENAMED");

  // A later start takes the file, not the disk.
  session.firstStart = false;
  // Only the saved file knows the name RENAMED, since the host directory was never renamed.
  LoadTreesAtStartUp();
  EXPECT_EQ(directoryTree.names[1], "RENAMED");

  // The Drive command's check: the new drive's tree comes in.
  ASSERT_EQ(::dos::SelectDrive('D'), 0);
  // The previous drive letter is passed so the tree of the new current drive replaces C's.
  TreeDriveChanged('C');
  EXPECT_TRUE(TreeOfDrive('D'));
  EXPECT_EQ(directoryTree.names[1], "DDIR");

  CleanUpTreeFiles(true);  // 'Q': a command for the launcher
  EXPECT_TRUE(Exists('C'));
  EXPECT_TRUE(Exists('D'));
  CleanUpTreeFiles(false);  // 'q'
  // C's file is removed because its flags lack bit 2, while D's file stays.
  EXPECT_FALSE(Exists('C'));
  EXPECT_TRUE(Exists('D'));
  std::error_code ec;
  // D was made outside the fixture's drive, so it is removed here by hand.
  fs::remove_all(d, ec);
}

}  // namespace
}  // namespace shell
