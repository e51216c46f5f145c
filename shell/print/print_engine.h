// The print engine: one output stream (screen, printer device or file) and
// what is written to it -- text, plain or formatted into pages, dumps in
// hexadecimal with ASCII or EBCDIC, and the listing of the directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/text_window.h"
#include "shell/core/config_record.h"

namespace shell {

enum class OutputKind : uint8_t { None, Screen, Printer, File };

// Opened after the output is chosen and closed when the command ends.
// Device and file output goes through a buffer; `failed` is set once a
// write was refused (reported already), and every later write is dropped.
struct PrintOutput {
  OutputKind kind = OutputKind::None;
  ::dos::Handle handle = 0;
  std::string buffer;
  bool failed = false;
  // The box the screen output writes in, kept across prompts drawn between
  // writes.
  platform::TextWindow screen;
};
extern PrintOutput printOutput;

// Opens the printer port of the settings, or creates the named file; the
// DOS result (reported by the caller).
::dos::Result OpenPrinterOutput();
::dos::Result OpenFileOutput(const std::string& dosName);
// The screen output writes in the current text window (a box).
void OpenScreenOutput();
// Writes text; false once the output has failed (the failure reported).
bool PrintWrite(std::string_view text);
bool PrintLine(std::string_view text = {});
bool PrintFlush();
// Flushes and closes; false when the last writes or the close failed.
bool ClosePrintOutput();

// The release notice after the banners: a blank and a year, 9 characters.
extern const char* const kReleaseNotice;

// The initialization string with its \nnn escapes decoded.
std::string DecodeInitString(std::string_view text);
void SendInitString();

// One source line expanded for printing: high bits stripped, tabs to the
// next stop, control characters as ^ and a letter. At most `limit`
// characters come out.
std::string ExpandLine(std::string_view line, const PrintSettings& settings, size_t limit);

// Prints the text file `dosName` to the open output; the last key read
// (Escape when the user ended it), 0 when none.
uint8_t PrintTextFile(const std::string& dosName, std::string_view date, std::string_view time);

extern const uint8_t EbcdicTable[256];
// One 256-byte page of a dump starting at `position`, as written.
std::string DumpPage(const uint8_t* block, uint64_t position, std::string_view name, bool ebcdic,
                     bool stripHighBit);
// Dumps the file to the open output; on the screen with its paging keys.
void HexDumpFile(const std::string& dosName);

void PrintDirectoryListing();

}  // namespace shell
