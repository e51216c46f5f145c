/*
 * Tests how the launcher chooses its start-up directory (a host path plus the DOS path that
 * reaches it), installs companion files there, finds where those files come from and links ZAW.EXE
 * to the editor. Each test works inside a fresh temporary directory made by the fixture. Drive
 * mappings are global state set through dos::ConfigureDrives, so tests set the mapping they need
 * and TearDown puts back C=/ for the next test. Results are checked through the returned Home,
 * CompanionReport or string and through what ends up on disk.
 */
#include "launcher/home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/dos.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zhXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    dosDir_ = "C:";
    // With C mapped to the root, the DOS form is "C:" plus the host path with each '/' turned into
    // '\' and letters upper-cased, e.g. /tmp/zhAb12cd becomes C:\TMP\ZHAB12CD; this holds only
    // while C=/ is configured.
    for (char c : dir_) dosDir_ += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  }
  void TearDown() override {
    // Restores the shared drive table, and gives bin its write bit back, because remove_all cannot
    // delete entries inside a directory left at 0555.
    dos::ConfigureDrives("C=/");
    chmod((dir_ + "/bin").c_str(), 0755);
    fs::remove_all(dir_);
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
  std::string dosDir_;
};

TEST_F(HomeTest, ShouldPreferZaptHomeThenTheLauncherDirectoryThenTheUsersConfig) {
  fs::create_directories(dir_ + "/bin");
  fs::create_directories(dir_ + "/user");

  ASSERT_EQ(dos::ConfigureDrives("C=/"), 0);
  // The explicit first argument wins even though made/here does not exist yet; ChooseHome creates
  // it.
  Home h = ChooseHome((dir_ + "/made/here").c_str(), dir_ + "/bin", (dir_ + "/user").c_str());
  EXPECT_EQ(h.host, dir_ + "/made/here");
  EXPECT_EQ(h.dos, dosDir_ + "\\MADE\\HERE");
  EXPECT_TRUE(fs::is_directory(h.host));

  // With no explicit directory, the launcher directory is used when it can be written.
  h = ChooseHome(nullptr, dir_ + "/bin", (dir_ + "/user").c_str());
  EXPECT_EQ(h.host, dir_ + "/bin");
  EXPECT_EQ(h.dos, dosDir_ + "\\BIN");

  // A launcher directory the user cannot write (root can write anything).
  chmod((dir_ + "/bin").c_str(), 0555);
  // Skips the branch when running as root, where 0555 does not stop writes and the fallback would
  // never be taken.
  if (access((dir_ + "/bin").c_str(), W_OK) != 0) {
    ASSERT_EQ(dos::ConfigureDrives("C=/,D=" + dir_), 0);
    // An empty first argument is treated like a missing one.
    h = ChooseHome("", dir_ + "/bin", (dir_ + "/user").c_str());
    EXPECT_EQ(h.host, dir_ + "/user/.config/zapt");
    // ".config" is no valid DOS name, so the expected DOS path carries a generated alias with a
    // '~' in it.
    EXPECT_EQ(h.dos.substr(0, 8), "D:\\USER\\");  // .config has an alias
    EXPECT_NE(h.dos.find('~'), std::string::npos);
    EXPECT_TRUE(fs::is_directory(h.host));
  }

  // A start-up directory no drive reaches is refused with a reason.
  ASSERT_EQ(dos::ConfigureDrives("D=/nowhere"), 0);
  h = ChooseHome((dir_ + "/x").c_str(), "", nullptr);
  EXPECT_TRUE(h.host.empty());
  // The error names ZAPT_HOME because that directory was the one given explicitly.
  EXPECT_NE(h.error.find("ZAPT_HOME"), std::string::npos);
  // So is one whose DOS path the shell could not keep (over 70 characters).
  const std::string deep = dir_ + "/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG";
  ASSERT_EQ(dos::ConfigureDrives("C=/"), 0);
  // The DOS path here is "C:" plus 13 characters of dir_ plus seven components of nine characters
  // each, 78 in all, over the 70 allowed.
  h = ChooseHome(deep.c_str(), "", nullptr);
  EXPECT_TRUE(h.host.empty());
}

