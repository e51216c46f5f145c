#include "launcher/command_area.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace launcher {
namespace {

using Kind = HandedCommand::Kind;
using Area = std::array<uint8_t, kCommandAreaSize>;

Area Bytes(const std::string& bytes) {
  Area area{};
  for (size_t i = 0; i < bytes.size() && i < area.size(); ++i) area[i] = static_cast<uint8_t>(bytes[i]);
  return area;
}

std::string Counted(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

HandedCommand Read(const Area& area) { return ReadCommandArea(std::span<const uint8_t, 128>(area)); }

TEST(CommandArea, ShouldReadEachFormTheShellWrites) {
  const struct {
    std::string bytes;
    Kind kind;
    std::string shellText;
    std::string program;
    std::vector<std::string> arguments;
  } cases[] = {
      {"", Kind::None, "", "", {}},
      {Counted("/C ") + "\r", Kind::Shell, " ", "", {}},
      {Counted("/C ls -l") + "\r", Kind::Shell, " ls -l", "", {}},
      {Counted("/c LIST.BAT ") + "\r", Kind::Shell, " LIST.BAT ", "", {}},
      {Counted("/C Format A: /S /V") + "\r", Kind::Shell, " Format A: /S /V", "", {}},
      {Counted("PROG.EXE") + '\0' + Counted("-V") + "\r", Kind::Program, "", "PROG.EXE", {"-V"}},
      {Counted("C:\\ZAPT\\ZAW.EXE") + '\0' + Counted("untitled") + "\r", Kind::Program, "",
       "C:\\ZAPT\\ZAW.EXE", {"untitled"}},
      {Counted("RUN") + '\0' + Counted("  a\tb   c ") + "\r", Kind::Program, "", "RUN", {"a", "b", "c"}},
      {Counted("RUN") + '\0' + Counted("") + "\r", Kind::Program, "", "RUN", {}},
      // The PC's characters reach Linux as UTF-8.
      {Counted("/C echo \x82t\xe9") + "\r", Kind::Shell, " echo \xc3\xa9t\xce\x98", "", {}},
      {Counted("EDIT") + '\0' + Counted("\x94") + "\r", Kind::Program, "", "EDIT", {"\xc3\xb6"}},
      // A CR or 0 ends a text early.
      {Counted("/C a\rb") + "\r", Kind::Shell, " a", "", {}},
      {Counted("RUN") + '\0' + Counted("x\0y") + "\r", Kind::Program, "", "RUN", {"x"}},
      // Neither form.
      {Counted("dir") + "\r", Kind::Unreadable, "", "", {}},
      {Counted("") + "x", Kind::None, "", "", {}},
  };
  for (const auto& c : cases) {
    const HandedCommand got = Read(Bytes(c.bytes));
    EXPECT_EQ(got.kind, c.kind) << c.bytes;
    EXPECT_EQ(got.shellText, c.shellText) << c.bytes;
    EXPECT_EQ(got.program, c.program) << c.bytes;
    EXPECT_EQ(got.arguments, c.arguments) << c.bytes;
  }
}

TEST(CommandArea, ShouldCutTextsThatRunPastTheArea) {
  // A command-processor text claiming 255 bytes: read up to the byte before
  // the area's last, where the CR belongs.
  Area area{};
  area.fill('x');
  area[0] = 255;
  area[1] = '/';
  area[2] = 'C';
  HandedCommand got = Read(area);
  ASSERT_EQ(got.kind, Kind::Shell);
  EXPECT_EQ(got.shellText.size(), 126u - 2u);

  // A program tail claiming more than is left.
  area = Bytes(Counted("P") + '\0' + std::string(1, '\xff'));
  for (size_t i = 4; i < area.size(); ++i) area[i] = 'y';
  got = Read(area);
  ASSERT_EQ(got.kind, Kind::Program);
  ASSERT_EQ(got.arguments.size(), 1u);
  EXPECT_EQ(got.arguments[0].size(), 128u - 4u - 1u);  // the last byte is the CR's

  // A path so long that no tail fits is no program form.
  area = Bytes(Counted(std::string(126, 'p')));
  area[127] = 0;
  EXPECT_EQ(Read(area).kind, Kind::Unreadable);
}

}  // namespace
}  // namespace launcher
