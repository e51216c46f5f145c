#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/text_window.h"
#include "platform/video.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/io_check.h"
#include "shell/fileops/copy.h"

namespace shell {

::dos::Result (*diskSpaceSource)(char, ::dos::DiskSpace&) = ::dos::GetDiskSpace;

namespace {

// The data moves inside the kernel in steps this large, so that the
// percentage follows a large file.
constexpr uint32_t kCopyStep = 8u << 20;
// How often a copy of many files looks for a key between files.
constexpr uint64_t kKeyLookMs = 10;
// A copy of many files measures the destination disk (and sees that it is
// still there) once in this many files, and in between counts down what it
// wrote, each file taking at least this much of the disk. Before it says the
// disk is full it measures again; a write that still fails is reported as
// a full disk and its file removed.
constexpr int kSpaceEveryFiles = 64;
constexpr uint64_t kSpaceUnit = 4096;

}  // namespace

FileStamp ReadFileStamp(const std::string& path) {
  FileStamp s;
  ::dos::Handle h = 0;
  if (CheckIo(::dos::Open(path, ::dos::OpenMode::Read, h)) != 0) return s;
  s.exists = true;
  ::dos::FileSize(h, s.size);
  ::dos::GetFileTime(h, s.date, s.time);
  ::dos::Close(h);
  return s;
}

namespace {

std::string StampLine(const char* head, const FileStamp& s) {
  char text[96];
  std::snprintf(text, sizeof text, "%sDate %02u/%02u/%04u    Time %02u:%02u:%02u    Size %7u", head,
                (s.date >> 5) & 15u, s.date & 31u, 1980u + (s.date >> 9), s.time >> 11,
                (s.time >> 5) & 63u, (s.time & 31u) * 2, s.size);
  return text;
}

}  // namespace

char AskOverwrite(const std::string& verdict, const FileStamp& src, const FileStamp& dst) {
  const int last = platform::video().rows();
  OpenBox(8, last - 10, 72, last - 3, ColourOf(Colour::CriticalErrorWindow), verdict);
  PutText(1, 2, StampLine(" Source:      ", src));
  PutText(1, 3, StampLine(" Destination: ", dst));
  PutText(1, 5, " Overwrite the Destination File ? (Y) or (N)");
  const char key = AskKey(std::string{'Y', 'N', kEsc});
  CloseBox();
  return key;
}

void ShowProgress(uint64_t done, uint64_t total) {
  if (total == 0) return;
  if (done > total) done = total;  // a file that grew, or one past 4 GB
  char text[8];
  std::snprintf(text, sizeof text, "%3u%%", static_cast<unsigned>(done * 100 / total));
  SetPromptWindow();
  platform::text().setAttr(ColourOf(Colour::PromptLine));
  PutText(75, 2, text);
  platform::Present();
}

std::string DestinationPath(const std::string& name) {
  return destinationDirectory + (destinationIsRoot ? "" : "\\") + name;
}

void ReadDestinationSpace() {
  ::dos::DiskSpace space;
  if (CheckIo(diskSpaceSource(destinationDrive.empty() ? 0 : destinationDrive[0], space)) != 0) {
    destinationFree = destinationSize = 0;
    return;
  }
  destinationFree = space.freeBytes;
  destinationSize = space.totalBytes;
}

char OverwriteVerdict(uint16_t srcDate, uint16_t srcTime, uint32_t srcSize, uint16_t dstDate,
                      uint16_t dstTime, uint32_t dstSize, std::string& verdict) {
  const auto high = [](uint16_t date) { return static_cast<int16_t>(date); };
  const bool newer = high(dstDate) > high(srcDate) || (dstDate == srcDate && dstTime > srcTime);
  if (newer) {
    verdict = "Destination File is Newer than Source File!";
    return 'N';
  }
  if (dstDate == srcDate && dstTime == srcTime && dstSize == srcSize) {
    verdict = "Destination and Source File's Time/Date/Size Agree!";
    return 'N';
  }
  verdict = "File Exists In Destination!";
  return 'Y';
}

namespace {

constexpr const char* kReadFailed = "Error While Reading Source File ... Copy Terminated!";
constexpr const char* kWriteFailed = "Error While Writing Destination File ... Probably Disk Full!";

// "D:\OUT" of "D:\OUT\NAME.EXT", "D:\" of "D:\NAME.EXT".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return path.substr(0, 2) + "\\";
  return slash <= 2 ? path.substr(0, slash + 1) : path.substr(0, slash);
}

// The name after the last "/" of a host path.
std::string HostBaseName(const std::string& host) { return host.substr(host.rfind('/') + 1); }

}  // namespace

