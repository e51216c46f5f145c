#include <string>

#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/select_files.h"
#include "shell/fileops/copy.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

constexpr int kCompareHelpTopic = 29;

// Compares every tagged file with its namesake in the destination; a key
// typed meanwhile is read between files, Escape ending the run. True when
// any file was compared.
bool CompareTagged() {
  bool compared = false;
  ShowFromTop();
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    menu.commandKey = 'Y';
    DirEntry& e = *dirTable.entries[i];
    if (e.tagged != 0 && !e.isDirectory()) {
      const std::string name = EntryFileName(i);
      const std::string other = destinationDirectory + (destinationIsRoot ? "" : "\\") + name;
      ClearPrompt();
      ShowPrompt(2, 2, "Comparing.." + name);
      ShowPrompt(2, 3, "With......." + other);
      CompareFiles(name, other);
      compared = true;
    }
    e.tagged = 0;
    CursorDown();
    if (platform::KeyAvailable()) menu.commandKey = GetKey(false).ch;
    if (menu.commandKey == kEsc) break;
  }
  return compared;
}

}  // namespace

void CompareCommand() {
  menu.helpTopic = kCompareHelpTopic;
  // The compare buffer stands where the boxes keep their screens.
  input.criticalErrorsInBox = false;
  input.tagMode = true;
  bool compared = false;
  if (SelectFiles("Compare Multiple Files:") && SelectDestination()) compared = CompareTagged();
  input.tagMode = false;
  // "File OK" and a read error do not wait for a key: the last of them
  // stays on the message line.
  if (!compared) ClearStatus();
  ClearAllTags();
  ShowFromTop();
  input.criticalErrorsInBox = true;
}

void Compare(bool execute, bool) {
  if (!execute) return;
  CompareCommand();
  menu.redraw = true;
}

}  // namespace shell
