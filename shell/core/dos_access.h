// The few DOS services the shell's spine needs (drives, the current
// directory, the volume label, free space, whole-record files, the DOS
// switches), gathered in one place over the platform's DOS layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell::dos {

char CurrentDrive();
// Letters of the drives DOS accepts, A..Z order.
std::string ValidDrives();
// D:\PATH of the current drive; false when DOS refuses.
bool CurrentDirectory(std::string& path);
// The 11 stored characters, or empty when the drive has none.
std::string VolumeLabel(char drive);
struct DiskSpace {
  bool ok = false;
  uint64_t total = 0;
  uint64_t free = 0;
};
DiskSpace DiskFree(char drive);
void Version(uint8_t& major, uint8_t& minor);

// Reads up to max bytes of a file; the DOS result (0, 2 missing, ...).
int ReadFileStart(const std::string& dosPath, std::vector<uint8_t>& data, size_t max);
// Creates (or truncates) a file and writes data; the DOS result, 101 when
// the disk is full.
int WriteNewFile(const std::string& dosPath, const std::vector<uint8_t>& data);

bool GetBreakCheck();
void SetBreakCheck(bool on);
bool GetVerify();
void SetVerify(bool on);
void InitSerialPort(int port, uint8_t setup);

}  // namespace shell::dos
