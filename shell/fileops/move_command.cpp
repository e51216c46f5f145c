/*
 * Moves files. The user picks one entry, which is tagged on the spot, or tags several, and
 * MoveEngine moves every tagged file to a chosen destination. While the command runs, critical
 * errors are kept out of pop-up boxes, and this is turned back on at the end.
 */
#include <string>

#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/select_files.h"
#include "shell/fileops/copy.h"
#include "shell/fileops/move_erase.h"

namespace shell {

namespace {
constexpr int kMoveHelpTopic = 16;
}  // namespace

void MoveCommand() {
  menu.helpTopic = kMoveHelpTopic;
  // The transfer buffer holds the pop-up boxes' memory while files move.
  input.criticalErrorsInBox = false;
  directoryChanged = false;
  ClearPrompt();
  ShowPrompt(2, 2, "Move File:          (F)ile               (M)ultiple");
  ShowHint(2, 3, "                 Single File            Selected Files");
  ShowHint(2, 4, "Select Desired Copy Action with First Letter of the Command or <ESC> to Exit");
  menu.commandKey = static_cast<uint8_t>(AskKey(std::string{'F', 'M', kEsc}));
  const uint8_t choice = menu.commandKey;
  if (choice == 'F') {
    ShowPrompt(2, 2, "Move File");
    ShowHint(2, 4,
             std::string("Select by Moving Cursor  ") + char(24) + " " + char(25) +
                 "  Keys and Typing <CR> - or - Type <Esc> to EXIT");
    input.tagMode = false;
    if (SelectFiles("")) {
      const int i = CurrentIndex();
      if (i >= 1 && i <= dirTable.entryCount) {
        // Tagging the single choice lets MoveEngine, which walks only tagged entries, serve both
        // ways.
        dirTable.entries[i]->tagged = 1;
        MoveEngine();
      }
    }
  } else if (choice == 'M') {
    input.tagMode = true;
    if (SelectFiles("Move Multiple Files:")) MoveEngine();
  }
  // On Escape nothing ran and directoryChanged was cleared above, so the window stays untouched.
  if (choice == 'F' || choice == 'M' || directoryChanged) {
    if (directoryChanged) {
      // Any move within one drive renames and sets directoryChanged, which forces a full reread.
      ReadDirectory();
    } else {
      ClearAllTags();
      ShowFromTop();
    }
  }
  input.tagMode = false;
  ClearStatus();
  input.criticalErrorsInBox = true;
}

void Move(bool execute, bool) {
  if (!execute) return;
  MoveCommand();
  menu.redraw = true;
}

}  // namespace shell
