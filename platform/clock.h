// The host's clocks behind the terminal console: the system clock, set
// from local time, and the battery-backed clock, written from the system
// clock. Tests reach these only with files of their own and without the
// privilege; the programs' tests use the test console's virtual clocks.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace platform {

// Sets the system clock to `local` (hundredths included). Invalid when no
// such local time exists, Denied without the privilege.
ClockResult SetSystemClock(const DateTime& local);

// Where the battery clock and its notes live.
struct BatteryClockFiles {
  std::string device = "/dev/rtc0";
  std::string adjtime = "/etc/adjtime";
};
// Writes the system clock into the battery clock, in UTC unless the notes
// say the battery clock keeps local time.
ClockResult WriteBatteryClock(const BatteryClockFiles& files = {});
// The notes' third line is "LOCAL" for a battery clock on local time; a
// missing file, or "UTC", means UTC.
bool BatteryClockKeepsLocalTime(std::string_view adjtimeText);

}  // namespace platform
