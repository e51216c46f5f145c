#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/directory/io_check.h"
#include "shell/fileops/copy.h"

namespace shell {

namespace {

void WaitWith(const char* text) {
  ShowStatus(text);
  GetKey(false);
  ClearStatus();
}

// Opens a file for reading; a device name (NUL, CON, COM1 ...) counts as
// no file, since only files have bytes to compare. FIFOs and other host
// nodes are refused by Open itself, so no open can block.
::dos::Result OpenFile(const std::string& path, ::dos::Handle& handle) {
  const ::dos::Result r = CheckIo(::dos::Open(path, ::dos::OpenMode::Read, handle));
  if (r != 0) return r;
  bool device = false;
  if (::dos::IsCharacterDevice(handle, device) != 0 || device) {
    ::dos::Close(handle);
    return ::dos::err::kFileNotFound;
  }
  return 0;
}

}  // namespace

bool CompareFiles(const std::string& first, const std::string& second) {
  constexpr uint32_t kHalf = kTransferSize / 2;
  ::dos::Handle a = 0, b = 0;
  if (OpenFile(first, a) != 0) return false;
  if (OpenFile(second, b) != 0) {
    WaitWith("Cannot Find File of this Name to Compare,  press any key to continue...");
    ::dos::Close(a);
    return false;
  }
  uint32_t sizeA = 0, sizeB = 0;
  ::dos::FileSize(a, sizeA);
  ::dos::FileSize(b, sizeB);
  bool same = false;
  if (sizeA != sizeB) {
    WaitWith("Files Are Different Sizes,  press any key to continue...");
  } else {
    bool readFailed = false;
    bool differ = false;
    const uint64_t started = platform::Ticks();
    uint64_t done = 0;
    for (;;) {
      uint32_t gotA = 0, gotB = 0;
      if (CheckIo(::dos::Read(a, transferBuffer, kHalf, gotA)) != 0 ||
          CheckIo(::dos::Read(b, transferBuffer + kHalf, kHalf, gotB)) != 0) {
        readFailed = true;
        break;
      }
      // Files that changed length while being read differ too.
      if (gotA != gotB || std::memcmp(transferBuffer, transferBuffer + kHalf, gotB) != 0) {
        WaitWith("Files Do Not Compare, press any key to continue...");
        differ = true;
        break;
      }
      if (gotB == 0) break;
      done += gotB;
      if (platform::Ticks() - started >= kProgressAfterMs) ShowProgress(done, sizeA);
    }
    if (readFailed) ShowStatus("Read Error !... Compare Aborted!");
    same = !readFailed && !differ;
    if (same) ShowStatus("File OK");
  }
  ::dos::Close(a);
  ::dos::Close(b);
  return same;
}

}  // namespace shell
