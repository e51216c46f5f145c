// DOS file services on Linux. The programs see drive letters, backslashes,
// 8.3 upper-case names, attribute bytes, packed dates and DOS error numbers;
// this layer turns those into host paths and POSIX calls.
//
// Every call returns a 16-bit DOS result: 0 for success, else the DOS error
// number (see `err`). Values come back through out-parameters. Nothing throws.
// The state (drive map, current drive, each drive's current directory,
// open handles, cached alias tables) is process-wide, as it was under DOS.
//
// DOS paths: "C:\DIR\FILE.TXT", "DIR\FILE.TXT", "\DIR", "..\X", "D:FILE";
// forward slashes are accepted too. "." and ".." never leave the drive root.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

using Result = uint16_t;

// DOS error numbers used by this layer.
namespace err {
constexpr Result kOk = 0;
constexpr Result kInvalidFunction = 1;
constexpr Result kFileNotFound = 2;
constexpr Result kPathNotFound = 3;
constexpr Result kTooManyOpenFiles = 4;
constexpr Result kAccessDenied = 5;
constexpr Result kInvalidHandle = 6;
constexpr Result kInvalidAccess = 12;
constexpr Result kInvalidData = 13;
constexpr Result kInvalidDrive = 15;
constexpr Result kCurrentDirectory = 16;  // removing a current directory
constexpr Result kNotSameDevice = 17;     // rename across drives
constexpr Result kNoMoreFiles = 18;
// A critical error the handler answered with Ignore or Fail comes back as
// 19 + its device error code (19 write protected, 21 not ready, 29 write
// fault, 30 read fault, 31 general failure).
constexpr Result kCriticalBase = 19;
constexpr Result kFileExists = 80;
constexpr Result kReadFault = 100;
constexpr Result kDiskFull = 101;  // a write that wrote fewer bytes than asked
constexpr Result kAborted = 255;   // the critical-error handler answered Abort
}  // namespace err

// Attribute bits.
namespace attr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
}  // namespace attr

// ---------------------------------------------------------------------------
// Drives

struct DriveConfig {
  char letter = 'C';
  std::string root;  // host directory, absolute, no trailing slash ("/" for the root)
  bool removable = false;
  std::string label;  // from label=, empty when none
};

// Replaces the drive map with `spec` ("C=/,D=/home/me/disk:removable:label=DATA").
// The current drive becomes C when mapped, else the first mapped letter; every
// drive's current directory becomes its root; handles are closed; caches are
// dropped. An empty spec means "C=/". Malformed entries and a letter given
// twice: kInvalidData, `problem` (when given) says what is wrong, and the map
// is left as it was.
Result ConfigureDrives(std::string_view spec, std::string* problem = nullptr);
// Configures from $ZAPT_DRIVES (default "C=/") and the device variables
// (ZAPT_LPT1..3, ZAPT_COM1..4). Call once at start-up; a bad ZAPT_DRIVES
// falls back to "C=/", the result says so and `problem` holds a sentence
// for the user.
Result ConfigureFromEnvironment(std::string* problem = nullptr);
std::vector<DriveConfig> Drives();

// Bit n set when drive 'A' + n is mapped.
uint32_t ValidDrives();
bool DriveValid(char letter);  // either case

char CurrentDrive();              // 'A'..'Z'
Result SelectDrive(char letter);  // kInvalidDrive when not mapped
// The current directory of `drive` ('A'..'Z', or 0 for the current drive) as
// a full DOS path: "C:\" or "C:\DIR\SUB". A drive whose root has gone is a
// critical "not ready" error.
Result GetCurrentDirectory(char drive, std::string& path);
// DOS change directory: "D:\X" changes D's current directory but not the
// current drive. The path is at most 66 characters in full form.
Result ChangeDirectory(std::string_view path);
// Forgets every cached directory listing (after a disk change).
void DiskReset();
// One command over many files: while a hold is open, a drive root or a
// directory listing checked once is taken as it was, without asking the
// host again for every name, and this program's own creates keep the
// listings up to date. A rename, a delete, a directory made or removed, or
// DiskReset lets every listing be checked once more. Holds nest; the last release
// ends it, and listings changed under it are read again afterwards.
void HoldDirectories();
void ReleaseDirectories();
struct DirectoryHold {
  DirectoryHold() { HoldDirectories(); }
  ~DirectoryHold() { ReleaseDirectories(); }
  DirectoryHold(const DirectoryHold&) = delete;
  DirectoryHold& operator=(const DirectoryHold&) = delete;
};
void GetVersion(uint8_t& major, uint8_t& minor);  // 5.0
// DOS function 33h: the break-checking flag. Kept as process state: in raw
// mode Ctrl-C and Ctrl-Break are ordinary keys, so the flag changes nothing
// on Linux, but a program can read, set and restore it as under DOS.
bool GetBreakCheck();
void SetBreakCheck(bool on);
// DOS functions 54h and 2Eh: the verify-after-write flag, process state
// beside the break flag. The kernel owns write-back, so it too changes
// nothing but what a program reads back.
bool GetVerify();
void SetVerify(bool on);

