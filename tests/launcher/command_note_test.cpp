// The shell's note beside the area: the whole text and the chosen file,
// which the launcher hands over as an argument and never as text.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "launcher/command_area.h"
#include "platform/handoff.h"

namespace launcher {
namespace {

using platform::handoff::CommandNote;
using Strings = std::vector<std::string>;

// The bytes are copied into a zero-filled area, and anything past kCommandAreaSize is dropped, so
// a short form is followed by zeros.
HandedCommand Read(const std::string& bytes) {
  std::array<uint8_t, kCommandAreaSize> area{};
  for (size_t i = 0; i < bytes.size() && i < area.size(); ++i)
    area[i] = static_cast<uint8_t>(bytes[i]);
  return ReadCommandArea(std::span<const uint8_t, kCommandAreaSize>(area));
}

std::string Counted(const std::string& text) {
  return std::string(1, static_cast<char>(text.size())) + text;
}
// Cutting the text to 126 bytes keeps the count byte, the text and the closing CR inside the
// 128-byte area.
std::string ShellForm(const std::string& text) { return Counted(text.substr(0, 126)) + "\r"; }
// The program form is a counted program name, a zero byte, a counted argument tail and a CR.
std::string ProgramForm(const std::string& program, const std::string& tail) {
  return Counted(program) + '\0' + Counted(tail) + "\r";
}

// The host name holds a quote, $( ), backticks and a semicolon, so the expected shell texts show
// the file arriving only as "$1" and never spliced into the command. The note's second and third
// numbers are the file name's offset and length in the note text: "A_TO~1X.BAT" starts at 3 and is
// 11 long. The script case is run through /bin/sh. The long case expects the note's whole text,
// with its first two characters dropped, instead of the area's 126-byte cut. In the editor case
// the host name replaces the argument, while dosArguments keeps the DOS name.
TEST(CommandNote, ShouldPassTheChosenFileAsAnArgumentOfItsOwn) {
  const std::string host = "/w/it's $(x) `y`;z";
  const std::string longText = "/c " + std::string(70, 'p') + " READ.ME " + std::string(70, 'q');
  const struct {
    const char* what;
    std::string area;
    CommandNote note;
    std::string shellText, fileArgument, programHost;
    Strings arguments, dosArguments;
  } cases[] = {
      {"batch file",
       ShellForm("/c A_TO~1X.BAT -x $HOME"),
       {"/c A_TO~1X.BAT -x $HOME", 3, 11, false, true, host},
       " /bin/sh \"$1\" -x $HOME",
       host,
       "",
       {},
       {}},
      {"Point program",
       ShellForm("/c less -R A_TO~1X.TXT"),
       {"/c less -R A_TO~1X.TXT", 11, 11, false, false, host},
       " less -R \"$1\"",
       host,
       "",
       {},
       {}},
      {"cut in the area, whole in the note",
       ShellForm(longText),
       {longText, 0, 0, false, false, ""},
       longText.substr(2),
       "",
       "",
       {},
       {}},
      {"program",
       ProgramForm("A_TO~1X", "p1 p2"),
       {"p1 p2", 0, 0, true, false, host},
       "",
       "",
       host,
       {"p1", "p2"},
       {"p1", "p2"}},
      {"editor",
       ProgramForm("C:\\ZAW.EXE", "A_TO~1X.TXT"),
       {"A_TO~1X.TXT", 0, 11, false, false, host},
       "",
       "",
       "",
       {host},
       {"A_TO~1X.TXT"}},
      // A note that does not continue the area is another command's.
      {"stale note",
       ShellForm("/C ls"),
       {"/c A.BAT", 3, 5, false, true, host},
       " ls",
       "",
       "",
       {},
       {}},
  };
  // Each case reads its area first and then applies its note, which is the order the launcher's
  // fields are checked against.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HandedCommand command = Read(c.area);
    ApplyNote(command, c.note);
    EXPECT_EQ(command.shellText, c.shellText);
    EXPECT_EQ(command.fileArgument, c.fileArgument);
    EXPECT_EQ(command.programHost, c.programHost);
    EXPECT_EQ(command.arguments, c.arguments);
    EXPECT_EQ(command.dosArguments, c.dosArguments);
  }
}

// A note written under generation 7 reads back while the area still says 7; each later step
// changes one field and expects the note to be refused.
TEST(CommandNote, ShouldTakeANoteOnlyFromThisRunAndOnlyWhenItHoldsTogether) {
  platform::handoff::PlatformArea area{};
  area.generation = 7;
  CommandNote note{"/c A.BAT", 3, 5, false, true, "/w/a.bat"};
  // Recording and reading back under the same generation returns the text, the host path and the
  // script flag.
  platform::handoff::RecordCommandNote(area, note);
  CommandNote back;
  ASSERT_TRUE(platform::handoff::LeftCommandNote(area, back));
  EXPECT_EQ(back.text, note.text);
  EXPECT_EQ(back.fileHost, note.fileHost);
  EXPECT_TRUE(back.fileIsScript);

  area.generation = 8;  // an earlier run's note
  EXPECT_FALSE(platform::handoff::LeftCommandNote(area, back));
  area.generation = 7;
  // The text "/c A.BAT" is 8 bytes, so a file length of 200 starting at offset 3 runs past its
  // end.
  area.noteFileLength = 200;  // past the text
  EXPECT_FALSE(platform::handoff::LeftCommandNote(area, back));
  area.noteFileLength = 5;
  area.noteHost[0] = 'w';  // not absolute
  EXPECT_FALSE(platform::handoff::LeftCommandNote(area, back));
}

}  // namespace
}  // namespace launcher
