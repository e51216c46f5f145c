// Mark setups: the names of the tagged entries stored in a text file, one
// 12-character table name per line, so that a group can be tagged again
// later, in this directory or another.
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/text_lines.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/io_check.h"
#include "shell/directory/tagging.h"

namespace shell {

namespace {

constexpr int kMarkSetupHelpTopic = 40;
// Lines longer than this can hold no name; the reader hands them over in
// pieces of this size, and the pieces after the first are dropped.
constexpr size_t kLinePiece = 4096;

// Asks for the setup's file name; false on Esc.
bool AskSetupName(std::string_view hint, std::string_view prompt) {
  ClearStatus();
  ClearPrompt();
  ShowHint(2, 4, hint);
  ShowPrompt(2, 2, prompt);
  ShowPrompt(2, 3, "Filename");
  const bool ok = EditFileName(patternText, 11, 3, 12, false);
  ClearPrompt();
  return ok;
}

// Tags the entry named by one line of a setup. The parent entry is never
// tagged, as with the keys.
void TagByLine(std::string_view line) {
  if (line.size() != 12) return;
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    DirEntry& e = *dirTable.entries[i];
    if (!e.isParent() && e.nameText() == line) e.tagged = 1;
  }
}

void ReadSetup(::dos::Handle handle) {
  ::dos::TextReader reader(handle);
  std::string line;
  bool longLine = false;
  for (;;) {
    bool got = false;
    const ::dos::Result result = reader.next(line, got, kLinePiece);
    if (result != ::dos::err::kOk) {
      // A failing read would fail again at the same place; what was read
      // so far stays tagged.
      ReportIoError(CheckIo(result));
      return;
    }
    if (!got) return;
    const bool piece = longLine;
    longLine = line.size() == kLinePiece;
    if (!piece) TagByLine(line);
  }
}

void RunLoad() {
  if (!AskSetupName("Load a Previously Saved File Containing The File Names to Mark",
                    "Load File Mark Setup:"))
    return;
  ::dos::Handle handle = 0;
  if (::dos::IsDeviceName(patternText) ||
      ::dos::Open(patternText, ::dos::OpenMode::Read, handle) != ::dos::err::kOk) {
    ReportError("Cannot Find this File Mark Setup File");
    return;
  }
  // A device (AUX, COM1 ...) opens under any name, but reading it would
  // wait on the port instead of reading a setup.
  bool device = false;
  if (::dos::IsCharacterDevice(handle, device) != ::dos::err::kOk || device) {
    ::dos::Close(handle);
    ReportError("Cannot Find this File Mark Setup File");
    return;
  }
  ReadSetup(handle);
  ::dos::Close(handle);
  RecountTagged();
  ShowFromTop();
}

void RunSave() {
  if (!AskSetupName("Save the Marked Filenames Above For Recall Later in a Copy, Move or Erase",
                    "Save File Mark Setup:"))
    return;
  // A setup is a file: sent to a device it could never be loaded again.
  if (::dos::IsDeviceName(patternText)) {
    ReportError("Invalid File Name or Out of Disk Space");
    return;
  }
  if (::dos::Exists(patternText)) {
    ShowStatus("File Exists Replace  (Y)es  (N)o ?");
    const uint8_t answer = GetKey(true).ch;
    ClearStatus();
    if (answer != 'Y') return;
  }
  std::string text;
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    if (!dirTable.entries[i]->tagged) continue;
    text += dirTable.entries[i]->nameText();
    text += "\r\n";
  }
  ::dos::Handle handle = 0;
  if (::dos::Create(patternText, 0, handle) != ::dos::err::kOk) {
    ReportError("Invalid File Name or Out of Disk Space");
    return;
  }
  uint32_t written = 0;
  ::dos::Result result =
      text.empty() ? ::dos::err::kOk
                   : ::dos::Write(handle, text.data(), static_cast<uint32_t>(text.size()), written);
  const ::dos::Result closed = ::dos::Close(handle);
  if (result == ::dos::err::kOk) result = closed;
  if (result == ::dos::err::kOk) return;
  // A setup cut short by a full disk would tag a different group later.
  ::dos::Delete(patternText);
  ReportIoError(CheckIo(result));
}

// Runs a setup step under its own help topic, giving the caller's back.
template <typename Step>
void WithSetupHelp(Step step) {
  const int saved = menu.helpTopic;
  menu.helpTopic = kMarkSetupHelpTopic;
  step();
  menu.helpTopic = saved;
}

}  // namespace

void LoadMarkSetup() { WithSetupHelp(RunLoad); }
void SaveMarkSetup() { WithSetupHelp(RunSave); }

}  // namespace shell
