// Aliases: every host name gets a safe, unique, stable 8.3 name that leads
// back to it.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

bool SafeAlias(const std::string& a) {
  if (!dos::IsValidDosName(a) || dos::IsDeviceName(a)) return false;
  // Beyond being a valid 8.3 name that is not a device, an alias may not start with '-' or '~',
  // even though IsValidDosName accepts "~X".
  if (a[0] == '-' || a[0] == '~') return false;
  for (char ch : a)
    if (!(std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) ||
          std::string_view("!%@^_-~{}.").find(ch) != std::string_view::npos))
      return false;
  return true;
}

std::map<std::string, std::string> ByHost(const std::vector<dos::AliasEntry>& t) {
  std::map<std::string, std::string> m;
  // Keyed by host name, so that two listings can be compared whatever the order of their entries.
  for (auto& e : t) m[e.host] = e.alias;
  return m;
}

TEST_F(DosTest, AliasCasesAreSafeUniqueStableAndLeadBack) {
  struct Case {
    std::string host;
    std::string expected;  // the alias, '#' standing for one hash digit
  };
  // README.TXT and readme.txt both exist, so only the first keeps a plain name and the other gets
  // a hashed one, while plain.c and Mixed.Txt have no rival and keep their names in upper case.
  // Device names, leading '-' or '~', and bytes outside ASCII all lead to a hashed alias or to
  // '_'.
  const std::vector<Case> cases = {
      {"a.b.c", "AB~###.C"},
      {"READER 1", "READ~###"},
      {"test [test]", "TEST~###"},
      {".bashrc", "BASH~###"},
      {"con.txt", "CON~###.TXT"},
      {"README.TXT", "README.TXT"},
      {"readme.txt", "READ~###.TXT"},
      {"x$y(z).txt", "X_Y_~###.TXT"},
      {"-rf", "_RF~###"},
      {"~x", "_X~###"},
      {"\xff\xfe\x80.txt", "___~###.TXT"},
      {"   ", "_~###"},
      {"plain.c", "PLAIN.C"},
      {"Mixed.Txt", "MIXED.TXT"},
      {"nul", "NUL~###"},
      {"ok_name!", "OK_NAME!"},
  };
  for (auto& cs : cases) put(cs.host, cs.host);
  // 500 names sharing long first characters make the hashed aliases compete for the same short
  // prefix.
  for (int i = 0; i < 500; ++i) {
    std::string n = "a_very_long_common_prefix_for_many_files_" + std::to_string(i) + ".data";
    put(n, n);
  }

  std::vector<dos::AliasEntry> before;
  ASSERT_EQ(dos::DirectoryAliases(c, before), 0);
  // 16 cases plus 500 files.
  ASSERT_EQ(before.size(), cases.size() + 500);
  std::set<std::string> seen;
  for (auto& e : before) {
    EXPECT_TRUE(SafeAlias(e.alias)) << e.host << " -> " << e.alias;
    EXPECT_TRUE(seen.insert(e.alias).second) << "duplicate " << e.alias;
  }
  auto map = ByHost(before);
  auto like = [](const std::string& alias, const std::string& form) {
    if (alias.size() != form.size()) return false;
    for (size_t i = 0; i < form.size(); ++i) {
      // A hash position accepts either a digit or an upper-case letter.
      bool digit = std::isdigit(static_cast<unsigned char>(alias[i])) ||
                   (alias[i] >= 'A' && alias[i] <= 'Z');
      if (form[i] == '#' ? !digit : form[i] != alias[i]) return false;
    }
    return true;
  };
  for (auto& cs : cases) EXPECT_TRUE(like(map[cs.host], cs.expected)) << cs.host << " -> " << map[cs.host];

  // Every alias opens its own file.
  for (auto& e : before) {
    dos::Handle h;
    // Each file holds its own host name, so reading it through the alias proves that the alias
    // reaches the right file.
    ASSERT_EQ(dos::Open("C:\\" + e.alias, dos::OpenMode::Read, h), 0) << e.alias;
    char buf[200];
    uint32_t got;
    ASSERT_EQ(dos::Read(h, buf, sizeof buf, got), 0);
    EXPECT_EQ(std::string(buf, got), e.host);
    dos::Close(h);
  }

  // Other names arriving leave every alias as it was.
  for (int i = 0; i < 50; ++i) put("zz another file " + std::to_string(i) + ".txt");
  // Names close to existing ones, plus 50 more with one common prefix, are added before the second
  // listing.
  put("README.txt~");
  put("(new)");
  std::vector<dos::AliasEntry> after;
  ASSERT_EQ(dos::DirectoryAliases(c, after), 0);
  auto map2 = ByHost(after);
  for (auto& e : before) EXPECT_EQ(map2[e.host], e.alias) << e.host;
}

