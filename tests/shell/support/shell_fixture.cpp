/*
 * Builds the shell test rig: a temporary host directory mapped as drive C, a quiet configuration
 * record written there, and row readers for golden screens. TempDrive maps its directory when
 * constructed and removes it when destroyed. WriteQuietConfig has to run before ShellRig::start so
 * that startup finds the record. Row masks the host disk figures, and Utf8 turns code page 437
 * drawing characters into readable text.
 */
#include "tests/shell/support/shell_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "shell/app/startup.h"
#include "shell/config/config_defaults.h"
#include "shell/core/config_record.h"
#include "shell/core/layout.h"
#include "shell/core/main_loop.h"

namespace shell::testing {

TempDrive::TempDrive() {
  std::random_device rd;
  // Two random numbers in the name make it unlikely that two rigs share a directory.
  path_ = std::filesystem::temp_directory_path() /
          ("zapt-shell-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
  // Drive C now points at the new directory, replacing any earlier mapping.
  dos::ConfigureDrives("C=" + path_.string());
  // The memory window shows the arena's size; golden screens show a PC's.
  ::setenv("ZAPT_HEAP", "655360", 1);
}

TempDrive::~TempDrive() {
  std::error_code ec;
  // Failures are absorbed by the error_code, so cleanup never throws.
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
  // Starts from the defaults with the root as the home path, then overrides the display fields the
  // tests pick.
  FillConfigDefaults(c, "C:\\");
  c.signOn = 0;
  c.statusWindows = static_cast<uint8_t>(statusWindows);
  c.keyStatus = static_cast<uint8_t>(keyStatus);
  c.windowType = static_cast<uint16_t>(windowType);
  c.screenLines = static_cast<uint8_t>(screenLines);
  // The file's contents are the record's raw bytes.
  std::string bytes(sizeof c, '\0');
  std::memcpy(bytes.data(), &c, sizeof c);
  drive.write("ZAPT!.cfg", bytes);
  // A fixed stamp, since the file is listed in the file window.
  dos::Handle h = 0;
  // A result of 0 from Open means success.
  if (dos::Open("C:\\ZAPT!.CFG", dos::OpenMode::ReadWrite, h) == 0) {
    dos::SetFileTime(h, dos::PackDate(1994, 3, 15), dos::PackTime(10, 30, 0));
    dos::Close(h);
  }
}

// The hooks are reset so that one test's hooks cannot reach the next.
ShellRig::ShellRig(int rows) : m(rows) { hooks = ShellHooks{}; }

void ShellRig::start(std::vector<std::string> parameters, HandOffBlock* block) {
  StartUp(parameters, block);
}

std::string Row(const platform::testing::TestMachine& m, int r) {
  std::string row = m.row(r);
  // Rows 4 and 5, from two to eleven columns past the status window's left edge, hold the host
  // disk's total and free bytes. Those ten cells become '#' so that golden rows do not depend on
  // the host.
  if (layout.statusShown && (r == 4 || r == 5))
    for (int c = layout.statusLeft + 2; c < layout.statusLeft + 12; ++c)
      row[static_cast<size_t>(c - 1)] = '#';
  return row;
}

}  // namespace shell::testing

namespace shell::testing {

// Bytes with a listed glyph map to it. Other control and high bytes become '?', and printable
// ASCII passes through unchanged.
std::string Utf8(const std::string& cp437) {
  static const std::map<unsigned char, const char*> glyphs = {
      {0x10, "►"}, {0x18, "↑"}, {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"}, {0xAF, "»"},
      {0xB3, "│"}, {0xB4, "┤"}, {0xB8, "╕"}, {0xBF, "┐"}, {0xC0, "└"}, {0xC2, "┬"},
      {0xC3, "├"}, {0xC4, "─"}, {0xCD, "═"}, {0xCF, "╧"}, {0xD1, "╤"}, {0xD4, "╘"},
      {0xD5, "╒"}, {0xD9, "┘"}, {0xDA, "┌"}, {0xDB, "█"}, {0xF0, "≡"}, {0xFB, "√"}};
  std::string out;
  for (char c : cp437) {
    const auto b = static_cast<unsigned char>(c);
    const auto it = glyphs.find(b);
    if (it != glyphs.end())
      out += it->second;
    else if (b < 32 || b >= 128)
      out += '?';
    else
      out += c;
  }
  return out;
}

// Masks the disk figures first, then converts the row to UTF-8.
std::string ScreenRow(const platform::testing::TestMachine& m, int r) { return Utf8(Row(m, r)); }

}  // namespace shell::testing
