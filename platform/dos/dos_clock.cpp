// The system date and time as DOS sets them, over the machine's clock.
#include "platform/dos/dos.h"
#include "platform/machine.h"

namespace dos {

namespace {

// Any clock result other than the three listed, including one added later to the enum, becomes
// kInvalidFunction.
Result FromClock(platform::ClockResult r) {
  switch (r) {
    case platform::ClockResult::Ok:
      return err::kOk;
    case platform::ClockResult::Invalid:
      return err::kInvalidData;
    case platform::ClockResult::Denied:
      return err::kAccessDenied;
    default:
      return err::kInvalidFunction;
  }
}

}  // namespace

// Gregorian rule: 2000 is a leap year (divisible by 400) and 2100 is not (divisible by 100 only).
// A month outside 1 to 12 gives 0, so SetDate's day check then rejects every day.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

Result SetDate(int year, int month, int day) {
  if (year < 1980 || year > 2099 || day < 1 || day > DaysInMonth(year, month))
    return err::kInvalidData;
  // Starts from the current moment so only the date fields change and the time of day carries over
  // unchanged into SetNow.
  platform::DateTime when = platform::Now();
  when.year = year;
  when.month = month;
  when.day = day;
  return FromClock(platform::SetNow(when));
}

Result SetTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99)
    return err::kInvalidData;
  // Same as SetDate: the date is kept and only the time fields are replaced.
  platform::DateTime when = platform::Now();
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  when.hundredths = hundredths;
  return FromClock(platform::SetNow(when));
}

}  // namespace dos
