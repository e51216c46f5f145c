#include <string>

#include "platform/dos/dos.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/read_directory.h"
#include "shell/tree/directory_tree.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

constexpr int kMakeDirectoryHelpTopic = 33;

// Y, N or E (Escape as E); expert levels above 1 need no confirmation.
char Confirm(const std::string& name) {
  if (session.config->expertLevel >= '2') return 'Y';
  ClearPrompt();
  ShowPrompt(2, 2, "Make Directory .... " + name);
  ShowPrompt(2, 3, "Is this Correct ?   (Y)es  (N)o  (E)xit");
  const char answer = AskKey(std::string{'Y', 'N', 'E', kEsc});
  return answer == kEsc ? 'E' : answer;
}

// The new directory becomes the first child of the current one, so the
// Tree window shows it without a scan. A tree that does not hold the
// current directory, or has no room left, is left as it is.
void InsertIntoTree(const std::string& name) {
  const int parent = TreeIndexOfPath(dirTable.currentPath);
  if (parent < 0) return;
  InsertTreeChild(parent, ::dos::UpperAscii(name), ::dos::attr::kDirectory);
}

}  // namespace

void MakeDirectoryCommand() {
  menu.helpTopic = kMakeDirectoryHelpTopic;
  for (;;) {
    ClearPrompt();
    ShowPrompt(2, 3, "Enter Name of Subdirectory or an <ESC> to Return");
    ShowHint(2, 4,
             "Format is 1-8 Characters Followed by an Optional . and 1-3 Character Extension");
    ShowPrompt(2, 2, "Make a New Subdirectory");
    std::string name = session.recall->makeDirectoryName.str();
    if (!EditFileName(name, 31, 2, 12, false)) return;
    session.recall->makeDirectoryName.assign(name);

    const char answer = Confirm(name);
    if (answer == 'N') continue;
    if (answer != 'Y') return;

    // "NAME." is NAME with no extension; the host would keep the dot.
    std::string target = name;
    if (!target.empty() && target.back() == '.') target.pop_back();
    if (target.empty() || target == "." || ::dos::MakeDirectory(target) != ::dos::err::kOk) {
      ReportError("Cannot Create a Sub-Directory of this Name");
      return;
    }
    treeState.modified = true;
    InsertIntoTree(target);
    ReadDirectory();
    return;
  }
}

void MakeDirectory(bool execute, bool) {
  if (!execute) return;
  MakeDirectoryCommand();
  ClearPrompt();
  menu.redraw = true;
}

}  // namespace shell
