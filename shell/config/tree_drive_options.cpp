#include <string>

#include "platform/text_window.h"
#include "shell/config/options.h"
#include "shell/core/dos_access.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

void ShowDriveFlags(const char* title, const char* hint, uint8_t bit, const std::string& drives) {
  ClearPrompt();
  ShowPrompt(2, 2, title);
  ShowHint(2, 4, hint);
  platform::TextWindow& t = platform::text();
  for (size_t i = 0; i < drives.size(); ++i) {
    const char letter = drives[i];
    const bool on = (session.config->treeFlags[letter - 'A'] & bit) != 0;
    t.setAttr(ColourOf(on ? Colour::MenuCursor : Colour::Menu));
    PutText(30 + 4 * static_cast<int>(i % 13), i < 13 ? 2 : 3, std::string("(") + letter + ")");
  }
}

// One pass over one bit of the flags; false when Esc ended the dialogue.
bool AskDriveFlags(const char* title, const char* hint, uint8_t bit, const std::string& drives) {
  std::string keys{kEnter, kEsc};
  for (char l = 'A'; l <= 'Z'; ++l) keys += l;
  for (;;) {
    ShowDriveFlags(title, hint, bit, drives);
    const char key = AskKeyQuiet(keys);
    if (key == kEsc) return false;
    if (key == kEnter) return true;
    // Letters of drives not there now are kept too: a drive mapped later
    // finds its choice.
    session.config->treeFlags[key - 'A'] ^= bit;
  }
}

}  // namespace

void TreeDriveOptions() {
  const std::string drives = dos::ValidDrives();
  if (!AskDriveFlags("Read Tree From Drives:",
                     "Select Drives to Read Trees From on ZAPT! Startup.  Press <Enter> When Done.",
                     1, drives))
    return;
  AskDriveFlags("Save Trees On Drives:",
                "Which Drive's Trees are Saved on Exit of ZAPT!.  Press <Enter> When Done.", 2,
                drives);
}

}  // namespace shell
