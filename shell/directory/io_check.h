// The result of every file operation checked in one place: recorded, and
// after an Abort the drive of the listed directory selected again.
#pragma once

#include "platform/dos/dos.h"

namespace shell {

// The result of the last operation that went through CheckIo.
extern ::dos::Result lastIoResult;

// Records and returns the result; after an Abort (255) the current drive
// is selected again, since the abandoned call left DOS's drive state behind.
::dos::Result CheckIo(::dos::Result result);
// False for success; otherwise reports the text (none after an Abort) and
// returns true.
bool ReportIoError(::dos::Result result);

}  // namespace shell