// Where a copy of `source` goes, by DOS name, and the host name a new
// destination must be given (empty: the DOS name's own). A long host name
// ("My Long Name.tex") is kept instead of becoming its alias's file, and the
// file that already has that host name at the destination is the one
// overwritten, whatever its alias there.
std::string DestinationFor(const std::string& source, std::string& hostName) {
  hostName.clear();
  const std::string plain = DestinationPath(source);
  std::string host;
  if (::dos::ToHostPath(source, host) != 0) return plain;
  const std::string name = HostBaseName(host);
  std::string lower = source;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (name == lower) return plain;  // what a create gives anyway
  std::string dirHost;
  std::vector<::dos::AliasEntry> table;
  if (::dos::ToHostPath(destinationDirectory, dirHost) == 0 &&
      ::dos::DirectoryAliases(dirHost, table) == 0) {
    for (const ::dos::AliasEntry& e : table)
      if (e.host == name) return DestinationPath(e.alias);
  }
  if (!::dos::Exists(plain)) hostName = name;
  return plain;
}

bool CopyFileData(const std::string& source, const std::string& destination,
                  const std::string& hostName, bool* taken) {
  ::dos::Handle in = 0, out = 0;
  if (const ::dos::Result r = CheckIo(::dos::Open(source, ::dos::OpenMode::Read, in)); r != 0) {
    // A source that is there but cannot be read (a FIFO, a device node, no
    // permission) says so rather than that it is missing.
    if (r != ::dos::err::kAborted)
      ReportError(r == ::dos::err::kAccessDenied ? kReadFailed : "Source File Not Found");
    return false;
  }
  // A name nobody has yet is made exclusively, so it can never be the
  // source; one that turns out to be taken goes the way of an existing file.
  std::string created = destination;
  bool replacing = false;
  ::dos::Result r = 0;
  bool exists = ::dos::Exists(destination);
  if (!exists && !hostName.empty()) {
    r = CheckIo(::dos::CreateHostNamed(DirectoryOf(destination), hostName, out, created));
  } else if (!exists) {
    r = CheckIo(::dos::CreateNew(destination, 0, out));
    exists = r == ::dos::err::kFileExists;
    if (exists && taken != nullptr) {
      *taken = true;
      ::dos::Close(in);
      return false;
    }
  }
  if (exists) {
    // Two drives may show one host directory: replacing the destination
    // would then empty the source itself.
    if (::dos::SameFile(source, destination)) {
      ReportError("Cannot Copy or Move a File Onto Itself");
      ::dos::Close(in);
      return false;
    }
    // An existing destination is replaced only once the new content is
    // complete, so a failed copy leaves it as it was. Where no file can be
    // made beside it (a directory we may write files in but not add to) it
    // is written in place as before.
    r = CheckIo(::dos::CreateReplacement(destination, out));
    replacing = r == 0;
    if (r == ::dos::err::kAccessDenied) r = CheckIo(::dos::Create(destination, 0, out));
  }
  if (r != 0) {
    if (lastIoResult != ::dos::err::kAborted) ReportError("Cannot Write Destination File");
    ::dos::Close(in);
    return false;
  }
  directoryChanged = true;
  // The size is asked only once a slow copy shows how far it has come.
  uint32_t total = 0;
  bool sized = false;
  const uint64_t started = platform::Ticks();
  uint64_t done = 0;
  bool ok = true;
  for (;;) {
    ::dos::CopyCount step;
    const ::dos::Result res = CheckIo(::dos::CopyData(in, out, kCopyStep, step));
    if (res != 0 && step.readFailed) {
      if (res != ::dos::err::kAborted) ReportError(kReadFailed);
      ok = false;
      break;
    }
    if (res != 0 || step.written != step.got) {
      if (res != ::dos::err::kAborted) ReportError(kWriteFailed);
      ok = false;
      break;
    }
    done += step.got;
    if (platform::Ticks() - started >= kProgressAfterMs) {
      if (!sized) {
        ::dos::FileSize(in, total);
        sized = true;
      }
      ShowProgress(done, total);
    }
    if (step.got < kCopyStep) break;  // the end of the source
  }
  if (ok) {
    // The host's full-precision time, or the DOS stamp where the host
    // cannot give it; the permission bits follow the source as a host copy
    // would.
    if (::dos::CopyFileTime(in, out) != 0) {
      uint16_t date = 0, time = 0;
      ::dos::GetFileTime(in, date, time);
      ::dos::SetFileTime(out, date, time);
    }
    ::dos::CopyFileMode(in, out);
    ::dos::Close(in);
    if (replacing) {
      bool backupFailed = false;
      if (CheckIo(::dos::CommitReplacement(out, "", backupFailed)) == 0) return true;
      if (lastIoResult != ::dos::err::kAborted) ReportError(kWriteFailed);
      return false;
    }
    if (CheckIo(::dos::Close(out)) == 0) return true;
    ReportError(kWriteFailed);
  } else {
    ::dos::Close(in);
    if (replacing) {
      ::dos::AbandonReplacement(out);
      return false;
    }
    ::dos::Close(out);
  }
  ::dos::Delete(created);
  return false;
}

