// Our FORMAT: what it empties, what it leaves alone, and when it refuses.
#include "launcher/format_disk.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/dos/dos.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

// Every entry under a directory: its kind and its bytes or link target.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keys are paths relative to dir, so snapshots taken at different times compare directly.
  std::map<std::string, std::string> seen;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& p = it->path();
    const std::string key = fs::relative(p, dir).string();
    // symlink_status records a link as itself, and the iterator does not follow links, so a
    // snapshot never walks into the places links point to.
    const fs::file_status st = fs::symlink_status(p);
    if (fs::is_symlink(st)) {
      seen[key] = "link " + fs::read_symlink(p).string();
    } else if (fs::is_directory(st)) {
      seen[key] = "dir";
    } else if (fs::is_regular_file(st)) {
      std::ifstream in(p, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      seen[key] = "file " + bytes.str();
    } else {
      // The FIFO lands here; opening it for reading would block with no writer.
      seen[key] = "other";
    }
  }
  return seen;
}

// Each test gets a fresh base with drive directories a and c, a home, and an outside tree that the
// links point into; A is mapped removable and C is not.
class FormatStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zfXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base = tmpl;
    for (const char* d : {"a", "c", "home", "outside/dir"}) fs::create_directories(base / d);
    Write("outside/kept.txt", "outside bytes");
    Write("outside/dir/inner.txt", "inner bytes");
    // The labels path lies under base, so TearDown's removal takes any stored labels with it.
    setenv("ZAPT_LABELS", (base / "labels").c_str(), 1);
    Map("A=" + (base / "a").string() + ":removable,C=" + (base / "c").string());
  }
  void TearDown() override {
    // The drive map is reset before base is removed, so later tests find no drive pointing at a
    // deleted directory.
    dos::ConfigureDrives("C=/");
    unsetenv("ZAPT_LABELS");
    fs::remove_all(base);
  }
  void Map(const std::string& drives) { ASSERT_EQ(dos::ConfigureDrives(drives), dos::err::kOk); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(base / name, std::ios::binary) << bytes;
  }
  // A drive with files, directories, a read-only file, a hidden file, a
  // FIFO and links to outside places.
  void Fill(const std::string& drive) {
    fs::create_directories(base / drive / "sub" / "deeper");
    Write(drive + "/file.txt", "data");
    Write(drive + "/sub/deeper/nested.bin", std::string(5000, 'x'));
    Write(drive + "/.hidden", "h");
    Write(drive + "/readonly.txt", "ro");
    // The read-only file must still be removed for the drive to end up empty.
    chmod((base / drive / "readonly.txt").c_str(), 0444);
    mkfifo((base / drive / "pipe").c_str(), 0644);
    // These links lead to an outside file, an outside directory and /; formatting must delete the
    // links and leave their targets untouched.
    fs::create_symlink(base / "outside" / "kept.txt", base / drive / "to-file");
    fs::create_symlink(base / "outside" / "dir", base / drive / "sub" / "to-dir");
    fs::create_symlink("/", base / drive / "to-root");
  }
  // The fixture's home is passed as the one directory to protect, and everything printed is kept
  // in said for the checks.
  int Run(const std::vector<std::string>& arguments, const std::string& answers) {
    std::istringstream in(answers);
    std::ostringstream out;
    const int code = RunFormat(arguments, {(base / "home").string()}, in, out);
    said = out.str();
    return code;
  }
  // "(none)" stands for any failure to read a label, including a drive that has none.
  static std::string Label(char drive) {
    std::string label;
    return dos::GetVolumeLabel(drive, label) == dos::err::kOk ? label : "(none)";
  }

  fs::path base;
  std::string said;
};