TEST_F(HomeTest, ShouldInstallCompanionsWithoutOverwritingTheUsersFiles) {
  const std::string build = dir_ + "/build";
  const std::string home = dir_ + "/home";
  fs::create_directories(build);
  fs::create_directories(home);
  const std::vector<std::string> names{"DUMMY.HLP", "OWN.HLP", "GONE.HLP"};
  Write(build + "/DUMMY.HLP", "help v1");
  Write(build + "/OWN.HLP", "shipped");
  Write(home + "/OWN.HLP", "the user's own");

  // GONE.HLP is missing from the build, so it lands in neither list and causes no error; OWN.HLP
  // was already in home without having been installed, so it is kept.
  CompanionReport r = InstallCompanions(build, home, names);
  EXPECT_EQ(r.copied, std::vector<std::string>{"DUMMY.HLP"});
  EXPECT_EQ(r.kept, std::vector<std::string>{"OWN.HLP"});
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(Read(home + "/DUMMY.HLP"), "help v1");
  EXPECT_EQ(Read(home + "/OWN.HLP"), "the user's own");
  EXPECT_FALSE(fs::exists(home + "/GONE.HLP"));

  // Unchanged since: nothing to do.
  r = InstallCompanions(build, home, names);
  EXPECT_TRUE(r.copied.empty());

  // A newer build replaces the copy we put there.
  Write(build + "/DUMMY.HLP", "help v2");
  // The home copy still matches what was installed, so a changed build file replaces it.
  r = InstallCompanions(build, home, names);
  EXPECT_EQ(r.copied, std::vector<std::string>{"DUMMY.HLP"});
  EXPECT_EQ(Read(home + "/DUMMY.HLP"), "help v2");

  // Once the user edits it, it is theirs.
  Write(home + "/DUMMY.HLP", "help v2, with my notes");
  Write(build + "/DUMMY.HLP", "help v3");
  // The home copy now differs from what was installed, so it counts as the user's and is not
  // replaced.
  r = InstallCompanions(build, home, names);
  EXPECT_TRUE(r.copied.empty());
  EXPECT_EQ(Read(home + "/DUMMY.HLP"), "help v2, with my notes");

  // Removed by the user: put back.
  fs::remove(home + "/DUMMY.HLP");
  r = InstallCompanions(build, home, names);
  // A missing file is copied again, with the build's current contents.
  EXPECT_EQ(Read(home + "/DUMMY.HLP"), "help v3");

  // The configuration is never among them.
  for (const std::string& name : CompanionNames()) EXPECT_NE(name, "ZAPT!.cfg");
}

TEST_F(HomeTest, ShouldTakeCompanionsFromBesideTheLauncherElseFromTheInstallation) {
  const std::vector<std::string> names{"ZAPT!.hlp", "ZAW.HLP"};
  const std::string bin = dir_ + "/prefix/bin";
  const std::string share = dir_ + "/prefix/share/zapt";
  struct Case {
    const char* what;
    std::vector<std::string> files;  // made under dir_/prefix
    std::string shareFromBin;
    std::string expected;  // relative to dir_/prefix; "-" for none
  };
  // A file beside the launcher wins over the data directory; one listed name is enough; a relative
  // data directory is joined to bin unnormalised; an absolute one is used as given; "-" means an
  // empty result.
  const std::vector<Case> cases{
      {"a build directory", {"bin/ZAPT!.hlp", "share/zapt/ZAPT!.hlp"}, "../share/zapt", "bin"},
      {"one file beside it is enough", {"bin/ZAW.HLP"}, "../share/zapt", "bin"},
      {"an installation", {"share/zapt/ZAW.HLP"}, "../share/zapt", "bin/../share/zapt"},
      {"an absolute data directory", {"share/zapt/ZAPT!.hlp"}, share, "share/zapt"},
      {"a directory of that name is no file", {"bin/ZAPT!.hlp/"}, "../share/zapt", "-"},
      {"nothing anywhere", {}, "../share/zapt", "-"},
      {"no data directory built in", {}, "", "-"},
  };
  for (const Case& c : cases) {
    // Rebuilt per case so files made for an earlier case cannot change the outcome of a later one.
    fs::remove_all(dir_ + "/prefix");
    fs::create_directories(bin);
    fs::create_directories(share);
    for (const std::string& file : c.files) {
      // A trailing '/' marks an entry to be made as a directory rather than a file.
      if (file.back() == '/') {
        fs::create_directories(dir_ + "/prefix/" + file);
      } else {
        Write(dir_ + "/prefix/" + file, "help");
      }
    }
    const std::string expected = c.expected == "-" ? "" : dir_ + "/prefix/" + c.expected;
    EXPECT_EQ(CompanionSource(bin, c.shareFromBin, names), expected) << c.what;
  }
}

TEST_F(HomeTest, ShouldLinkZawExeToTheEditorUnlessSomethingIsThere) {
  const std::string editor = dir_ + "/zaw";
  Write(editor, "#!/bin/sh\n");
  chmod(editor.c_str(), 0755);
  fs::create_directories(dir_ + "/home");
  // An empty string means success; the link points at the editor path exactly as passed.
  EXPECT_EQ(LinkEditor(dir_ + "/home", editor), "");
  EXPECT_EQ(fs::read_symlink(dir_ + "/home/ZAW.EXE"), editor);

  // A link left dangling by a moved build is made again.
  fs::remove(dir_ + "/home/ZAW.EXE");
  // A link whose target no longer exists is replaced.
  fs::create_symlink(dir_ + "/old/zaw", dir_ + "/home/ZAW.EXE");
  EXPECT_EQ(LinkEditor(dir_ + "/home", editor), "");
  EXPECT_EQ(fs::read_symlink(dir_ + "/home/ZAW.EXE"), editor);

  // A file of the user's is left alone.
  fs::remove(dir_ + "/home/ZAW.EXE");
  Write(dir_ + "/home/ZAW.EXE", "mine");
  // A regular file already named ZAW.EXE is left alone and still counts as success.
  EXPECT_EQ(LinkEditor(dir_ + "/home", editor), "");
  EXPECT_EQ(Read(dir_ + "/home/ZAW.EXE"), "mine");
}

}  // namespace
}  // namespace launcher
