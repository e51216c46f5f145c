/*
 * Checks KeyDecoder, which turns terminal input bytes into InputEvents: keys carried as BIOS-style
 * words (scan code in the high byte, character in the low byte), together with modifiers, lock
 * states, mouse reports and bracketed paste. Input goes in with feed(bytes, now, out), and
 * flush(now, out) resolves whatever is still pending once enough time has passed, so timing alone
 * separates a lone Esc from an Alt prefix and ends a paste that lost its end marker. The helpers
 * print events and bytes in hex so failures can be read, and Decode runs one complete
 * feed-then-flush round.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::terminal {
namespace {

// Esc prints as \e, other control bytes and every byte from 0x7F up print as \xNN, and printable
// ASCII prints as is.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A key prints as "[ch scan mMods]" in two-digit hex, for example "[00 48 m0]" for Up; a mouse
// event prints as "[mouse col,row bButtons]".
std::string Keys(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    char buf[48];
    if (e.kind == InputEvent::Kind::Mouse)
      std::snprintf(buf, sizeof buf, "[mouse %d,%d b%d]", e.mouse.col, e.mouse.row,
                    e.mouse.buttons);
    else
      std::snprintf(buf, sizeof buf, "[%02X %02X m%X]", e.key.ch, e.key.scan, e.mods);
    out += buf;
  }
  return out;
}

// Feeds at time 1000, then flushes kSequenceWaitMs later so that no sequence is left pending and
// each call is one complete decode.
std::vector<InputEvent> Decode(KeyDecoder& d, std::string_view bytes) {
  std::vector<InputEvent> out;
  d.feed(bytes, 1000, out);
  d.flush(1000 + KeyDecoder::kSequenceWaitMs, out);
  return out;
}

struct Case {
  const char* bytes;
  uint16_t word;  // scan << 8 | char
};

// Every case must give exactly one key with that BIOS word.
void ExpectKeys(KeyDecoder& d, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::vector<InputEvent> got = Decode(d, c.bytes);
    char want[16];
    // Builds the expected "[cc ss" prefix in the same layout as Keys; for example, 0x4800 gives
    // "[00 48".
    std::snprintf(want, sizeof want, "[%02X %02X", c.word & 0xFF, c.word >> 8);
    // ASSERT, not EXPECT, so that a wrong count stops the case before got[0] is read.
    ASSERT_EQ(got.size(), 1u) << "input " << Escaped(c.bytes) << " gave " << Keys(got);
    EXPECT_EQ(got[0].key.word(), c.word)
        << "input " << Escaped(c.bytes) << " gave " << Keys(got) << ", want " << want << "]";
  }
}

TEST(KeyDecoder, ShouldDecodeXtermKeys) {
  KeyDecoder d;
  ExpectKeys(d, {
      {"\x1B[A", 0x4800},      {"\x1B[B", 0x5000},      {"\x1B[C", 0x4D00},
      {"\x1B[D", 0x4B00},      {"\x1BOA", 0x4800},      {"\x1BOD", 0x4B00},
      {"\x1B[1;5D", 0x7300},   {"\x1B[1;5C", 0x7400},   {"\x1B[1;5A", 0x8D00},
      {"\x1B[1;5B", 0x9100},   {"\x1B[1;3A", 0x9800},   {"\x1B[H", 0x4700},
      {"\x1B[F", 0x4F00},      {"\x1BOH", 0x4700},      {"\x1BOF", 0x4F00},
      {"\x1B[1;5H", 0x7700},   {"\x1B[1;5F", 0x7500},   {"\x1B[5~", 0x4900},
      {"\x1B[6~", 0x5100},     {"\x1B[5;5~", 0x8400},   {"\x1B[6;5~", 0x7600},
      {"\x1B[2~", 0x5200},     {"\x1B[3~", 0x5300},     {"\x1B[2;5~", 0x9200},
      {"\x1B[3;5~", 0x9300},   {"\x1BOP", 0x3B00},      {"\x1BOS", 0x3E00},
      {"\x1B[15~", 0x3F00},    {"\x1B[21~", 0x4400},    {"\x1B[23~", 0x8500},
      {"\x1B[24;5~", 0x8A00},  {"\x1B[1;2P", 0x5400},   {"\x1B[1;2R", 0x5600},
      {"\x1B[21;2~", 0x5D00},  {"\x1B[1;5P", 0x5E00},   {"\x1B[21;5~", 0x6700},
      {"\x1B[1;3P", 0x6800},   {"\x1B[21;3~", 0x7100},  {"\x1B[Z", 0x0F00},
      {"\x1B", 0x011B},        {"\r", 0x1C0D},          {"\t", 0x0F09},
      {"\x7F", 0x0E08},        {"\x08", 0x0E7F},        {"\x1B" "5", 0x7C00},
      {"\x1B" "0", 0x8100},    {"\x1Bx", 0x2D00},       {"\x1BX", 0x2D00},
      {"\x1B-", 0x8200},       {"\x1B=", 0x8300},       {"\x1B\x1B", 0x0100},
      {"\x1B\x7F", 0x0E00},    {"\x1B\r", 0x1C00},      {"\x1B\x01", 0x1E00},      {"\x13", 0x1F13},
      {"\x11", 0x1011},        {"\x03", 0x2E03},        {"\x1A", 0x2C1A},
      {"\x1C", 0x2B1C},        {"\x0A", 0x240A},
      {"a", 0x1E61},           {"A", 0x1E41},           {"1", 0x0231},
      {" ", 0x3920},           {"\xC3\xA9", 0x0082},    {"\xE2\x95\x94", 0x00C9},
  });
  // The NUL byte decodes to character 00, scan 03, with modifier bits 4.
  EXPECT_EQ(Keys(Decode(d, std::string(1, '\0'))), "[00 03 m4]");  // Ctrl-Space, Ctrl-@
}

TEST(KeyDecoder, ShouldDecodeTmuxScreenAndRxvtForms) {
  KeyDecoder d;
  // A doubled Esc acts as an Alt prefix in front of a normal sequence: "\x1B\x1B[A" gives 0x9800,
  // the same word as xterm's "\x1B[1;3A".
  ExpectKeys(d, {
      {"\x1B[1~", 0x4700},     {"\x1B[4~", 0x4F00},     {"\x1B[7~", 0x4700},
      {"\x1B[8~", 0x4F00},     {"\x1B[11~", 0x3B00},    {"\x1B[14~", 0x3E00},
      {"\x1B\x1B[A", 0x9800},  {"\x1B\x1B[5~", 0x9900}, {"\x1BO2P", 0x5400},
      {"\x1BO5D", 0x7300},
  });
}

TEST(KeyDecoder, ShouldDecodeKittyAndModifyOtherKeys) {
  KeyDecoder d;
  // The CSI u form and the "27;mod;code~" form decode to the same words as the raw bytes; for
  // example, "\x1B[99;5u", code 99 ('c') with modifier 5, gives 0x2E03, the word of byte 0x03.
  ExpectKeys(d, {
      {"\x1B[27u", 0x011B},      {"\x1B[127;5u", 0x0E7F},   {"\x1B[99;5u", 0x2E03},
      {"\x1B[115;5u", 0x1F13},   {"\x1B[53;3u", 0x7C00},    {"\x1B[97;2u", 0x1E41},
      {"\x1B[9;5u", 0x9400},     {"\x1B[13;5u", 0x1C0A},    {"\x1B[P", 0x3B00},
      {"\x1B[1;5P", 0x5E00},     {"\x1B[27;5;127~", 0x0E7F}, {"\x1B[27;5;9~", 0x9400},
      {"\x1B[27;3;120~", 0x2D00}, {"\x1B[97:65;2u", 0x1E41},  {"\x1B[57399u", 0x0B30},
  });
  // kitty says which locks are on with every key.
  const auto e = Decode(d, "\x1B[97;65u");
  ASSERT_EQ(e.size(), 1u);
  // A modifier field of 65 is reported in locks rather than as a held modifier.
  EXPECT_EQ(e[0].locks, shift::kCapsLock);
  EXPECT_TRUE(Decode(d, "\x1B[97;1:3u").empty()) << "a key release is not a key";
}

TEST(KeyDecoder, ShouldDecodeTheLinuxConsoleWithItsShiftState) {
  // The lambda reads held by reference, so changing held between ExpectKeys calls changes the
  // shift state the decoder sees.
  KeyDecoder d(true);
  int held = 0;
  d.setShiftState([&held] { return held; });
  ExpectKeys(d, {
      {"\x1B[[A", 0x3B00}, {"\x1B[[E", 0x3F00}, {"\x1B[17~", 0x4000}, {"\x1B[1~", 0x4700},
      {"\x1B[4~", 0x4F00}, {"\x1B[25~", 0x5400}, {"\x1B[34~", 0x5B00}, {"\x1B\t", 0xA500},
  });
  // With Ctrl held, plain Left "\x1B[D" becomes 0x7300, the same word xterm's "\x1B[1;5D" gives.
  held = shift::kCtrl;
  ExpectKeys(d, {{"\x1B[D", 0x7300}, {"\x1B[5~", 0x8400}, {"\x1B[[A", 0x5E00},
                 {"\x1F", 0x0E7F}, {"\x7F", 0x0E7F}});
  held = shift::kLeftShift;
  // With a Shift held, a plain Tab becomes 0x0F00, the word of "\x1B[Z".
  ExpectKeys(d, {{"\x1B[[C", 0x5600}, {"\t", 0x0F00}});
}

// The kernel's default keymap gives Shift-F1 the bytes of F11; the shift
// state held at the time tells which key it was.
TEST(KeyDecoder, ShouldReadTheConsoleKeymapsShiftedFunctionKeys) {
  KeyDecoder d(true);
  int held = 0;
  d.setShiftState([&held] { return held; });
  // The same bytes are registered twice; the shift state at decode time picks the entry: with no
  // shift, 0x8500 (the word xterm's "\x1B[23~" gives), and with Right Shift, 0x5400 (the word of
  // "\x1B[1;2P").
  d.addSequence("\x1B[23~", Key::F1, kModShift);
  d.addSequence("\x1B[23~", Key::F11, 0);
  ExpectKeys(d, {{"\x1B[23~", 0x8500}});
  held = shift::kRightShift;
  ExpectKeys(d, {{"\x1B[23~", 0x5400}});
}

TEST(KeyDecoder, ShouldTakeTerminfosBackspaceByte) {
  KeyDecoder d;
  // Swaps the defaults: after this call, 0x08 gives 0x0E08 and 0x7F gives 0x0E7F, the reverse of
  // the first test.
  d.setBackspaceByte(0x08);
  ExpectKeys(d, {{"\x08", 0x0E08}, {"\x7F", 0x0E7F}});
}

TEST(KeyDecoder, ShouldJoinSequencesSplitAcrossReads) {
  // Five inputs back to back: a key sequence, an SGR mouse press, an SS3 key, a three-byte UTF-8
  // character and an Alt-prefixed arrow. The loop cuts at every position from 1 to size-1, so each
  // sequence is split somewhere.
  const std::string whole = "\x1B[1;5D\x1B[<0;10;5M\x1BOP\xE2\x95\x94\x1B\x1B[A";
  for (size_t cut = 1; cut < whole.size(); ++cut) {
    KeyDecoder d;
    std::vector<InputEvent> got;
    d.feed(whole.substr(0, cut), 1000, got);
    d.flush(1005, got);  // a short gap must not end the sequence
    d.feed(whole.substr(cut), 1010, got);
    ASSERT_EQ(Keys(got), "[00 73 m4][mouse 10,5 b1][00 3B m0][C9 00 m0][00 98 m8]")
        << "cut at " << cut;
  }
}

TEST(KeyDecoder, ShouldTellALoneEscFromAnAltPrefixByTheWait) {
  KeyDecoder d;
  std::vector<InputEvent> got;
  d.feed("\x1B", 1000, got);
  EXPECT_TRUE(got.empty());
  // Right after a lone Esc, the full kEscWaitMs is still to go before it resolves.
  EXPECT_EQ(d.pendingMs(1000), KeyDecoder::kEscWaitMs);
  // One millisecond short of the wait, so nothing may come out yet.
  d.flush(1000 + KeyDecoder::kEscWaitMs - 1, got);
  EXPECT_TRUE(got.empty());
  d.feed("x", 1010, got);  // arrives within the wait: Alt-X
  EXPECT_EQ(Keys(got), "[00 2D m8]");

  got.clear();
  d.feed("\x1B", 2000, got);
  d.flush(2000 + KeyDecoder::kEscWaitMs, got);  // nothing followed: Esc
  d.feed("x", 2100, got);
  EXPECT_EQ(Keys(got), "[1B 01 m0][78 2D m0]");

  got.clear();
  d.feed("\x1B[", 3000, got);  // Alt-[ typed, nothing after
  d.flush(3000 + KeyDecoder::kEscWaitMs, got);
  // Alt-[ comes out as character 00, scan 1A, with modifier bits 8.
  EXPECT_EQ(Keys(got), "[00 1A m8]");
}

TEST(KeyDecoder, ShouldDecodeMouseReports) {
  KeyDecoder d;
  const struct {
    const char* bytes;
    const char* events;
  } cases[] = {
      {"\x1B[<0;10;5M\x1B[<0;10;5m", "[mouse 10,5 b1][mouse 10,5 b0]"},
      {"\x1B[<2;1;1M\x1B[<2;1;1m", "[mouse 1,1 b2][mouse 1,1 b0]"},
      {"\x1B[<1;3;4M\x1B[<1;3;4m", "[mouse 3,4 b4][mouse 3,4 b0]"},
      {"\x1B[<0;5;5M\x1B[<32;6;5M\x1B[<0;6;5m", "[mouse 5,5 b1][mouse 6,5 b1][mouse 6,5 b0]"},
      {"\x1B[<64;5;5M", ""},  // the wheel is not a button
      {"\x1B[<16;200;60M\x1B[<16;200;60m", "[mouse 200,60 b1][mouse 200,60 b0]"},
      {"\x1B[M *%\x1B[M#*%", "[mouse 10,5 b1][mouse 10,5 b0]"},  // X10
      {"\x1B[<0;0;0M\x1B[<0;0;0m", "[mouse 1,1 b1][mouse 1,1 b0]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Keys(Decode(d, c.bytes)), c.events) << "input " << Escaped(c.bytes);
}

TEST(KeyDecoder, ShouldTypePastedTextAsPlainKeys) {
  KeyDecoder d;
  // The "\r\n" pair gives a single Enter while the lone "\n" gives another, the pasted 0x01 gives
  // no key, and the Up after the end marker decodes as a key again.
  const auto got = Decode(d, "\x1B[200~a\x1B[Bx\r\nb\nc\t\xC3\xA9\x01\x1B[201~\x1B[A");
  // The pasted Esc [ B is text, not a key; line ends become Enter.
  EXPECT_EQ(Keys(got),
            "[61 1E m0][5B 1A m0][42 30 m0][78 2D m0][0D 1C m0][62 30 m0][0D 1C m0]"
            "[63 2E m0][09 0F m0][82 00 m0][00 48 m0]");
}

TEST(KeyDecoder, ShouldKeepPasteStateAcrossReads) {
  KeyDecoder d;
  std::vector<InputEvent> got;
  // The paste end marker is split across two reads; the flush between them must not resolve the
  // partial "\x1B[20" as keys while a paste is open.
  d.feed("\x1B[200~ab\x1B[20", 1000, got);
  d.flush(1000 + KeyDecoder::kEscWaitMs, got);
  d.feed("1~\x1B[A", 1030, got);
  EXPECT_EQ(Keys(got), "[61 1E m0][62 30 m0][00 48 m0]");
  EXPECT_FALSE(d.pasting());
}

TEST(KeyDecoder, ShouldEndAPasteThatLostItsEndMarker) {
  KeyDecoder d;
  std::vector<InputEvent> got;
  d.feed("\x1B[200~ab", 1000, got);
  // One millisecond before kPasteIdleMs the paste is still open; the flush at exactly kPasteIdleMs
  // closes it, and the next "\x1B[A" is a key, not text.
  d.flush(1000 + KeyDecoder::kPasteIdleMs - 1, got);
  EXPECT_TRUE(d.pasting());
  d.flush(1000 + KeyDecoder::kPasteIdleMs, got);
  EXPECT_FALSE(d.pasting());
  d.feed("\x1B[A", 3000, got);
  EXPECT_EQ(Keys(got), "[61 1E m0][62 30 m0][00 48 m0]");
}

TEST(KeyDecoder, ShouldDropUnknownAndBrokenInput) {
  KeyDecoder d;
  // An unknown tilde key, a terminal's reply sequence, a focus report and stray bytes 0xFF and
  // 0x80 all vanish, and only the 'a' survives.
  EXPECT_EQ(Keys(Decode(d, "\x1B[99~\x1B[?1;2c\x1B[I\xFF\x80" "a")), "[61 1E m0]");
  // A flood of Esc bytes gives at most one key per byte and leaves nothing
  // half-decoded behind.
  EXPECT_LE(Decode(d, std::string(100, '\x1B') + "[").size(), 100u);
  // The decoder works normally after the flood, which shows that no partial state was left behind.
  EXPECT_EQ(Keys(Decode(d, "a")), "[61 1E m0]");
}

}  // namespace
}  // namespace platform::terminal
