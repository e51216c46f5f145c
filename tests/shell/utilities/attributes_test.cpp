// The Attributes command over real files: what it shows of the entry under
// the cursor, its toggles through the DOS layer, and Enter.
#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "shell/core/menu.h"
#include "shell/utilities/utilities.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

namespace scan = platform::scan;
using FileAttributes = UtilitiesTest;

TEST_F(FileAttributes, ShouldShowTheEntryUnderTheCursorAndFollowIt) {
  File("a.txt");
  File("b.txt");
  ::chmod((Work() / "b.txt").c_str(), 0444);
  Start();
  Point("A.TXT");
  const uint16_t date = ::dos::PackDate(2001, 2, 3), time = ::dos::PackTime(4, 5, 6);
  // The stamp is set after the directory was read, so the entry's date and time are copied in by
  // hand to match the file.
  ASSERT_EQ(::dos::SetFileStamp("B.TXT", date, time), 0);
  FormatDosDate(date).copy(dirTable.entries[Index("B.TXT")]->date, 10);
  FormatDosTime(time).copy(dirTable.entries[Index("B.TXT")]->time, 8);
  rig.m.console.then([&] {
    EXPECT_EQ(Line(2), " Attributes     (A)rchive (H)idden (R)ead-only (S)ystem (Q)uit (D)ate " +
                           std::string(dirTable.entries[Index("A.TXT")]->dateText()));
    EXPECT_EQ(Text(3, 1, 53), " A.TXT             Yes       No       No          No ");
    EXPECT_EQ(Line(4).substr(0, 80),
              " Select File with \x18\x19.  Toggle Attribute Above.  Change Directory with "
              "\x18\x19 & <CR> ");
  });
  rig.m.console.extended(scan::kDown).then([&] {
    EXPECT_EQ(Text(2, 71, 80), "02/03/2001");
    EXPECT_EQ(Text(3, 1, 53), " B.TXT             Yes       No       Yes         No ");
    EXPECT_EQ(Text(3, 64, 78), "(T)ime 04:05:06");
  });
  rig.m.console.key('Q');
  AttributesCommand();
  // Quitting leaves the file cursor on the entry last selected in the command.
  EXPECT_EQ(CurrentIndex(), Index("B.TXT"));
  EXPECT_EQ(menu.helpTopic, 28);
}

// Each toggle goes to the file at once and the entry shows what the file
// has then; read-only on and off leaves archive as it was.
TEST_F(FileAttributes, ShouldToggleEachBitOnTheFile) {
  File("a.txt");
  ::chmod((Work() / "a.txt").c_str(), 0664);
  Start();
  Point("A.TXT");
  struct Step {
    char key;
    uint8_t attributes;  // as the DOS layer reads them back
    const char* shown;   // columns 20 to 53 of line 3
    mode_t mode;
  };
  const Step steps[] = {
      {'R', 0x21, "Yes       No       Yes         No ", 0444},
      // Clearing read-only gives back the owner's write bit only.
      {'R', 0x20, "Yes       No       No          No ", 0644},
      {'A', 0x00, "No        No       No          No ", 0644},
      {'R', 0x01, "No        No       Yes         No ", 0444},
      {'R', 0x00, "No        No       No          No ", 0644},
      {'H', 0x02, "No        Yes      No          No ", 0644},
      {'S', 0x06, "No        Yes      No          Yes", 0644},
      {'A', 0x26, "Yes       Yes      No          Yes", 0644},
  };
  for (const Step& s : steps) {
    // The step is copied into the lambda because the callbacks run only after the loop is over.
    rig.m.console.key(static_cast<uint8_t>(s.key)).then([&, s] {
      SCOPED_TRACE(s.key);
      EXPECT_EQ(AttributesOf("A.TXT"), s.attributes);
      EXPECT_EQ(dirTable.entries[Index("A.TXT")]->attr, s.attributes);
      EXPECT_EQ(Text(3, 20, 53), s.shown);
      // Hidden, system and archive change nothing in the host mode; only read-only does.
      EXPECT_EQ(Mode("a.txt"), s.mode);
    });
  }
  rig.m.console.key(27);
  AttributesCommand();
  EXPECT_TRUE(rig.m.console.scriptDone());
  // Hidden and system make it count among the hidden files.
  EXPECT_EQ(dirTable.hiddenCount, 1);
}

