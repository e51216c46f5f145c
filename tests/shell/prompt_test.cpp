/*
 * Exercises the shell's prompt services against a test machine whose console plays a script of
 * keys, pauses and clicks. The tests cover timed error messages, nested boxes that must give back
 * the screen and text window exactly, and key prompts limited to a set of keys. They also drive
 * the field editor from a table of key sequences and check the file and path name rules, including
 * the error box that marks each broken rule. Each fixture test writes a quiet configuration and
 * starts the shell first, so the prompt window and the shared input state exist.
 */
#include "shell/core/prompt.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/screen.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

using platform::KeyEvent;

class Prompt : public ::testing::Test {
 protected:
  // The configuration is written to the temporary drive before start, because StartUp reads it
  // from there.
  void SetUp() override {
    WriteQuietConfig(rig.drive);
    rig.start();
  }
  ShellRig rig;
};

TEST_F(Prompt, ShouldShowAnErrorForTwoAndAHalfSecondsAndLeaveLaterKeysAlone) {
  // The script pauses 5000 ticks before 'x', so no key cuts the message short and it runs its full
  // 2500. 'x' is then still queued and comes back upper-cased.
  rig.m.console.pause(5000).key('x');
  const uint64_t start = platform::Ticks();
  ReportError("Cannot Switch to this Directory");
  EXPECT_EQ(platform::Ticks() - start, 2500u);
  // Once the message is gone, columns 1 to 40 of row 22 are blank again.
  EXPECT_EQ(rig.m.text(22, 1, 40), std::string(40, ' '));
  EXPECT_EQ(GetKey(false).ch, 'X');
}

TEST_F(Prompt, ShouldEndAnErrorAtAKeyAndSwallowIt) {
  // The final check shows that a and b are used up by the message while c stays queued. Since a
  // key is already waiting, no ticks pass.
  rig.m.console.key('a').key('b').typeahead().key('c');
  const uint64_t start = platform::Ticks();
  std::string shown;
  ShowStatus("Cannot Save Configuration File");
  // The status row is captured between ShowStatus and ReportError. The 30-character message plus a
  // space on each side makes the 32 cells read here.
  shown = rig.m.text(22, 1, 32);
  EXPECT_EQ(rig.m.attr(22, 2), 0x0E);
  ReportError("Cannot Save Configuration File");
  EXPECT_EQ(shown, " Cannot Save Configuration File ");
  EXPECT_EQ(platform::Ticks() - start, 0u);
  EXPECT_EQ(GetKey(false).ch, 'C');  // a and b went with the message
}

TEST_F(Prompt, ShouldRestoreTheScreenExactlyThroughThreeNestedBoxes) {
  platform::TextWindow& t = platform::text();
  t.window(3, 4, 40, 10);
  t.setAttr(0x1E);
  t.gotoXY(5, 2);
  // 2000 cells is 80 columns by 25 rows. This is the whole screen, compared again after every box
  // is closed.
  const std::vector<platform::Cell> before(rig.m.machine.video.data(),
                                           rig.m.machine.video.data() + 2000);
  // The text window shrinks to the box's inside. For a box from column 10 to 50 and row 5 to 15,
  // left becomes 11 and bottom becomes 14.
  OpenBox(10, 5, 50, 15, 0x4F, "Error");
  EXPECT_EQ(Utf8(rig.m.text(5, 10, 20)), "┌─ Error ──");
  EXPECT_EQ(t.left(), 11);
  EXPECT_EQ(t.bottom(), 14);
  PutText(1, 1, "first");
  OpenBox(20, 8, 60, 18, 0x70, "");
  PutText(1, 1, "second");
  OpenBox(5, 2, 30, 6, 0x1F, "Third");
  EXPECT_EQ(input.boxDepth, 3);
  // A fourth box is over the depth limit of three, so it is not drawn. The CloseBox that pairs
  // with it is ignored as well, which is why the depth still reads 3 after the first CloseBox
  // below.
  OpenBox(1, 1, 80, 25, 0x07, "too deep");  // refused, and its close too
  EXPECT_EQ(input.boxDepth, 3);
  EXPECT_EQ(Utf8(rig.m.text(2, 5, 12)), "┌─ Third");
  CloseBox();
  EXPECT_EQ(input.boxDepth, 3);
  CloseBox();
  // Closing the Third box uncovers the second box's text, at that box's inside origin of row 9,
  // column 21.
  EXPECT_EQ(rig.m.text(9, 21, 26), "second");
  CloseBox();
  EXPECT_EQ(rig.m.text(6, 11, 15), "first");
  CloseBox();
  EXPECT_EQ(input.boxDepth, 0);
  const std::vector<platform::Cell> after(rig.m.machine.video.data(),
                                          rig.m.machine.video.data() + 2000);
  // The cells match exactly, characters and attributes alike, so each box saved and restored what
  // it covered.
  EXPECT_TRUE(before == after);
  // The text window, attribute and cursor set before the first box are restored as well.
  EXPECT_EQ(t.left(), 3);
  EXPECT_EQ(t.top(), 4);
  EXPECT_EQ(t.attr(), 0x1E);
  EXPECT_EQ(t.whereX(), 5);
  EXPECT_EQ(t.whereY(), 2);
}

