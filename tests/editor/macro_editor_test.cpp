#include <gtest/gtest.h>

#include <string>

#include "editor/commands/macro_commands.h"
#include "editor/display/bindings.h"
#include "editor/display/macros.h"
#include "editor/display/prompt.h"
#include "editor/text/state.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

namespace editor {
namespace {

constexpr uint8_t kScrollLock = platform::shift::kScrollLock;

class MacroEditorTest : public testing::EditorTest {
 protected:
  MacroEditorTest() {
    bindings_derive();
    macros_clear();
    window_open_startup();
  }
  ~MacroEditorTest() override { macros_clear(); }
  // Chooses the slot and keeps its name.
  void open_slot(char slot) { m.console.key(static_cast<uint8_t>(slot)).key(13); }
};

TEST_F(MacroEditorTest, CommandModeEditsKeyByKey) {
  Macros[2].body = std::string("ab\0;", 4);  // a, b, <F1>; the cursor at the end
  open_slot('2');
  m.console.extended(75).extended(75);     // Left twice: on b
  m.console.key('x');                      // inserted
  m.console.extended(77).extended(83);     // Right, Del: <F1> goes
  m.console.key(8);                        // Backspace: b goes
  m.console.extended(59);                  // F1 is an ordinary key here
  m.console.key(13);
  macro_edit();
  EXPECT_EQ(Macros[2].body, std::string("ax\0;", 4));
}

TEST_F(MacroEditorTest, LiteralModeInsertsEveryKey) {
  Macros[4].body.assign(1, 'z');
  open_slot('4');
  m.console.flags(kScrollLock);
  m.console.key(27).key(13).key(8).extended(75);  // all inserted
  m.console.flags(0).key(13);
  macro_edit();
  EXPECT_EQ(Macros[4].body, std::string("z\x1b\r\b\0K", 6));
}

TEST_F(MacroEditorTest, EscRestoresAndCtrlBackspaceEmpties) {
  Macros[5].body = "keep";
  open_slot('5');
  m.console.key(127).key('n').key(27);
  macro_edit();
  EXPECT_EQ(Macros[5].body, "keep");
  open_slot('5');
  m.console.key(127).key(13);
  macro_edit();
  EXPECT_EQ(Macros[5].body, "");
}

TEST_F(MacroEditorTest, OverwriteAndTheLengthLimit) {
  Macros[6].body = std::string("a\0;c", 4);
  open_slot('6');
  m.console.extended(82);                   // Ins: overwrite
  m.console.extended(75).extended(75);      // Left twice: on <F1>
  m.console.key('b');                       // both its bytes replaced by b
  m.console.key(13);
  macro_edit();
  EXPECT_EQ(Macros[6].body, "abc");

  Macros[7].body = std::string(254, 'k');
  open_slot('7');
  m.console.key('x').key(13);               // 255 bytes: refused
  macro_edit();
  EXPECT_EQ(Macros[7].body, std::string(254, 'k'));
  Macros[7].body = std::string(253, 'k');
  open_slot('7');
  m.console.key('x').key(13);
  macro_edit();
  EXPECT_EQ(Macros[7].body.size(), 254u);
}

TEST_F(MacroEditorTest, UpAndDownKeepTheColumn) {
  // 150 plain keys, 69 to a row: the end is on the third row, column 12.
  std::string body;
  for (int i = 0; i < 150; ++i) body += static_cast<char>('a' + i % 26);
  Macros[8].body = body;
  open_slot('8');
  m.console.extended(72).extended(83);  // Up: key 81 (row 2, column 12), Del
  m.console.extended(72).extended(83);  // Up: key 12, Del
  m.console.key(13);
  macro_edit();
  std::string expected = body;
  expected.erase(81, 1);
  expected.erase(12, 1);
  EXPECT_EQ(Macros[8].body, expected);
}

TEST_F(MacroEditorTest, NamingAndChoosing) {
  // The name prompt proposes the old name; typing replaces it.
  Macros[3].name = "Old";
  m.console.key('3').type("Tidy").key(13).key(13);
  macro_edit();
  EXPECT_EQ(Macros[3].name, "Tidy");
  m.console.key(27);  // Esc in the list
  EXPECT_EQ(macro_choose(304), -1);
  EXPECT_TRUE(AbortFlag);
  AbortFlag = false;
  m.console.extended(80).extended(80).key(13);  // Down twice from the last choice
  EXPECT_EQ(macro_choose(304), 5);
}

TEST_F(MacroEditorTest, PlaybackRefusals) {
  // Slot 0 while recording: an error, and the recording is emptied.
  MacroRecording = true;
  Macros[0].body = "rec";
  macro_play(0, 1);
  EXPECT_EQ(last_error_number(), 42);
  EXPECT_EQ(Macros[0].body, "");
  EXPECT_EQ(key_count(), 0);
  MacroRecording = false;

  // The count prompt: not a number, then Esc, then zero play nothing.
  Macros[0].body.assign(1, 'p');
  for (const char* answer : {"x1\r", "\x1b", "0\r"}) {
    m.console.type(answer);
    macro_play(0, 0);
    EXPECT_EQ(key_count(), 0) << answer;
    AbortFlag = false;
  }
  EXPECT_EQ(last_error_number(), 36) << "Invalid integer";
  m.console.type("3\r");
  macro_play(0, 0);
  EXPECT_EQ(key_count(), 3);
  EXPECT_EQ(key_playback_pending(), 3);
}

}  // namespace
}  // namespace editor