// DOS functions 2Bh and 2Dh: set the system date or time (local time), the
// rest of the clock kept (a new time starts its second at `hundredths`).
// The calendar is checked as DOS checks it: years 1980-2099, the month's
// real days, 00:00:00.00-23:59:59.99; kInvalidData otherwise. The clock
// itself answers kAccessDenied when the process may not set it and
// kInvalidFunction for any other refusal; nothing changes then.
Result SetDate(int year, int month, int day);
Result SetTime(int hour, int minute, int second, int hundredths);
int DaysInMonth(int year, int month);  // 0 for a month that does not exist

// Current drive + each drive's current directory, as a small byte string the
// launcher keeps between runs. Restore ignores drives no longer mapped or
// directories that have gone (those drives stay at their root).
std::vector<uint8_t> SaveDirectoryState();
Result RestoreDirectoryState(std::span<const uint8_t> state);

// ---------------------------------------------------------------------------
// Paths and names

// The full DOS form of `path` ("C:\DIR\FILE.TXT"), resolved against the
// current drive and directory; components upper-cased, not checked on disk.
Result FullDosPath(std::string_view path, std::string& full);
// Host path of a DOS path. Existing components resolve through the alias
// tables; a missing last component becomes the name a create would use.
Result ToHostPath(std::string_view path, std::string& host);
// Host path of the current directory of the current drive (the launcher runs
// commands there).
Result CurrentHostDirectory(std::string& host);
// DOS path of a host path inside a mapped drive (the deepest drive root that
// contains it); kPathNotFound when no drive holds it.
Result ToDosPath(std::string_view host, std::string& path);

// One alias table entry: the host name and its 8.3 DOS name ("NAME.EXT").
struct AliasEntry {
  std::string host;
  std::string alias;
};
// The aliases of a whole directory listing (any order; "." and ".." must not
// be in it). The result is in byte order of the host names. Pure function.
std::vector<AliasEntry> ComputeAliases(std::vector<std::string> hostNames);
// The alias table of a host directory (cached, refreshed when it changes).
Result DirectoryAliases(std::string_view hostDir, std::vector<AliasEntry>& table);

// True when `name` ("NAME.EXT") is a valid DOS 8.3 file name (DOS's own
// characters; no wildcards; not "." or "..").
bool IsValidDosName(std::string_view name);
// True for NUL, CON, PRN, AUX, LPT1-3, COM1-4 (the part before the first dot,
// any case).
bool IsDeviceName(std::string_view name);
// 11-character blank-padded FCB form of "NAME.EXT" and back.
std::string ToFcbName(std::string_view name);
std::string FromFcbName(std::string_view fcb);

// The fixed hash the aliases use: 32-bit FNV-1a of the bytes.
uint32_t AliasHash(std::string_view bytes, uint32_t salt);

// ---------------------------------------------------------------------------
// Find first / find next

// What a disk transfer area holds after a search, plus the search's state.
struct FindData {
  std::string name;      // "NAME.EXT" (8.3, upper case; "NAME" when no extension);
                         // for the volume label, the label text itself
  uint8_t attr = 0;      // attribute byte
  uint16_t time = 0;     // packed DOS time
  uint16_t date = 0;     // packed DOS date
  uint32_t size = 0;     // bytes (0 for directories; clamped to 0xFFFFFFFF)
  std::string hostName;  // the host name behind `name` (empty for a label)
  // A directory that a whole-drive walk must not enter: a symbolic link or a
  // mount point. Changing into it is still allowed.
  bool noWalk = false;
  std::shared_ptr<struct SearchState> state;  // opaque
};

