#include "platform/dos/dos.h"
#include "shell/core/menu.h"
#include "shell/utilities/clock_dialogue.h"
#include "shell/utilities/system_commands.h"

namespace shell {

namespace {

constexpr int kDateHelpTopic = 30;

// Typed MM/DD/YY. Two digits name 1980 to 2079, the years a DOS date holds
// that two digits can tell apart.
::dos::Result SetTypedDate(int month, int day, int year) {
  return ::dos::SetDate(year >= 80 ? 1900 + year : 2000 + year, month, day);
}

constexpr ClockKind kDate{"Enter Date in MM:DD:YY Format       [  /  /  ]",
                          "Set Internal Date of Computer or Type <Esc> to Exit",
                          "Set Date to ... ",
                          "Date is in Improper Format",
                          "Cannot Set the Date .. ",
                          '/',
                          kDateHelpTopic,
                          SetTypedDate,
                          true};

}  // namespace

void DateCommand() { SetClockDialogue(kDate); }

void Date(bool execute, bool) {
  if (!execute) return;
  DateCommand();
  menu.redraw = true;
}

}  // namespace shell
