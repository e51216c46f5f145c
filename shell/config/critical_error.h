// The shell's own answer to DOS critical errors: the question is asked
// inside the shell's screen (in a box, or on the message line while a copy
// holds the box memory), and Abort only fails the call in progress.
#pragma once

#include <string>

#include "platform/dos/dos.h"

namespace shell {

// True while the handler's question is on the screen.
extern bool criticalShown;
// False: ask in a box; true: ask on the message line. The main loop clears
// it at every turn; Copy, Move and Compare set it while they run.
extern bool criticalOnStatusLine;

// "Device Not Ready" ... by the device error code; "Unknown Error" else.
std::string DeviceErrorText(int code);
// The whole question: "Device Not Ready on Drive A   (A)bort   (R)etry ?".
std::string CriticalErrorText(const dos::CriticalError& error);
// The question on the screen (in a box or on the message line) and gone
// again; the box restores what was under it.
void ShowCriticalQuestion(const std::string& text);
void HideCriticalQuestion();
// Shows the question, waits for A, R or I and clears it again.
dos::CriticalAnswer CriticalErrorHandler(const dos::CriticalError& error);
// Installs the handler with the DOS layer, for the rest of the run.
void InstallCriticalErrorHandler();

}  // namespace shell
