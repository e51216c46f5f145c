/*
 * Sets the host's system clock from a local DateTime and copies the system clock into the
 * battery-backed clock with the RTC device's RTC_SET_TIME ioctl. SetSystemClock checks the date
 * through mktime before calling clock_settime. WriteBatteryClock reads the adjtime notes, asks
 * BatteryClockKeepsLocalTime whether to break the time down as local time or UTC, and then writes
 * it. Both sort failures into ClockResult kinds through FromErrno.
 */
#include "platform/clock.h"

#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Any errno not listed here, such as EIO or EBUSY, becomes Failed.
ClockResult FromErrno(int e) {
  switch (e) {
    case EPERM:
    case EACCES:
      return ClockResult::Denied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTTY:  // not a clock device at all
      return ClockResult::NoDevice;
    case EINVAL:
    case ERANGE:
      return ClockResult::Invalid;
    default:
      return ClockResult::Failed;
  }
}

}  // namespace

ClockResult SetSystemClock(const DateTime& local) {
  tm t{};
  t.tm_year = local.year - 1900;
  t.tm_mon = local.month - 1;
  t.tm_mday = local.day;
  t.tm_hour = local.hour;
  t.tm_min = local.minute;
  t.tm_sec = local.second;
  t.tm_isdst = -1;  // the zone's own rule for that day
  const time_t when = mktime(&t);
  // mktime moves an impossible date to a real one; taking that would set
  // a day nobody typed.
  if (when == static_cast<time_t>(-1) || t.tm_mday != local.day || t.tm_mon != local.month - 1)
    return ClockResult::Invalid;
  // Each hundredth is 10,000,000 nanoseconds, so 57 hundredths gives 570,000,000 ns.
  const timespec ts{when, static_cast<long>(local.hundredths) * 10000000L};
  if (clock_settime(CLOCK_REALTIME, &ts) != 0) return FromErrno(errno);
  return ClockResult::Ok;
}

bool BatteryClockKeepsLocalTime(std::string_view adjtimeText) {
  std::istringstream in{std::string(adjtimeText)};
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (n == 3) return line.rfind("LOCAL", 0) == 0;
  return false;
}

ClockResult WriteBatteryClock(const BatteryClockFiles& files) {
  std::string notes;
  // A missing or unreadable notes file leaves notes empty, which means UTC.
  if (std::ifstream in{files.adjtime}) {
    std::ostringstream all;
    all << in.rdbuf();
    notes = all.str();
  }
  const int fd = open(files.device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FromErrno(errno);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm t{};
  if (BatteryClockKeepsLocalTime(notes))
    localtime_r(&now.tv_sec, &t);
  else
    gmtime_r(&now.tv_sec, &t);
  rtc_time r{};
  r.tm_sec = t.tm_sec;
  r.tm_min = t.tm_min;
  r.tm_hour = t.tm_hour;
  r.tm_mday = t.tm_mday;
  r.tm_mon = t.tm_mon;
  r.tm_year = t.tm_year;
  r.tm_wday = t.tm_wday;
  r.tm_yday = t.tm_yday;
  r.tm_isdst = 0;
  const int result = ioctl(fd, RTC_SET_TIME, &r);
  // errno is saved before close, since close could overwrite it.
  const int e = errno;
  close(fd);
  return result == 0 ? ClockResult::Ok : FromErrno(e);
}

}  // namespace platform
