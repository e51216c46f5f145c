// The dialogue Date and Time share: the field, the confirmation, the DOS
// set service, and the battery clock question.
#pragma once

#include "platform/dos/dos.h"

namespace shell {

struct ClockKind {
  const char* ask;       // line 2, the field's blanks after it
  const char* hint;      // line 4
  const char* confirm;   // before the typed text
  const char* improper;  // the set service refused the value
  const char* refused;   // the clock refused; the reason follows
  char separator;
  int helpTopic;
  // The three typed pairs to the set service's DOS result.
  ::dos::Result (*set)(int first, int second, int third);
  bool dateChanges;  // the status column's date is drawn again
};

void SetClockDialogue(const ClockKind& kind);

}  // namespace shell
