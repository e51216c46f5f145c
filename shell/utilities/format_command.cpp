#include <string>

#include "platform/dos/dos.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/fileops/copy.h"
#include "shell/launch/hand_over.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

constexpr int kFormatHelpTopic = 31;
constexpr uint8_t kFixedDiskMedia = 0xF8;

// Y or N; Escape stays Escape.
char AskYesNo() { return AskKey(std::string{'Y', 'N', kEsc}); }

// A drive that reads and calls itself a fixed disk is asked about once
// more; false when the user took the way out.
bool PassHardDiskGuard(char letter) {
  uint8_t media = 0;
  if (::dos::ReadSectorZero(letter) != ::dos::err::kOk ||
      ::dos::GetMediaDescriptor(letter, media) != ::dos::err::kOk || media != kFixedDiskMedia) {
    return true;
  }
  ShowStatus("You are about to format a HARD Drive... Continue Format (Y)es (N)o ?");
  if (AskYesNo() == 'Y') {
    ClearStatus();
    return true;
  }
  ReportError("That was a Close One!");
  return false;
}

}  // namespace

void FormatCommand() {
  menu.helpTopic = kFormatHelpTopic;
  if (!session.launched) {
    RefuseWithoutLauncher(
        "To use Format you must start ZAPT! by typing ZAPT!.  Use Help for more info");
    return;
  }
  std::string text = "/C Format ";

  ClearPrompt();
  ShowPrompt(2, 2, "Format Which Disk ?");
  ShowDriveList(0, 30, 2);
  ShowHint(2, 4, "Enter Letter of Disk Drive to Format");
  if (session.config->expertLevel != '3') {
    ShowStatus("This Command Will ERASE ALL DATA on the Drive Selected Below !  <ESC> to Exit");
  }
  const char letter = AskDriveLetter();
  ClearStatus();
  if (letter == kEsc) return;
  text += letter;
  text += ": ";

  ClearPrompt();
  ShowHint(2, 4, "Answer YES if Diskette is to be made Bootable,  NO if Disk is for Data Only");
  ShowPrompt(2, 2, "Do You Wish the Operating System (DOS) on the Formatted Disk ?  (Y) or (N)");
  const char system = AskYesNo();
  if (system == kEsc) return;
  if (system == 'Y') text += "/S ";

  ClearPrompt();
  ShowHint(2, 4, "Volume Labels Serve As a Way of Identifing the Disk.");
  ShowPrompt(2, 2, "Do You Want to Add a Volume Label to the Disk ?   (Y) or (N)");
  const char label = AskYesNo();
  if (label == kEsc) return;

  if (!PassHardDiskGuard(letter)) return;
  if (label == 'Y') text += "/V";
  // The final quit's tree clean-up is not for this exit: the shell comes
  // back once the launcher has run the command.
  HandOverShellText(text, nullptr);
}

void Format(bool execute, bool) {
  if (!execute) return;
  FormatCommand();
  if (menu.commandKey != 'Q') ClearPrompt();
  menu.redraw = true;
}

}  // namespace shell
