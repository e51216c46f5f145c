/*
 * Tests the editor's dialog layer on a test console: the message table and its lookup, the error
 * box, yes/no and choice questions, the one-line input box and its editing keys, integer and
 * setting input, boxes that save and restore the screen, and the prompt line. WatchingConsole
 * copies video memory each time the code waits for a key, so a test can inspect what a dialog
 * showed while it was open. DialogTest::row reads the live screen after the call has returned and
 * the dialog has restored what lay under it. Keys are queued on the console before each call, and
 * the dialog under test reads them during that call.
 */
#include "editor/display/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/display/colours.h"
#include "editor/display/input.h"
#include "editor/display/message_table.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

// A test console that keeps what the screen showed each time the program
// waited for a key, so a dialog can be seen while it is open.
class WatchingConsole : public platform::testing::TestConsole {
 public:
  // A copy of the whole video buffer taken at one wait. Rows and columns are 1-based on an
  // 80-column screen, so at(1,1) is cells[0] and at(2,1) is cells[80].
  struct Shot {
    std::vector<platform::Cell> cells;
    platform::Cell at(int row, int col) const { return cells[static_cast<size_t>((row - 1) * 80 + col - 1)]; }
    // The range is inclusive, so text(4, 10, 12) gives three characters, and only the ch byte of
    // each cell is kept.
    std::string text(int row, int from, int to) const {
      std::string out;
      for (int c = from; c <= to; ++c) out += static_cast<char>(at(row, c).ch);
      return out;
    }
  };
  // The snapshot is taken before the base wait reads any input, so each shot shows the screen as
  // it stood when the program asked for the key. A call that never waits leaves shots unchanged,
  // which AQuestionDuringPlaybackDrawsNothing relies on.
  void wait(platform::InputSink& sink, int ms, bool wantInput) override {
    const platform::VideoBuffer& v = platform::video();
    shots.push_back(Shot{std::vector<platform::Cell>(v.data(), v.data() + v.cellCount())});
    TestConsole::wait(sink, ms, wantInput);
  }
  std::vector<Shot> shots;
};

class DialogTest : public ::testing::Test {
 protected:
  // machine is built over console, which works because console is declared first and members are
  // initialised in declaration order. The editor is reset with a 1 << 20 budget, then the screen
  // and a startup window are set up. One open window and insert mode are the state the cases below
  // expect.
  DialogTest() : machine(console) {
    reset_editor(1 << 20);
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    FieldInsertMode = true;
  }
  // Reads the live screen after a call has returned, unlike a Shot, which holds what was on it
  // during the call.
  std::string row(int r) {
    std::string out;
    for (int c = 1; c <= 80; ++c) out += static_cast<char>(machine.video.get(r, c).ch);
    return out;
  }
  WatchingConsole console;
  platform::Machine machine;
};

// Parses the table as records: a two-byte little-endian number, a length byte, then that many
// bytes. Numbers must strictly increase and a zero number ends the table. That terminator takes
// the last two bytes, so at + 2 equals kMessageTableSize once 193 records have been walked.
TEST(MessageTableTest, EntriesAreAscendingRecordsEndedByZero) {
  int count = 0, last = 0;
  size_t at = 0;
  for (;;) {
    const int n = kMessageTable[at] | kMessageTable[at + 1] << 8;
    if (n == 0) break;
    EXPECT_GT(n, last);
    last = n;
    at += 3 + kMessageTable[at + 2];
    ++count;
  }
  EXPECT_EQ(count, 193);
  EXPECT_EQ(at + 2, kMessageTableSize);
}

// get_message adds one blank before and after each text. A number with no record comes back as "
// Message N ", and 296 gives only the two blanks around an empty text.
TEST(MessageTableTest, MessagesEndWithABlankAndUnknownNumbersAreNamed) {
  EXPECT_EQ(get_message(35), " Insufficient memory ");
  EXPECT_EQ(get_message(999), " Message 999 ");
  EXPECT_EQ(get_message(296), "  ");
  EXPECT_EQ(get_message(355), " Use \x18\x19 to resize window, <Enter> to accept ");
  EXPECT_EQ(get_message(268), " Mark with \"~\" ");
}

