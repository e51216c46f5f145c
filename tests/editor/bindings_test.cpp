/*
 * Tests the key-binding table: direct lookups, keys fed one at a time through the pending
 * sequence, bindings read back per command, the keys derived from the table, and the names given
 * to keys and commands. The pending sequence, the keyboard installation area and the derived keys
 * are shared state, so each test clears or restores what it changes.
 */
#include "editor/display/bindings.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/display/command_codes.h"
#include "editor/display/key_names.h"
#include "editor/display/keyboard_area.h"

namespace editor {
namespace {

// Keeps the low five bits, so ctrl('K') is 0x4B & 0x1F = 0x0B.
constexpr uint8_t ctrl(char c) { return static_cast<uint8_t>(c & 0x1f); }

// Clears the pending sequence first so that keys left by an earlier test cannot join these; only
// the last key's lookup is returned.
Lookup type_keys(std::initializer_list<uint8_t> keys) {
  pending_clear();
  Lookup last;
  for (uint8_t k : keys) last = pending_add(k);
  return last;
}

// After ^K, the letter in either case and its control code must all reach BlockBegin, and a found
// sequence leaves nothing pending.
TEST(Bindings, SecondKeyLettersFoldToControlCodes) {
  for (uint8_t second : {uint8_t('B'), uint8_t('b'), ctrl('B')}) {
    const Lookup l = type_keys({ctrl('K'), second});
    EXPECT_EQ(l.result, LookupResult::Found) << int(second);
    EXPECT_EQ(l.code, cmd::BlockBegin) << int(second);
    EXPECT_EQ(Pending.count, 0);
  }
}

// An unbound key after a prefix gives None and drops the prefix with it.
TEST(Bindings, PrefixThenUnboundKeyClearsTheSequence) {
  pending_clear();
  EXPECT_EQ(pending_add(ctrl('Q')).result, LookupResult::Prefix);
  EXPECT_EQ(Pending.count, 1);
  EXPECT_EQ(pending_add('!').result, LookupResult::None);
  EXPECT_EQ(Pending.count, 0);
}

TEST(Bindings, FirstMatchingEntryWins) {
  // F10 is bound to FindAgain before Menu.
  const uint8_t f10[] = {0, 68};
  const Lookup l = binding_lookup(f10, 2);
  EXPECT_EQ(l.result, LookupResult::Found);
  EXPECT_EQ(l.code, cmd::FindAgain);
  const uint8_t esc[] = {27};
  EXPECT_EQ(binding_lookup(esc, 1).code, cmd::Menu);
}

TEST(Bindings, ExtendedScanCodesAreNotFolded) {
  // Alt1 is 0, 120 ('x'); folding it would give 0, 24.
  const Lookup l = type_keys({0, 120});
  EXPECT_EQ(l.result, LookupResult::Found);
  EXPECT_EQ(l.code, cmd::PlayMacro1);
  // <CtrlLft> is 0, 115 ('s').
  EXPECT_EQ(type_keys({0, 115}).code, cmd::WordLeft);
}

// which picks a command's first or second binding; an empty string means the command has no such
// binding, as with LoadMacros.
TEST(Bindings, DefaultTableKeepsTableOrder) {
  struct Case {
    uint8_t code;
    int which;
    std::string keys;
  } cases[] = {
      {cmd::CharLeft, 0, std::string("\0K", 2)},
      {cmd::CharLeft, 1, "\x13"},
      {cmd::FindAgain, 1, std::string("\0D", 2)},
      {cmd::Menu, 0, "\x1b"},
      {cmd::Menu, 1, std::string("\0D", 2)},
      {cmd::SetMarker0 + 7, 0, "\x0b" "7"},
      {cmd::PlayRecording1 + 8, 0, "\x0a" "9"},
      {cmd::DeleteLeftChar, 1, "\x7f"},
      {cmd::OpenWindow, 0, "\x0f\x01"},
      {cmd::RecordMacro, 1, std::string("\0V", 2)},
      {cmd::AbortKey, 0, "\x15"},
      {cmd::LoadMacros, 0, ""},
      {164, 0, std::string("\0\x11", 2)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(binding_of(c.code, c.which), c.keys) << command_name(c.code) << " " << c.which;
}

TEST(Bindings, DerivedSequences) {
  bindings_derive();
  EXPECT_EQ(DerivedKeys.abortKey, 21);
  EXPECT_EQ(DerivedKeys.menu[0], "\x1b");
  EXPECT_EQ(DerivedKeys.record[0], "\x0a\x14");
  EXPECT_EQ(DerivedKeys.openWindow, "\x0f\x01");
  EXPECT_EQ(DerivedKeys.literalText, "^P");
}

// Tests that rewrite the table put it back from a copy of the live area.
struct AreaGuard {
  // Copied when the guard is made, before the test writes to the area.
  KeyboardArea saved = KeyboardInstallation;
  // Restores the area and derives the keys again, so later tests see the default keys.
  ~AreaGuard() {
    KeyboardInstallation = saved;
    bindings_derive();
  }
};

TEST(Bindings, EmptyAndRewrittenTables) {
  AreaGuard guard;
  // A zero in the first entry byte leaves the table with no bindings.
  KeyboardInstallation.entries[0] = 0;
  bindings_derive();
  EXPECT_EQ(DerivedKeys.abortKey, 21) << "Ctrl-U without a binding";
  EXPECT_TRUE(DerivedKeys.openWindow.empty());
  const uint8_t esc[] = {27};
  EXPECT_EQ(binding_lookup(esc, 1).result, LookupResult::None);

  // A table with no end mark and an over-long entry: the reader stays in
  // the area and never reports a prefix it could not complete.
  for (uint8_t& b : KeyboardInstallation.entries) b = 5;
  const uint8_t five[] = {5};
  EXPECT_EQ(binding_lookup(five, 1).result, LookupResult::None);
  pending_clear();
  // Ten presses of 5 check that the pending sequence never turns into a prefix as it grows.
  for (int i = 0; i < 10; ++i) EXPECT_NE(pending_add(5).result, LookupResult::Prefix);
}

TEST(KeyNames, KeyTexts) {
  struct Case {
    std::string keys;
    std::string text;
    bool plain;
    size_t next;
  } cases[] = {
      {std::string("\0;", 2), "<F1>", false, 2},
      {std::string("\0\x84", 2), "<CtrlPgUp>", false, 2},
      {std::string("\0\x29", 2), "<Alt`>", false, 2},
      {std::string("\0\x02", 2), "<?>", false, 2},
      {std::string("\0", 1), "<Null>", false, 1},
      {"\r", "<Enter>", false, 1},
      {"\x1b", "<Esc>", false, 1},
      {"\x7f", "<CtrlBks>", false, 1},
      {"\x01", "<CtrlA>", false, 1},
      {"a", "a", true, 1},
      {"\xe9", "<#233>", false, 1},
  };
  for (const Case& c : cases) {
    // next is the offset after the key read from position 0: two bytes for a key led by zero, one
    // otherwise.
    const KeyText t = key_text(c.keys, 0);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.plain, c.plain) << c.text;
    EXPECT_EQ(t.next, c.next) << c.text;
  }
  EXPECT_EQ(keys_text("\x0b\x13"), "<CtrlK><CtrlS>");
  EXPECT_EQ(key_name(84), "ShiftF1");
  EXPECT_EQ(key_name(113), "AltF10");
  EXPECT_EQ(key_name(128), "Alt9");
  EXPECT_EQ(key_name(129), "Alt0");
}

// Codes 111 and 193 give an empty name: the first lies inside the range but has no name, and the
// second lies past AbortKey at 192.
TEST(Commands, Names) {
  EXPECT_EQ(command_name(0), "CharLeft");
  EXPECT_EQ(command_name(cmd::ToggleMarkerDisplay), "ToggleMarkerDisplay");
  EXPECT_EQ(command_name(66), "SetMarker4");
  EXPECT_EQ(command_name(81), "GotoMarker9");
  EXPECT_EQ(command_name(93), "PlayMacro9");
  EXPECT_EQ(command_name(95), "PlayRecording1");
  EXPECT_EQ(command_name(190), "HelpSection15");
  EXPECT_EQ(command_name(192), "AbortKey");
  EXPECT_EQ(command_name(111), "");
  EXPECT_EQ(command_name(193), "");
}

}  // namespace
}  // namespace editor
