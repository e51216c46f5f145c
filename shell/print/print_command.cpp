/*
 * Runs the Print command. A menu loop toggles or edits print settings until a print choice is
 * made, then ChooseOutput opens the screen, the printer or a named file. The choice then runs on a
 * single file, on every tagged file, or as the directory listing. A file output is only created by
 * OutputReady when something is first written, so printFileName and printOutput carry that pending
 * state between the steps. Afterwards the output is closed, and either the directory is reread
 * when a print file was made, or the tags are cleared after a multiple print.
 */
#include <string>

#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/io_check.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/select_files.h"
#include "shell/print/print.h"
#include "shell/print/print_engine.h"

namespace shell {

namespace {

constexpr int kPrintHelpTopic = 20;

// The file output is created only when the first file is printed, so that
// a file chosen both as print file and as file to print is still whole
// when it is refused.
std::string printFileName;

void ShowPrintMenu() {
  const PrintSettings& s = session.config->print;
  ClearPrompt();
  ShowPrompt(2, 2, "Print:  (T)ext    (H)ex-Ascii    (D)irectory      (O)ptions   (F)ormatted");
  // With EBCDIC set, "EBCDIC" overwrites "Ascii" at column 26, so the menu reads (H)ex-EBCDIC. The
  // On/Off flags follow (F)ormatted and (M)ultiple.
  if (s.ebcdic) ShowPrompt(26, 2, "EBCDIC");
  ShowPrompt(76, 2, s.formatted ? "On " : "Off");
  ShowPrompt(10, 3, "(P)age    (I)nitialize   (M)ultiple       (L)oad      (S)ave");
  ShowPrompt(46, 3, s.multipleFiles ? "On " : "Off");
  ShowHint(2, 4,
           "Current Printer Port is " + s.port.str() +
               ".    Select by Typing First Letter, <ESC> to exit.");
}

// I and P of the menu: one short message to the printer.
void SendToPrinter(bool formFeed) {
  ClearPrompt();
  ShowPrompt(2, 2, formFeed ? "Page (Form Feed) Printer......" : "Initialize Printer......");
  ShowPrompt(2, 3, "Insure that the Printer is ONLINE");
  ShowHint(2, 4,
           formFeed ? "Hit a Key to Send Form Feed to Printer or <ESC> to exit..."
                    : "Hit a Key to Send Initialization String to Printer or <ESC> to exit...");
  // Escape cancels before the printer is opened, and any other key sends.
  if (GetKey(false).ch == kEsc) return;
  if (ReportIoError(CheckIo(OpenPrinterOutput()))) return;
  if (formFeed) {
    PrintWrite("\f");
  } else {
    SendInitString();
  }
  ClosePrintOutput();
}

bool AskOverwrite() {
  ClearPrompt();
  ShowPrompt(2, 2, "File exists ... Do you want to overwrite it ? (Y or N)");
  return AskKey("YN") == 'Y';
}

// Picks and opens the output; false when the command ends.
bool ChooseOutput() {
  ClearPrompt();
  ShowPrompt(2, 2, "Print file to:     (S)creen       (P)rinter       (F)ile");
  ShowPrompt(39, 3, session.config->print.port.str());
  ShowHint(2, 4, "Select Device to Use as Display by Typing First Letter or <ESC> to Return");
  // A previous file name is forgotten here, so only the F choice leaves one for OutputReady.
  printFileName.clear();
  switch (AskKey(std::string{'S', 'P', 'F', kEsc})) {
    case 'S':
      OpenScreenOutput();
      return true;
    case 'P': {
      if (ReportIoError(CheckIo(OpenPrinterOutput()))) return false;
      ClearPrompt();
      ShowPrompt(2, 2, "Insure that the Printer is ONLINE and at TOP-OF-FORM");
      ShowHint(2, 4, "Hit a key when ready to print...");
      // Escape at the top-of-form pause closes the printer, which was already opened.
      if (GetKey(false).ch == kEsc) {
        ClosePrintOutput();
        return false;
      }
      return true;
    }
    case 'F': {
      ClearPrompt();
      ShowHint(2, 4, "Enter the Name of the File You Desire Your Print Information to Goto");
      ShowPrompt(2, 2, "Enter Name of Print File:");
      std::string name = session.recall->printName.str();
      if (!EditFileName(name, 31, 2, 12, false)) return false;
      session.recall->printName.assign(name);
      // The name is remembered before the empty check, so an emptied field ends the command but
      // stays empty next time.
      if (name.empty()) return false;
      // Declining the overwrite ends the command, and nothing has been opened yet.
      if (::dos::Exists(name) && !AskOverwrite()) return false;
      printFileName = name;
      // A fresh record marked as file with no handle is what OutputReady reads as a file not yet
      // created.
      printOutput = PrintOutput();
      printOutput.kind = OutputKind::File;
      return true;
    }
    default:
      return false;
  }
}

// The print file is made when first needed.
bool OutputReady() {
  // Screen, printer and an already created file need nothing more. Only a pending file output is
  // opened here.
  if (printOutput.kind != OutputKind::File || printOutput.handle != 0) return true;
  if (OpenFileOutput(printFileName) != 0) {
    ReportError("Cannot Open Print File");
    // Setting failed stops the loop over tagged files in PrintTagged.
    printOutput.failed = true;
    return false;
  }
  return true;
}

// Prints or dumps entry i; the key that ended it (Escape when cancelled).
uint8_t PrintEntry(int i, uint8_t what) {
  const DirEntry& e = *dirTable.entries[i];
  const std::string name = EntryFileName(i);
  // The comparison needs the print file to exist already, so a print file not yet created is never
  // matched. The refusal returns 0, not Escape, so a tagged print goes on to the next file.
  if (printOutput.kind == OutputKind::File && ::dos::Exists(printFileName) &&
      ::dos::SameFile(name, printFileName)) {
    ReportError("Cannot Print a File Onto Itself");
    return 0;
  }
  if (!OutputReady()) return kEsc;
  const bool toScreen = printOutput.kind == OutputKind::Screen;
  // Printer and file outputs get the init string before each file.
  if (!toScreen) SendInitString();
  if (what == 'H') {
    HexDumpFile(name);
    // HexDumpFile sets the output kind to None when its screen browser closes, so screen output is
    // opened again for the next file.
    if (toScreen) OpenScreenOutput();
    return 0;
  }
  const uint8_t key = PrintTextFile(name, e.dateText(), e.timeText());
  if (toScreen) OpenScreenOutput();
  return key;
}

// Every tagged file in table order; R on the cancel question selects again.
void PrintTagged(uint8_t what) {
  if (!SelectFiles("Print Multiple Files:")) return;
  for (;;) {
    bool reselect = false;
    // Entries count from 1, and a failed file output stops the loop.
    for (int i = 1; i <= dirTable.entryCount && !printOutput.failed; ++i) {
      DirEntry& e = *dirTable.entries[i];
      if (!e.tagged || e.isDirectory()) continue;
      const uint8_t key = PrintEntry(i, what);
      // A file is untagged and the cursor moves down whether it was printed or not.
      e.tagged = 0;
      CursorDown();
      // Only a text print to screen that is cancelled with Escape asks the question. N goes on
      // with the next tagged file, R selects again, and Q or Escape ends the print.
      if (what == 'T' && key == kEsc && printOutput.kind == OutputKind::Screen) {
        ClearPrompt();
        ShowStatus("File Cancelled! .... (R)eselect files  (N)ext file  (Q)uit print  (R,N,Q) ?");
        const char answer = AskKey(std::string{'R', 'N', 'Q', kEsc});
        ClearStatus();
        if (answer == 'N') continue;
        if (answer == 'R') reselect = true;
        break;
      }
    }
    if (!reselect || !SelectFiles("Print Multiple File Reselect:")) return;
  }
}

void PrintSingle(uint8_t what) {
  ClearPrompt();
  ShowPrompt(2, 2, "Select File Name to Print From Directory Window");
  ShowHint(2, 4,
           std::string("Select By Moving Cursor  ") + char(24) + " " + char(25) +
               "  Keys and Typing <CR> - or - Type <ESC> to EXIT");
  input.tagMode = false;
  if (!SelectFiles("")) return;
  const int i = CurrentIndex();
  // An index outside 1 to entryCount means no file is under the cursor.
  if (i < 1 || i > dirTable.entryCount) return;
  if (dirTable.entries[i]->isDirectory()) {
    ReportError("Cannot Print Sub-Directorys");
    return;
  }
  PrintEntry(i, what);
}

void ListDirectory() {
  // On screen, the listing gets its own box sized to the screen height and waits for a key. Other
  // outputs are written directly once OutputReady succeeds.
  if (printOutput.kind == OutputKind::Screen) {
    const int rows = platform::video().rows();
    OpenBox(15, 1, 66, rows - 3, ColourOf(Colour::PrintWindow), "");
    platform::text().setAttr(ColourOf(Colour::PrintCharacters));
    OpenScreenOutput();
    PrintDirectoryListing();
    ShowPrompt(25, 3, "Press Any Key to Continue ...");
    GetKey(false);
    CloseBox();
    return;
  }
  if (OutputReady()) PrintDirectoryListing();
}

}  // namespace

void PrintCommand() {
  PrintSettings& s = session.config->print;
  uint8_t what = 0;
  // Setting keys keep the menu looping, and Escape ends the command. Only a print choice sets what
  // and leaves the loop.
  while (what == 0) {
    menu.helpTopic = kPrintHelpTopic;
    ShowPrintMenu();
    const char key = AskKey(std::string{'T', 'H', 'D', 'O', 'F', 'M', 'P', 'I', 'L', 'S', kEsc});
    switch (key) {
      case 'F':
        s.formatted = !s.formatted;
        break;
      case 'M':
        s.multipleFiles = !s.multipleFiles;
        break;
      case 'O':
        PrintOptionsMenu();
        break;
      case 'L':
        LoadPrintSettings();
        break;
      case 'S':
        SavePrintSettings();
        break;
      case 'I':
        SendToPrinter(false);
        break;
      case 'P':
        SendToPrinter(true);
        break;
      case kEsc:
        return;
      default:
        // Any other accepted key becomes what to print.
        what = uint8_t(key);
        break;
    }
  }
  if (!ChooseOutput()) {
    ClearPrompt();
    return;
  }
  const bool toFile = printOutput.kind == OutputKind::File;
  // The directory listing ignores the multiple-files setting.
  const bool multiple = what != 'D' && s.multipleFiles;
  if (what == 'D') {
    ListDirectory();
  } else if (multiple) {
    input.tagMode = true;
    PrintTagged(what);
  } else {
    PrintSingle(what);
  }
  // made is false only when a file output was chosen but never created, so the directory is not
  // reread for a file that does not exist.
  const bool made = !toFile || printOutput.handle != 0;
  ClosePrintOutput();
  ClearPrompt();
  if (toFile && made) {
    ReadDirectory();
  } else if (multiple) {
    // After a multiple print that made no file, leftover tags are cleared and the window is shown
    // from the top.
    ClearAllTags();
    ShowFromTop();
  }
  input.tagMode = false;
}

void Print(bool execute, bool) {
  if (!execute) return;
  PrintCommand();
  // The screen is redrawn on every way out, including Escape from the menu.
  menu.redraw = true;
}

}  // namespace shell
