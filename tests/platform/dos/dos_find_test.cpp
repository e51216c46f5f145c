// Find first / find next: DOS matching, attribute masks, the extended-FCB
// form and the volume label.
#include <fcntl.h>
#include <sys/xattr.h>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

std::vector<std::string> FindAll(const std::string& pattern, uint8_t mask) {
  std::vector<std::string> names;
  dos::FindData f;
  // FindFirst starts the search and FindNext continues it in the same FindData. The loop ends at
  // the first nonzero result and returns the names gathered so far.
  for (dos::Result r = dos::FindFirst(pattern, mask, f); r == 0; r = dos::FindNext(f))
    names.push_back(f.name);
  return names;
}

using Names = std::vector<std::string>;

class DosFind : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    put("a.txt");
    put("abc.doc");
    put("abc");
    put("axc.txt");
    put("readme");
    put("b.tx");
    put("longname.ext");
    put(".hidden");
    put("sys.bin");
    fs::create_directory(c + "/sub");
    fs::create_directory(c + "/hdir");
    // These attributes make sys.bin show up only when the mask includes the system bit, and hdir
    // only when it includes the hidden bit.
    setxattr((c + "/sys.bin").c_str(), "user.DOSATTRIB", "0x24", 4, 0);
    setxattr((c + "/hdir").c_str(), "user.DOSATTRIB", "0x2", 3, 0);
  }
};

TEST_F(DosFind, PatternsAndMasks) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    Names expected;
  };
  // Mask bits add entries beyond plain files: 16 adds directories, 2 hidden entries and 4 system
  // ones, so 22 takes all three and 18 takes directories and hidden entries. Mask 0 finds neither
  // .hidden nor sys.bin, and "*." matches only names with no extension.
  const std::vector<Case> cases = {
      {"C:\\*.TXT", 0, {"A.TXT", "AXC.TXT"}},
      {"C:\\A?C.*", 0, {"ABC", "ABC.DOC", "AXC.TXT"}},
      {"C:\\*.", 0, {"ABC", "README"}},
      {"C:\\????????.???", 0, {"A.TXT", "ABC", "ABC.DOC", "AXC.TXT", "B.TX", "LONGNAME.EXT", "README"}},
      {"C:\\*.*", 16, {"A.TXT", "ABC", "ABC.DOC", "AXC.TXT", "B.TX", "LONGNAME.EXT", "README", "SUB"}},
      {"C:\\A*", 22, {"ABC"}},
      {"C:\\S*.*", 0, {}},
      {"C:\\S*.*", 22, {"SUB", "SYS.BIN"}},
      {"C:\\H*.*", 16, {}},
      {"C:\\H*.*", 18, {"HIDD~879", "HDIR"}},  // .hidden sorts first
      {"C:\\README", 0, {"README"}},
      {"C:\\readme", 0, {"README"}},
  };
  for (auto& cs : cases) EXPECT_EQ(FindAll(cs.pattern, cs.mask), cs.expected) << cs.pattern << " " << int(cs.mask);
  // Hidden by its leading dot: only with the hidden bit in the mask.
  Names all = FindAll("C:\\*.*", 22);
  // Mask 22 adds SUB, HDIR, SYS.BIN and .hidden's alias to the seven plain files, giving 11.
  EXPECT_EQ(all.size(), 11u);
  EXPECT_EQ(FindAll("C:\\*.*", 0).size(), 7u);
}