void CopyEngine() {
  if (!SelectDestination()) return;
  if (hooks.showFromTop != nullptr)
    hooks.showFromTop();
  else
    ShowFromTop();
  bool looked = false;
  uint64_t lastLook = 0;
  // Directories the copy has found are not looked up again for every file.
  ::dos::DirectoryHold hold;
  bool lookedAgain = false;
  int sinceMeasured = kSpaceEveryFiles;
  uint64_t diskFree = 0;
  const auto measure = [&] {
    ReadDestinationSpace();
    diskFree = destinationFree;
    sinceMeasured = 0;
  };
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    DirEntry& entry = *dirTable.entries[i];
    if (entry.tagged && !entry.isDirectory()) {
      const std::string source = EntryFileName(i);
      std::string hostName;
      const std::string target = DestinationFor(source, hostName);
      ShowHint(2, 2, "Copy File " + source);
      ShowHint(2, 4, "To: " + target);
      if (sinceMeasured >= kSpaceEveryFiles) measure();
      ++sinceMeasured;
      destinationFree = diskFree;
      menu.commandKey = 'Y';
      const FileStamp dst = ReadFileStamp(target);
      if (dst.exists) {
        destinationFree += dst.size;
        if (session.config->overwriteMode != kAlways) {
          // The source's stamp matters only beside an existing file; a
          // copy of many small files would otherwise open each one twice.
          const FileStamp src = ReadFileStamp(source);
          std::string verdict;
          menu.commandKey = static_cast<uint8_t>(OverwriteVerdict(
              src.date, src.time, src.size, dst.date, dst.time, dst.size, verdict));
          if (session.config->overwriteMode == kPrompted)
            menu.commandKey = static_cast<uint8_t>(AskOverwrite(verdict, src, dst));
        }
      }
      if (menu.commandKey == 'Y') {
        const uint64_t size = static_cast<uint64_t>(entry.size);
        if (size > destinationFree && sinceMeasured > 1) {
          // Only the disk itself may say there is no room.
          measure();
          ++sinceMeasured;
          destinationFree = diskFree + (dst.exists ? dst.size : 0);
        }
        if (size > destinationSize) {
          ShowStatus("File Larger Than Destination Disk,  Cannot Copy !...  Hit a key to continue");
          menu.commandKey = GetKey(false).ch;
        } else {
          while (size > destinationFree && menu.commandKey != kEsc) {
            ShowStatus("Not Enough Room on this Disk, Insert new disk or hit Escape");
            menu.commandKey = GetKey(false).ch;
            ClearStatus();
            ::dos::DiskReset();
            ReadDestinationSpace();
            // A new disk: the next file measures it again.
            sinceMeasured = kSpaceEveryFiles;
            const FileStamp now = ReadFileStamp(target);
            if (now.exists) destinationFree += now.size;
          }
          if (menu.commandKey != kEsc) {
            if ((sinceMeasured == 1 || sinceMeasured >= kSpaceEveryFiles) &&
                !CheckDriveReady(destinationDrive[0])) {
              entry.tagged = 0;
              return;
            }
            // Where it matters whether the destination exists, one that
            // appeared since its directory was read is decided again.
            bool taken = false;
            const bool mayBeTaken = session.config->overwriteMode != kAlways && !lookedAgain;
            if (CopyFileData(source, target, hostName, mayBeTaken ? &taken : nullptr)) {
              const uint64_t used = (size + kSpaceUnit - 1) / kSpaceUnit * kSpaceUnit;
              diskFree = destinationFree > used ? destinationFree - used : 0;
            } else {
              // A failure may be a disk taken out or changed: every
              // directory is read again and the next file measures the disk.
              ::dos::DiskReset();
              sinceMeasured = kSpaceEveryFiles;
              if (taken) {
                lookedAgain = true;
                --i;
                continue;
              }
            }
            lookedAgain = false;
            // Each look at the keyboard also sends the terminal a frame:
            // after the first file, one look per interval is enough to
            // stop within a moment of a key.
            const uint64_t now = platform::Ticks();
            if (!looked || now - lastLook >= kKeyLookMs) {
              looked = true;
              lastLook = now;
              if (platform::KeyAvailable()) menu.commandKey = GetKey(false).ch;
            }
          }
        }
      }
      if (menu.commandKey == kEsc) {
        ReportError("Copy Aborted!");
        entry.tagged = 0;
        return;
      }
    }
    entry.tagged = 0;
    CursorDown();
  }
}

}  // namespace shell
