// The DOS set-date and set-time services over the test machine's virtual
// clock, and the Break and Verify flags.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/testing/test_console.h"

namespace {

using platform::ClockResult;
using platform::DateTime;
using platform::testing::TestMachine;

constexpr DateTime kStart{1994, 3, 15, 2, 10, 30, 15, 40};

// The calendar rules these cases pin down: only years 1980 to 2099 are taken, so 2100 is refused
// even on a real day. The leap rule holds: 1996 and 2000 have 29 February, 2001 does not. Month 0
// or 13, day 0 and 31 April are all kInvalidData.
TEST(DosClock, ShouldCheckTheCalendarAsDosDid) {
  struct Case {
    int year, month, day;
    dos::Result result;
  };
  const Case cases[] = {
      {2005, 12, 31, dos::err::kOk},          {2000, 2, 29, dos::err::kOk},  // 2000 is leap
      {2001, 2, 29, dos::err::kInvalidData},  {1996, 2, 29, dos::err::kOk},
      {2100, 2, 28, dos::err::kInvalidData},  {1980, 1, 1, dos::err::kOk},
      {1979, 12, 31, dos::err::kInvalidData}, {2099, 12, 31, dos::err::kOk},
      {1990, 13, 1, dos::err::kInvalidData},  {1990, 4, 31, dos::err::kInvalidData},
      {1990, 0, 10, dos::err::kInvalidData},  {1990, 1, 0, dos::err::kInvalidData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    // Each case gets a fresh TestMachine set to kStart, so a date set by an earlier case cannot
    // leak into a later one. The case expects platform::Now to read back that machine's clock.
    TestMachine m;
    m.console.setClock(kStart);
    EXPECT_EQ(dos::SetDate(c.year, c.month, c.day), c.result);
    const DateTime t = platform::Now();
    // Only a kOk result may move the date. A refused case must still read kStart's year, month and
    // day.
    const bool set = c.result == dos::err::kOk;
    EXPECT_EQ(t.year, set ? c.year : kStart.year);
    EXPECT_EQ(t.month, set ? c.month : kStart.month);
    EXPECT_EQ(t.day, set ? c.day : kStart.day);
    // The time of day goes on untouched.
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 15);
  }
}

// The highest accepted time is 23:59:59.99. Each field one past its top is refused on its own:
// hour 24, minute 60, second 60, hundredths 100.
TEST(DosClock, ShouldSetTheTimeKeepingTheDateAndRefuseTheImpossible) {
  struct Case {
    int hour, minute, second, hundredths;
    dos::Result result;
  };
  const Case cases[] = {
      {0, 0, 0, 0, dos::err::kOk},
      {23, 59, 59, 99, dos::err::kOk},
      {24, 0, 0, 0, dos::err::kInvalidData},
      {12, 60, 0, 0, dos::err::kInvalidData},
      {12, 0, 60, 0, dos::err::kInvalidData},
      {12, 0, 0, 100, dos::err::kInvalidData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" +
                 std::to_string(c.second));
    TestMachine m;
    m.console.setClock(kStart);
    EXPECT_EQ(dos::SetTime(c.hour, c.minute, c.second, c.hundredths), c.result);
    const DateTime t = platform::Now();
    const bool set = c.result == dos::err::kOk;
    EXPECT_EQ(t.hour, set ? c.hour : kStart.hour);
    EXPECT_EQ(t.minute, set ? c.minute : kStart.minute);
    EXPECT_EQ(t.second, set ? c.second : kStart.second);
    EXPECT_EQ(t.hundredths, set ? c.hundredths : kStart.hundredths);
    // A time change keeps kStart's day, the 15th.
    EXPECT_EQ(t.day, 15);
  }
}

// The console's ClockResult is mapped to a DOS error: Denied gives kAccessDenied for both SetDate
// and SetTime, and Failed gives kInvalidFunction. After these refusals the clock still shows 1994
// and hour 10.
TEST(DosClock, ShouldPassOnTheClocksRefusalChangingNothing) {
  TestMachine m;
  m.console.setClock(kStart);
  m.console.setClockResult(ClockResult::Denied);
  EXPECT_EQ(dos::SetDate(2005, 12, 31), dos::err::kAccessDenied);
  EXPECT_EQ(dos::SetTime(1, 2, 3, 0), dos::err::kAccessDenied);
  m.console.setClockResult(ClockResult::Failed);
  EXPECT_EQ(dos::SetDate(2005, 12, 31), dos::err::kInvalidFunction);
  const DateTime t = platform::Now();
  EXPECT_EQ(t.year, 1994);
  EXPECT_EQ(t.hour, 10);
}

// No TestMachine is made here, so the flags stay set beyond this test. That is why the values
// found at the start are put back at the end.
TEST(DosSwitches, ShouldKeepBreakAndVerifyApartAndReadThemBack) {
  const bool oldBreak = dos::GetBreakCheck(), oldVerify = dos::GetVerify();
  for (const bool breakOn : {false, true})
    for (const bool verifyOn : {false, true}) {
      dos::SetBreakCheck(breakOn);
      dos::SetVerify(verifyOn);
      EXPECT_EQ(dos::GetBreakCheck(), breakOn);
      EXPECT_EQ(dos::GetVerify(), verifyOn);
      // Flipping Verify alone must leave Break exactly as it was set.
      dos::SetVerify(!verifyOn);
      EXPECT_EQ(dos::GetBreakCheck(), breakOn);
    }
  dos::SetBreakCheck(oldBreak);
  dos::SetVerify(oldVerify);
}

}  // namespace