TEST_F(DosFind, EntryCarriesDtaFields) {
  put("data.bin", std::string(1234, 'z'));
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  times[1].tv_sec = dos::FromDosDateTime(dos::PackDate(1990, 2, 3), dos::PackTime(13, 5, 4));
  utimensat(AT_FDCWD, (c + "/data.bin").c_str(), times, 0);
  dos::FindData f;
  ASSERT_EQ(dos::FindFirst("C:\\DATA.BIN", 0, f), 0);
  EXPECT_EQ(f.name, "DATA.BIN");
  EXPECT_EQ(f.size, 1234u);
  EXPECT_EQ(f.attr, dos::attr::kArchive);
  EXPECT_EQ(f.date, dos::PackDate(1990, 2, 3));
  EXPECT_EQ(f.time, dos::PackTime(13, 5, 4));
  EXPECT_EQ(dos::FindNext(f), dos::err::kNoMoreFiles);
  ASSERT_EQ(dos::FindFirst("C:\\SUB", 16, f), 0);
  EXPECT_EQ(f.attr, dos::attr::kDirectory);
  EXPECT_EQ(f.size, 0u);
}

TEST_F(DosFind, SubdirectoriesListDotEntriesFirst) {
  put("sub/inner.txt");
  ASSERT_EQ(dos::ChangeDirectory("C:\\SUB"), 0);
  // With the directory bit, "." and ".." come ahead of the files; without it they are left out
  // like any other directory.
  EXPECT_EQ(FindAll("*.*", 16), (Names{".", "..", "INNER.TXT"}));
  EXPECT_EQ(FindAll("*.*", 0), (Names{"INNER.TXT"}));
}

TEST_F(DosFind, ExtendedFcbSearchAndVolumeLabel) {
  ASSERT_EQ(dos::ChangeDirectory("C:\\SUB"), 0);
  put("sub/x.txt");
  dos::FindData f;
  // Drive 0 means the current drive, and eleven '?' fill both name fields of the FCB form;
  // searched from SUB, the first entry is ".".
  ASSERT_EQ(dos::FindFirstFcb(0, "???????????", 22, f), 0);
  EXPECT_EQ(f.name, ".");
  // The label: none on C, one from the drive map on D; searched from any
  // directory, never returned by other masks.
  EXPECT_EQ(dos::FindFirstFcb(0, "???????????", 8, f), dos::err::kNoMoreFiles);
  ASSERT_EQ(dos::FindFirstFcb('D', "???????????", 8, f), 0);
  // D's label comes from label=SPARE in the fixture's drive map.
  EXPECT_EQ(f.name, "SPARE");
  EXPECT_EQ(f.attr, dos::attr::kVolume);
  ASSERT_EQ(dos::SetVolumeLabel('C', "my disk"), 0);
  ASSERT_EQ(dos::FindFirst("C:\\*.*", 8, f), 0);
  // The label is stored in upper case, and a path search finds it too, even though the current
  // directory is still SUB.
  EXPECT_EQ(f.name, "MY DISK");
  EXPECT_EQ(FindAll("C:\\*.*", 0x1F).size(), 11u);  // files and directories, no label
}

TEST_F(DosFind, MissingDirectoryAndNoMatch) {
  dos::FindData f;
  EXPECT_EQ(dos::FindFirst("C:\\NOPE\\*.*", 0, f), dos::err::kPathNotFound);
  EXPECT_EQ(dos::FindFirst("C:\\*.XYZ", 0, f), dos::err::kNoMoreFiles);
  // FindNext after a failed FindFirst still reports that there are no more files.
  EXPECT_EQ(dos::FindNext(f), dos::err::kNoMoreFiles);
}

TEST_F(DosFind, ListingIsASnapshotAndSeesLaterChanges) {
  dos::FindData f;
  ASSERT_EQ(dos::FindFirst("C:\\*.TXT", 0, f), 0);
  put("zzz.txt");
  Names rest;
  while (dos::FindNext(f) == 0) rest.push_back(f.name);
  // The listing was taken at FindFirst, so zzz.txt, made afterwards, is missing from the rest of
  // this search but appears in a new one.
  EXPECT_EQ(rest, (Names{"AXC.TXT"}));
  EXPECT_EQ(FindAll("C:\\*.TXT", 0), (Names{"A.TXT", "AXC.TXT", "ZZZ.TXT"}));
}

}  // namespace
}  // namespace dostest
