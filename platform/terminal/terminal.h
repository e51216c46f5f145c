// Runs a program on the real terminal: sets it up, installs a machine over
// it, runs the body, and restores the terminal however the body ends.
#pragma once

#include <functional>

#include "platform/machine.h"

namespace platform::terminal {

int Run(const std::function<int(Machine&)>& body);

}  // namespace platform::terminal
