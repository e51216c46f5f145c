// Help on one command, asked for with F1 / ^J from a menu item or a pick
// list. The help module installs it when the program starts; without it
// those keys do nothing there.
#pragma once

#include <cstdint>

namespace editor {

inline void (*CommandHelpHook)(uint8_t commandCode) = nullptr;

}  // namespace editor