// "abc" is pushed as typeahead and four keys are typed at the console. The box reacts only to Esc,
// so q and Enter are swallowed, Esc closes it and z stays pending. PendingPlayback at 0 shows the
// pushed typeahead was thrown away.
TEST_F(DialogTest, TheErrorBoxOnlyClosesOnEscAndEmptiesTheTypeahead) {
  key_push_text("abc");
  console.type("q").key(13).key(27).type("z");
  show_error(100);
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(PendingPlayback, 0);
  EXPECT_EQ(console.pending(), 1u) << "q and Enter were ignored, Esc closed it";
  const auto& shot = console.shots.front();
  const std::string text = " Disk read error - Press <Esc> to continue ";
  // The box is centred. The message is 43 characters, so left = (80 - 43) / 2 - 1 = 17, which is
  // the frame's column. The text starts one column to its right on row 4, below the frame line on
  // row 3.
  const int left = (80 - static_cast<int>(text.size())) / 2 - 1;
  EXPECT_EQ(shot.text(4, left + 1, left + static_cast<int>(text.size())), text);
  EXPECT_EQ(shot.at(3, left).ch, 0xDA);
  EXPECT_EQ(shot.at(4, left + 1).attr, Colours[kBlockCursor]) << "error boxes use Block Cursor";
  // row() reads the screen after show_error has returned, so blanks here mean the saved screen was
  // put back.
  EXPECT_EQ(row(4).substr(static_cast<size_t>(left), 5), std::string(5, ' ')) << "screen restored";
}

// A 100-character question cannot fit on the screen, so the frame must end up exactly at columns 1
// and 80 of the dialog row.
TEST_F(DialogTest, AnOverlongQuestionIsCutToKeepItsFrameOnTheScreen) {
  console.type("y");
  EXPECT_TRUE(ask_yes_no(std::string(100, 'q')));
  const auto& shot = console.shots.back();
  EXPECT_EQ(shot.at(12, 1).ch, 0xDA);
  EXPECT_EQ(shot.at(12, 80).ch, 0xBF);
}

// x is not an answer and is skipped. y and N both count, which shows case does not matter. Esc
// also returns false, but unlike N it sets AbortFlag.
TEST_F(DialogTest, AskYesNoAcceptsLettersInEitherCase) {
  console.type("xy");
  EXPECT_TRUE(ask_yes_no(" Save? "));
  console.type("N");
  EXPECT_FALSE(ask_yes_no(" Save? "));
  EXPECT_FALSE(AbortFlag);
  console.key(27);
  EXPECT_FALSE(ask_yes_no(" Save? "));
  EXPECT_TRUE(AbortFlag);
}

// While pushed keys are waiting, the question and then the input box take their keys from them
// without drawing. So no shot is taken, rows 11 and 12 stay blank, and row 1 keeps attribute 0x07.
TEST_F(DialogTest, AQuestionDuringPlaybackDrawsNothing) {
  const size_t shotsBefore = console.shots.size();
  key_push_text("y");
  EXPECT_TRUE(ask_yes_no(" Replace? "));
  EXPECT_EQ(console.shots.size(), shotsBefore) << "answered from the macro without waiting";
  EXPECT_EQ(row(12), std::string(80, ' '));
  EXPECT_EQ(machine.video.get(1, 80).attr, 0x07) << "not even the prompt line";
  key_push_text("ab\r");
  std::string text = "old";
  input_box(" Search for ", 10, 10, 40, text);
  EXPECT_EQ(text, "ab") << "edited invisibly from the macro's keys";
  EXPECT_EQ(row(11), std::string(80, ' '));
}

