// A shell on the test machine over a temporary directory mapped as drive C.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/testing/test_console.h"
#include "shell/core/handoff.h"
#include "shell/core/shell_state.h"

namespace shell::testing {

class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Writes a configuration file with the sign-on screen off and the given
// display options, so a start goes straight to the main screen.
void WriteQuietConfig(const TempDrive& drive, int statusWindows = 1, int keyStatus = 1,
                      int windowType = 1, char screenLines = '2');

struct ShellRig {
  explicit ShellRig(int rows = 25);
  TempDrive drive;
  platform::testing::TestMachine m;
  // Starts the shell without a launcher (the block is null) or with one.
  void start(std::vector<std::string> parameters = {}, HandOffBlock* block = nullptr);
};

// The screen row with the figures that depend on the host disk blanked.
std::string Row(const platform::testing::TestMachine& m, int r);

}  // namespace shell::testing

namespace shell::testing {
// A row with the box-drawing and arrow bytes of the screens as UTF-8, so
// golden rows read as they look.
std::string Utf8(const std::string& cp437);
std::string ScreenRow(const platform::testing::TestMachine& m, int r);
}  // namespace shell::testing
