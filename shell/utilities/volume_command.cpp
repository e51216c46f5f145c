/*
 * Adds, changes or deletes the volume label of the current drive from a one-key menu, then redraws
 * the shown label whatever was chosen. Add and Change take the same path. At expert level 1,
 * replacing an existing label or deleting one needs a yes first. Below level 2 the typed label is
 * confirmed; it is then padded to 11 characters and refused when it is blank.
 */
#include <string>

#include "platform/dos/dos.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

constexpr int kVolumeHelpTopic = 37;
constexpr size_t kLabelLength = 11;

bool HasLabel(char drive) {
  std::string label;
  // A label that reads back as only blanks counts as none, and so does a failed read.
  return ::dos::GetVolumeLabel(drive, label) == ::dos::err::kOk &&
         label.find_first_not_of(' ') != std::string::npos;
}

// The label typed and confirmed; false when the user left.
bool AskLabel(std::string& label) {
  for (;;) {
    ClearPrompt();
    ShowHint(2, 4, "Format for Volume Label is an 11 Character Name or Type <Esc> to Exit");
    ShowPrompt(2, 2, "Enter Volume Label Name");
    label.clear();
    input.rawKeys = true;
    // A false from EditField ends the question with no label.
    if (!EditField(label, 31, 2, static_cast<int>(kLabelLength))) return false;
    // Levels 2 and up skip the confirmation; N asks for the label again, while E or Escape leaves.
    if (session.config->expertLevel >= '2') return true;
    ClearPrompt();
    ShowPrompt(2, 2, "Volume Label is   " + label);
    ShowPrompt(2, 3, "Is This Correct ?    (Y)es  (N)o  (E)xit");
    const char answer = AskKey(std::string{'Y', 'N', 'E', kEsc});
    if (answer == 'Y') return true;
    if (answer != 'N') return false;
  }
}

void AddOrChange(char drive) {
  ClearPrompt();
  ShowHint(2, 4, "Add / Change Volume Label");
  // Only level 1 is asked; a drive without a label, or a higher level, goes straight to the new
  // name.
  if (HasLabel(drive) && session.config->expertLevel == '1') {
    ShowPrompt(2, 2, "Do You Want To Change The Current Volume Label ?     (Y)es  (N)o");
    if (AskKey(std::string{'Y', 'N', kEsc}) != 'Y') return;
  }
  std::string label;
  if (!AskLabel(label)) return;
  // Pads to 11 with blanks, so "DATA" becomes DATA followed by seven blanks.
  label.resize(kLabelLength, ' ');
  // The new label is checked before the old one goes, so a refused name
  // leaves the disk as it was. A blank name is no label: taking it would
  // only delete the old one.
  if (label.find_first_not_of(' ') == std::string::npos ||
      ::dos::SetVolumeLabel(drive, label) != ::dos::err::kOk) {
    ReportError("Cannot Set Volume Label");
  }
}

void Delete(char drive) {
  if (session.config->expertLevel == '1') {
    ClearPrompt();
    ShowHint(2, 4, "Delete Volume Label");
    ShowPrompt(2, 2, "Are You Sure You Want to Delete The Volume Label ?  (Y)es  (N)o");
    if (AskKey(std::string{'Y', 'N', kEsc}) != 'Y') return;
  }
  if (::dos::DeleteVolumeLabel(drive) != ::dos::err::kOk) ReportError("Cannot Delete Volume Label");
}

}  // namespace

void VolumeCommand() {
  menu.helpTopic = kVolumeHelpTopic;
  const char drive = ::dos::CurrentDrive();
  ClearPrompt();
  ShowPrompt(2, 2, "Volume Label:     (A)dd   (C)hange   (D)elete");
  ShowHint(2, 4, "Select Action From Menu Above or Press <Esc> to Exit");
  const char action = AskKey(std::string{'A', 'C', 'D', kEsc});
  if (action == 'A' || action == 'C') AddOrChange(drive);
  if (action == 'D') Delete(drive);
  // Runs after every choice, Escape included.
  ShowVolumeLabel();
}

void Volume(bool execute, bool) {
  if (!execute) return;
  VolumeCommand();
  ClearPrompt();
  menu.redraw = true;
}

}  // namespace shell
