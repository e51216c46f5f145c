/*
 * Holds the destination state that copy and move share, and the prompts that fill it.
 * AskDriveLetter and ShowDriveList pick among session.validDrives. CheckDriveReady retries until a
 * drive's disk can be read or the user presses Escape. SelectDestination combines these with a
 * typed path: it proves the path by changing into it and reading back the directory actually
 * reached. Whatever the outcome, the directory table's drive and directory are selected again
 * afterwards.
 */
#include <string>

#include "platform/dos/dos.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/io_check.h"
#include "shell/fileops/copy.h"

namespace shell {

uint8_t transferBuffer[kTransferSize];
std::string destinationDrive;
std::string destinationDirectory;
bool destinationIsRoot = false;
uint64_t destinationFree = 0, destinationSize = 0;
// Commands clear this flag first, and move or erase steps set it; its value afterwards picks a
// full reread over a redraw.
bool directoryChanged = false;

namespace {
constexpr char kUpArrow = 24, kDownArrow = 25;
}

char AskDriveLetter() {
  std::string keys;
  for (char c = 'A'; c <= 'Z'; ++c) keys += c;
  keys += kEnter;
  keys += kEsc;
  for (;;) {
    const char key = AskKey(keys);
    if (key == kEsc) return kEsc;
    // Enter stands for the current drive; a letter not in validDrives is reported and asked for
    // again.
    const char letter = key == kEnter ? ::dos::CurrentDrive() : key;
    if (session.validDrives.find(letter) != std::string::npos) return letter;
    ShowStatus(std::string("Drive ") + letter +
               ":  is an Invalid Drive,   Press a Key to Continue...");
    GetKey(false);
    ClearStatus();
  }
}

void ShowDriveList(char highlighted, int column, int line, bool redrawn) {
  SetPromptWindow();
  platform::TextWindow& t = platform::text();
  int k = 0;
  for (char letter : session.validDrives) {
    // Drives fill two rows of 13, four columns apart: with column 30, k=2 lands at x=38, and k=13
    // wraps to x=30 on the next line.
    const int x = column + 4 * (k < 13 ? k : k - 13);
    const int y = k < 13 ? line : line + 1;
    t.setAttr(ColourOf(letter == highlighted ? Colour::MenuCursor
                                             : (redrawn ? Colour::PromptLine : Colour::Menu)));
    PutText(x, y, std::string("(") + letter + ")");
    ++k;
  }
}

bool CheckDriveReady(char letter) {
  for (;;) {
    // Only results 2 and 12 are retried; every other result returns true.
    const ::dos::Result r = CheckIo(::dos::ReadSectorZero(letter));
    std::string text;
    if (r == 2)
      text = std::string("Insert Disk in Drive ") + letter + ":";
    else if (r == 12)
      text = std::string("Disk ") + letter + ": Error, Is It Formatted ?";
    else
      return true;
    ShowStatus(text + "  Press a Key to Continue, or <ESC> to Exit");
    const uint8_t key = GetKey(false).ch;
    ClearStatus();
    if (key == kEsc) return false;
  }
}

bool SelectDestination() {
  for (;;) {
    ClearStatus();
    ClearPrompt();
    ShowHint(2, 4, "Press Letter of the Destination Disk Drive");
    ShowPrompt(2, 2, "Destination:   Select Drive");
    ShowDriveList(::dos::CurrentDrive(), 30, 2);
    const char letter = AskDriveLetter();
    if (letter == kEsc) return false;
    destinationDrive = std::string(1, letter);

    ClearPrompt();
    ShowPrompt(2, 1, "Destination:   ");
    SetPromptWindow();
    platform::text().setAttr(ColourOf(Colour::PromptLine));
    PutText(17, 1, "Select Drive");
    ShowDriveList(letter, 30, 1, true);
    ShowHint(2, 4,
             std::string("Enter Pathname of Destination Directory or Press ") + kUpArrow + " or " +
                 kDownArrow + " for a List.");
    ShowPrompt(2, 2, "Directory Name:");
    std::string typed = session.recall->copyDestination.str();
    session.browseDrive = letter;
    if (!EditPathName(typed, 2, 3, 72, true)) return false;
    // A longer path is not kept for next time, and never cut: a cut path
    // can name another directory.
    if (typed.size() <= 70) session.recall->copyDestination.assign(typed);
    const std::string candidate = std::string(1, letter) + ":" + typed;
    if (!CheckDriveReady(letter)) return false;

    std::string remembered;
    bool accepted = false;
    // The drive's own current directory is saved first, because changing into the candidate moves
    // it; it is restored below.
    const bool haveRemembered = CheckIo(::dos::GetCurrentDirectory(letter, remembered)) == 0;
    if (!haveRemembered) {
      ReportError("Cannot Select Destination Drive");
    } else if (CheckIo(::dos::ChangeDirectory(candidate)) != 0) {
      ReportError("Invalid Directory Specified");
    } else {
      std::string reached;
      CheckIo(::dos::GetCurrentDirectory(letter, reached));
      destinationDirectory = reached;
      // A destination equal to the shown directory is refused, and the loop asks for a drive
      // again.
      if (reached == dirTable.currentPath)
        ReportError("Cannot Copy or Move a File Onto Itself");
      else
        accepted = true;
    }
    if (haveRemembered) ::dos::ChangeDirectory(remembered);
    if (!dirTable.currentPath.empty()) {
      ::dos::SelectDrive(dirTable.currentPath[0]);
      ::dos::ChangeDirectory(dirTable.currentPath);
    }
    if (accepted) {
      // For example, "C:\" gives substr(2) == "\" and counts as the root, while "C:\DATA" does
      // not.
      destinationIsRoot =
          destinationDirectory.size() >= 3 && destinationDirectory.substr(2) == "\\";
      ClearPrompt();
      ClearStatus();
      return true;
    }
  }
}

}  // namespace shell
