// The association table: matching, which file counts, the Point command's
// screen and its safe save.
#include "shell/launch/associations.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/scan_codes.h"
#include "shell/core/shell_state.h"
#include "shell/directory/read_directory.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

PointTable TableOf(const char* ext, const char* program) {
  PointTable t{};
  t.extensions[0].assign(ext);
  t.programs[0].assign(program);
  return t;
}

std::string Bytes(const PointTable& t) {
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

// Each pattern goes into entry 3, so a match must return 3 and not 0. The cases show ? and
// trailing blanks standing for a missing position as well as for any letter. B?K still refuses BK,
// because its K has nothing to meet.
TEST(Associations, ShouldMatchAllThreePositionsWithWildCardsInEitherCase) {
  struct Case {
    const char* pattern;
    const char* extension;
    bool match;
  };
  const Case cases[] = {
      {"B?K", "BAK", true}, {"B?K", "bok", true}, {"B?K", "BK", false},
      {"TXT", "TXT", true}, {"txt", "TXT", true}, {"TXT", "TX", false},
      {"   ", "", true},    {"???", "", true},    {"C  ", "C", true},
  };
  for (const Case& c : cases) {
    PointTable t{};
    t.extensions[3].assign(c.pattern);
    EXPECT_EQ(FindAssociation(t, c.extension), c.match ? 3 : -1)
        << c.pattern << " / " << c.extension;
  }
  // An empty entry never matches a real extension, nor a name without one.
  EXPECT_EQ(FindAssociation(PointTable{}, "TXT"), -1);
  // Three blanks match a name without an extension, but a never-assigned entry does not, so unused
  // rows do not catch such names.
  EXPECT_EQ(FindAssociation(PointTable{}, ""), -1);
  // The first match wins.
  PointTable t{};
  t.extensions[4].assign("T??");
  t.extensions[6].assign("TXT");
  EXPECT_EQ(FindAssociation(t, "TXT"), 4);
}

TEST(Associations, ShouldTakeAShortFileOrAnOverlongLengthForMissing) {
  // A whole table parses. Each bad copy then differs by one byte, set to 255, at one of three
  // chosen offsets. The test name reads that as an overlong length, and every one must be refused.
  const std::string whole = Bytes(TableOf("TXT", "less"));
  PointTable t{};
  EXPECT_TRUE(ParseAssociations(
      std::span(reinterpret_cast<const uint8_t*>(whole.data()), whole.size()), t));
  EXPECT_EQ(t.programs[0].str(), "less");
  for (size_t at : {size_t{0}, size_t{40 + 71 * 9}, size_t{760}}) {
    std::string bad = whole;
    bad[at] = static_cast<char>(255);
    EXPECT_FALSE(
        ParseAssociations(std::span(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), t))
        << at;
  }
  // A span cut to 1469 bytes stands for a short file and is refused too.
  EXPECT_FALSE(
      ParseAssociations(std::span(reinterpret_cast<const uint8_t*>(whole.data()), 1469), t));
}

class AssociationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    fs::create_directories(rig.drive.path() / "work");
    fs::create_directories(rig.drive.path() / "empty");
    rig.start();  // the start-up directory is C:\ .
  }
  // The host mode is set after writing, because ReadDirectory decides by it whether the file
  // counts.
  void Put(const std::string& where, const PointTable& t, mode_t mode = 0644) {
    const fs::path p = rig.drive.path() / where;
    rig.drive.write(where, Bytes(t));
    chmod(p.c_str(), mode);
  }
  // The program of the first entry after reading the directory.
  std::string ReadIn(const std::string& dir) {
    ::dos::ChangeDirectory(dir);
    ReadDirectory();
    // ReadDirectory reloads the global pointTable for the new directory, so entry 0's program
    // shows which file was taken.
    return pointTable.programs[0].str();
  }
  testing::ShellRig rig;
};

TEST_F(AssociationFiles, ShouldPreferThisDirectorysOwnFileWhenOnlyItsOwnerCouldWriteIt) {
  Put("ZAPT!.prg", TableOf("TXT", "start-up"));
  Put("work/zapt!.prg", TableOf("TXT", "here"));
  EXPECT_EQ(ReadIn("C:\\WORK"), "here");
  // EMPTY has no file of its own, so the start-up directory's table is used.
  EXPECT_EQ(ReadIn("C:\\EMPTY"), "start-up");

  // Writable by the group or by anyone: it could have been planted.
  chmod((rig.drive.path() / "work/zapt!.prg").c_str(), 0664);
  EXPECT_EQ(ReadIn("C:\\WORK"), "start-up");
  chmod((rig.drive.path() / "work/zapt!.prg").c_str(), 0646);
  EXPECT_EQ(ReadIn("C:\\WORK"), "start-up");
  // Someone else's (an archive unpacked as another user, a shared directory).
  chmod((rig.drive.path() / "work/zapt!.prg").c_str(), 0644);
  // Only root can hand the file to another uid, so the ownership case runs only then.
  if (geteuid() == 0) {
    ASSERT_EQ(chown((rig.drive.path() / "work/zapt!.prg").c_str(), 65534, 65534), 0);
    EXPECT_EQ(ReadIn("C:\\WORK"), "start-up");
  }

  // A short or broken file counts as missing.
  rig.drive.write("work/zapt!.prg", Bytes(TableOf("TXT", "here")).substr(0, 100));
  // A 100-byte prefix of a valid table is too short, so the start-up table wins again.
  EXPECT_EQ(ReadIn("C:\\WORK"), "start-up");
  // Neither file: no associations.
  fs::remove(rig.drive.path() / "ZAPT!.prg");
  EXPECT_EQ(ReadIn("C:\\EMPTY"), "");
  EXPECT_EQ(FindAssociation(pointTable, "TXT"), -1);
}