TEST(DosNames, AliasesDependOnlyOnTheNames) {
  std::vector<std::string> names;
  // 7919 and 1000 share no factor, so the 300 values of i*7919 % 1000 are all distinct and come
  // out of order.
  for (int i = 0; i < 300; ++i) names.push_back("same prefix " + std::to_string(i * 7919 % 1000));
  names.push_back("SAME.TXT");
  names.push_back("same.txt");
  auto first = dos::ComputeAliases(names);
  std::shuffle(names.begin(), names.end(), std::mt19937(42));
  // After the input is shuffled, the tables still match entry by entry, so ComputeAliases gives
  // the same order and the same aliases whatever order it is given.
  auto second = dos::ComputeAliases(names);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].host, second[i].host);
    EXPECT_EQ(first[i].alias, second[i].alias);
  }
  // The hash is FNV-1a, the same on every machine.
  EXPECT_EQ(dos::AliasHash("", 0), 2166136261u);
  EXPECT_EQ(dos::AliasHash("a", 0), 0xe40c292cu);
  EXPECT_EQ(dos::AliasHash("foobar", 0), 0xbf9cf968u);
}

TEST(DosNames, ManyNamesOfOnePrefixStayUnique) {
  // More names of one prefix and extension than three hash characters hold.
  std::vector<std::string> names;
  for (int i = 0; i < 50000; ++i) names.push_back("img_" + std::to_string(i) + ".png");
  auto table = dos::ComputeAliases(names);
  std::set<std::string> seen;
  for (auto& e : table) {
    // ASSERT rather than EXPECT stops at the first bad alias instead of logging thousands of
    // failures.
    ASSERT_TRUE(dos::IsValidDosName(e.alias)) << e.alias;
    ASSERT_TRUE(seen.insert(e.alias).second) << e.alias;
  }
}

TEST(DosNames, ValidNamesAndDevices) {
  // "~X" is a valid DOS name even though SafeAlias would never accept it as an alias.
  for (const char* ok : {"A", "README.TXT", "X$Y.TXT", "12345678.123", "A.B", "~X"})
    EXPECT_TRUE(dos::IsValidDosName(ok)) << ok;
  // Lower case, a space, a leading or trailing dot, nine characters before the dot or four after
  // it each make a name invalid.
  for (const char* bad : {"", ".", "..", "A.B.C", "123456789", "A.1234", "A B", "A*", "a.txt",
                          "A.", ".A", "A[1]", "A+B"})
    EXPECT_FALSE(dos::IsValidDosName(bad)) << bad;
  // Device names match regardless of case or of any extension; LPT4 and COM0 are outside the
  // device set.
  for (const char* dev : {"NUL", "con", "PRN.TXT", "lpt1", "COM4.X", "AUX"})
    EXPECT_TRUE(dos::IsDeviceName(dev)) << dev;
  for (const char* no : {"NULL", "LPT4", "COM0", "CONFIG.SYS"}) EXPECT_FALSE(dos::IsDeviceName(no)) << no;
  // The FCB form pads the name to 8 and the extension to 3 with spaces and drops the dot, except
  // for "..", which stays as it is.
  EXPECT_EQ(dos::ToFcbName("READ.ME"), "READ    ME ");
  EXPECT_EQ(dos::ToFcbName(".."), "..         ");
  EXPECT_EQ(dos::FromFcbName("READ    ME "), "READ.ME");
  EXPECT_EQ(dos::FromFcbName("NOEXT      "), "NOEXT");
}

