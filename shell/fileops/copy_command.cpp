/*
 * Runs the Copy menu. Overwrite cycles the stored overwrite mode and shows the menu again, File
 * tags the entry under the cursor, and Multiple lets the user tag several. Either of those then
 * hands the tags to CopyEngine. Afterwards the directory is read again if the copy changed it,
 * otherwise tags are cleared and the window redrawn, and critical errors are sent back to their
 * boxes.
 */
#include <string>

#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/select_files.h"
#include "shell/fileops/copy.h"

namespace shell {

namespace {

constexpr int kCopyHelpTopic = 11;

void ShowCopyMenu() {
  ClearPrompt();
  ShowPrompt(2, 2, "Copy:           (F)ile            (M)ultiple        (O)verwrite");
  ShowHint(2, 3, "              Single File       Selected Files");
  switch (session.config->overwriteMode) {
    case kAlways:
      ShowHint(57, 3, "Always");
      break;
    case kOlderFiles:
      ShowHint(54, 3, "Older Files");
      break;
    // Any stored value other than the two named modes is shown as "Prompted".
    default:
      ShowHint(56, 3, "Prompted");
      break;
  }
  ShowHint(2, 4, "Select Desired Copy Action with First Letter of the Command or <ESC> to Exit");
}

}  // namespace

void CopyCommand() {
  menu.helpTopic = kCopyHelpTopic;
  // The transfer buffer holds the pop-up boxes' memory while a copy runs,
  // so a critical error asks on the message line instead.
  input.criticalErrorsInBox = false;
  directoryChanged = false;
  for (;;) {
    ShowCopyMenu();
    menu.commandKey = static_cast<uint8_t>(AskKey(std::string{'F', 'M', 'O', kEsc}));
    if (menu.commandKey == 'O') {
      // (mode+1)%3 cycles Prompted 0, Older Files 1, Always 2, then back to 0.
      session.config->overwriteMode = static_cast<uint8_t>((session.config->overwriteMode + 1) % 3);
      continue;
    }
    break;
  }
  if (menu.commandKey == 'F') {
    ShowPrompt(2, 2, "Copy File");
    ShowHint(2, 4,
             std::string("Select by Moving Cursor  ") + char(24) + " " + char(25) +
                 "  Keys and Typing <CR> - or - Type <Esc> to EXIT");
    input.tagMode = false;
    if (SelectFiles("")) {
      const int i = CurrentIndex();
      // The index is checked against 1..entryCount so an empty or out-of-range cursor tags
      // nothing.
      if (i >= 1 && i <= dirTable.entryCount) {
        dirTable.entries[i]->tagged = 1;
        CopyEngine();
      }
    }
  } else if (menu.commandKey == 'M') {
    input.tagMode = true;
    if (SelectFiles("Copy Multiple Files:")) CopyEngine();
  }
  // Escape with nothing changed skips both the read and the clearing of tags.
  if (menu.commandKey == 'F' || menu.commandKey == 'M' || directoryChanged) {
    if (directoryChanged) {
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

// The second argument is unused; with execute false nothing runs, otherwise menu.redraw is set
// after the command.
void Copy(bool execute, bool) {
  if (!execute) return;
  CopyCommand();
  menu.redraw = true;
}

}  // namespace shell
