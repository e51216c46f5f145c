/*
 * Supplies the Time menu command: it fills a ClockKind with the time prompts, the ':' separator
 * and help topic 36, and runs the shared clock dialogue with it.
 */
#include "platform/dos/dos.h"
#include "shell/core/menu.h"
#include "shell/utilities/clock_dialogue.h"
#include "shell/utilities/system_commands.h"

namespace shell {

namespace {

constexpr int kTimeHelpTopic = 36;

// Typed HH:MM:SS; the new second starts whole.
::dos::Result SetTypedTime(int hour, int minute, int second) {
  // Hundredths are passed as 0, and the range is left to SetTime, whose result the dialogue
  // reports.
  return ::dos::SetTime(hour, minute, second, 0);
}

constexpr ClockKind kTime{"Enter Time in HH:MM:SS Format       [  :  :  ]",
                          "Set Internal Clock of Computer or Type <Esc> to Exit",
                          "Set time to ... ",
                          "Time is in Improper Format",
                          "Cannot Set the Time .. ",
                          ':',
                          kTimeHelpTopic,
                          SetTypedTime,
                          false};

}  // namespace

void TimeCommand() { SetClockDialogue(kTime); }

void Time(bool execute, bool) {
  if (!execute) return;
  TimeCommand();
  menu.redraw = true;
}

}  // namespace shell
