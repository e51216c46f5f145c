// The Copy command and the pieces Move, Compare, Drive and Format share
// with it: the drive-letter question, the destination prompt, the
// drive-ready check, the one-file transfer and the byte-for-byte compare.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

namespace shell {

// The buffer CompareFiles reads into, one half per file. File copies move
// their data inside the kernel instead (see CopyFileData).
constexpr uint32_t kTransferSize = 1u << 20;
extern uint8_t transferBuffer[kTransferSize];

extern std::string destinationDrive;      // "D"
extern std::string destinationDirectory;  // "D:\DIR" as DOS reports it
extern bool destinationIsRoot;
// Wider than 32 bits so that adding a reused destination never wraps.
extern uint64_t destinationFree, destinationSize;
extern bool directoryChanged;

// Modes of ConfigRecord::overwriteMode.
enum OverwriteMode : uint8_t { kPrompted = 0, kOlderFiles = 1, kAlways = 2 };

// The main menu's Copy.
void Copy(bool execute, bool normal);
void CopyCommand();
// A letter A..Z, or Escape; Enter gives the current drive.
char AskDriveLetter();
// The valid drives as "(X)" from column `column` of prompt line `line`;
// `redrawn` draws the others in the prompt line's colour.
void ShowDriveList(char highlighted, int column, int line, bool redrawn = false);
bool SelectDestination();
bool CheckDriveReady(char letter);
void ReadDestinationSpace();
// The full destination name of a source file name.
std::string DestinationPath(const std::string& name);
// False when the copy failed (its message already shown). A destination
// that does not exist yet gets the host name `hostName` when one is given
// (the source's long name), else the DOS name's own. With `taken` given, a
// destination found to exist only at the create (made since its directory
// was read) is left alone: `taken` is set and false returned, no message.
bool CopyFileData(const std::string& source, const std::string& destination,
                  const std::string& hostName = "", bool* taken = nullptr);
bool CompareFiles(const std::string& first, const std::string& second);
void CopyEngine();

// What an existing file's size and stamp are (exists false when it cannot
// be opened).
struct FileStamp {
  bool exists = false;
  uint32_t size = 0;
  uint16_t date = 0, time = 0;
};
FileStamp ReadFileStamp(const std::string& path);
// The overwrite box with both stamps: 'Y', 'N' or Escape.
char AskOverwrite(const std::string& verdict, const FileStamp& src, const FileStamp& dst);
// Where a copy of `source` goes, by DOS name, and the host name a new
// destination must be given (empty: the DOS name's own).
std::string DestinationFor(const std::string& source, std::string& hostName);

// How far a long copy or compare has come, at the end of prompt line 2.
void ShowProgress(uint64_t done, uint64_t total);
// A transfer that takes longer than this shows ShowProgress.
constexpr uint64_t kProgressAfterMs = 1000;

// Where the destination's free space comes from; tests put a stand-in here.
extern ::dos::Result (*diskSpaceSource)(char drive, ::dos::DiskSpace& space);

// The overwrite verdict for an existing destination: 'N' when it is newer
// or agrees in stamp and size, 'Y' otherwise; `verdict` gets the text.
char OverwriteVerdict(uint16_t srcDate, uint16_t srcTime, uint32_t srcSize, uint16_t dstDate,
                      uint16_t dstTime, uint32_t dstSize, std::string& verdict);

}  // namespace shell
