// Volume: adding, changing and deleting the current drive's label, and a
// refused label that leaves the old one in place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/core/menu.h"
#include "shell/core/shell_state.h"
#include "shell/utilities/utilities.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

// The fixture sets ZAPT_LABELS to a file path on the temporary drive for each test. TearDown
// removes the variable again so it does not reach later tests.
class Labelling : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    labels = (rig.drive.path() / "labels").string();
    setenv("ZAPT_LABELS", labels.c_str(), 1);
  }
  void TearDown() override { unsetenv("ZAPT_LABELS"); }
  // A failed GetVolumeLabel becomes the string "(none)". This lets "no label" be written in the
  // case table like any other expected label.
  static std::string Label() {
    std::string label;
    if (::dos::GetVolumeLabel('C', label) != ::dos::err::kOk) return "(none)";
    return label;
  }
  // The expert level is written straight into the session's config. The cases show its effect: at
  // level 2 Change asks no "change?" question, and at level 3 Delete needs no Y.
  void Expert(char level) { session.config->expertLevel = static_cast<uint8_t>(level); }
  std::string labels;
};

// Each case restarts the shell, sets the expert level, sets or removes the starting label, queues
// its keys and runs Volume. For example, "add, N then another" types A, "first", Enter, then
// refuses with N, then types "second", Enter, Y, and the label ends as SECOND. Typed names are
// stored upper-case.
TEST_F(Labelling, ShouldSetChangeOrDeleteTheLabelAfterItsQuestions) {
  struct Case {
    const char* what;
    const char* before;  // "" for no label
    char expert;
    std::string keys;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"add", "", '1', "Atestdisk\rY", "TESTDISK"},
      {"add, N then another", "", '1', "Afirst\rNsecond\rY", "SECOND"},
      {"add, E", "", '1', "Afirst\rE", "(none)"},
      {"change, Y", "OLD", '1', "CYnew\rY", "NEW"},
      {"change, N", "OLD", '1', "CN", "OLD"},
      {"change, Escape in the field", "OLD", '1', "CY\x1b", "OLD"},
      {"change at level 2", "OLD", '2', "Cnew\r", "NEW"},
      {"delete, Y", "OLD", '1', "DY", "(none)"},
      {"delete, N", "OLD", '1', "DN", "OLD"},
      {"delete at level 3", "OLD", '3', "D", "(none)"},
      {"escape", "OLD", '1', "\x1b", "OLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Expert(c.expert);
    if (*c.before != '\0')
      ASSERT_EQ(::dos::SetVolumeLabel('C', c.before), ::dos::err::kOk);
    else
      ::dos::DeleteVolumeLabel('C');
    // The whole key script is queued before Volume runs. scriptDone then checks that every key was
    // used, which catches a question that was skipped or asked twice.
    rig.m.console.type(c.keys);
    Volume(true, true);
    EXPECT_EQ(Label(), c.after);
    EXPECT_TRUE(rig.m.console.scriptDone());
    // Row 1, columns 68 to 78, show the label padded to 11 blanks. A deleted label shows as 11
    // blanks.
    const std::string shown = c.after == std::string("(none)") ? "" : c.after;
    EXPECT_EQ(rig.m.text(1, 68, 78), (shown + std::string(11, ' ')).substr(0, 11));
  }
}

// Each then callback runs when Volume next waits for a key, so each one checks the prompt lines of
// one step before its key is given. "Ab c" is echoed as typed but stored as "AB C". Help topic 37
// is set while Volume runs.
TEST_F(Labelling, ShouldShowItsQuestions) {
  Start();
  ASSERT_EQ(::dos::SetVolumeLabel('C', "OLD"), ::dos::err::kOk);
  rig.m.console.then([&] {
    EXPECT_EQ(Text(2, 2, 46), "Volume Label:     (A)dd   (C)hange   (D)elete");
    EXPECT_EQ(Text(4, 2, 53), "Select Action From Menu Above or Press <Esc> to Exit");
  });
  rig.m.console.key('A').then([&] {
    EXPECT_EQ(Text(2, 2, 65), "Do You Want To Change The Current Volume Label ?     (Y)es  (N)o");
    EXPECT_EQ(Text(4, 2, 26), "Add / Change Volume Label");
  });
  rig.m.console.key('Y').then([&] {
    EXPECT_EQ(Text(2, 2, 24), "Enter Volume Label Name");
    EXPECT_EQ(Text(2, 31, 31), "[");
    EXPECT_EQ(Text(2, 43, 43), "]");
    EXPECT_EQ(Text(4, 2, 70),
              "Format for Volume Label is an 11 Character Name or Type <Esc> to Exit");
  });
  rig.m.console.type("Ab c\r").then([&] {
    EXPECT_EQ(Text(2, 2, 23), "Volume Label is   Ab c");
    EXPECT_EQ(Text(3, 2, 41), "Is This Correct ?    (Y)es  (N)o  (E)xit");
  });
  rig.m.console.key('Y');
  Volume(true, true);
  EXPECT_EQ(Label(), "AB C");
  EXPECT_EQ(menu.helpTopic, 37);
}

// A name the disk cannot take, or a blank one, is refused before the old
// label goes.
TEST_F(Labelling, ShouldKeepTheOldLabelWhenTheNewOneIsRefused) {
  // The three names tried are one with '*', one with a dot and one of only blanks. The message is
  // captured while it waits for the space that dismisses it, and the label must still read KEEP
  // afterwards.
  for (const char* typed : {"bad*name", "a.b", "   "}) {
    SCOPED_TRACE(typed);
    Start();
    ASSERT_EQ(::dos::SetVolumeLabel('C', "KEEP"), ::dos::err::kOk);
    std::string message;
    rig.m.console.key('C').key('Y').type(std::string(typed) + "\r").key('Y');
    rig.m.console.then([&] { message = Text(1, 2, 24); }).key(' ');
    Volume(true, true);
    EXPECT_EQ(message, "Cannot Set Volume Label");
    EXPECT_EQ(Label(), "KEEP");
    EXPECT_TRUE(rig.m.console.scriptDone());
  }
}

}  // namespace
}  // namespace shell::testing
