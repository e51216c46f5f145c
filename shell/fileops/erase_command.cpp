/*
 * Erases entries of the directory table in one of three ways: one chosen entry, every tagged
 * entry, or each entry in turn with a question. Every way ends in EraseEntry, which removes one
 * file or one empty directory and drops that directory from the tree in memory. EraseCommand
 * clears directoryChanged first, and EraseEntry sets it. Its value afterwards decides between
 * rereading the directory and only clearing tags and redrawing the window. Erase is the menu
 * entry.
 */
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/io_check.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/select_files.h"
#include "shell/fileops/copy.h"
#include "shell/fileops/move_erase.h"
#include "shell/tree/directory_tree.h"

namespace shell {

namespace {

constexpr int kEraseHelpTopic = 14;
constexpr const char* kDirectoryNotErased =
    "Cannot Erase this Subdirectory - Check to See If It Is Empty.";

void ShowSelectHint() {
  ShowHint(2, 4,
           std::string("Select by Moving Cursor  ") + char(24) + " " + char(25) +
               "  Keys and Typing <CR> - or - Type <Esc> to EXIT");
}

// Loops only on N: Y erases and leaves, E leaves, and N clears the prompt and asks for another
// file. At expert level '3' no question is asked, and the answer stays Y.
void EraseOne() {
  for (;;) {
    ShowPrompt(2, 2, "Erase File");
    ShowSelectHint();
    input.tagMode = false;
    if (!SelectFiles("")) return;
    const int i = CurrentIndex();
    // An index outside 1..entryCount means no entry lies under the cursor.
    if (i < 1 || i > dirTable.entryCount) return;
    SetPromptWindow();
    // Flipping the top bit of the menu colour sets the word Erase apart from the file name after
    // it.
    platform::text().setAttr(static_cast<uint8_t>(ColourOf(Colour::Menu) ^ 0x80));
    PutText(2, 1, "Erase ");
    platform::text().setAttr(ColourOf(Colour::Menu));
    PutLine(8, 1, " File .... " + EntryFileName(i));
    char answer = 'Y';
    if (session.config->expertLevel != '3') {
      ShowHint(2, 3, "Erase is Permanent !");
      ShowHint(2, 4, "Is this Correct ?   (Y)es  (N)o  (E)xit");
      answer = AskKey("YNE");
    }
    if (answer == 'Y') EraseEntry(i);
    if (answer != 'N') return;
    ClearPrompt();
  }
}

void EraseTagged() {
  input.tagMode = true;
  tagDirs = true;
  if (SelectFiles("Erase Multiple Files:")) {
    ShowStatus("Erasing....");
    ShowPrompt(2, 2, "Erase Selected Files");
    ShowFromTop();
    for (int i = 1; i <= dirTable.entryCount; ++i) {
      // Escape clears every tag, so each remaining entry is skipped while the loop still walks to
      // the end.
      if (platform::KeyAvailable() && GetKey(false).ch == kEsc) ClearAllTags();
      DirEntry& entry = *dirTable.entries[i];
      if (entry.tagged) {
        ShowHint(2, 3, EntryFileName(i));
        EraseEntry(i);
      }
      // Every tag is cleared as it is passed, erased or not, and CursorDown keeps the cursor in
      // step with i.
      entry.tagged = 0;
      CursorDown();
    }
  }
  input.tagMode = false;
  tagDirs = false;
}

void ErasePrompted() {
  ShowHint(2, 4, "At the Prompt choose (Y)es to erase, (N)o to skip over, or <Escape> to Quit");
  ShowPrompt(2, 2, "Erase File:");
  if (dirTable.entryCount == 0) return;
  ShowFromTop();
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    ShowHint(2, 3, EntryFileName(i));  // 8.3 names end before column 20
    ShowPrompt(20, 3, "(Y)es    (N)o    (Q)uit");
    const char key = AskKey(std::string{'Y', 'N', 'Q', kEsc});
    // Q or Escape stops at once; N moves on to the next entry untouched.
    if (key == 'Q' || key == kEsc) break;
    if (key == 'Y') {
      ShowStatus("Erasing ....");
      EraseEntry(i);
      ClearStatus();
    }
    CursorDown();
  }
}

}  // namespace

// Checks go in this order: dot names, read-only, directory, file. directoryChanged is set even
// when the erase is refused, so the caller rereads the directory.
void EraseEntry(int i) {
  directoryChanged = true;
  ShowStatus("Erasing...");
  const DirEntry& entry = *dirTable.entries[i];
  const std::string name = EntryFileName(i);
  if (name == ".." || name == ".") {
    ReportError(kDirectoryNotErased);
  } else if (entry.attr & ::dos::attr::kReadOnly) {
    ReportError("Cannot Erase .. File is Read Only");
  } else if (entry.isDirectory()) {
    // Only an empty directory goes, never a tree of files.
    if (CheckIo(::dos::RemoveDirectory(name)) != 0) {
      // An aborted I/O result gets no second message.
      if (lastIoResult != ::dos::err::kAborted) ReportError(kDirectoryNotErased);
    } else {
      // Nothing to drop when the tree in memory does not hold it.
      const int index = TreeIndexOfPath(name);
      // Only indexes above 0 are removed from the tree, and only then is the tree marked modified.
      if (index > 0) {
        RemoveTreeEntry(index);
        treeState.modified = true;
      }
    }
  } else if (CheckIo(::dos::Delete(name)) != 0) {
    if (lastIoResult != ::dos::err::kAborted) ReportError("Cannot Erase this File");
  }
  ClearStatus();
}

void EraseCommand() {
  menu.helpTopic = kEraseHelpTopic;
  directoryChanged = false;
  ClearPrompt();
  ShowPrompt(2, 2, "ERASE:     (F)ile           (M)ultiple files           (P)rompted files");
  ShowHint(2, 3, "       F for one file     M for selected files     P for every file prompted");
  ShowHint(2, 4, "Select way to ERASE file or Directory - or - <ESC> to exit");
  menu.commandKey = static_cast<uint8_t>(AskKey(std::string{'F', 'M', 'P', kEsc}));
  switch (menu.commandKey) {
    case 'F':
      EraseOne();
      break;
    case 'M':
      EraseTagged();
      break;
    case 'P':
      ErasePrompted();
      break;
    default:
      return;
  }
  // If even one EraseEntry ran, the whole directory is reread; otherwise only tags and window are
  // reset.
  if (directoryChanged) {
    ReadDirectory();
  } else {
    ClearAllTags();
    ShowFromTop();
  }
  ClearStatus();
}

void Erase(bool execute, bool) {
  if (!execute) return;
  EraseCommand();
  menu.redraw = true;
}

}  // namespace shell
