// Shared state and helpers of the DOS layer's parts. Not for program code.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos.h"

namespace dos::detail {

struct Drive {
  bool mapped = false;
  std::string root;  // host path, no trailing slash except "/"
  bool removable = false;
  std::string configLabel;
  std::vector<std::string> cwd;  // DOS components below the root
  uint64_t rootHeldIn = 0;       // the hold under which the root was last found
};

struct State {
  Drive drives[26];
  int current = 2;  // 0 = A
};
State& state();
Drive* driveOf(char letter);  // letter or 0 for current; nullptr when unmapped
int driveIndex(char letter);  // 0..25 or -1 (0 means current)

// A critical condition inside an operation: the operation returns
// kCritical | code and Guarded() asks the handler.
constexpr Result kCritical = 0x8000;
inline Result Critical(uint8_t code) { return Result(kCritical | code); }
// Runs `op` until it succeeds, fails plainly, or the handler gives up.
Result Guarded(int drive, uint8_t flags, const std::string& device,
               const std::function<Result()>& op);

// The generation of the open directory hold, 0 when there is none: what
// was checked under it is taken as it was (see HoldDirectories).
uint64_t HoldGeneration();
// Something was renamed or erased: under a hold, every root and listing is
// checked once more before it is trusted again.
void RecheckHeld();

// errno to a DOS result (critical errnos give Critical()).
Result FromErrno(int e, bool writing = false);

std::string JoinHost(const std::string& dir, std::string_view name);
using dos::UpperAscii;
std::string LowerAscii(std::string_view s);

// A DOS path resolved to the host.
struct Resolved {
  int drive = 0;                   // 0 = A
  std::vector<std::string> comps;  // DOS components (upper case)
  std::string parentHost;          // host directory holding the last component
  std::string host;                // host path of the whole path
  std::string lastHost;            // host name of the last component
  bool exists = false;             // the last component exists
  bool root = false;               // the path is the drive root
  std::string device;              // "NUL", "LPT1", ... when a device
};
enum class Want : uint8_t { Existing, Create, Pattern };
// Resolves `path`. Errors: kPathNotFound for a missing or bad directory,
// kFileNotFound (Want::Existing) for a missing last component, Critical(2)
// for a drive whose root has gone, kInvalidDrive for an unmapped drive.
Result Resolve(std::string_view path, Want want, Resolved& out);
Result ResolveComps(int drive, const std::vector<std::string>& comps, Want want, Resolved& out);
// Parses drive and components only (no disk access).
Result ParseDosPath(std::string_view path, bool allowWildLast, int& drive,
                    std::vector<std::string>& comps);
std::string DosPathText(int drive, const std::vector<std::string>& comps);
bool RootPresent(int drive);

// DOS's 11-character form of a search pattern, and a match against it.
std::string FcbPattern(std::string_view pattern);
bool MatchesFcb(std::string_view fcbPattern, std::string_view name);

// Alias tables.
constexpr uint32_t kOwnAlias = 0xFFFFFFFFu;
struct DirTable {
  std::vector<AliasEntry> entries;  // byte order of host names
  // Per entry: kOwnAlias for a name that is its own alias, else the salt
  // its generated alias took.
  std::vector<uint32_t> salts;
  std::unordered_map<std::string, size_t> byAlias;
  // Upper-cased host names that are valid DOS names but not their own alias
  // ("x$y.txt"), so a file a program created can be found by its name.
  std::unordered_map<std::string, size_t> byUpper;
};
// The table of a whole listing (any order, no "." or "..").
DirTable BuildTable(std::vector<std::string> hostNames);
// The table with one name added or removed, exactly as BuildTable would
// give it for the changed listing. False when the name was already there
// (insert) or was not there (remove); the table is then unchanged.
bool TableInsert(DirTable& table, const std::string& host);
bool TableRemove(DirTable& table, const std::string& host);
// The table of a host directory, from the cache when still valid.
Result TableOf(const std::string& hostDir, std::shared_ptr<const DirTable>& table);
// This program added or removed `host` in `hostDir`: a cached listing of
// the directory is brought up to date instead of being read again.
void NoteNameChange(const std::string& hostDir, const std::string& host, bool added);
// Host name for a DOS name in a directory table, or empty.
std::string LookupAlias(const DirTable& table, std::string_view dosName);
void InvalidateDir(const std::string& hostDir);
void InvalidateAll();

// Attributes of a host file whose stat is known.
uint8_t AttributesOf(const std::string& hostPath, std::string_view hostName, const struct stat& st);
Result StoreAttributes(const std::string& hostPath, const struct stat& st, uint8_t attributes);
// Forget in-memory attributes of a file (it was deleted).
void ForgetAttributes(const struct stat& st);
// Drops what was read from extended attributes (a disk change).
void ForgetCachedAttributes();

// Devices.
bool DeviceFromName(std::string_view dosName, std::string& device);
Result OpenDevice(const std::string& device, OpenMode mode, int& fd, int& pipePid);
// A non-blocking device descriptor that would block: kOk once it takes
// bytes again, Critical(2) (not ready) after the device time-out.
Result WaitWritable(int fd);
// Closes the descriptor and waits, within the time-out, for the command
// it pipes into: Critical(2) while it runs (pid kept, so a retry waits
// again), Critical(10) when it failed.
Result FinishDevice(int& fd, int& pid);
// Kills a command that is still running, with all it started, and reaps it.
void EndDeviceCommand(int& pid);

// The termios form of an interrupt 14h set-up byte.
void ApplySerialSetup(uint8_t setup, struct termios& t);

// Handles.
enum class Kind : uint8_t { File, Nul, Con, Device };

struct OpenFile {
  bool used = false;
  Kind kind = Kind::File;
  int fd = -1;
  pid_t pid = -1;              // the command a device pipes into
  bool deviceAborted = false;  // a write to the device was abandoned
  OpenMode mode = OpenMode::Read;
  std::string host;
  std::string device;  // name shown to the critical-error handler
  int drive = 0;
  bool written = false;
  bool stampPending = false;  // re-apply the stamp at close after later writes
  bool writtenSinceStamp = false;
  struct timespec stamp {};
  std::string replaces;    // a replacement: the host file it takes the place of
  std::string nameParent;  // and the host directory of the name it was asked for
  bool cutShort = false;   // a write failed or fell short
  // A file this handle created that did not exist before: it has no
  // attributes stored but the default archive bit.
  bool fresh = false;
  // What the open found (size, stamp, mode), while `atStart` says nothing
  // has read from or moved the position since.
  bool opened = false;
  bool atStart = false;
  struct stat openStat {};
  std::string rescueName;  // a rescue file: the name it takes once complete
};

// The open file of a handle, or nullptr.
OpenFile* FileOf(Handle h);
// Takes the first free handle for `f`; closes f's descriptor when none is free.
Result NewHandle(OpenFile f, Handle& handle);
// Flushes stamps and the archive attribute, closes and frees the handle.
Result FinishFile(OpenFile& f);
void IgnoreFileSizeSignal();
// Opens (O_CREAT and O_TRUNC allowed) a host file that must be a regular
// file, without ever blocking on a FIFO or device: the descriptor, or
// kNotRegular when it is something else, or -1 with the open's errno.
// `seen`, when given, gets the file's stat as it was opened.
constexpr int kNotRegular = -2;
int OpenRegular(const std::string& host, int flags, struct stat* seen = nullptr);
// Closes a rescue file; it takes its own name only when every byte is on disk.
Result FinishRescueFile(OpenFile& f);
int OpenFlags(OpenMode mode);
// The drive a path names, or the current drive when it names none.
int DriveOfPath(std::string_view path);
void CloseAllHandles();

// Labels.
void ResetLabels();

// Text for the label file location.
std::string LabelFilePath();

}  // namespace dos::detail