TEST_F(AssociationFiles, ShouldEditAPointerShowingALongPathCutAndStoringItWhole) {
  ::dos::ChangeDirectory("C:\\WORK");
  ReadDirectory();
  const std::string path = "/usr/local/bin/a-very-long-program-name-for-viewing-text";
  std::string table;
  // The keys pick entry 1 and fill extension, program and arguments. Y answers the command-line
  // question and T the next one. The callback copies rows 2 to 6 before Esc leaves.
  rig.m.console.type("1")
      .type("TXT\r")
      .type(path + "\r")
      .type("-R\r")
      .type("Y")
      .type("T")
      .then([&] {
        for (int r = 2; r <= 6; ++r) table += testing::Utf8(rig.m.row(r)) + "\n";
      })
      .key(platform::scan::kEsc);
  PointCommand(true, true);
  // The program column is 45 wide, so the 56-character path shows only its first 45. The Y answer
  // reads TRUE and the untouched entry 0 reads FALSE.
  EXPECT_EQ(table,
            "│                                                           Added      Command │\n"
            "│    EXT  Path & Program to Execute                        Arguments    Line?  │\n"
            "│    ───  ─────────────────────────────────────────────  ─────────────  ─────  │\n"
            "│ 0                                                                     FALSE  │\n"
            "│ 1  TXT  /usr/local/bin/a-very-long-program-name-for-v  -R             TRUE   │\n");
  // The file is the whole table image, so memcpy reads it back with the path uncut.
  const std::string saved = rig.drive.read("work/zapt!.prg");
  ASSERT_EQ(saved.size(), sizeof(PointTable));
  PointTable t{};
  std::memcpy(&t, saved.data(), sizeof t);
  EXPECT_EQ(t.programs[1].str(), path);
  EXPECT_EQ(t.arguments[1].str(), "-R");
  EXPECT_EQ(t.askFlags[1], 1);
  EXPECT_EQ(FindAssociation(t, "txt"), 1);
}

TEST_F(AssociationFiles, ShouldChangeNothingWhenAQuestionIsEscaped) {
  Put("work/zapt!.prg", TableOf("OLD", "old"));
  ::dos::ChangeDirectory("C:\\WORK");
  ReadDirectory();
  const std::string before = rig.drive.read("work/zapt!.prg");
  // Escape in a field, at the Y/N question and at the T/S question.
  rig.m.console.type("0").key(platform::scan::kEsc);
  rig.m.console.type("0NEW\rnew\r\r").key(platform::scan::kEsc);
  rig.m.console.type("0NEW\rnew\r\rY").key(platform::scan::kEsc);
  rig.m.console.type("Q");
  PointCommand(true, true);
  // scriptDone shows every queued key was read, so each Esc reached its prompt.
  EXPECT_TRUE(rig.m.console.scriptDone());
  EXPECT_EQ(pointTable.programs[0].str(), "old");
  EXPECT_EQ(pointTable.askFlags[0], 0);
  EXPECT_EQ(rig.drive.read("work/zapt!.prg"), before);
}

TEST_F(AssociationFiles, ShouldKeepTheOldFileWhenTheDiskIsFull) {
  const fs::path small = rig.drive.path() / "small";
  fs::create_directories(small);
  // An 8 KB tmpfs gives a disk that fills up; mounting needs root.
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  rig.drive.write("small/zapt!.prg", Bytes(TableOf("OLD", "old")));
  // Fill what is left.
  rig.drive.write("small/filler", std::string(64 * 1024, 'f'));
  ::dos::ChangeDirectory("C:\\SMALL");
  ReadDirectory();
  std::string message;
  // N and then T save the table. The callback catches the report on row 22, and the space
  // dismisses it.
  rig.m.console.type("0")
      .type("NEW\r")
      .type("new\r")
      .type("\r")
      .type("N")
      .type("T")
      .then([&] { message = rig.m.text(22, 1, 80); })
      .key(' ');
  PointCommand(true, true);
  EXPECT_NE(message.find("Cannot Write Zapt!.prg.  Check for Disk Full"), std::string::npos)
      << message;
  EXPECT_EQ(rig.drive.read("small/zapt!.prg"), Bytes(TableOf("OLD", "old")));
  int leftovers = 0;
  // Any name besides the old table and the filler is a leftover, so a failed save may leave no
  // extra file behind.
  for (const auto& e : fs::directory_iterator(small))
    leftovers += e.path().filename() != "zapt!.prg" && e.path().filename() != "filler";
  EXPECT_EQ(leftovers, 0);
  ::dos::ChangeDirectory("C:\\");
  // The shell was already moved back to C:\, off this mount.
  umount(small.c_str());
}

}  // namespace
}  // namespace shell
