/*
 * Tests the typeahead key buffer and the macros built on it. This covers pushing and ungetting
 * keys, polling the console, the 255-byte limit, the abort key, recording polled keys into slot 0,
 * cutting stop keys off a recording, capping playback counts, and the byte format of the macro
 * file. The buffer, flags, bindings and macro slots are globals, so the fixture clears them before
 * and after every test.
 */
#include "editor/display/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/display/bindings.h"
#include "editor/display/macros.h"
#include "editor/display/message.h"
#include "platform/testing/test_console.h"

namespace editor {
namespace {

class Typeahead : public ::testing::Test {
 protected:
  void SetUp() override {
    key_flush();
    bindings_derive();
    macros_clear();
    AbortFlag = ErrorFlag = false;
    AbortableOperation = false;
  }
  void TearDown() override {
    key_flush();
    AbortFlag = ErrorFlag = false;
    AbortableOperation = false;
    macros_clear();
  }
  // Keys pressed during work: they arrive at a poll.
  void press(std::string_view text) {
    // Keys queued as typeahead reach the buffer only when key_poll runs.
    for (char c : text) m.console.key(static_cast<uint8_t>(c)).typeahead();
  }
  std::string read_all() {
    std::string out;
    while (key_count() > 0) out += static_cast<char>(key_read());
    return out;
  }
  platform::testing::TestMachine m;
};

// The ungot key goes in front of the pushed text. PendingPlayback counts only the three pushed
// keys, and reading everything brings it back to 0.
TEST_F(Typeahead, PushUngetAndReadOrder) {
  key_push_text("abc");
  key_unget('x');
  EXPECT_EQ(PendingPlayback, 3);
  EXPECT_EQ(read_all(), "xabc");
  EXPECT_EQ(PendingPlayback, 0);
}

TEST_F(Typeahead, HoldsAt255AndOverflowEmptiesTheBuffer) {
  EXPECT_TRUE(key_push_text(std::string(255, 'a')));
  EXPECT_EQ(key_count(), 255);
  EXPECT_FALSE(ErrorFlag);
  // One key beyond 255 does not just get refused: the whole buffer is emptied and ErrorFlag is
  // set.
  EXPECT_FALSE(key_push_text("b"));
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(key_count(), 0);
  EXPECT_EQ(PendingPlayback, 0);
}

// Five plain keys and four extended keys make 13 bytes, with each extended key stored as 0
// followed by its scan code. The first poll takes six keys: 5 plain + 1 extended = 7 bytes. The
// second poll takes the remaining three extended keys.
TEST_F(Typeahead, PollReadsAtMostSixKeysAndExtendedKeysAsTwoBytes) {
  press("12345");
  for (int i = 0; i < 4; ++i) m.console.extended(59).typeahead();
  key_poll();
  EXPECT_EQ(key_count(), 5 + 2) << "six keys";
  key_poll();
  EXPECT_EQ(read_all(), std::string("12345\0;\0;\0;\0;", 13));
}

TEST_F(Typeahead, ReadWaitsForAKeyAndAbortEndsTheWait) {
  // This key is not queued as typeahead, so key_read waits for it. Once AbortFlag is set, key_read
  // returns 0 instead of waiting.
  m.console.key('q');
  EXPECT_EQ(key_read(), 'q');
  AbortFlag = true;
  EXPECT_EQ(key_read(), 0);
}

// The abort key is seen during playback, after 10 of the 100 pushed keys have been read. It sets
// both flags and drops the remaining 90 keys and the pending count.
TEST_F(Typeahead, AbortKeyDuringPlaybackDiscardsTheRest) {
  key_push_text(std::string(100, 'z'));
  m.console.key(21).typeahead();  // Ctrl-U
  for (int i = 0; i < 10; ++i) key_read();
  key_poll();
  EXPECT_TRUE(AbortFlag);
  EXPECT_TRUE(ErrorFlag) << "the error box of message 37";
  EXPECT_EQ(key_count(), 0);
  EXPECT_EQ(PendingPlayback, 0);
}

TEST_F(Typeahead, AbortKeyIsAnOrdinaryKeyOtherwise) {
  m.console.key(21).typeahead();
  key_poll();
  EXPECT_FALSE(AbortFlag);
  EXPECT_EQ(key_read(), 21);
  // Outside playback, code 21 aborts only while AbortableOperation is set.
  AbortableOperation = true;
  m.console.key(21).typeahead();
  key_poll();
  EXPECT_TRUE(AbortFlag);
}

// Only keys taken in by key_poll are recorded: "ab" and the extended key as 0 and 'H'. Text pushed
// with key_push_text is not recorded.
TEST_F(Typeahead, RecordingCapturesPolledKeysOnly) {
  macro_record_start();
  press("ab");
  m.console.extended(72).typeahead();
  key_poll();
  key_push_text("played");
  EXPECT_EQ(Macros[0].body, std::string("ab\0H", 4));
}

TEST_F(Typeahead, RecordingStopsAt253Bytes) {
  // The body holds 252 bytes, and "1" brings it to 253. The record binding is then appended,
  // recording stops, and "2" is not recorded.
  macro_record_start();
  Macros[0].body = std::string(252, 'x');
  press("12");
  key_poll();
  EXPECT_FALSE(MacroRecording);
  EXPECT_EQ(Macros[0].body, std::string(252, 'x') + "1" + DerivedKeys.record[0]);
  EXPECT_EQ(read_all(), "12") << "both keys still reach the editor";
}

TEST_F(Typeahead, RecordingCutOffNeverPassesTheSlot) {
  // A 4-byte record binding appended at 253 bytes is cut at 255.
  DerivedKeys.record[0] = "\x0a\x0b\x0c\x0d";
  // The body holds 253 bytes, 'y' makes 254, and the 4-byte binding would make 258, so the body
  // ends at 255.
  macro_record_start();
  Macros[0].body = std::string(253, 'x');
  macro_record_key(platform::KeyEvent{'y', 0});
  EXPECT_EQ(Macros[0].body.size(), 255u);
  EXPECT_FALSE(MacroRecording);
}

TEST_F(Typeahead, StopKeysAreCutOffTheRecording) {
  struct Case {
    std::string body;
    std::string kept;
  } cases[] = {
      {"abc\x0a\x14", "abc"},                      // ^J^T
      {"abc\x0at", "abc"},                         // ^J t folds
      {std::string("abc\0V", 5), "abc"},           // <ShiftF3>
      {"ab\x1b" "cd\x1b" "EMR", "ab\x1b" "cd"},     // through the menu: Esc E M R
      {"no stop keys", ""},
      {"\x0a\x14" "ab\x0a\x14", "\x0a\x14" "ab"},  // the last occurrence
  };
  // Returns what comes before the last stop-key sequence, or an empty string when there is none.
  for (const Case& c : cases) EXPECT_EQ(macro_cut_stop_keys(c.body), c.kept) << c.body;
}

TEST_F(Typeahead, PlaybackCountIsCutToWhatFits) {
  // A 100-byte body fits twice in 255 bytes, since 300 would not fit, so a count of 5 pushes only
  // 200 keys. A 1-byte body asked for 1000 times fills the buffer to 255 with no error.
  Macros[3].body = std::string(100, 'k');
  EXPECT_EQ(macro_max_count(100), 2);
  macro_push(3, 5);
  EXPECT_EQ(key_count(), 200);
  EXPECT_EQ(PendingPlayback, 200);
  key_flush();
  Macros[1].body.assign(1, 'a');
  macro_push(1, 1000);
  EXPECT_EQ(key_count(), 255);
  EXPECT_FALSE(ErrorFlag);
  key_flush();
  macro_push(5, 3);  // empty slot
  EXPECT_EQ(key_count(), 0);
}

// The file starts with the length-prefixed word MACROS, followed by a length-prefixed name and a
// length-prefixed body for each of the ten slots. That gives 7 + 20 length bytes + 3 + 3 + 4 + 50.
TEST_F(Typeahead, MacroFileRoundTrip) {
  Macros[0].body = "rec";
  Macros[2].name = "Two";
  Macros[2].body = std::string("\0;x\r", 4);
  Macros[9].name = std::string(50, 'N');
  const std::string file = macro_store_bytes();
  EXPECT_EQ(file.substr(0, 7), "\x06MACROS");
  // Slot 1 is empty: two 0 bytes after slot 0's empty name and "rec".
  EXPECT_EQ(file.substr(7, 7), std::string("\0\x03rec\0\0", 7));
  EXPECT_EQ(file.size(), 7u + 20 + 3 + 3 + 4 + 50);
  macros_clear();
  EXPECT_EQ(macro_load_bytes(file), MacroLoad::Loaded);
  EXPECT_EQ(Macros[0].body, "rec");
  EXPECT_EQ(Macros[2].name, "Two");
  EXPECT_EQ(Macros[2].body, std::string("\0;x\r", 4));
  EXPECT_EQ(Macros[9].name, std::string(50, 'N'));
  EXPECT_EQ(macro_store_bytes(), file);
}

TEST_F(Typeahead, BadMacroFilesChangeWhatTheyShould) {
  Macros[4].body = "keep";
  // A wrong header or an empty input is refused before any slot is touched.
  EXPECT_EQ(macro_load_bytes("\x06MACROX"), MacroLoad::NotMacroFile);
  EXPECT_EQ(macro_load_bytes(""), MacroLoad::NotMacroFile);
  EXPECT_EQ(Macros[4].body, "keep");
  // Slot 0 whole, slot 1 cut inside its body: slot 1 and later stay.
  Macros[1].body = "old";
  // The input has 7 header bytes, then slot 0 (name length 0, body length 2, "hi"), then slot 1
  // (name length 0, body length 5) with only "ab" present: 15 bytes in all.
  const std::string cut = std::string("\x06MACROS\0\x02" "hi\0\x05" "ab", 15);
  EXPECT_EQ(macro_load_bytes(cut), MacroLoad::Truncated);
  EXPECT_EQ(Macros[0].body, "hi");
  EXPECT_EQ(Macros[1].body, "old");
  EXPECT_EQ(Macros[4].body, "keep");
}

}  // namespace
}  // namespace editor
