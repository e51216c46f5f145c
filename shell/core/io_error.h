// How every file operation words a DOS result for the user.
#pragma once

#include <string>

#include "platform/dos/dos.h"

namespace shell {

// The message for a result; empty for 0 and for 255 (an Abort the user
// already chose).
std::string IoErrorText(::dos::Result result);

}  // namespace shell