// DOS function 4Eh: `pattern` is a path whose last component may hold `*` and
// `?` ("*.*", "C:\DIR\A?C.*", "*."). `attrMask` adds hidden, system and
// directory entries to the normal files; a mask of exactly 08h finds only the
// volume label (other masks never return it). In a subdirectory "." and ".."
// come first when the mask has 10h. The listing is a snapshot taken here, in
// byte order of the host names.
// kNoMoreFiles (18) when nothing matches, kPathNotFound when the directory is
// missing.
Result FindFirst(std::string_view pattern, uint8_t attrMask, FindData& found);
Result FindNext(FindData& found);
// Extended-FCB search (functions 11h/12h with flag FFh): `drive` 0 for the
// current drive else 'A'..'Z'; `fcbName` the 11-character name field with
// `?` wildcards; searches the drive's current directory.
Result FindFirstFcb(char drive, std::string_view fcbName, uint8_t attrMask, FindData& found);
// True when `name` ("NAME.EXT") matches the DOS wildcard `pattern`.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// ---------------------------------------------------------------------------
// Handles

using Handle = uint16_t;
enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

// Opens a file or a device (NUL, CON, PRN, AUX, LPTn, COMn in any directory).
Result Open(std::string_view path, OpenMode mode, Handle& handle);
// Creates or truncates; `attributes` (read-only, hidden, system, archive) are
// applied after the create. The handle is open for read and write.
Result Create(std::string_view path, uint8_t attributes, Handle& handle);
// DOS function 5Bh: creates a file that must not exist yet (kFileExists
// when the name is taken, whatever it names), so it can never be an
// existing file, let alone the one being read. The handle is open for read
// and write.
Result CreateNew(std::string_view path, uint8_t attributes, Handle& handle);
// Creates a new file in the directory `directory` whose host name is
// exactly `hostName` (a long name a copy keeps), where Create would make the
// host name from the DOS name. `path` gets the new file's full DOS path.
// kFileExists when `hostName` exists there; kPathNotFound for a name with
// "/" or "." / "..".
Result CreateHostNamed(std::string_view directory, std::string_view hostName, Handle& handle,
                       std::string& path);
// Opens for reading the regular file `name` (a plain file name) in the
// host directory of the running program, whether or not a drive reaches
// it: the companion files shipped beside a program. kFileNotFound when
// there is none; a name with "/" is refused (kFileNotFound).
Result OpenBesideProgram(std::string_view name, Handle& handle);
// A short read (count < asked) means end of file.
Result Read(Handle handle, void* buffer, uint32_t count, uint32_t& got);
// Returns kDiskFull with `written` < count when the disk filled up. A count
// of 0 truncates or extends the file at the current position, as DOS does.
Result Write(Handle handle, const void* buffer, uint32_t count, uint32_t& written);
// What one CopyData call did.
struct CopyCount {
  uint32_t got = 0;         // bytes taken from the source: fewer than asked only at its end
  uint32_t written = 0;     // bytes that reached the destination
  bool readFailed = false;  // the result is the source's read error
};
// Moves up to `count` bytes from the position of `from` to the position of
// `to`, both advancing: inside the kernel where the host allows it, else
// through a large buffer. The destination side behaves exactly as Write (a
// full disk gives kDiskFull with written < got; critical errors go to the
// handler for the destination's drive), the source side as Read, whose
// errors set `readFailed`.
Result CopyData(Handle from, Handle to, uint32_t count, CopyCount& done);
Result Seek(Handle handle, int64_t offset, SeekFrom from, uint32_t& position);
Result Close(Handle handle);
Result FileSize(Handle handle, uint32_t& size);
// Packed date/time of an open file. Setting it applies to the file at once.
Result GetFileTime(Handle handle, uint16_t& date, uint16_t& time);
Result SetFileTime(Handle handle, uint16_t date, uint16_t time);
// Copies the full-precision modification time of one open file to another.
Result CopyFileTime(Handle from, Handle to);
// Gives `to` the host permission bits (rwx for user, group, others) of
// `from`, as a plain host copy would; set-id bits are never copied.
Result CopyFileMode(Handle from, Handle to);
// IOCTL 4400h bit 7.
Result IsCharacterDevice(Handle handle, bool& device);