TEST(DosNames, WildcardsFollowDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // '*' fills the rest of its own field only, so "A*B.TXT" matches "AXYZ.TXT", and "*" alone
  // matches only names with no extension; matching ignores case.
  const Case cases[] = {
      {"*.TXT", "A.TXT", true},      {"*.TXT", "A.TX", false},       {"*.TXT", "TXT", false},
      {"A?C.*", "ABC.DOC", true},    {"A?C.*", "AC", false},         {"A?C.*", "ABCD.X", false},
      {"A?C.*", "ABC", true},        {"*.", "README", true},         {"*.", "READ.ME", false},
      {"????????.???", "X", true},   {"????????.???", "ABCDEFGH.IJK", true},
      {"*.*", "ANY", true},          {"*", "NOEXT", true},           {"*", "A.TXT", false},
      {"AB*.C*", "ABXYZ.COM", true}, {"A*B.TXT", "AXYZ.TXT", true},  // '*' ends its field
      {"readme.txt", "README.TXT", true}, {"*.*", "..", true},
  };
  for (auto& cs : cases)
    EXPECT_EQ(dos::MatchesPattern(cs.pattern, cs.name), cs.match) << cs.pattern << " " << cs.name;
}

TEST_F(DosTest, CreatedNamesReuseTheHostNameOrGoLowerCase) {
  put("Notes.TXT", "old");
  dos::Handle h;
  // Creating an existing name reuses the host file's own spelling, Notes.TXT, rather than making a
  // second file.
  ASSERT_EQ(dos::Create("C:\\NOTES.TXT", 0, h), 0);
  dos::Close(h);
  EXPECT_TRUE(fs::exists(c + "/Notes.TXT"));
  EXPECT_FALSE(fs::exists(c + "/notes.txt"));
  ASSERT_EQ(dos::Create("C:\\NEW.TXT", 0, h), 0);
  dos::Close(h);
  // A name new to the host is created in lower case.
  EXPECT_TRUE(fs::exists(c + "/new.txt"));
  // A name with characters that need an alias can still be opened by the
  // name it was created with.
  ASSERT_EQ(dos::Create("C:\\X$Y.TXT", 0, h), 0);
  dos::Close(h);
  EXPECT_TRUE(fs::exists(c + "/x$y.txt"));
  ASSERT_EQ(dos::Open("C:\\x$y.txt", dos::OpenMode::Read, h), 0);
  dos::Close(h);
}

TEST_F(DosTest, PathTranslationBothWays) {
  put("Long Directory Name/inner/file.txt");
  std::vector<dos::AliasEntry> t;
  ASSERT_EQ(dos::DirectoryAliases(c, t), 0);
  // Long Directory Name is the only entry at C's root, so the first alias is its alias.
  std::string dirAlias = t[0].alias;
  // A name before :: is looked up only among namespaces, types and templates, so this string named
  // dos does not hide the dos namespace in the calls below.
  std::string dos;
  ASSERT_EQ(dos::ToDosPath(c + "/Long Directory Name/inner/file.txt", dos), 0);
  // inner and file.txt become valid 8.3 names once upper-cased, so they keep their own names; only
  // the long directory goes through its alias.
  EXPECT_EQ(dos, "C:\\" + dirAlias + "\\INNER\\FILE.TXT");
  std::string host;
  ASSERT_EQ(dos::ToHostPath(dos, host), 0);
  EXPECT_EQ(host, c + "/Long Directory Name/inner/file.txt");
  ASSERT_EQ(dos::ChangeDirectory("C:\\" + dirAlias + "\\inner"), 0);
  ASSERT_EQ(dos::CurrentHostDirectory(host), 0);
  EXPECT_EQ(host, c + "/Long Directory Name/inner");
  // ".." stops at the drive root; forward slashes work too.
  ASSERT_EQ(dos::FullDosPath("..\\..\\..\\..\\X", dos), 0);
  EXPECT_EQ(dos, "C:\\X");
  // The lower-case drive letter, the '/' separators, "." and ".." all fold into the upper-cased
  // D:\A\C.TXT.
  ASSERT_EQ(dos::FullDosPath("d:/a/./b/../c.txt", dos), 0);
  EXPECT_EQ(dos, "D:\\A\\C.TXT");
  // Host paths outside every drive, and unmapped drives, give kPathNotFound in both directions.
  EXPECT_EQ(dos::ToDosPath("/definitely/not/mapped", dos), dos::err::kPathNotFound);
  EXPECT_EQ(dos::ToHostPath("Q:\\X", host), dos::err::kPathNotFound);
}

}  // namespace
}  // namespace dostest