TEST_F(Prompt, ShouldAskUntilAnAllowedKey) {
  // 'a' and 'q' are outside the allowed set and are skipped. Esc is in the set and ends the wait.
  rig.m.console.type("aq").key(kEsc);
  EXPECT_EQ(AskKey("YN\x1B"), kEsc);
  // 'z' is skipped, and 'y' is returned upper-cased.
  rig.m.console.type("zy");
  EXPECT_EQ(AskKeyQuiet("YN"), 'Y');
}

// The edit engine, key by key.
struct EditCase {
  const char* name;
  // The field's text before editing starts.
  std::string start;
  // The field width in characters. A full field refuses inserts, and longer starting text is cut
  // down to this width.
  int width;
  bool insert;
  // The keys typed, in order. The test appends Enter after them.
  std::vector<KeyEvent> keys;
  std::string result;
  // Whether EditField returns true. When it is false, escapeFlag is expected to be set.
  bool accepted;
};

// K makes a character key with no scan code, and X makes an extended key with character 0 and the
// given scan code.
constexpr KeyEvent K(char c) { return KeyEvent{static_cast<uint8_t>(c), 0}; }
constexpr KeyEvent X(uint8_t code) { return KeyEvent{0, code}; }
// Enter carries both its character and its scan code.
const KeyEvent kEnterKey{13, 28};

class EditEngine : public Prompt, public ::testing::WithParamInterface<EditCase> {};

// Each case queues its keys and then Enter, opens the prompt window and edits a copy of the
// starting text at the case's width.
TEST_P(EditEngine, ShouldEditAsTheKeyTableSays) {
  const EditCase& c = GetParam();
  input.insertMode = c.insert;
  for (KeyEvent k : c.keys) rig.m.console.key(k.ch, k.scan);
  rig.m.console.key(kEnterKey.ch, kEnterKey.scan);
  SetPromptWindow();
  std::string text = c.start;
  EXPECT_EQ(EditField(text, 2, 3, c.width), c.accepted);
  EXPECT_EQ(text, c.result);
  EXPECT_EQ(input.escapeFlag, !c.accepted);
}