// ---------------------------------------------------------------------------
// Files and directories

Result Delete(std::string_view path);
// Renames or moves within one drive; across drives kNotSameDevice.
// Never replaces an existing file (kAccessDenied).
Result Rename(std::string_view from, std::string_view to);
// As Rename into the directory `directory` under exactly the host name
// `hostName` (a long name a move keeps, where Rename would make the host
// name from the DOS name). Never replaces an existing file.
Result RenameHostNamed(std::string_view from, std::string_view directory,
                       std::string_view hostName);
Result MakeDirectory(std::string_view path);
Result RemoveDirectory(std::string_view path);
Result GetAttributes(std::string_view path, uint8_t& attributes);
// How many names the regular file has on the host (hard links; through
// symbolic links); a save that must keep them writes the file in place.
// Devices, directories and other non-regular files: kAccessDenied.
Result GetLinkCount(std::string_view path, uint32_t& links);
// Sets read-only, hidden, system and archive (other bits are ignored).
Result SetAttributes(std::string_view path, uint8_t attributes);
// The packed modification stamp of a file or directory, read by path.
Result GetFileStamp(std::string_view path, uint16_t& date, uint16_t& time);
// Sets the modification stamp by path: the file is never opened, so no read
// permission is needed and a FIFO or device node cannot block; the access
// time is left alone. A date the calendar does not have (02/30) becomes
// what the C library makes of it. Devices and roots: kAccessDenied; a file
// the user may not stamp: kAccessDenied.
Result SetFileStamp(std::string_view path, uint16_t date, uint16_t time);
// As SetFileStamp for one half of the stamp, a packed date or a packed
// time; the other half stays the file's own local date or time of day, to
// the nanosecond and outside the years a packed date holds.
enum class StampHalf : uint8_t { Date, Time };
Result SetFileStampHalf(std::string_view path, StampHalf half, uint16_t word);
// Whether `path` names an existing file or directory (no critical errors).
bool Exists(std::string_view path);
// Whether two existing paths are one file on the host (two drives mapped
// over one directory, or links), so a copy would truncate its own source.
bool SameFile(std::string_view a, std::string_view b);
// What the host says of an existing file (through symbolic links) when the
// shell decides how to run it or whether to trust it.
struct HostFacts {
  bool regular = false;
  bool executable = false;  // a regular file this user may execute
  // Owned by this user or by root and writable by no one else, so nobody
  // but the user chose its content.
  bool trusted = false;
  std::string host;  // its absolute host path
};
Result GetHostFacts(std::string_view path, HostFacts& facts);

// A new content for a file, written without risking the old one: the
// replacement is a new file in the directory of the file `path` names
// (through symbolic links) with its permission bits and owner. Writes go to
// the handle; CommitReplacement flushes them to disk, keeps the old file
// under `backup` (none when empty; `backupFailed` tells that step failed)
// and only then gives the new file the name. On any failure the old file
// is left exactly as it was and the replacement is removed, as it is by
// AbandonReplacement. Devices and read-only files: kAccessDenied.
Result CreateReplacement(std::string_view path, Handle& handle);
Result CommitReplacement(Handle handle, std::string_view backup, bool& backupFailed);
Result AbandonReplacement(Handle handle);
// Flushes a closed regular file's data and its directory entry to the disk,
// so that it survives a crash before anything else relies on it (the source
// a move then erases). Non-regular files: kAccessDenied, never opened.
Result SyncFile(std::string_view path);
// The running program's own file as a host path, resolved through links
// at the first call (make it early: a later rename or upgrade moves the
// name, not the running image). Empty when the host does not tell.
const std::string& ProgramHostPath();
// Reads a whole regular host file, `chunk` bytes a read.
Result ReadHostFile(std::string_view host, std::vector<uint8_t>& data, size_t chunk = 32256);
// kOk when the host file can be replaced: a regular file with its owner
// write bit, in a writable directory that also has its owner write bit, on
// a file system mounted writable, and not a package-managed program under
// /usr (except /usr/local). Otherwise kAccessDenied, or kFileNotFound.
Result HostFileWritable(std::string_view host);
// Gives a host file a whole new content without ever leaving it half
// written: the data goes into a hidden new file beside it with its
// permission bits (set-id bits dropped) and, where allowed, owner and
// group; flushed; renamed over the file; the directory flushed. On any
// failure the file stays byte for byte as it was and the new file is
// removed. Running programs keep their image. kDiskFull when the data did
// not all fit (a full disk, the file size limit).
Result ReplaceHostFile(std::string_view host, std::span<const uint8_t> data);

