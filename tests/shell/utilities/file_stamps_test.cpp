// File stamps: the typed text as packed words, the entry field, and T and D
// of the Attributes command on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/machine.h"
#include "platform/video.h"
#include "shell/core/prompt.h"
#include "shell/utilities/utilities.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

TEST(TypedStamps, ShouldPackValidTimesAndRefuseTheRest) {
  struct Case {
    const char* text;
    bool valid;
    uint16_t word;
  };
  // Seconds are halved when packed: 23:59:58 gives 23<<11 | 59<<5 | 29 = 0xB800 + 0x760 + 0x1D =
  // 0xBF7D, and :59 also halves to 29; 10:15:00 gives 0x5000 + 0x1E0 = 0x51E0.
  const Case cases[] = {
      {"23:59:58", true, 0xBF7D}, {"23:59:59", true, 0xBF7D},  // two-second steps
      {"00:00:00", true, 0x0000}, {"10:15:00", true, 0x51E0}, {"24:00:00", false, 0},
      {"12:60:00", false, 0},     {"12:00:60", false, 0},     {"1 :00:00", false, 0},
  };
  for (const Case& c : cases) {
    uint16_t word = 0;
    EXPECT_EQ(PackTypedTime(c.text, word), c.valid) << c.text;
    // The word is checked only for accepted text; refused text may leave any value in it.
    if (c.valid) {
      EXPECT_EQ(word, c.word) << c.text;
    }
  }
}

TEST(TypedStamps, ShouldPackDatesOfBothCenturies) {
  struct Case {
    const char* text;
    bool valid;
    uint16_t word;
  };
  // Years 80-99 mean 19xx and 00-79 mean 20xx: 12/31/99 is 19<<9 | 12<<5 | 31 = 0x2600 + 0x180 +
  // 0x1F = 0x279F, and 79 is 2079, so 99<<9 gives 0xC79F.
  const Case cases[] = {
      {"12/31/99", true, 0x279F}, {"01/01/80", true, 0x0021},
      {"01/01/00", true, 0x2821}, {"12/31/79", true, 0xC79F},  // 2079
      {"02/30/89", true, 0x125E},  // the calendar's business, not the check's
      {"13/01/90", false, 0},     {"00/10/90", false, 0},
      {"01/32/90", false, 0},     {"01/00/90", false, 0},
  };
  for (const Case& c : cases) {
    uint16_t word = 0;
    EXPECT_EQ(PackTypedDate(c.text, word), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(word, c.word) << c.text;
    }
  }
}

class Field : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    Start();
    ClearPrompt();
    ShowPrompt(2, 2, "Enter Time in HH:MM:SS Format   New [  :  :  ]");
  }
};

TEST_F(Field, ShouldTakeDigitsOnlySkipSeparatorsAndGoBackOverThem) {
  // 1, 2, back over the separator onto 2, then 3 4 5 6 7 8 with a letter
  // and Backspace at the start mixed in.
  rig.m.console.type("1x2").key(8).then(
      [&] { EXPECT_EQ(platform::video().cursorShape(), platform::CursorShape::FullBlock); });
  rig.m.console.type("3:456-78");
  // Six digits end the field, and it returns them with blanks where the separators are.
  EXPECT_EQ(TimeDateField(), "13 45 67");
  EXPECT_EQ(Text(2, 38, 47), "[13:45:67]");
  EXPECT_EQ(platform::video().cursorShape(), platform::CursorShape::Hidden);
  EXPECT_EQ(rig.m.console.pending(), 1u);  // the 8 after the field ended
}

TEST_F(Field, ShouldNotGoBeforeTheFirstPosition) {
  // Backspace at the first position does nothing, so the two 8s leave the field empty for all six
  // digits.
  rig.m.console.key(8).key(8).type("123456");
  EXPECT_EQ(TimeDateField(), "12 34 56");
}

TEST_F(Field, ShouldGiveNothingOnEscapeUnlessKeysAreWaiting) {
  rig.m.console.type("12").key(27);
  EXPECT_EQ(TimeDateField(), "");
  // An Escape with keys right behind it is passed over.
  rig.m.console.key(27).key('1').typeahead().type("23456");
  // The Escape is skipped because '1' waits behind it, and 1 plus 23456 fill the field.
  EXPECT_EQ(TimeDateField(), "12 34 56");
}

