/*
 * Checks the scripted console of TestMachine. Scripted keys reach ReadKey, but KeyAvailable sees
 * them only when they are marked as typeahead. Pauses in the script pass in virtual time, which
 * Delay and Idle advance. Tests also cover the clock's rollover to hundredths and how the mouse
 * driver counts presses from scripted clicks.
 */
#include <gtest/gtest.h>

#include "platform/testing/test_console.h"

namespace platform {
namespace {

using testing::TestMachine;

TEST(TestConsole, ShouldDeliverScriptedKeysOnlyWhenTheProgramWaits) {
  TestMachine m;
  // Calls chain: a character key, then a key given as character 0 and scan 72.
  m.console.key('a').key(0, 72);
  EXPECT_FALSE(KeyAvailable());  // a poll does not take typed-ahead keys
  EXPECT_EQ(ReadKey(), (KeyEvent{'a', 0}));
  EXPECT_EQ(ReadKey(), (KeyEvent{0, 72}));
  EXPECT_EQ(ReadKey(), (KeyEvent{27, 1}));  // fallback once the script ends
  EXPECT_EQ(m.console.fallbacksUsed(), 1);
}

TEST(TestConsole, ShouldLetTypeaheadKeysArriveAtAPoll) {
  TestMachine m;
  m.console.key(27, 1).typeahead();
  EXPECT_TRUE(KeyAvailable());
}

TEST(TestConsole, ShouldAdvanceVirtualTimeThroughDelaysAndPauses) {
  TestMachine m;
  const uint64_t start = Ticks();
  Delay(2500);
  EXPECT_EQ(Ticks() - start, 2500u);
  // The key comes 300 ms into the script; Idle(100) is too short, Idle(1000) lets it arrive, and
  // the total of 2500 + 300 = 2800 shows that the Idle ended when the key arrived.
  m.console.pause(300).key('x');
  Idle(100);
  EXPECT_FALSE(KeyAvailable());
  Idle(1000);
  EXPECT_TRUE(KeyAvailable());
  EXPECT_EQ(Ticks() - start, 2800u);
}

TEST(TestConsole, ShouldKeepAClockWithHundredths) {
  TestMachine m;
  m.console.setClock(DateTime{2026, 12, 31, 0, 23, 59, 59, 0});
  // 1010 ms is one second plus one hundredth, so the set time of 23:59:59.00 rolls over to
  // 00:00:00.01 on the next day, month and year.
  Delay(1010);
  const DateTime t = Now();
  EXPECT_EQ(t.year, 2027);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.dayOfWeek, 5);  // a Friday
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 1);
}

TEST(MouseDriver, ShouldCountPressesAndDoubleClicks) {
  TestMachine m;
  m.console.doubleClick(5, 3);
  Delay(1000);
  MouseDriver& mouse = m.machine.mouse;
  const MouseButtonInfo info = mouse.pressInfo(0);
  EXPECT_EQ(info.count, 2);
  // Cell (5,3) is reported at 8 units per cell counted from zero: (5-1)*8 = 32 and (3-1)*8 = 16.
  EXPECT_EQ(info.x, 32);
  EXPECT_EQ(info.y, 16);
  EXPECT_EQ(mouse.pressInfo(0).count, 0);  // counts reset at each query
  EXPECT_EQ(mouse.releaseInfo(0).count, 2);
}

TEST(MouseDriver, ShouldNotCallSlowOrDistantPressesADoubleClick) {
  TestMachine m;
  // The second click comes 500 ms after the first and the third lands on another cell.
  m.console.click(5, 3).pause(500).click(5, 3).click(6, 3);
  Delay(2000);
  MouseDriver& mouse = m.machine.mouse;
  (void)mouse.pressInfo(0);
  m.console.click(5, 3);
  Delay(100);
  // The query above reset the counts, so only the last click counts.
  EXPECT_EQ(mouse.pressInfo(0).count, 1);
}

}  // namespace
}  // namespace platform