TEST_F(FormatStandIn, ShouldEmptyTheDriveKeepLinkTargetsAndSetTheLabel) {
  Fill("a");
  const auto outside = Snapshot(base / "outside");
  EXPECT_EQ(Run({"A:", "/V"}, "y\nTESTDISK\n"), kFormatDone) << said;
  EXPECT_TRUE(fs::is_empty(base / "a"));
  EXPECT_TRUE(fs::is_directory(base / "a"));
  EXPECT_EQ(Snapshot(base / "outside"), outside);
  EXPECT_EQ(Label('A'), "TESTDISK");
  EXPECT_NE(said.find("Proceed with Format (Y/N)?"), std::string::npos) << said;
  // Ten entries are counted: file.txt, sub, sub/deeper, nested.bin, .hidden, readonly.txt, pipe,
  // to-file, sub/to-dir and to-root.
  EXPECT_NE(said.find("Format complete: 10 files and directories removed."), std::string::npos)
      << said;
}

TEST_F(FormatStandIn, ShouldAskForTheLabelOrDropIt) {
  struct Case {
    std::vector<std::string> arguments;
    std::string answers;
    std::string label;
    std::string says;
  };
  // Labels are upper-cased; /V:Given sets the label without asking; a bad answer is asked again;
  // an empty answer, no answer at all or no /V leaves no label; /S only prints a notice.
  const std::vector<Case> cases = {
      {{"a:", "/v"}, "Y\nnew disk\n", "NEW DISK", "Volume label is NEW DISK"},
      {{"/V:Given", "A:"}, "y\n", "GIVEN", "Volume label is GIVEN"},
      {{"A:", "/V"},
       "y\nbad*name\ntoo long a label\nGOOD\n",
       "GOOD",
       "Invalid characters in volume label\nVolume label (11 characters, ENTER for none)? "
       "Volume label is longer than 11 characters"},
      {{"A:", "/V"}, "y\n\n", "(none)", "The disk has no volume label."},
      {{"A:", "/V"}, "y\n", "(none)", "The disk has no volume label."},  // no answer at all
      {{"A:"}, "y\n", "(none)", "The disk has no volume label."},
      {{"A:", "/S"}, "y\n", "(none)", "/S: no operating system is copied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Fill("a");
    // Setting OLD before each run shows that a "(none)" result means the old label was dropped,
    // not merely never set.
    ASSERT_EQ(dos::SetVolumeLabel('A', "OLD"), dos::err::kOk);
    EXPECT_EQ(Run(c.arguments, c.answers), kFormatDone) << said;
    EXPECT_EQ(Label('A'), c.label);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(base / "a"));
  }
}

// Every refusal comes before the question and changes nothing anywhere.
TEST_F(FormatStandIn, ShouldRefuseUnsafeDrivesAndKeepEveryByte) {
  Fill("a");
  Fill("c");
  const std::string a = (base / "a").string(), c = (base / "c").string();
  // This link to / lets the "a link to /" case reach the whole file system by a path that does not
  // look like it.
  fs::create_symlink("/", base / "root-link");
  struct Case {
    const char* what;
    std::string drives;
    std::vector<std::string> arguments;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"a fixed drive", "A=" + a + ":removable,C=" + c, {"C:"}, "is not marked removable"},
      {"an unmapped letter", "A=" + a + ":removable", {"B:"}, "Drive B: is not a drive."},
      {"/ marked removable", "A=/:removable,C=" + c, {"A:"}, "is the whole file system (/)"},
      {"a link to /",
       "A=" + (base / "root-link").string() + ":removable",
       {"A:"},
       "is the whole file system (/)"},
      {"the home",
       "A=" + base.string() + ":removable",
       {"A:"},
       "holds " + (base / "home").string()},
      {"the home itself", "A=" + (base / "home").string() + ":removable", {"A:"}, "holds"},
      {"another drive's root",
       "A=" + base.string() + ":removable,C=" + c + "/sub",
       {"A:"},
       "holds"},
      {"no drive", "A=" + a + ":removable", {"/V"}, "required parameter missing"},
      {"two drives", "A=" + a + ":removable", {"A:", "A:"}, "only one drive"},
      {"a shell's words", "A=" + a + ":removable", {"A:", ";", "rm"}, "invalid parameter - ;"},
      {"a missing root", "A=" + (base / "gone").string() + ":removable", {"A:"}, "is not ready"},
  };
  // One snapshot of all of base, links and the A label included, is taken before every case and
  // compared after the last.
  ASSERT_EQ(dos::SetVolumeLabel('A', "KEEP"), dos::err::kOk);
  const auto before = Snapshot(base);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Map(k.drives);
    const std::string label = Label('A');
    // An answer that would not format even if the gate failed.
    EXPECT_EQ(Run(k.arguments, "n\n"), kFormatRefused);
    EXPECT_NE(said.find(k.says), std::string::npos) << said;
    // No "Proceed" in the output proves each refusal came before the question.
    EXPECT_EQ(said.find("Proceed"), std::string::npos) << said;
    EXPECT_EQ(Label('A'), label);
  }
  EXPECT_EQ(Snapshot(base), before);
}