// The stamps through T and D of the Attributes command.
class Stamps : public UtilitiesTest {
 protected:
  // Sets the access time to 1000 and the modification time to 1994-06-07 08:09:10 from DOS-packed
  // words, so later checks can tell which stamp moved.
  void Begin(const std::string& name, const std::string& dosName) {
    File(name);
    struct timespec times[2] = {{1000, 0}, {0, 0}};
    times[1].tv_sec =
        ::dos::FromDosDateTime(::dos::PackDate(1994, 6, 7), ::dos::PackTime(8, 9, 10));
    ::utimensat(AT_FDCWD, (Work() / name).c_str(), times, 0);
    Start();
    Point(dosName);
  }
  // localtime_r turns the modification time into local fields, matching the local time a DOS stamp
  // stands for.
  std::tm Local(const std::string& name) const {
    const time_t t = Mtime(name).tv_sec;
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
  }
  // Does not check the index, so dosName must be in the listing.
  DirEntry& Entry(const std::string& dosName) { return *dirTable.entries[Index(dosName)]; }
};

TEST_F(Stamps, ShouldSetTheTimeAndKeepTheDateAndTheAccessTime) {
  Begin("a.txt", "A.TXT");
  rig.m.console.key('T').then([&] {
    EXPECT_EQ(Line(2).substr(0, 47), " Enter Time in HH:MM:SS Format   New [  :  :  ]");
    EXPECT_EQ(Text(3, 1, 20), " File Name:    A.TXT");
    EXPECT_EQ(Text(3, 34, 47), "Old [08:09:10]");
    EXPECT_EQ(Line(4).substr(0, 48), " Set File Time Stamp  - or -  Type <Esc> to Exit");
  });
  rig.m.console.type("101500").then([&] {
    EXPECT_EQ(Line(2).substr(0, 25), " Set time to ... 10:15:00");
    EXPECT_EQ(Line(4).substr(0, 40), " Is This Correct ?   (Y)es  (N)o  (E)xit");
  });
  rig.m.console.key('Y').then([&] {
    // Back in Attributes, the entry showing the file's new stamp.
    EXPECT_EQ(Text(3, 64, 78), "(T)ime 10:15:00");
  });
  rig.m.console.key('Q');
  AttributesCommand();
  const std::tm tm = Local("a.txt");
  EXPECT_EQ(tm.tm_hour, 10);
  EXPECT_EQ(tm.tm_min, 15);
  EXPECT_EQ(tm.tm_sec, 0);
  EXPECT_EQ(tm.tm_year + 1900, 1994);
  EXPECT_EQ(tm.tm_mday, 7);
  // Only the modification time changes; the access time stays at the 1000 that Begin set.
  EXPECT_EQ(Atime("a.txt").tv_sec, 1000);
  EXPECT_EQ(Entry("A.TXT").timeText(), "10:15:00");
}

// What the entry shows afterwards is what the file has.
TEST_F(Stamps, ShouldShowTheStampTheFileGot) {
  struct Case {
    char key;
    const char* typed;
    const char* date;
    const char* time;
  };
  // The cases run one after another on the same file, so each date change keeps the 23:59:58 set
  // first; 235959 is stored as :58 because of the two-second steps, and 02/30/89 rolls over to
  // 03/02/1989 because February 1989 had 28 days.
  const Case cases[] = {
      {'T', "235959", "06/07/1994", "23:59:58"},
      {'D', "023089", "03/02/1989", "23:59:58"},
      {'D', "010100", "01/01/2000", "23:59:58"},
      {'D', "123179", "12/31/2079", "23:59:58"},
  };
  Begin("a.txt", "A.TXT");
  for (const Case& c : cases) {
    // c is captured by value because the callback runs later, after the loop variable has moved
    // on.
    rig.m.console.key(static_cast<uint8_t>(c.key)).type(c.typed).key('Y').then([&, c] {
      SCOPED_TRACE(c.typed);
      EXPECT_EQ(Text(2, 71, 80), c.date);
      EXPECT_EQ(Text(3, 71, 78), c.time);
    });
  }
  rig.m.console.key('Q');
  AttributesCommand();
  EXPECT_EQ(Entry("A.TXT").dateText(), "12/31/2079");
  EXPECT_EQ(Entry("A.TXT").timeText(), "23:59:58");
  uint16_t date = 0, time = 0;
  ASSERT_EQ(::dos::GetFileStamp("A.TXT", date, time), 0);
  // The last case leaves the same words that PackTypedDate and PackTypedTime give for 12/31/79 and
  // 23:59:58.
  EXPECT_EQ(date, 0xC79F);
  EXPECT_EQ(time, 0xBF7D);
}

