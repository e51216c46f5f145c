/*
 * Saves the print settings to a file in the current directory as the raw bytes of the settings
 * record, and loads them back. Both commands get the file name through AskName, which offers and
 * remembers the last name used. A loaded record passes through ApplyPrintSettings, which checks
 * its size, cuts its strings to their fields, replaces an unknown port with LPT1 and turns each
 * flag into 0 or 1. Only then does it replace the current settings. Numeric fields are taken as
 * stored.
 */
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/io_check.h"
#include "shell/directory/read_directory.h"
#include "shell/print/print.h"

namespace shell {

namespace {

constexpr int kSettingsFileHelpTopic = 22;

// The edited name is remembered even when empty, but an empty name or Escape ends the command.
bool AskName(std::string& name) {
  ShowPrompt(2, 2, "");
  name = session.recall->printName.str();
  const bool ok = EditFileName(name, 31, 2, 12, false);
  if (ok) session.recall->printName.assign(name);
  return ok && !name.empty();
}

bool KnownPort(const std::string& port) {
  return port == "LPT1" || port == "LPT2" || port == "LPT3" || port == "COM1" || port == "COM2" ||
         port == "COM3" || port == "COM4";
}

}  // namespace

bool ApplyPrintSettings(const uint8_t* bytes, size_t size, PrintSettings& settings) {
  // A short record changes nothing and returns false.
  if (size < sizeof(PrintSettings)) return false;
  PrintSettings loaded;
  // Copied into a local record first, so the current settings stay untouched until every check has
  // run.
  std::memcpy(&loaded, bytes, sizeof loaded);
  // Strings longer than their fields are cut; text past a string's length
  // is no part of it.
  loaded.initString.assign(loaded.initString.str());
  loaded.port.assign(loaded.port.str());
  if (!KnownPort(loaded.port.str())) loaded.port.assign("LPT1");
  // Any nonzero byte becomes 1, so each flag holds only 0 or 1 and toggling it with ! keeps it so.
  loaded.lineNumbers = loaded.lineNumbers != 0;
  loaded.formatted = loaded.formatted != 0;
  loaded.wrapLines = loaded.wrapLines != 0;
  loaded.tabsOn = loaded.tabsOn != 0;
  loaded.multipleFiles = loaded.multipleFiles != 0;
  loaded.stripHighBit = loaded.stripHighBit != 0;
  loaded.ebcdic = loaded.ebcdic != 0;
  settings = loaded;
  return true;
}

void SavePrintSettings() {
  menu.helpTopic = kSettingsFileHelpTopic;
  ClearPrompt();
  ShowHint(2, 4, "Save the Current Print Configuration in this Directory");
  ShowPrompt(2, 3, "Enter Name of File In Which to Save Configuration");
  ShowPrompt(2, 2, "Save Print Configuration:");
  std::string name;
  if (!AskName(name)) return;
  const bool exists = ::dos::Exists(name);
  if (exists) {
    ClearPrompt();
    ShowPrompt(2, 2, "File exists ... Do you want to overwrite it ? (Y or N)");
    if (AskKey("YN") != 'Y') return;
  }
  // An existing file is replaced only by a complete new one.
  ::dos::Handle h = 0;
  const ::dos::Result opened =
      exists ? ::dos::CreateReplacement(name, h) : ::dos::Create(name, 0, h);
  if (opened != 0) {
    ReportError("Cannot Open Print File");
    return;
  }
  ShowStatus("Saving...");
  uint32_t written = 0;
  ::dos::Result r = ::dos::Write(h, &session.config->print, sizeof(PrintSettings), written);
  // A write error abandons the replacement so the existing file stays; a clean write commits it.
  if (exists) {
    bool backupFailed = false;
    if (r == 0) {
      r = ::dos::CommitReplacement(h, "", backupFailed);
    } else {
      ::dos::AbandonReplacement(h);
    }
  } else {
    const ::dos::Result closed = ::dos::Close(h);
    // A write error is reported in preference to a close error.
    if (r == 0) r = closed;
  }
  ClearStatus();
  ReportIoError(CheckIo(r));
  // The directory is read again so that a newly created settings file shows in the listing.
  ReadDirectory();
}

void LoadPrintSettings() {
  menu.helpTopic = kSettingsFileHelpTopic;
  ClearPrompt();
  ShowHint(2, 4, "Load a Print Configuration From this Directory");
  ShowPrompt(2, 3, "Enter Name of File Which Contains the Print Configuration");
  ShowPrompt(2, 2, "Load Print Configuration:");
  std::string name;
  if (!AskName(name)) return;
  ::dos::Handle h = 0;
  if (::dos::Open(name, ::dos::OpenMode::Read, h) != 0) {
    ShowStatus("Cannot Find File ... " + name);
    platform::Delay(2000);
    ClearStatus();
    return;
  }
  ShowStatus("Loading...");
  uint8_t bytes[sizeof(PrintSettings)];
  uint32_t got = 0;
  ::dos::Result r = ::dos::Read(h, bytes, sizeof bytes, got);
  ::dos::Close(h);
  ClearStatus();
  // A short file leaves every setting as it was.
  if (r == 0 && !ApplyPrintSettings(bytes, got, session.config->print)) r = ::dos::err::kReadFault;
  ReportIoError(CheckIo(r));
}

}  // namespace shell
