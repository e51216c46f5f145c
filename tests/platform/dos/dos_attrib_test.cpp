// Attributes: read-only from permissions, the rest in user.DOSATTRIB in the
// forms other programs write, or in memory without extended attributes.
#include <sys/xattr.h>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using namespace dos;

std::string Stored(const std::string& path) {
  char buf[64];
  ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", buf, sizeof buf);
  return n < 0 ? "" : std::string(buf, size_t(n));
}

uint8_t Attr(const std::string& dosPath) {
  uint8_t a = 0xFF;
  EXPECT_EQ(GetAttributes(dosPath, a), 0) << dosPath;
  return a;
}

class DosAttrib : public DosTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DosAttrib, RoundTrips) {
  dos::testing::SimulateNoXattrs(GetParam());
  std::string file = put("file.txt");
  fs::create_directory(c + "/dir");
  EXPECT_EQ(Attr("C:\\FILE.TXT"), attr::kArchive);
  EXPECT_EQ(Attr("C:\\DIR"), attr::kDirectory);
  const uint8_t combos[] = {0, attr::kReadOnly, attr::kHidden, attr::kSystem, attr::kArchive,
                            attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive,
                            attr::kHidden | attr::kArchive};
  for (uint8_t a : combos) {
    ASSERT_EQ(SetAttributes("C:\\FILE.TXT", a), 0);
    EXPECT_EQ(Attr("C:\\FILE.TXT"), a) << int(a);
    ASSERT_EQ(SetAttributes("C:\\DIR", a), 0);
    EXPECT_EQ(Attr("C:\\DIR"), a | attr::kDirectory) << int(a);
  }
  // Read-only is the owner's write permission; a directory is never chmodded.
  ASSERT_EQ(SetAttributes("C:\\FILE.TXT", attr::kReadOnly | attr::kArchive), 0);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0444));
  ASSERT_EQ(SetAttributes("C:\\FILE.TXT", attr::kArchive), 0);
  EXPECT_TRUE((fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none);
  ASSERT_EQ(SetAttributes("C:\\DIR", attr::kReadOnly), 0);
  EXPECT_TRUE((fs::status(c + "/dir").permissions() & fs::perms::owner_write) != fs::perms::none);
  if (!GetParam()) {
    EXPECT_EQ(Stored(c + "/dir"), "0x1");
  } else {
    EXPECT_EQ(Stored(file), "");
  }
}
INSTANTIATE_TEST_SUITE_P(XattrsOrNot, DosAttrib, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InMemory" : "Xattr"; });

// A save keeps hard links only if it can tell they are there.
TEST_F(DosTest, LinkCountOfFilesThroughSymlinksAndNotOfDevicesOrDirectories) {
  put("one.txt");
  fs::create_hard_link(c + "/one.txt", c + "/two.txt");
  fs::create_symlink("one.txt", c + "/sym.txt");
  put("single.txt");
  fs::create_directory(c + "/dir");
  struct Case {
    const char* path;
    Result result;
    uint32_t links;
  } cases[] = {
      {"C:\\ONE.TXT", err::kOk, 2},       {"C:\\SYM.TXT", err::kOk, 2},
      {"C:\\SINGLE.TXT", err::kOk, 1},    {"C:\\DIR", err::kAccessDenied, 0},
      {"C:\\NUL", err::kAccessDenied, 0}, {"C:\\GONE.TXT", err::kFileNotFound, 0},
  };
  for (const Case& k : cases) {
    uint32_t links = 99;
    EXPECT_EQ(GetLinkCount(k.path, links), k.result) << k.path;
    EXPECT_EQ(links, k.links) << k.path;
  }
}

TEST_F(DosTest, ToggleReadOnlyKeepsArchive) {
  put("f.txt");
  ASSERT_EQ(SetAttributes("C:\\F.TXT", 0), 0);
  ASSERT_EQ(SetAttributes("C:\\F.TXT", attr::kReadOnly), 0);
  ASSERT_EQ(SetAttributes("C:\\F.TXT", 0), 0);
  EXPECT_EQ(Attr("C:\\F.TXT"), 0);
  ASSERT_EQ(SetAttributes("C:\\F.TXT", attr::kArchive | attr::kReadOnly), 0);
  ASSERT_EQ(SetAttributes("C:\\F.TXT", attr::kArchive), 0);
  EXPECT_EQ(Attr("C:\\F.TXT"), attr::kArchive);
}

TEST_F(DosTest, ReadsTheFormsOtherProgramsWrite) {
  auto withValue = [&](const std::string& name, const std::string& value) {
    std::string p = put(name);
    EXPECT_EQ(setxattr(p.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0);
    return p;
  };
  // Plain text without and with a NUL; Samba 3.x: text, NUL, then a binary
  // record; Samba 4.11+ (versions 4 and 5): empty text, attribute at 8.
  std::string v3("0x22\0\3\0\3\0\0\0\x22\0\0\0", 15);
  std::string v4("\0\0\4\0\x11\0\0\0\x06\0\0\0\0\0\0\0\0\0\0\0", 20);
  std::string v5("\0\0\5\0\x11\0\0\0\x24\0\0\0\x55\x44\x33\x22\x11\0\0\0", 20);
  withValue("plain.txt", "0x22");
  withValue("nul.dat", std::string("0x6\0", 4));
  withValue("samba3.txt", v3);
  std::string p4 = withValue("samba4.txt", v4);
  std::string p5 = withValue("samba5.txt", v5);
  withValue("junk.txt", "nonsense");
  EXPECT_EQ(Attr("C:\\PLAIN.TXT"), attr::kHidden | attr::kArchive);
  std::vector<AliasEntry> t;
  ASSERT_EQ(DirectoryAliases(c, t), 0);
  for (auto& e : t)
    if (e.host == "nul.dat") {
      EXPECT_EQ(Attr("C:\\" + e.alias), attr::kHidden | attr::kSystem);
    }
  EXPECT_EQ(Attr("C:\\SAMBA3.TXT"), attr::kHidden | attr::kArchive);
  EXPECT_EQ(Attr("C:\\SAMBA4.TXT"), attr::kHidden | attr::kSystem);
  EXPECT_EQ(Attr("C:\\SAMBA5.TXT"), attr::kSystem | attr::kArchive);
  EXPECT_EQ(Attr("C:\\JUNK.TXT"), attr::kArchive);  // unreadable value: the default
  // Writing keeps Samba's binary record and patches only the attribute.
  ASSERT_EQ(SetAttributes("C:\\SAMBA5.TXT", attr::kHidden), 0);
  std::string after = Stored(p5);
  ASSERT_EQ(after.size(), v5.size());
  EXPECT_EQ(after[8], char(attr::kHidden));
  EXPECT_EQ(after.substr(12), v5.substr(12));
  EXPECT_EQ(Attr("C:\\SAMBA5.TXT"), attr::kHidden);
  // Our own writes are the text form without a NUL.
  ASSERT_EQ(SetAttributes("C:\\PLAIN.TXT", attr::kSystem | attr::kArchive), 0);
  EXPECT_EQ(Stored(c + "/plain.txt"), "0x24");
}

TEST_F(DosTest, DotFilesAreHiddenAndSetAttributesOnReadOnlyFileWorks) {
  put(".profile");
  std::vector<AliasEntry> t;
  ASSERT_EQ(DirectoryAliases(c, t), 0);
  std::string alias = "C:\\" + t[0].alias;
  EXPECT_EQ(Attr(alias), attr::kHidden | attr::kArchive);
  // System on a read-only file: the value is stored and the file stays read-only.
  ASSERT_EQ(SetAttributes(alias, attr::kReadOnly), 0);
  ASSERT_EQ(SetAttributes(alias, attr::kReadOnly | attr::kSystem), 0);
  EXPECT_EQ(Attr(alias), attr::kReadOnly | attr::kSystem | attr::kHidden);
}

}  // namespace
}  // namespace dostest