TEST_F(Stamps, ShouldRefuseAnInvalidTimeAndAskAgain) {
  Begin("a.txt", "A.TXT");
  const struct timespec before = Mtime("a.txt");
  rig.m.console.key('T').type("240000").then(
      [&] { EXPECT_EQ(Text(1, 1, 23), " Invalid Time Specified"); });
  // The message stays until it times out (a key would end it, and be
  // dropped); then the prompt again: N asks once more, E leaves.
  rig.m.console.pause(3000).then([&] { EXPECT_EQ(Line(2).substr(0, 14), " Enter Time in"); });
  // After the refusal, 120000 is typed and N asks again; 130000 is typed and E leaves, so no time
  // is ever set.
  rig.m.console.type("120000").key('N').type("130000").key('E').key('Q');
  AttributesCommand();
  EXPECT_EQ(Mtime("a.txt").tv_sec, before.tv_sec);
  EXPECT_EQ(Entry("A.TXT").timeText(), "08:09:10");
}

TEST_F(Stamps, ShouldAskNothingOfAnExpert) {
  Begin("a.txt", "A.TXT");
  // Level '2' skips the Is This Correct question, so no Y follows the typed date.
  session.config->expertLevel = '2';
  rig.m.console.key('D').then([&] {
    EXPECT_EQ(Line(2).substr(0, 47), " Enter Date in MM:DD:YY Format   New [  /  /  ]");
    EXPECT_EQ(Text(3, 34, 47), "Old [06/07/94]");
  });
  rig.m.console.type("070495").key('Q');
  AttributesCommand();
  EXPECT_EQ(Entry("A.TXT").dateText(), "07/04/1995");
  EXPECT_EQ(Local("a.txt").tm_year + 1900, 1995);
}

// Stamps go by path: a file nobody may read is stamped, and a FIFO is never
// opened (an open would wait for a writer).
TEST_F(Stamps, ShouldStampUnreadableFilesAndFifosWithoutOpeningThem) {
  ASSERT_EQ(::mkfifo((Work() / "pipe").c_str(), 0644), 0);
  File("secret.txt");
  ASSERT_EQ(::chown((Work() / "secret.txt").c_str(), 65534, 65534), 0);
  // Mode 0200 gives the owner write access only, so nobody can read the file; the stamp still has
  // to be set.
  ASSERT_EQ(::chmod((Work() / "secret.txt").c_str(), 0200), 0);
  Start();
  Point("PIPE");
  // 111111 is 11:11:11; the check looks only at the hour.
  rig.m.console.key('T').type("111111").key('Y').key('Q');
  AttributesCommand();
  EXPECT_EQ(Local("pipe").tm_hour, 11);
  Point("SECRET.TXT");
  {
    // The command runs as the file's owner only inside this scope; without root the test is
    // skipped.
    OtherUser other;
    if (!other.ok()) GTEST_SKIP() << "needs root to act as the file's owner";
    rig.m.console.key('D').type("010203").key('Y').key('Q');
    AttributesCommand();
  }
  EXPECT_EQ(Local("secret.txt").tm_year + 1900, 2003);
  EXPECT_EQ(Entry("SECRET.TXT").dateText(), "01/02/2003");
}

TEST_F(Stamps, ShouldReportAFileOfAnotherUserAndKeepItsStamp) {
  Begin("root.txt", "ROOT.TXT");
  const struct timespec before = Mtime("root.txt");
  {
    // The file belongs to the user who runs the test, so acting as someone else, both the time and
    // the date are refused.
    OtherUser other;
    if (!other.ok()) GTEST_SKIP() << "needs root to act as another user";
    rig.m.console.key('T').type("101500").key('Y').then(
        [&] { EXPECT_EQ(Text(1, 1, 30), " Cannot Change File Time Stamp"); });
    // The pause lets the time message time out before D is pressed.
    rig.m.console.pause(3000);
    rig.m.console.key('D').type("101595").key('Y').then(
        [&] { EXPECT_EQ(Text(1, 1, 30), " Cannot Change File Date Stamp"); });
    rig.m.console.key('Q');
    AttributesCommand();
  }
  EXPECT_EQ(Mtime("root.txt").tv_sec, before.tv_sec);
  EXPECT_EQ(Entry("ROOT.TXT").timeText(), "08:09:10");
  EXPECT_EQ(Entry("ROOT.TXT").dateText(), "06/07/1994");
}

}  // namespace
}  // namespace shell::testing
