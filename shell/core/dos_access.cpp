#include "shell/core/dos_access.h"

#include "platform/dos/dos.h"

namespace shell::dos {

char CurrentDrive() { return ::dos::CurrentDrive(); }

std::string ValidDrives() {
  // As DOS programs do it: select each drive and see whether it stuck.
  const char home = ::dos::CurrentDrive();
  std::string letters;
  for (char d = 'A'; d <= 'Z'; ++d) {
    ::dos::SelectDrive(d);
    if (::dos::CurrentDrive() == d) letters += d;
  }
  ::dos::SelectDrive(home);
  return letters;
}

bool CurrentDirectory(std::string& path) {
  return ::dos::GetCurrentDirectory(0, path) == ::dos::err::kOk;
}

std::string VolumeLabel(char drive) {
  std::string label;
  if (::dos::GetVolumeLabel(drive, label) != ::dos::err::kOk) return "";
  if (label.size() > 11) label.resize(11);
  label.resize(11, ' ');
  return label;
}

DiskSpace DiskFree(char drive) {
  ::dos::DiskSpace s;
  if (::dos::GetDiskSpace(drive, s) != ::dos::err::kOk) return {};
  return DiskSpace{true, s.totalBytes, s.freeBytes};
}

void Version(uint8_t& major, uint8_t& minor) { ::dos::GetVersion(major, minor); }

int ReadFileStart(const std::string& dosPath, std::vector<uint8_t>& data, size_t max) {
  data.clear();
  ::dos::Handle h = 0;
  ::dos::Result r = ::dos::Open(dosPath, ::dos::OpenMode::Read, h);
  if (r != ::dos::err::kOk) return r;
  data.resize(max);
  uint32_t got = 0;
  r = ::dos::Read(h, data.data(), static_cast<uint32_t>(max), got);
  ::dos::Close(h);
  data.resize(r == ::dos::err::kOk ? got : 0);
  return r;
}

int WriteNewFile(const std::string& dosPath, const std::vector<uint8_t>& data) {
  ::dos::Handle h = 0;
  ::dos::Result r = ::dos::Create(dosPath, 0, h);
  if (r != ::dos::err::kOk) return r;
  uint32_t written = 0;
  r = ::dos::Write(h, data.data(), static_cast<uint32_t>(data.size()), written);
  const ::dos::Result closed = ::dos::Close(h);
  if (r == ::dos::err::kOk && written != data.size()) r = ::dos::err::kDiskFull;
  return r != ::dos::err::kOk ? r : closed;
}

// Break checking and write verify change nothing in a Linux process (Ctrl-C
// is an ordinary key, the kernel owns write-back), but DOS keeps them as
// process state, so a program reads back what it set.
bool GetBreakCheck() { return ::dos::GetBreakCheck(); }
void SetBreakCheck(bool on) { ::dos::SetBreakCheck(on); }
bool GetVerify() { return ::dos::GetVerify(); }
void SetVerify(bool on) { ::dos::SetVerify(on); }

void InitSerialPort(int port, uint8_t setup) {
  uint16_t status = 0;
  ::dos::SetupSerialPort(port + 1, setup, status);
}

}  // namespace shell::dos