// A printable first key replaces the whole text, while a movement key first keeps it: End then N
// turns OLD.TXT into OLD.TXTN. In a full overwrite field of width 3, X and then Y both land on the
// first cell, giving YBC, because the cursor does not advance. At width 8 the cursor moves on,
// giving XYC. In CtrlEndToEnd, Ctrl-S steps back from the end of ABCDEF to before F, and Ctrl-End
// removes only F.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, EditEngine,
    ::testing::Values(
        EditCase{"FirstPrintableReplaces", "OLD.TXT", 12, true, {K('N')}, "N", true},
        EditCase{"FirstMoveKeeps", "OLD.TXT", 12, true, {X(79), K('N')}, "OLD.TXTN", true},
        EditCase{"CtrlAWordLeft", "ABC DEF", 12, true, {K(1), K('X')}, "ABC XDEF", true},
        EditCase{"CtrlLeftWordLeft", "AB  CD  ", 12, true, {X(115), K('X')}, "AB  XCD  ", true},
        EditCase{"CtrlBHome", "ABC", 12, true, {K(2), K('X')}, "XABC", true},
        EditCase{"Home", "ABC", 12, true, {X(71), K('X')}, "XABC", true},
        EditCase{
            "CtrlDRightStopsAtEnd", "AB", 12, true, {K(2), K(4), K(4), K(4), K('X')}, "ABX", true},
        EditCase{"Right", "AB", 12, true, {X(71), X(77), K('X')}, "AXB", true},
        EditCase{"CtrlEEnd", "AB", 12, true, {K(2), K(5), K('X')}, "ABX", true},
        EditCase{"CtrlFWordRight", "AB CD EF", 12, true, {K(2), K(6), K('X')}, "AB XCD EF", true},
        EditCase{"CtrlRightWordRight",
                 "AB CD",
                 12,
                 true,
                 {K(2), X(116), X(116), K('X')},
                 "AB CDX",
                 true},
        EditCase{"CtrlGDelete", "ABC", 12, true, {K(2), K(7)}, "BC", true},
        EditCase{"Del", "ABC", 12, true, {K(2), X(83), X(83)}, "C", true},
        EditCase{"BackspaceEight", "ABC", 12, true, {K(8)}, "AB", true},
        EditCase{"BackspaceAtStart", "ABC", 12, true, {K(2), K(8)}, "ABC", true},
        EditCase{"CtrlBackspace", "ABC", 12, true, {K(5), K(127), K(127)}, "A", true},
        EditCase{"CtrlPLiteral", "ABC", 12, true, {K(16), K(1), K(16), K('m')}, "\x01\x0D", true},
        EditCase{"CtrlRRestores", "ABC", 12, true, {K(2), K(7), K(7), K(18)}, "ABC", true},
        EditCase{"CtrlSLeft", "ABC", 12, true, {K(19), K(19), K('X')}, "AXBC", true},
        EditCase{"LeftStopsAtStart", "AB", 12, true, {X(75), X(75), X(75), K('X')}, "XAB", true},
        EditCase{"CtrlVOverwrite", "ABC", 12, true, {K(2), K(22), K('X')}, "XBC", true},
        EditCase{"InsOverwriteAppendsAtEnd", "AB", 12, true, {X(82), K(5), K('X')}, "ABX", true},
        EditCase{"CtrlXEmpties", "ABC", 12, true, {K(24), K('Q')}, "Q", true},
        EditCase{"CtrlHomeEmpties", "ABC", 12, true, {X(119)}, "", true},
        EditCase{"CtrlYToEnd", "ABCDEF", 12, true, {K(2), K(4), K(4), K(25)}, "AB", true},
        EditCase{"CtrlEndToEnd", "ABCDEF", 12, true, {K(19), X(117)}, "ABCDE", true},
        EditCase{"EscRestores", "ABC", 12, true, {K('Z'), K(27)}, "ABC", false},
        EditCase{"FullInsertIgnores", "ABC", 3, true, {K(2), K('X')}, "ABC", true},
        EditCase{"FullOverwriteStays", "ABC", 3, false, {K(2), K('X'), K('Y')}, "YBC", true},
        EditCase{"FullOverwriteAfterEnd", "ABC", 3, false, {K(5), K('X')}, "ABC", true},
        EditCase{"OverwriteMoves", "ABC", 8, false, {K(2), K('X'), K('Y')}, "XYC", true},
        EditCase{"OtherControlsIgnored", "AB", 8, true, {K(3), X(60), K(11)}, "AB", true},
        EditCase{"LongTextCut", "ABCDEFGH", 5, true, {}, "ABCDE", true}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(Prompt, ShouldDrawTheFieldBetweenBracketsAndKeepInsertModeAcrossFields) {
  input.insertMode = true;
  // Scan code 82 switches insert mode off, and Enter then accepts the field.
  rig.m.console.key(0, 82).key(13);
  SetPromptWindow();
  std::string text = "OLD.TXT";
  EditField(text, 2, 3, 12);
  // The field sits between brackets padded to its width of 12, which is 14 cells on row 24
  // starting at column 2.
  EXPECT_EQ(rig.m.text(24, 2, 15), "[OLD.TXT     ]");
  // The toggle outlasts the field because insertMode belongs to the shared input state.
  EXPECT_FALSE(input.insertMode);
  EXPECT_EQ(rig.m.machine.video.cursorShape(), platform::CursorShape::Hidden);
}

// The name rules: each broken rule with the position its arrows mark.
struct NameCase {
  std::string text;
  bool option;  // allowWild for names, noDrive for paths
  // The expected message and 1-based position pairs, in the order they are reported.
  std::vector<std::pair<std::string, int>> errors;
};

const char* const k8 = "Only 8 Characters are Allowed Before the Period";
const char* const kBefore = "Must have a character before the Period";
const char* const k3 = "Only 3 Characters are Allowed After the Period";
const char* const kWild = "Wild Card Characters are Not Allowed!";
const char* const kIllegal = "Illegal Character for DOS Filename";

// Turns NameError values into pairs so that whole lists compare with EXPECT_EQ and print when they
// differ.
std::vector<std::pair<std::string, int>> Flatten(const std::vector<NameError>& errors) {
  std::vector<std::pair<std::string, int>> out;
  for (const NameError& e : errors) out.emplace_back(e.message, e.position);
  return out;
}

// For ABCDEFGHIJ.TXT the error sits at 11, the period after ten characters. ABCDEFGHI.TEXT breaks
// two rules: position 10 is its period and 14 is the fourth extension character. In A+B;C only the
// first illegal character is reported.
TEST(NameRules, ShouldCheckFileNames) {
  const NameCase cases[] = {
      {"README.TXT", false, {}},
      {"ABCDEFGH", false, {}},
      {"ABCDEFGHI", false, {{k8, 9}}},
      {"ABCDEFGHIJ.TXT", false, {{k8, 11}}},
      {".TXT", false, {{kBefore, 1}}},
      {"A.TEXT", false, {{k3, 6}}},
      {"ABCDEFGHI.TEXT", false, {{k8, 10}, {k3, 14}}},
      {"*.TXT", false, {{kWild, 1}}},
      {"A?C.*", true, {}},
      {"A+B;C", false, {{kIllegal, 2}}},
      {"A\x01.B", false, {{kIllegal, 2}}},
      {"B[1].TXT", false, {{kIllegal, 2}}},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(Flatten(FileNameErrors(c.text, c.option)), c.errors) << c.text;
}

// Positions count the whole path. In \LONGDIRNAME\X the ninth character of the component is at 10,
// and with noDrive set the drive's colon is illegal at 2. The names . and .. are allowed, but ...
// is not.
TEST(NameRules, ShouldCheckPathsComponentByComponent) {
  const NameCase cases[] = {
      {"C:\\DIR\\FILE.TXT", false, {}},
      {"C:\\DIR\\FILE.TXT", true, {{kIllegal, 2}}},
      {"\\", false, {}},
      {"\\DIR\\.X", false, {{kBefore, 6}}},
      {"\\ABCDEFGHIJ.TXT", false, {{k8, 12}}},
      {"\\LONGDIRNAME\\X", false, {{k8, 10}}},
      {"\\DIR.EXTS\\A", false, {{k3, 9}}},
      {"\\DIR\\*.*", false, {{kWild, 6}}},
      {"\\A|B", false, {{kIllegal, 3}}},
      {"\\A:B", false, {{kIllegal, 3}}},
      {"..", false, {}},
      {"..\\..\\X", true, {}},
      {"C:.\\A", false, {}},
      {"...", false, {{kBefore, 1}}},
      {"\\..X", false, {{kBefore, 2}}},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(Flatten(PathNameErrors(c.text, c.option)), c.errors) << c.text;
}

TEST_F(Prompt, ShouldShowEachBrokenRuleInABoxWithArrowsThenEditAgain) {
  std::vector<std::string> boxes;
  hooks.showHelp = [] {};
  static std::vector<std::string>* seen;
  seen = &boxes;
  static platform::testing::TestMachine* machine;
  machine = &rig.m;
  // The lambda captures nothing, so it reaches the test's vector and machine through statics. It
  // records rows 12 to 20, columns 15 to 65, where the error box lies.
  hooks.showHelp = [] {
    std::string s;
    for (int r = 12; r <= 20; ++r) s += Utf8(machine->text(r, 15, 65)) + "\n";
    seen->push_back(s);
  };
  // The box waits for any key: F1 lets the test look at it.
  rig.m.console.type("abcdefghi.text").key(13).extended(59).extended(59);
  // After the two boxes the field is edited again. The new text replaces X, and Enter accepts it.
  rig.m.console.type("ok.txt").key(13);
  SetPromptWindow();
  std::string text = "X";
  // The accepted name is stored upper-cased.
  EXPECT_TRUE(EditFileName(text, 2, 3, 14, false));
  EXPECT_EQ(text, "OK.TXT");
  // ABCDEFGHI.TEXT breaks two rules, and each one gets its own box.
  ASSERT_EQ(boxes.size(), 2u);
  // Message length 47 + 3 = 50 columns wide, from column 15.
  const std::string first = "┌─ Error ─────────────────────────────────────────┐\n";
  EXPECT_EQ(boxes[0].substr(0, first.size()), first);
  const std::string body = boxes[0];
  EXPECT_NE(body.find("│ Only 8 Characters are Allowed Before the Period │"), std::string::npos);
  EXPECT_NE(body.find("│ ABCDEFGHI.TEXT"), std::string::npos);
  // Arrows above and below the tenth character (the period).
  EXPECT_NE(body.find("│          ↓"), std::string::npos);
  EXPECT_NE(body.find("│          ↑"), std::string::npos);
  EXPECT_NE(body.find("│          Press Any Key to Continue..."), std::string::npos);
  // The second box points at position 14, the fourth extension character.
  EXPECT_NE(boxes[1].find("│              ↓"), std::string::npos);  // the fourteenth
  // Closed again: the prompt area is back.
  EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");
}

}  // namespace
}  // namespace shell::testing
