// The commands that switch how the screen works: snow checking, the block
// cursor and 43/50-line mode.
#pragma once

namespace editor {

void ToggleSnow();
void ToggleBlockCursor();
void Toggle43Lines();

}  // namespace editor
