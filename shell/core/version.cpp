/*
 * Defines the shell's version text as one shared constant.
 */
#include "shell/core/version.h"

namespace shell {
const char* const kVersion = "4.33";
}
