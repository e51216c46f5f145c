// The colours the screen and the dialogs draw with.
#pragma once

#include <array>
#include <cstdint>

#include "editor/text/defaults.h"

namespace editor {

// The colour set in use: a copy of the installed colour or monochrome set.
enum ColourItem : int {
  kNormalText,
  kMarkedBlock,
  kWindowStatus,
  kPromptLine,
  kBlockCursor,
  kMenuText,
  kMenuFrame,
  kMenuSelect,
  kMenuHilite
};
inline std::array<uint8_t, 9> Colours = InstalledDefaults{}.colourColours;
// Control characters in text rows; a copy of Marked Block taken at start-up
// and when the colours change.
inline uint8_t ControlAttr = InstalledDefaults{}.colourColours[kMarkedBlock];

}  // namespace editor
