// Date and Time of the Utilities submenu over the test machine's virtual
// system and battery clocks.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "shell/core/shell_state.h"
#include "shell/utilities/system_commands.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

using platform::ClockResult;
using platform::DateTime;

// Start moment for every case: year 1994, month 3, day 15, hour 10, as the later checks read it.
constexpr DateTime kStart{1994, 3, 15, 2, 10, 30, 15, 0};

class SystemClock : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    Start();
    // Each test begins at kStart; the loops set it again so every case starts from the same
    // moment.
    rig.m.console.setClock(kStart);
  }
  DateTime Now() const { return platform::Now(); }
  // The date in words on its line of the status column.
  std::string StatusDate() const { return rig.m.text(15, 54, 79); }
};

TEST_F(SystemClock, ShouldAskConfirmAndSetTheDateAcrossBothCenturies) {
  struct Case {
    const char* typed;
    bool set;
    int year, month, day;
  };
  const Case cases[] = {
      {"123105", true, 2005, 12, 31},  // 05 is 2005, not a refused 1905
      {"022900", true, 2000, 2, 29},   // 2000 was a leap year
      {"010180", true, 1980, 1, 1},   {"123179", true, 2079, 12, 31}, {"022901", false, 0, 0, 0},
      {"130190", false, 0, 0, 0},     {"043090", true, 1990, 4, 30},  {"043190", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    rig.m.console.setClock(kStart);
    // "123105" becomes "1231/05" and then "12/31/05", the form the confirmation echoes.
    const std::string shown = std::string(c.typed).insert(4, "/").insert(2, "/");
    rig.m.console.then([&] {
      EXPECT_EQ(Line(2).substr(0, 47), " Enter Date in MM:DD:YY Format       [  /  /  ]");
      EXPECT_EQ(Line(4).substr(0, 52), " Set Internal Date of Computer or Type <Esc> to Exit");
    });
    rig.m.console.type(c.typed).then([&] {
      EXPECT_EQ(Line(2).substr(0, 25), " Set Date to ... " + shown);
      EXPECT_EQ(Line(4).substr(0, 40), " Is This Correct ?   (Y)es  (N)o  (E)xit");
    });
    rig.m.console.key('Y').then([&] {
      if (c.set)
        EXPECT_EQ(Line(2).substr(0, 67),
                  " Do You Want to Set an AT Compatible Nonvolatile Clock ? (Y) or (N)");
      else
        EXPECT_EQ(Line(1).substr(0, 27), " Date is in Improper Format");
    });
    // N declines the battery clock, so no battery write is expected.
    if (c.set) rig.m.console.key('N');
    DateCommand();
    const DateTime t = Now();
    // A refused date leaves the date at kStart's; the hour never changes in either case.
    EXPECT_EQ(t.year, c.set ? c.year : kStart.year);
    EXPECT_EQ(t.month, c.set ? c.month : kStart.month);
    EXPECT_EQ(t.day, c.set ? c.day : kStart.day);
    EXPECT_EQ(t.hour, kStart.hour);
    EXPECT_EQ(rig.m.console.batteryWrites(), 0);  // N, or never asked
    EXPECT_TRUE(rig.m.console.scriptDone());
  }
}

TEST_F(SystemClock, ShouldRedrawTheStatusDateAndCopyIntoTheBatteryClockOnY) {
  EXPECT_EQ(StatusDate(), "    15th of March 1994    ");
  // The first Y confirms the date and the second agrees to copy it into the battery clock.
  rig.m.console.type("123105").key('Y').key('Y');
  DateCommand();
  EXPECT_EQ(StatusDate(), "  31st of December 2005   ");
  ASSERT_EQ(rig.m.console.batteryWrites(), 1);
  EXPECT_EQ(rig.m.console.batteryClock().year, 2005);
  // The battery clock gets the current time along with the new date, so its hour is kStart's 10.
  EXPECT_EQ(rig.m.console.batteryClock().hour, 10);

  rig.m.console.type("235959").key('Y').key('Y');
  TimeCommand();
  const DateTime t = Now();
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 59);
  EXPECT_EQ(t.day, 31);
  ASSERT_EQ(rig.m.console.batteryWrites(), 2);
  EXPECT_EQ(rig.m.console.batteryClock().hour, 23);
  // The status column shows the time in 12-hour form.
  EXPECT_EQ(rig.m.text(16, 62, 72), "11:59:59 pm");
}

