/*
 * Runs the dialogue shared by Date and Time. A loop reads eight characters through TimeDateField,
 * puts the kind's separator at positions 3 and 6, and goes round again on N; Y goes on and any
 * other answer leaves. The three digit pairs then go to the kind's set service, whose DOS result
 * picks the error text. On success the status date is redrawn when the kind changes it, the clock
 * is updated, and the battery clock question follows.
 */
#include "shell/utilities/clock_dialogue.h"

#include <string>

#include "platform/machine.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

// Two characters as a number: at 3 in "12:34:56" it gives 3*10+4 = 34, with no check of its own on
// the characters.
int Pair(const std::string& text, size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Any result not named here reads as a device error; the only caller passes results other than Ok.
const char* BatteryFailure(platform::ClockResult r) {
  switch (r) {
    case platform::ClockResult::Denied:
      return "Cannot Set the Nonvolatile Clock .. Permission Denied";
    case platform::ClockResult::NoDevice:
      return "Cannot Set the Nonvolatile Clock .. No Clock Device Found";
    case platform::ClockResult::Invalid:
      return "Cannot Set the Nonvolatile Clock .. It Cannot Hold This Time";
    default:
      return "Cannot Set the Nonvolatile Clock .. Device Error";
  }
}

// Only the system clock is copied into the battery clock, so it is asked
// only once the system clock holds what was typed.
void AskBatteryClock() {
  ClearPrompt();
  ShowPrompt(2, 2, "Do You Want to Set an AT Compatible Nonvolatile Clock ? (Y) or (N)");
  if (AskKey(std::string{'Y', 'N', kEsc}) != 'Y') return;
  const platform::ClockResult r = platform::SetBatteryClock();
  if (r != platform::ClockResult::Ok) ReportError(BatteryFailure(r));
}

}  // namespace

void SetClockDialogue(const ClockKind& kind) {
  menu.helpTopic = kind.helpTopic;
  std::string text;
  for (;;) {
    ClearPrompt();
    ShowPrompt(2, 2, kind.ask);
    ShowHint(2, 4, kind.hint);
    text = TimeDateField();
    if (text.empty()) return;
    text[2] = text[5] = kind.separator;
    const char answer = ConfirmEntry(kind.confirm, text);
    if (answer == 'Y') break;
    if (answer != 'N') return;
  }
  // Offsets 0, 3 and 6 step over the separators, so "12/25/99" gives 12, 25 and 99 in the kind's
  // own order.
  const ::dos::Result r = kind.set(Pair(text, 0), Pair(text, 3), Pair(text, 6));
  // Invalid data gets the kind's improper text, while other failures get the refused prefix with a
  // reason appended.
  if (r == ::dos::err::kInvalidData) {
    ReportError(kind.improper);
    return;
  }
  if (r != ::dos::err::kOk) {
    ReportError(std::string(kind.refused) +
                (r == ::dos::err::kAccessDenied ? "Permission Denied" : "Refused by the System"));
    return;
  }
  if (kind.dateChanges) ShowStatusDate();
  UpdateClock();
  AskBatteryClock();
}

}  // namespace shell