// A new file beside `path` (the current directory's NONAME when empty)
// named after it with ".zaw-rescue" (then "-2", "-3" ...) appended, never
// an existing file; `hostName` is that name on the host. Until Close finds
// every write complete and flushed, the file carries ".incomplete" after
// that name, and keeps it when a write fell short (Close: kDiskFull).
Result CreateRescueFile(std::string_view path, Handle& handle, std::string& hostName);

// ---------------------------------------------------------------------------
// Disks

struct DiskSpace {
  // DOS function 36h figures, scaled so that the cluster counts fit 16 bits.
  uint16_t sectorsPerCluster = 0;
  uint16_t bytesPerSector = 0;
  uint16_t freeClusters = 0;
  uint16_t totalClusters = 0;
  // The exact figures of statvfs.
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  // Clamped to 32 bits for callers that count in 32-bit bytes.
  uint32_t freeBytes32() const {
    return freeBytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(freeBytes);
  }
  uint32_t totalBytes32() const {
    return totalBytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(totalBytes);
  }
};
// `drive` 0 for the current drive.
Result GetDiskSpace(char drive, DiskSpace& space);

// Absolute read of sector 0 (interrupt 25h): 0 when the drive's root exists,
// else the device error code itself (2 not ready, 12 general failure, 15
// invalid drive -> kInvalidDrive). Does not call the critical-error handler.
Result ReadSectorZero(char drive);
// F8h fixed, F0h removable.
Result GetMediaDescriptor(char drive, uint8_t& descriptor);

// Volume labels: up to 11 characters, stored without padding. Get returns
// kNoMoreFiles when the drive has none. Set replaces the label; Delete
// removes it. Labels persist in the label file (see docs/platform.md).
Result GetVolumeLabel(char drive, std::string& label);
Result SetVolumeLabel(char drive, std::string_view label);
Result DeleteVolumeLabel(char drive);

// ---------------------------------------------------------------------------
// Critical errors (interrupt 24h)

enum class CriticalAnswer : uint8_t { Ignore = 0, Retry = 1, Abort = 2, Fail = 3 };

struct CriticalError {
  uint8_t code = 0;    // device error code: 0 write protected, 2 not ready,
                       // 9 out of paper, 10 write fault, 11 read fault, 12 general failure
  uint8_t flags = 0;   // as AH: bit 0 write, bit 3 Fail allowed, bit 4 Retry
                       // allowed, bit 5 Ignore allowed, bit 7 character device
  uint8_t drive = 0;   // 0 = A (disk errors)
  std::string device;  // "PRN", "COM1" ... for device errors
  bool isDevice() const { return (flags & 0x80) != 0; }
};
namespace critical {
constexpr uint8_t kWrite = 0x01;
constexpr uint8_t kAllowFail = 0x08;
constexpr uint8_t kAllowRetry = 0x10;
constexpr uint8_t kAllowIgnore = 0x20;
constexpr uint8_t kCharacterDevice = 0x80;
}  // namespace critical

using CriticalHandler = std::function<CriticalAnswer(const CriticalError&)>;
// Installs the program's handler (an empty function removes it). Without a
// handler every critical error fails the call with 19 + code. Abort makes the
// call return kAborted (255); Retry repeats the whole operation; Ignore and
// Fail make it return 19 + code (an ignored error never becomes a success).
void SetCriticalHandler(CriticalHandler handler);

// ---------------------------------------------------------------------------
// Devices

