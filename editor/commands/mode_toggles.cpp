// The per-window typing modes.
#include "editor/commands/editing.h"
#include "editor/text/state.h"
#include "platform/machine.h"

namespace editor {

void ToggleInsert() {
  EditWindow* w = CurrentWindow;
  w->insertMode = !w->insertMode;
  // The cursor shape and the keyboard's Insert state follow at once.
  platform::SetInsertFlag(w->insertMode);
  CursorPlaceNeeded = true;
}

void ToggleAutoindent() { CurrentWindow->autoIndent = !CurrentWindow->autoIndent; }
void ToggleFixedTabs() { CurrentWindow->fixedTabs = !CurrentWindow->fixedTabs; }

}  // namespace editor
