// The backup a replacement keeps takes a host name that looks like the
// file it keeps: README.TXT's backup is README.BAK, not readme.bak.
#include <string>
#include <vector>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

TEST_F(DosTest, ABackupIsNamedInTheCaseOfTheFileItKeeps) {
  const struct {
    const char* why;
    std::vector<std::string> before;  // host names already there
    std::string file, backup;         // the file's host name, the backup's DOS name
    std::string expected;             // the backup's host name afterwards
  } rows[] = {
      {"an upper-case file gets an upper-case backup", {}, "README.TXT", "README.BAK", "README.BAK"},
      {"a lower-case file keeps the lower case", {}, "notes.txt", "NOTES.BAK", "notes.bak"},
      {"a mixed-case extension gives the lower case", {}, "Readme.Txt", "README.BAK", "Readme.bak"},
      {"a file without extension follows its name", {}, "Makefile", "MAKEFILE.BAK",
       "Makefile.bak"},
      {"an upper-case name without extension", {}, "README", "README.BAK", "README.BAK"},
      {"an existing backup is replaced under its own name", {"readme.bak"}, "README.TXT",
       "README.BAK", "readme.bak"},
      {"a backup of another stem keeps the usual new-name rule", {}, "README.TXT", "OLD.BAK",
       "old.bak"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    fs::remove_all(c);
    fs::create_directories(c);
    for (const std::string& name : row.before) put(name, "older");
    put(row.file, "old");
    std::string dosFile;
    ASSERT_EQ(dos::ToDosPath(c + "/" + row.file, dosFile), 0);

    dos::Handle h = 0;
    ASSERT_EQ(dos::CreateReplacement(dosFile, h), 0);
    uint32_t written = 0;
    ASSERT_EQ(dos::Write(h, "new", 3, written), 0);
    bool backupFailed = true;
    ASSERT_EQ(dos::CommitReplacement(h, "C:\\" + row.backup, backupFailed), 0);
    EXPECT_FALSE(backupFailed);

    EXPECT_EQ(slurp(c + "/" + row.file), "new");
    EXPECT_EQ(slurp(c + "/" + row.expected), "old");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(c)) ++files;
    EXPECT_EQ(files, 2u) << "no other file beside the file and its backup";
  }
}

}  // namespace
}  // namespace dostest