// `name` "LPT1".."LPT3", "COM1".."COM4"; `target` a host device or file path,
// or "|command" to pipe into a command run by /bin/sh. Empty restores the
// default (LPT1 "|lpr" when lpr exists, COMn /dev/ttyS(n-1)).
Result ConfigureDevice(std::string_view name, std::string_view target);
// Interrupt 14h function 00h: applies the set-up byte (baud in bits 7-5,
// parity 4-3, stop bits 2, word length 1-0) to COM`port` (1..4) with termios.
// `status` gets the line status in the high byte, modem status in the low.
Result SetupSerialPort(int port, uint8_t setup, uint16_t& status);
// The equipment word's port counts: printer ports with a target, serial
// ports whose target exists (a command target always does).
void PortCounts(int& parallel, int& serial);
// How long a device write or the close of a piped command may make no
// progress before it is "not ready" (ZAPT_DEVICE_TIMEOUT_MS at start-up).
void SetDeviceTimeout(int milliseconds);

// ---------------------------------------------------------------------------
// Whole-drive walks

struct WalkEntry {
  std::string path;  // full DOS path of the entry
  int depth = 0;     // 1 for entries of the start directory
  FindData data;
  bool descends = false;  // a directory the walk will enter next
};
enum class WalkStep : uint8_t { Continue, SkipChildren, Stop };
// Pre-order walk from `dosDir`: each directory's entries in byte order of
// their host names (as FindFirst returns them; `attrMask` as there). Never
// follows a symbolic link, never crosses a mount point, never enters a
// directory it cannot read (it is reported with descends == false). The
// visitor's SkipChildren keeps the walk out of the directory just visited.
Result WalkTree(std::string_view dosDir, uint8_t attrMask,
                const std::function<WalkStep(const WalkEntry&)>& visit);
// The same walk for directories alone (every attribute bit wanted): the
// names of each listing are sorted out by their kind on the host, so only
// directories and links are looked at one by one. A whole-drive tree is
// read this way in about the time it takes to list the directories.
Result WalkDirectories(std::string_view dosDir,
                       const std::function<WalkStep(const WalkEntry&)>& visit);
// The same walk over every entry (every attribute bit wanted) for a search
// by name: an entry the host lists as neither a directory nor a link (a
// file, FIFO, socket or device) comes with its name, host name and path
// alone, attributes 0 and no date or size, and costs no call of its own.
// Directories, links and untyped entries are looked at as in WalkTree.
Result WalkNames(std::string_view dosDir, const std::function<WalkStep(const WalkEntry&)>& visit);

// ---------------------------------------------------------------------------
// Dates and times

uint16_t PackDate(int year, int month, int day);
uint16_t PackTime(int hour, int minute, int second);
// Host time (seconds since the epoch) to local packed date and time, the
// instant clamped into 1980-01-01 .. 2107-12-31 23:59:58.
void ToDosDateTime(int64_t seconds, uint16_t& date, uint16_t& time);
int64_t FromDosDateTime(uint16_t date, uint16_t time);

// ---------------------------------------------------------------------------
// Programs (DOS EXEC) and the environment

// The program's environment: "NAME=value" strings in their order.
std::vector<std::string> Environment();

struct ExecOutcome {
  enum class Kind : uint8_t { Exited, Signalled, NotStarted };
  Kind kind = Kind::NotStarted;
  int code = 0;   // Exited: the exit code; Signalled: the signal number
  int error = 0;  // NotStarted: the system's error number
};

// Runs a program as DOS function 4Bh did and waits for it: `program` (a
// path, or a name looked up in PATH) with `args` after it and exactly the
// `environment` given, in the host directory of the current drive's current
// directory. It gets the installed console's terminal as descriptors 0-2
// and no other descriptor, and the terminal's foreground while it runs; the
// caller hands the terminal over first (Console::suspend). Meanwhile the
// terminal's interrupt and quit signals are ignored here, and a child
// stopped by the suspend key is continued, since nothing else could ever
// wake it. kOk when it ran (the outcome says how it ended); kFileNotFound,
// kPathNotFound, kAccessDenied or kInvalidFunction when it never started.
Result Exec(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& environment, ExecOutcome& outcome);

// The system's name of a signal ("Interrupt").
std::string SignalName(int signal);

// ---------------------------------------------------------------------------
// Case, as DOS folds it: ASCII letters only, every other byte kept.

inline uint8_t UpperAsciiChar(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }
std::string UpperAscii(std::string_view s);

}  // namespace dos