TEST_F(SystemClock, ShouldRefuseTimesPastTheDayAndTakeTheRest) {
  struct Case {
    const char* typed;
    bool set;
  };
  // Each field is range-checked: 24 hours, 60 minutes and 60 seconds are refused, and 00:00:00 and
  // 23:59:59 are taken.
  const Case cases[] = {
      {"240000", false}, {"126000", false}, {"120060", false}, {"000000", true}, {"235959", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    rig.m.console.setClock(kStart);
    rig.m.console.then([&] {
      EXPECT_EQ(Line(2).substr(0, 47), " Enter Time in HH:MM:SS Format       [  :  :  ]");
      EXPECT_EQ(Line(4).substr(0, 53), " Set Internal Clock of Computer or Type <Esc> to Exit");
    });
    rig.m.console.type(c.typed).then([&] {
      EXPECT_EQ(Line(2).substr(0, 25),
                " Set time to ... " + std::string(c.typed).insert(4, ":").insert(2, ":"));
    });
    rig.m.console.key('Y');
    // A refused time ends after the message, so only accepted times get the N for the battery
    // question.
    if (!c.set)
      rig.m.console.then([&] { EXPECT_EQ(Line(1).substr(0, 27), " Time is in Improper Format"); });
    else
      rig.m.console.key('N');
    TimeCommand();
    const DateTime t = Now();
    const std::string typed = c.typed;
    // Hour and second come from the typed text when the time is set, and from kStart when it is
    // not.
    EXPECT_EQ(t.hour, c.set ? std::stoi(typed.substr(0, 2)) : kStart.hour);
    EXPECT_EQ(t.second, c.set ? std::stoi(typed.substr(4, 2)) : kStart.second);
    EXPECT_EQ(t.day, kStart.day);
  }
}

// Without the privilege nothing changes and the reason is said; the
// battery clock is not offered a time the system clock never took.
TEST_F(SystemClock, ShouldSayPermissionDeniedAndChangeNothing) {
  // Every attempt to set the system clock returns Denied, so neither command changes anything.
  rig.m.console.setClockResult(ClockResult::Denied);
  rig.m.console.type("123105").key('Y').then(
      [&] { EXPECT_EQ(Line(1).substr(0, 41), " Cannot Set the Date .. Permission Denied"); });
  DateCommand();
  rig.m.console.type("010203").key('Y').then(
      [&] { EXPECT_EQ(Line(1).substr(0, 41), " Cannot Set the Time .. Permission Denied"); });
  TimeCommand();
  const DateTime t = Now();
  EXPECT_EQ(t.year, 1994);
  EXPECT_EQ(t.hour, 10);
  // The status date is redrawn only after a successful set, so it still shows the start date.
  EXPECT_EQ(StatusDate(), "    15th of March 1994    ");
  EXPECT_EQ(rig.m.console.batteryWrites(), 0);
  EXPECT_TRUE(rig.m.console.scriptDone());
}

TEST_F(SystemClock, ShouldSayWhyTheBatteryClockWasNotSet) {
  struct Case {
    ClockResult result;
    const char* message;
  };
  const Case cases[] = {
      {ClockResult::Denied, " Cannot Set the Nonvolatile Clock .. Permission Denied"},
      {ClockResult::NoDevice, " Cannot Set the Nonvolatile Clock .. No Clock Device Found"},
      {ClockResult::Failed, " Cannot Set the Nonvolatile Clock .. Device Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Only the battery write fails; the system clock is still set to 12:00:00 first.
    rig.m.console.setBatteryResult(c.result);
    rig.m.console.type("120000").key('Y').key('Y').then(
        [&] { EXPECT_EQ(Line(1).substr(0, std::string(c.message).size()), c.message); });
    TimeCommand();
    EXPECT_EQ(Now().hour, 12);  // the system clock kept the new time
    // A failed battery write is not counted as a write.
    EXPECT_EQ(rig.m.console.batteryWrites(), 0);
  }
}

TEST_F(SystemClock, ShouldAskAgainOnNLeaveOnEAndSkipTheQuestionForExperts) {
  // N: the field again; E: nothing set.
  rig.m.console.type("123105").key('N').then(
      [&] { EXPECT_EQ(Line(2).substr(0, 47), " Enter Date in MM:DD:YY Format       [  /  /  ]"); });
  rig.m.console.type("010290").key('E');
  DateCommand();
  EXPECT_EQ(Now().year, 1994);
  // Escape in the field leaves at once.
  rig.m.console.type("12").key(27);
  DateCommand();
  EXPECT_EQ(Now().year, 1994);
  EXPECT_TRUE(rig.m.console.scriptDone());

  // At level '2' the date is set without confirmation, and the battery question comes at once.
  session.config->expertLevel = '2';
  rig.m.console.type("010290").then([&] {
    EXPECT_EQ(Line(2).substr(0, 67),
              " Do You Want to Set an AT Compatible Nonvolatile Clock ? (Y) or (N)");
  });
  rig.m.console.key('N');
  DateCommand();
  EXPECT_EQ(Now().year, 1990);
  EXPECT_EQ(Now().day, 2);
}

}  // namespace
}  // namespace shell::testing