TEST_F(FileAttributes, ShouldKeepADotFileHiddenAsTheHostDoes) {
  File(".profile");
  Start();
  int i = 0;
  for (int k = 1; k <= dirTable.entryCount; ++k)
    if (EntryFileName(k).find("PROF") != std::string::npos) i = k;
  ASSERT_GT(i, 0) << rig.m.dump();
  const std::string name = EntryFileName(i);
  Point(name);
  ASSERT_EQ(dirTable.entries[i]->attr & 0x02, 0x02);
  // Pressing H still shows Yes, since a name starting with a dot stays hidden on the host.
  rig.m.console.key('H').then([&] { EXPECT_EQ(Text(3, 30, 32), "Yes"); }).key('Q');
  AttributesCommand();
  EXPECT_EQ(AttributesOf(name) & 0x02, 0x02);
  EXPECT_EQ(dirTable.entries[i]->attr & 0x02, 0x02);
}

TEST_F(FileAttributes, ShouldLeaveTheParentAloneAndGoUpWithEnter) {
  File("a.txt");
  File("sub/in.txt");
  // The mode of the work directory is noted to check that toggles on the parent entry change
  // nothing.
  const mode_t workMode = Mode("");
  Start();
  Point("SUB");
  // Enter on SUB moves into it, and the cursor lands on its parent entry.
  rig.m.console.key(13).then([&] {
    EXPECT_EQ(dirTable.currentPath, "C:\\WORK\\SUB");
    EXPECT_TRUE(dirTable.entries[CurrentIndex()]->isParent());
  });
  // R and H on the parent entry are ignored, so all four flags still read No.
  rig.m.console.key('R').key('H').then(
      [&] { EXPECT_EQ(Text(3, 20, 53), "No        No       No          No "); });
  rig.m.console.key(13).then([&] { EXPECT_EQ(dirTable.currentPath, "C:\\WORK"); }).key('Q');
  AttributesCommand();
  EXPECT_EQ(Mode(""), workMode);
  // The work directory keeps only the directory attribute.
  EXPECT_EQ(AttributesOf("C:\\WORK"), 0x10);
}

TEST_F(FileAttributes, ShouldRefuseEnterOnAFile) {
  File("a.txt");
  Start();
  Point("A.TXT");
  rig.m.console.key(13).then(
      [&] { EXPECT_EQ(Text(1, 1, 48), " Cannot Change Directory .. Not a SubDirectory !"); });
  rig.m.console.key('Q');
  AttributesCommand();
  EXPECT_EQ(dirTable.currentPath, "C:\\WORK");
}

TEST_F(FileAttributes, ShouldReportAFileItMayNotChangeAndKeepTheEntry) {
  File("root.txt");
  ::chmod((Work() / "root.txt").c_str(), 0644);
  Start();
  Point("ROOT.TXT");
  {
    // The toggles run while acting as another user who does not own the file, so the host refuses
    // the change.
    OtherUser other;
    if (!other.ok()) GTEST_SKIP() << "needs to run as root to act as another user";
    rig.m.console.key('R').then([&] { EXPECT_EQ(Text(1, 1, 23), " Cannot File Attributes"); });
    rig.m.console.key('S').key('Q');
    // The command runs inside the scope, so the original user is back before the mode is checked.
    AttributesCommand();
  }
  EXPECT_EQ(Mode("root.txt"), 0644);
  EXPECT_EQ(AttributesOf("ROOT.TXT"), 0x20);
  // The failed toggles leave both the file and the entry with only the archive bit set.
  EXPECT_EQ(dirTable.entries[Index("ROOT.TXT")]->attr, 0x20);
}

}  // namespace
}  // namespace shell::testing
