// A temporary host directory mapped as drive C (and optionally more), with
// the directory module's state reset, for tests that read real files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos.h"
#include "shell/config/config_defaults.h"
#include "shell/core/config_record.h"
#include "shell/core/critical_error.h"
#include "shell/core/layout.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"

namespace shell::dirtest {

// A fresh shell: default configuration, layout of the current screen, an
// empty table.
inline void ResetShell() {
  ResetShellState();
  FillConfigDefaults(*session.config, "C:\\");
  ComputeLayout();
  ReleaseEntries();
  dirTable.currentPath.clear();
  dirTable.atRoot = true;
  fileWindow = FileWindow{};
}

class TempDrive {
 public:
  TempDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zapt-dir-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    ::dos::ConfigureDrives("C=" + root_.string());
    ResetShell();
    InstallCriticalErrorHandler();
  }
  ~TempDrive() {
    ::dos::SetCriticalHandler({});
    ::dos::ConfigureDrives("");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // A file of `size` bytes; its DOS stamp set when date is not 0.
  void file(const std::string& relative, size_t size = 0, uint16_t date = 0, uint16_t time = 0) {
    std::ofstream(root_ / relative, std::ios::binary) << std::string(size, 'x');
    if (date == 0) return;
    ::dos::Handle h = 0;
    if (::dos::Open(DosPath(relative), ::dos::OpenMode::ReadWrite, h) == 0) {
      ::dos::SetFileTime(h, date, time);
      ::dos::Close(h);
    }
  }
  // A directory; its DOS stamp set when date is not 0 (a stamp of "now"
  // would make time-of-day orders depend on when the test runs).
  void dir(const std::string& relative, uint16_t date = 0, uint16_t time = 0) {
    std::filesystem::create_directories(root_ / relative);
    if (date != 0) ::dos::SetFileStamp(DosPath(relative), date, time);
  }
  void attributes(const std::string& relative, uint8_t attributes) {
    ::dos::SetAttributes(DosPath(relative), attributes);
  }
  static std::string DosPath(std::string relative) {
    for (char& c : relative) c = c == '/' ? '\\' : static_cast<char>(toupper(c));
    return "C:\\" + relative;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace shell::dirtest
