// How every file operation turns a DOS result into the shell's own words.
#pragma once

#include <string>

#include "platform/dos/dos.h"

namespace shell {

// The result of the last operation that went through CheckIo.
extern ::dos::Result lastIoResult;

// The message for a result; empty for 0 and for 255 (an Abort the user
// already chose).
std::string IoErrorText(::dos::Result result);
// Records and returns the result; after an Abort (255) the current drive
// is selected again, since the abandoned call left DOS's drive state behind.
::dos::Result CheckIo(::dos::Result result);
// False for success; otherwise reports the text (none after an Abort) and
// returns true.
bool ReportIoError(::dos::Result result);

}  // namespace shell
