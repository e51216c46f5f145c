#include "tests/shell/support/shell_fixture.h"

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "shell/config/config_record.h"
#include "shell/core/layout.h"
#include "shell/core/startup.h"

namespace shell::testing {

TempDrive::TempDrive() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("zapt-shell-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
  dos::ConfigureDrives("C=" + path_.string());
}

TempDrive::~TempDrive() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDrive::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string TempDrive::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteQuietConfig(const TempDrive& drive, int statusWindows, int keyStatus, int windowType,
                      char screenLines) {
  ConfigRecord c;
  FillConfigDefaults(c, "C:\\");
  c.signOn = 0;
  c.statusWindows = static_cast<uint8_t>(statusWindows);
  c.keyStatus = static_cast<uint8_t>(keyStatus);
  c.windowType = static_cast<uint16_t>(windowType);
  c.screenLines = static_cast<uint8_t>(screenLines);
  std::string bytes(sizeof c, '\0');
  std::memcpy(bytes.data(), &c, sizeof c);
  drive.write("ZAPT!.cfg", bytes);
}

ShellRig::ShellRig(int rows) : m(rows) {}

void ShellRig::start(std::vector<std::string> parameters, HandOffBlock* block) {
  StartUp(parameters, block);
}

std::string Row(const platform::testing::TestMachine& m, int r) {
  std::string row = m.row(r);
  if (layout.statusShown && (r == 4 || r == 5))
    for (int c = layout.statusLeft + 2; c < layout.statusLeft + 12; ++c)
      row[static_cast<size_t>(c - 1)] = '#';
  return row;
}

}  // namespace shell::testing
