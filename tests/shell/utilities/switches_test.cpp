// Switches: Break and Verify as DOS holds them, toggled and read back.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/dos.h"
#include "shell/config/config_defaults.h"
#include "shell/core/shell_state.h"
#include "shell/utilities/system_commands.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

// Fixture that starts the shell and, in TearDown, turns Break and Verify off so no later test
// inherits them.
class Switches : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    Start();
  }
  void TearDown() override {
    ::dos::SetBreakCheck(false);
    ::dos::SetVerify(false);
  }
  std::string States() const { return Text(3, 36, 38) + "|" + Text(3, 47, 49); }
};

// What Switches stored is what the next start sets; 255 leaves DOS's own.
TEST(StoredSwitches, ShouldBeAppliedAtStartUnlessLeftToDos) {
  struct Case {
    uint8_t ctrlBreak, verify;
    bool before, breakAfter, verifyAfter;
  };
  // 255 leaves the DOS value as it was before the start: in {1, 255, false} Break becomes on while
  // Verify stays off.
  const Case cases[] = {{1, 1, false, true, true},
                        {0, 0, true, false, false},
                        {255, 255, true, true, true},
                        {1, 255, false, true, false}};
  for (const Case& c : cases) {
    // Joins both bytes into one number, so {1, 255} shows as 1255.
    SCOPED_TRACE(int(c.ctrlBreak) * 1000 + int(c.verify));
    ShellRig rig;
    ConfigRecord record;
    FillConfigDefaults(record, "C:\\");
    record.signOn = 0;
    record.ctrlBreak = c.ctrlBreak;
    record.verify = c.verify;
    // The record goes into the config file as its raw bytes, which is the form the next start
    // reads.
    std::string bytes(sizeof record, '\0');
    std::memcpy(bytes.data(), &record, sizeof record);
    rig.drive.write("ZAPT!.cfg", bytes);
    ::dos::SetBreakCheck(c.before);
    ::dos::SetVerify(c.before);
    rig.start();
    EXPECT_EQ(::dos::GetBreakCheck(), c.breakAfter);
    EXPECT_EQ(::dos::GetVerify(), c.verifyAfter);
  }
  ::dos::SetBreakCheck(false);
  ::dos::SetVerify(false);
}

TEST_F(Switches, ShouldShowTheStatesReadBackAfterEachToggleAndKeepThemInTheRecord) {
  // Set behind the command's back: it shows what DOS holds.
  ::dos::SetBreakCheck(false);
  ::dos::SetVerify(true);
  rig.m.console.then([&] {
    EXPECT_EQ(Line(2).substr(0, 60),
              " Change Switch Settings .....   (B)reak    (V)erify   (Q)uit");
    EXPECT_EQ(Text(3, 1, 22), " Current Settings are:");
    EXPECT_EQ(Line(4).substr(0, 71),
              " Select Item to Change By Pressing Capital Letter and/or Type Q to Exit");
    EXPECT_EQ(States(), "Off|On ");
  });
  rig.m.console.key('b').then([&] { EXPECT_EQ(States(), "On |On "); });
  rig.m.console.key('V').then([&] { EXPECT_EQ(States(), "On |Off"); });
  // 'x' is ignored, and B toggles just as b does.
  rig.m.console.key('x').key('B').then([&] { EXPECT_EQ(States(), "Off|Off"); });
  rig.m.console.key('b').key('Q');
  SwitchesCommand();
  EXPECT_TRUE(::dos::GetBreakCheck());
  EXPECT_FALSE(::dos::GetVerify());
  // The config record keeps 1 and 0 for the final on and off states, the form the stored-switch
  // test reads at start.
  EXPECT_EQ(session.config->ctrlBreak, 1);
  EXPECT_EQ(session.config->verify, 0);
  EXPECT_TRUE(rig.m.console.scriptDone());

  // Escape ends too, changing nothing.
  rig.m.console.key(27);
  SwitchesCommand();
  EXPECT_TRUE(::dos::GetBreakCheck());
  EXPECT_EQ(session.config->ctrlBreak, 1);
}

}  // namespace
}  // namespace shell::testing
