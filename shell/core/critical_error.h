// The shell's own answer to DOS critical errors: the question is asked
// inside the shell's screen (in a box, or on the message line while a copy
// holds the box memory), and Abort only fails the call in progress.
#pragma once

#include <string>

#include "platform/dos/dos.h"

namespace shell {

// The handler's state lives with the key reader's: input.criticalErrorShown
// is true while the question is up; input.criticalErrorsInBox false (set by
// Copy, Move and Compare while their buffer holds the box memory) moves the
// question to the message line. The main loop sets it back at every turn.

// "Device Not Ready" ... by the device error code; "Unknown Error" else.
std::string DeviceErrorText(int code);
// The whole question: "Device Not Ready on Drive A   (A)bort   (R)etry ?".
std::string CriticalErrorText(const ::dos::CriticalError& error);
// The question on the screen (in a box or on the message line) and gone
// again; the box restores what was under it.
void ShowCriticalQuestion(const std::string& text);
void HideCriticalQuestion();
// Shows the question, waits for A, R or I and clears it again.
::dos::CriticalAnswer CriticalErrorHandler(const ::dos::CriticalError& error);
// Installs the handler with the DOS layer, for the rest of the run.
void InstallCriticalErrorHandler();

}  // namespace shell
