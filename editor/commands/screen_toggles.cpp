/*
 * Flips screen settings kept in Installed and applies each at once; snow avoidance needs a colour
 * adapter, and 43-line mode needs EGA.
 */
#include "editor/commands/screen_toggles.h"

#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"

namespace editor {

void ToggleSnow() {
  Installed.noSnowCheck = !Installed.noSnowCheck;
  SnowAvoid = ColourAdapter && !Installed.noSnowCheck;
}

void ToggleBlockCursor() {
  Installed.blockCursorOn = !Installed.blockCursorOn;
  // Turning the block cursor off puts back the cell it covered.
  if (!Installed.blockCursorOn) restore_block_cursor_cell();
  CursorPlaceNeeded = RedrawNeeded = true;
}

void Toggle43Lines() {
  // Without EGA the setting stays unchanged and only the error shows.
  if (!EgaPresent) {
    show_error(msg::kNeedEga);
    return;
  }
  Installed.lines43 = !Installed.lines43;
  set_lines_43(Installed.lines43);
}

}  // namespace editor
