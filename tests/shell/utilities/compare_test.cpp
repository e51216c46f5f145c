// Compare: tagged files of C:\WORK against their namesakes in D:\OUT.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/utilities/utilities.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// Fixture whose drive D maps to a directory next to the C drive's directory, so D:\OUT holds the
// namesakes that tagged files are compared with.
class Comparing : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    // Appending "-d" to the drive's path puts D outside the C tree, so the listing of C:\WORK
    // never shows it; TearDown removes it, ignoring errors.
    d = rig.drive.path().string() + "-d";
    fs::create_directories(d / "out");
    ::dos::ConfigureDrives("C=" + rig.drive.path().string() + ",D=" + d.string());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(d, ec);
  }
  void Put(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the bytes exactly as given, so equal strings on both sides really are
    // equal files.
    std::ofstream(d / "out" / name, std::ios::binary) << bytes;
  }
  void Tag(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      // Entries are counted from 1, as AnyTagged's loop shows, so a result of 0 or less means the
      // name is not in the listing.
      const int i = Index(n);
      ASSERT_GT(i, 0) << n;
      dirTable.entries[i]->tagged = 1;
    }
  }
  // Confirms the tags and picks D:\OUT.
  void Confirm() { rig.m.console.key(13).type("D\\OUT\r"); }
  // After every compare the tags must all be cleared, whatever the verdicts were; this scans
  // entries 1 through entryCount.
  bool AnyTagged() const {
    for (int i = 1; i <= dirTable.entryCount; ++i)
      if (dirTable.entries[i]->tagged != 0) return true;
    return false;
  }
  std::string Trimmed(int line) const {
    std::string s = Line(line);
    // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased and "" comes back.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  fs::path d;
};

TEST_F(Comparing, ShouldLeaveFileOkForIdenticalFiles) {
  // 3 << 20 is 3,145,728 bytes.
  const std::string bytes(3 << 20, 'z');  // several reads of each file
  File("same.txt", bytes);
  Put("same.txt", bytes);
  Start();
  Tag({"SAME.TXT"});
  Confirm();
  rig.m.console.then([&] { EXPECT_EQ(Text(2, 1, 24), " Compare Multiple Files:"); });
  CompareCommand();
  EXPECT_EQ(Trimmed(1), " File OK");
  EXPECT_EQ(Trimmed(2), " Comparing..SAME.TXT");
  EXPECT_EQ(Trimmed(3), " With.......D:\\OUT\\SAME.TXT");
  EXPECT_FALSE(AnyTagged());
  EXPECT_FALSE(input.tagMode);
  EXPECT_TRUE(input.criticalErrorsInBox);
  EXPECT_EQ(menu.helpTopic, 29);
}

// Every file gets its verdict and the next one follows; a FIFO on either
// side is no file to compare and never waits for a writer.
TEST_F(Comparing, ShouldReportEachFileAndGoOn) {
  File("diff.txt", "abcdef");
  Put("diff.txt", "abcdeF");
  File("size.txt", "abc");
  Put("size.txt", "abcd");
  File("gone.txt", "x");
  File("fifo.txt", "x");
  ASSERT_EQ(::mkfifo((d / "out" / "fifo.txt").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((Work() / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((d / "out" / "pipe").c_str(), 0644), 0);
  File("same.txt", "same");
  Put("same.txt", "same");
  Start();
  Tag({"DIFF.TXT", "SIZE.TXT", "GONE.TXT", "FIFO.TXT", "PIPE", "SAME.TXT"});
  Confirm();
  std::map<std::string, std::string> verdicts;
  // Only DIFF, FIFO, GONE and SIZE stop for a key; PIPE, a FIFO on both sides, and SAME.TXT get no
  // keyed message, so four keys end the script.
  for (int k = 0; k < 4; ++k)
    rig.m.console.then([&] { verdicts[Trimmed(2)] = Trimmed(1); }).key(' ');
  CompareCommand();
  const std::string notFound =
      " Cannot Find File of this Name to Compare,  press any key to continue...";
  const std::map<std::string, std::string> expected = {
      {" Comparing..DIFF.TXT", " Files Do Not Compare, press any key to continue..."},
      {" Comparing..FIFO.TXT", notFound},
      {" Comparing..GONE.TXT", notFound},
      {" Comparing..SIZE.TXT", " Files Are Different Sizes,  press any key to continue..."},
  };
  // A map keyed by the "Comparing.." line makes the check independent of the order in which files
  // are compared.
  EXPECT_EQ(verdicts, expected);
  EXPECT_TRUE(rig.m.console.scriptDone());
  EXPECT_EQ(Trimmed(1), "");  // SIZE.TXT comes last and its message is gone
  EXPECT_FALSE(AnyTagged());
}

TEST_F(Comparing, ShouldStopAtAnEscapeBetweenFiles) {
  File("a.txt", "a");
  Put("a.txt", "ab");
  File("b.txt", "b");
  Put("b.txt", "b");
  Start();
  Tag({"A.TXT", "B.TXT"});
  Confirm();
  // The key for A.TXT's message, and an Escape typed right after it.
  rig.m.console.key(' ').key(27).typeahead();
  CompareCommand();
  EXPECT_EQ(Trimmed(2), " Comparing..A.TXT");
  EXPECT_TRUE(rig.m.console.scriptDone());
  EXPECT_FALSE(AnyTagged());
}

TEST_F(Comparing, ShouldRefuseTheCurrentDirectoryAndEndOnEscape) {
  File("a.txt", "a");
  Start();
  Tag({"A.TXT"});
  rig.m.console.key(13).type("C\\WORK\r").then([&] {
    EXPECT_EQ(Trimmed(1), " Cannot Copy or Move a File Onto Itself");
  });
  // The 3000 pause lets the refusal message time out before the Escape arrives.
  rig.m.console.pause(3000).key(27);
  CompareCommand();
  EXPECT_NE(Trimmed(2), " Comparing..A.TXT");
  EXPECT_FALSE(AnyTagged());
  EXPECT_FALSE(input.tagMode);
}

}  // namespace
}  // namespace shell::testing