// Each case starts from the proposal README.TXT, and the first key decides what happens. A
// printable key replaces the whole text. A movement or editing key keeps the text and edits it.
// Extended keys are written as {0, scan}.
TEST_F(DialogTest, InputBoxFirstKeyRuleAndRestore) {
  struct Case { const char* what; std::vector<platform::KeyEvent> keys; std::string result; };
  // The scan codes 'O', 'G' and 'S' stand for End, Home and Del. In the Ctrl-Y case, the two {0,
  // 'M'} keys after Home leave the cursor after "RE", as the result shows.
  const platform::KeyEvent end{0, 'O'}, home{0, 'G'}, del{0, 'S'};
  const Case cases[] = {
      {"a printable first key replaces", {{'A', 0}, {13, 0}}, "A"},
      {"End then A appends", {end, {'A', 0}, {13, 0}}, "README.TXTA"},
      {"Ctrl-R brings the proposal back", {{'x', 0}, {'y', 0}, {18, 0}, {13, 0}}, "README.TXT"},
      {"Home and Del edit in place", {home, del, del, {13, 0}}, "ADME.TXT"},
      {"Backspace deletes left", {{8, 0}, {8, 0}, {8, 0}, {8, 0}, {13, 0}}, "README"},
      {"Ctrl-Y cuts to the end", {home, {0, 'M'}, {0, 'M'}, {25, 0}, {13, 0}}, "RE"},
      {"word left", {{1, 0}, {'!', 0}, {13, 0}}, "!README.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "README.TXT";
    for (const auto& k : c.keys) console.key(k.ch, k.scan);
    input_box(" Read file ", 10, 10, 40, text);
    EXPECT_EQ(text, c.result);
    EXPECT_FALSE(AbortFlag);
  }
}

// Esc empties the text as well as setting AbortFlag. While AbortFlag is still set, a later
// input_box returns at once without reading keys and leaves its text alone.
TEST_F(DialogTest, EscEmptiesTheFieldAndSetsAbort) {
  std::string text = "README.TXT";
  console.key(27);
  input_box(" Read file ", 10, 10, 40, text);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(AbortFlag);
  text = "kept";
  input_box(" Read file ", 10, 10, 40, text);
  EXPECT_EQ(text, "kept") << "returns at once while aborted";
}

// Ctrl-P makes the next key literal, so M becomes character 13. As the first key, Ctrl-P still
// replaces "ab". The field, one row and one column inside the frame at (10,10), shows the
// character as M in the kMenuSelect colour.
TEST_F(DialogTest, CtrlPInsertsAControlCharacterShownInMenuSelect) {
  std::string text = "ab";
  console.key(16).type("M").key(13);
  input_box(" Search for ", 10, 10, 40, text);
  EXPECT_EQ(text, "\r");
  const auto& shot = console.shots.back();
  EXPECT_EQ(shot.at(11, 11).ch, 'M');
  EXPECT_EQ(shot.at(11, 11).attr, Colours[kMenuSelect]);
  EXPECT_EQ(shot.text(10, 10, 10), "\xDA");
}

// Width 8 leaves 8 - 3 = 5 characters, so f to j are dropped. In overwrite mode, Home followed by
// XYZ replaces the first three of abcde.
TEST_F(DialogTest, TheFieldHoldsAtMostWidthLessThreeCharacters) {
  std::string text;
  console.type("abcdefghij").key(13);
  input_box(" T ", 10, 10, 8, text);
  EXPECT_EQ(text, "abcde");
  FieldInsertMode = false;
  console.extended('G').type("XYZ").key(13);
  input_box(" T ", 10, 10, 8, text);
  EXPECT_EQ(text, "XYZde") << "overwrite under the cursor";
}

// A leading + or - makes the answer relative to current: 5 + 10 = 15 and 5 - 10 = -5. Plain digits
// are absolute and an empty answer gives 0. "1x" is refused with error 36 and gives 0. "10+" also
// gives 15, so a trailing sign counts too. ErrorFlag is reset each round because last_error_number
// keeps the previous error.
TEST_F(DialogTest, IntegerInputIsRelativeWithASign) {
  struct Case { const char* typed; int current; int result; int error; };
  const Case cases[] = {{"+10", 5, 15, 0}, {"-10", 5, -5, 0}, {"42", 5, 42, 0},
                        {"", 5, 0, 0},     {"1x", 5, 0, 36},  {"10+", 5, 15, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ErrorFlag = false;
    if (*c.typed == '\0') console.key(24);  // Ctrl-X empties the proposal
    console.type(c.typed).key(13);
    EXPECT_EQ(input_integer(" Go to Line number ", c.current), c.result);
    EXPECT_EQ(ErrorFlag ? last_error_number() : 0, c.error);
  }
  console.key(27);
  EXPECT_EQ(input_integer(" Go to Line number ", 5), 0);
}

// 0 is outside 1..100, so error 72 is shown and tab keeps 8. 12 is stored yet the call still
// returns false. Only an empty answer returns true, and it leaves tab at 12.
TEST_F(DialogTest, SettingsOutsideTheirRangeAreRefused) {
  int tab = 8;
  console.type("0").key(13);
  EXPECT_FALSE(input_setting(tab, 356, 1, 100));
  EXPECT_EQ(last_error_number(), 72);
  EXPECT_EQ(tab, 8);
  console.type("12").key(13);
  EXPECT_FALSE(input_setting(tab, 356, 1, 100));
  EXPECT_EQ(tab, 12);
  console.key(24).key(13);
  EXPECT_TRUE(input_setting(tab, 356, 1, 100)) << "an empty answer";
  EXPECT_EQ(tab, 12);
}

// ask_choice is given the key codes it accepts. The extended 'H' and 'P' come back as 5 and 24,
// the extended ';' comes back as 10, and q is raised to Q. field_key_for_scan maps 's' to 1, the
// code the input box takes as word left.
TEST_F(DialogTest, ChoiceKeysTranslateExtendedKeysAndRaiseLetters) {
  console.extended('H').extended('P').type("q").extended(';');
  EXPECT_EQ(ask_choice({5}), 5);
  EXPECT_EQ(ask_choice({24}), 24);
  EXPECT_EQ(ask_choice({'Q'}), 'Q');
  EXPECT_EQ(ask_choice({10}), 10);
  EXPECT_EQ(field_key_for_scan('s'), 1);
  EXPECT_EQ(field_key_for_scan('H'), 0) << "Up means nothing in a field";
}

// dialog_row(3) gives 12 with one window open and 20 with none. report_io_error returns false only
// for 0. A plain code is shown as that message number. A value with 0x0D in its high byte is shown
// as message 128 instead.
TEST_F(DialogTest, DialogRowCentresOnTheWindowAndIoErrorsShowTheirMessage) {
  EXPECT_EQ(dialog_row(3), 12);
  OpenWindowCount = 0;
  EXPECT_EQ(dialog_row(3), 20);
  EXPECT_FALSE(report_io_error(0));
  EXPECT_TRUE(report_io_error(5));
  EXPECT_EQ(last_error_number(), 5);
  EXPECT_TRUE(report_io_error(0x0D00 | 2));
  EXPECT_EQ(last_error_number(), 128);
}

// Each SavedBox holds the screen under it. Closing the inner box before the outer one brings back
// the text drawn before either was opened. The titled window writes its title into its top frame
// line.
TEST_F(DialogTest, BoxesNestAndRestoreTheScreen) {
  put_text("underneath", 10, 10, 0x07);
  SavedBox outer = box_open(kSingleFrame, 5, 8, 30, 14, kOrdinaryBox);
  SavedBox inner = titled_window_open(kSingleFrame, " Colors", 8, 9, 25, 12);
  EXPECT_EQ(row(9).substr(7, 18), "\xDA\xC4\xC4\xC4\xC4 Colors\xC4\xC4\xC4\xC4\xC4\xBF");
  titled_window_close(inner);
  box_close(outer);
  EXPECT_EQ(row(10).substr(9, 10), "underneath");
}

// A 16 * 1024 budget is filled with 200-byte lines until line_new returns null, with MemoryReserve
// at 0. A box that needs memory to save the screen then comes back with drawn false, and error 35
// is reported.
TEST_F(DialogTest, ABoxNeedsItsMemoryAboveTheDialogReserve) {
  reset_editor(16 * 1024);
  screen_init();
  window_open_startup();
  MemoryReserve = 0;
  while (line_new(200) != nullptr) {}
  SavedBox box = box_open(kSingleFrame, 1, 1, 80, 20, kOrdinaryBox);
  EXPECT_FALSE(box.drawn);
  EXPECT_EQ(last_error_number(), 35) << "the error box itself still opened";
}

// The resting hint ends row 1 as "<F10> for menus" plus two blanks. A 100-character prompt is cut
// short of it, so the prompt position is 80 - 16. In the pending keys, character 0x0B is shown as
// ^K, and the zero byte before H shows as +.
TEST_F(DialogTest, PromptLineCutsAtTheHintAndRestsOnIt) {
  prompt_set_resting("<F10>");
  prompt_restore();
  EXPECT_EQ(row(1).substr(80 - 17, 17), "<F10> for menus  ");
  prompt_show(std::string(100, 'x'));
  EXPECT_EQ(prompt_position(), 80 - 16);
  prompt_show_pending_keys(std::string("\x0B") + std::string(1, '\0') + "H");
  EXPECT_EQ(row(1).substr(0, 3), "^K+");
}

}  // namespace
}  // namespace editor::testing