TEST_F(FormatStandIn, ShouldChangeNothingUnlessTheAnswerIsYes) {
  Fill("a");
  ASSERT_EQ(dos::SetVolumeLabel('A', "KEEP"), dos::err::kOk);
  const auto before = Snapshot(base / "a");
  // Only a yes goes on: a no, an empty line, no input at all and any other word each end with
  // nothing changed.
  for (const char* answers : {"n\n", "\n", "", "maybe\n"}) {
    SCOPED_TRACE(answers);
    EXPECT_EQ(Run({"A:", "/V"}, answers), kFormatRefused);
    EXPECT_NE(said.find("Format ended; nothing was changed."), std::string::npos) << said;
    EXPECT_EQ(Snapshot(base / "a"), before);
    EXPECT_EQ(Label('A'), "KEEP");
  }
}

// A file system mounted inside the drive is another volume, and so is a
// directory bound there from elsewhere on the same disk: left in place,
// said, and the format reports that it did not finish.
TEST_F(FormatStandIn, ShouldNotEnterAnotherMount) {
  // Both a separate tmpfs and a bind mount of the outside tree from the same disk must count as
  // another volume.
  for (const bool bind : {false, true}) {
    SCOPED_TRACE(bind ? "bind mount" : "tmpfs");
    Fill("a");
    const fs::path point = base / "a" / "mnt";
    fs::create_directories(point);
    const int mounted =
        bind ? mount((base / "outside").c_str(), point.c_str(), nullptr, MS_BIND, nullptr)
             : mount("zapt-test", point.c_str(), "tmpfs", 0, "size=64k");
    // Mounting needs privileges the test run may lack, so the case is skipped instead of failed.
    if (mounted != 0) GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    // A new tmpfs is empty, so kept.txt is written into it to match the bind case and the check on
    // kept.txt below.
    if (!bind) Write("a/mnt/kept.txt", "outside bytes");
    const auto inside = Snapshot(point);
    ASSERT_EQ(dos::SetVolumeLabel('A', "KEEP"), dos::err::kOk);
    const int code = Run({"A:", "/V"}, "y\nNEW\n");
    const auto after = Snapshot(point);
    // The mount is removed before any check, so the fixture's removal of base never works through
    // a live mount.
    umount(point.c_str());
    EXPECT_EQ(code, kFormatIncomplete);
    EXPECT_NE(said.find("mnt: another file system is mounted here"), std::string::npos) << said;
    EXPECT_EQ(after, inside);
    EXPECT_EQ(after.at("kept.txt"), "file outside bytes");
    // Everything outside the mount point is still removed, while the label stays KEEP because the
    // format did not finish.
    EXPECT_FALSE(fs::exists(base / "a" / "file.txt"));
    EXPECT_EQ(Label('A'), "KEEP");
    fs::remove(point);
  }
}

// Only a first word equal to "format" in any case counts; "format.com" and "formatter" do not, and
// the arguments are checked only when the command is taken.
TEST(FormatCommandWords, ShouldTakeOnlyAFirstWordFormatInAnyCase) {
  struct Case {
    const char* text;
    bool format;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {"Format A: /S /V", true, {"A:", "/S", "/V"}},
      {"  fOrMaT  b:", true, {"b:"}},
      {"FORMAT", true, {}},
      {"format.com a:", false, {}},
      {"echo format a:", false, {}},
      {"formatter a:", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> arguments;
    EXPECT_EQ(IsFormatCommand(c.text, arguments), c.format);
    if (c.format) {
      EXPECT_EQ(arguments, c.arguments);
    }
  }
}

}  // namespace
}  // namespace launcher
