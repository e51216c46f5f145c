/*
 * Renames one file or directory. The user points at an entry and edits a new name, which is kept
 * in session.recall for next time. The user confirms unless the expert level is '2' or above, and
 * the rename then goes through the DOS layer. A renamed directory also renames its entry in the
 * tree in memory and marks the tree modified. The directory is then reread.
 */
#include <string>

#include "platform/dos/dos.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/select_files.h"
#include "shell/fileops/name_commands.h"
#include "shell/tree/directory_tree.h"

namespace shell {

namespace {

constexpr int kNameHelpTopic = 17;

// Y, N or E (Escape as E); expert levels above 1 need no confirmation.
char Confirm(bool directory, const std::string& from, const std::string& to) {
  // Compared as characters, so both '2' and '3' skip the question.
  if (session.config->expertLevel >= '2') return 'Y';
  ClearPrompt();
  ShowPrompt(
      2, 2,
      std::string(directory ? "Rename Directory  " : "Rename File  ") + from + "   To   " + to);
  ShowPrompt(2, 3, "Is this Correct ?   (Y)es  (N)o  (E)xit");
  const char answer = AskKey(std::string{'Y', 'N', 'E', kEsc});
  // Escape folds into E, so the caller tests only Y and N.
  return answer == kEsc ? 'E' : answer;
}

// The parent entry names the directory above: renaming through it would
// rename that one, which is not what the user pointed at.
bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

void NameCommand() {
  menu.helpTopic = kNameHelpTopic;
  input.tagMode = false;
  for (;;) {
    ClearPrompt();
    ShowHint(2, 4,
             std::string("Select File or Directory to Rename by Moving Cursor  ") + char(24) + " " +
                 char(25) + "  Keys and Typing <CR>");
    ShowPrompt(2, 2, "Operation:  Change the Name of a File or Directory");
    if (!SelectFiles("")) return;
    const int i = CurrentIndex();
    if (i < 1 || i > dirTable.entryCount) return;
    const bool directory = dirTable.entries[i]->isDirectory();
    const std::string oldName = EntryFileName(i);

    ClearPrompt();
    ShowPrompt(2, 3, "Enter New Name or a <ESC> to Return");
    ShowHint(2, 4,
             "Format is 1-8 Characters Followed by an Optional . and 1-3 Character Extension");
    ShowPrompt(2, 2,
               directory ? "Change the Name of this Directory To" : "Change the Name of File To");
    std::string newName = session.recall->newName.str();
    if (!EditFileName(newName, 40, 2, 12, false)) return;
    session.recall->newName.assign(newName);

    const char answer = Confirm(directory, oldName, newName);
    // N goes round the loop to pick another entry.
    if (answer == 'N') continue;
    if (answer != 'Y') return;

    // "NAME." is NAME with no extension; the host would keep the dot.
    std::string target = newName;
    // For example, "NOTES." becomes "NOTES", while "." alone becomes empty and is refused below.
    if (!target.empty() && target.back() == '.') target.pop_back();
    if (IsDotName(oldName) || target.empty() || ::dos::Rename(oldName, target) != ::dos::err::kOk) {
      // The version message is chosen only by entry kind and DOS major version, whatever made the
      // rename fail.
      ReportError(directory && session.dosMajor < 3
                      ? "Renaming Directories is Not Supported for DOS Versions Below 3.0"
                      : "Cannot Name this File or Directory this Name");
      return;
    }
    if (directory) {
      const int t = TreeIndexOfPath(oldName);
      // Only indexes above 0 are renamed in the tree, as in EraseEntry.
      if (t > 0) {
        RenameTreeEntry(t, target);
        treeState.modified = true;
      }
    }
    ReadDirectory();
    return;
  }
}

void Name(bool execute, bool) {
  if (!execute) return;
  NameCommand();
  input.tagMode = false;
  ClearPrompt();
  menu.redraw = true;
}

}  // namespace shell
