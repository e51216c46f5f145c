/*
 * Shows the sort prompt, stores the chosen key letter in the session config and, for a name sort
 * only, also asks whether directories come first; then it reads the directory again so the new
 * order shows. Escape leaves the stored key alone and skips the read.
 */
#include "shell/directory/sort_command.h"

#include <string>

#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/read_directory.h"

namespace shell {

namespace {

constexpr int kSortHelpTopic = 24;

std::string SortKeyName(char key) {
  switch (key) {
    case 'N':
      return "Name";
    case 'E':
      return "Extension";
    case 'D':
      return "Date";
    case 'S':
      return "Size";
    case 'T':
      return "Time";
    default:
      // Any other stored byte, including 'O', reads as "Off".
      return "Off";
  }
}

void AskDirectoryPriority() {
  ClearPrompt();
  ShowPrompt(2, 2, "Do You Want the Directory Entries First ?    (Y)es    (N)o ");
  ShowHint(2, 3,
           session.config->dirsFirst != 0 ? "Currently Directory Priority is ON"
                                          : "Currently Directory Priority is OFF");
  ShowHint(2, 4, "Yes to List SubDirectories First or <CR> for No Change");
  const char answer = AskKey(std::string{'Y', 'N', kEnter});
  // Enter keeps dirsFirst as it was; 'Y' stores 1 and 'N' stores 0.
  if (answer != kEnter) session.config->dirsFirst = answer == 'Y' ? 1 : 0;
}

}  // namespace

void SortCommand() {
  menu.helpTopic = kSortHelpTopic;
  ClearPrompt();
  ShowPrompt(2, 2, "Sort Directory By .... (N)ame  (E)xtension  (D)ate  (S)ize  (T)ime  (O)ff");
  ShowHint(
      2, 3,
      "Directory Sort is Currently " + SortKeyName(static_cast<char>(session.config->sortKey)));
  ShowHint(2, 4, "Select the Way to Sort Directory by Capital Letter or hit <ESC> to return");
  const char key = AskKey(std::string{'D', 'E', 'N', 'O', 'S', 'T', kEsc});
  if (key == kEsc) return;
  // The letter itself is stored, so 'O' is kept too and later shows as "Off".
  session.config->sortKey = static_cast<uint8_t>(key);
  // Directory priority only affects the name key, so it is asked only after 'N'.
  if (key == 'N') AskDirectoryPriority();
  ReadDirectory();
}

}  // namespace shell
