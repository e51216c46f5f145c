/*
 * Shows or prints a file as a hex dump, 256 bytes per page, with an ASCII or EBCDIC character
 * column. DumpPage formats one page from a 256-byte block. HexDumpFile drives it in one of two
 * ways: a screen browser that rereads the block at the current position after each key, or, for
 * printer and file output, a single pass that reads 64 KB steps and prints each 256-byte slice.
 * With EBCDIC set, each byte is first mapped through EbcdicTable, and the strip-high-bit setting
 * masks the shown character to 7 bits.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/io_check.h"
#include "shell/print/print_engine.h"

namespace shell {

// clang-format off
const uint8_t EbcdicTable[256] = {
    0x00, 0x01, 0x02, 0x03, 0x20, 0x09, 0x20, 0x7F, 0x20, 0x20, 0x20, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x20, 0x20, 0x08, 0x20, 0x18, 0x19, 0x20, 0x20, 0x20, 0x1D, 0x1E, 0x1F,
    0x20, 0x20, 0x1C, 0x20, 0x20, 0x0A, 0x17, 0x1B, 0x20, 0x20, 0x20, 0x20, 0x20, 0x05, 0x06, 0x07,
    0x20, 0x20, 0x16, 0x20, 0x20, 0x20, 0x20, 0x04, 0x20, 0x20, 0x20, 0x20, 0x14, 0x15, 0x20, 0x1A,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x9B, 0x2E, 0x3C, 0x28, 0x2B, 0xB3,
    0x26, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x21, 0x24, 0x2A, 0x29, 0x3B, 0xAA,
    0x2D, 0x2F, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x2C, 0x25, 0x5F, 0x3E, 0x3F,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22,
    0x20, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x20, 0x7B, 0xF3, 0x20, 0x20, 0xC5,
    0x20, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x20, 0x7D, 0x20, 0x20, 0xF1, 0xFE,
    0x20, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x20, 0xC0, 0xDA, 0x5B, 0xF2, 0xF9,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0xD9, 0xBF, 0x5D, 0x20, 0xC4,
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x5C, 0x20, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
};
// clang-format on

namespace {

constexpr int kDumpHelpTopic = 38;
constexpr char kHex[] = "0123456789ABCDEF";

// The line number in upper-case hexadecimal, at least 4 digits: a file
// past 1 MB keeps its true offsets.
void AppendHexNumber(std::string& out, uint64_t n) {
  // Sixteen hex digits fit any 64-bit value. The digits are gathered lowest first and written out
  // in reverse.
  char digits[16];
  int count = 0;
  do {
    digits[count++] = kHex[n & 15];
    n >>= 4;
  } while (n != 0);
  for (int i = count; i < 4; ++i) out += '0';
  while (count > 0) out += digits[--count];
}

std::string RightAligned(uint64_t n, size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Reads the 256 bytes at `position`; bytes past the end stay 0.
::dos::Result ReadBlock(::dos::Handle h, uint64_t position, uint8_t* block) {
  // Zeroing first means a short read near the end leaves the tail as zero bytes, so the count of
  // bytes read is not needed.
  std::memset(block, 0, 256);
  uint32_t at = 0;
  ::dos::Result r = ::dos::Seek(h, int64_t(position), ::dos::SeekFrom::Start, at);
  if (r != 0) return r;
  uint32_t got = 0;
  return ::dos::Read(h, block, 256, got);
}

void ShowDumpKeys() {
  ClearPrompt();
  ShowPrompt(3, 2, "<A>  ASCII                      <PgDn>  Next Page         <E>     EBCDIC");
  ShowPrompt(3, 3, "<C>  Continuous Scroll Mode     <PgUp>  Previous Page     <Home>  Beginning");
  ShowPrompt(3, 4, "<S>  Stop Continuous Scroll     <Esc> or <Q> to exit      <End>   Last");
}

}  // namespace

std::string DumpPage(const uint8_t* block, uint64_t position, std::string_view name, bool ebcdic,
                     bool stripHighBit) {
  const uint64_t first = position / 16;
  std::string out;
  out.reserve(1600);
  out += "                ";
  out += (first & 0x10) ? "2nd Half of " : "1st Half of ";
  out += " Sector ";
  out += RightAligned(first / 32 + 1, 4);
  out += " of ";
  out += name;
  out += "\r\n";
  out.append(62, ' ');
  out += ebcdic ? "EBCDIC" : "ASCII ";
  out += "\r\n";
  out += "Offset  0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F   0123456789ABCDEF\r\n";
  out.append(73, '-');
  for (int line = 0; line < 16; ++line) {
    const uint8_t* b = block + line * 16;
    out += "\r\n";
    AppendHexNumber(out, first + uint64_t(line));
    out += "   ";
    for (int i = 0; i < 16; ++i) {
      out += kHex[b[i] >> 4];
      out += kHex[b[i] & 15];
      out += ' ';
    }
    out += "  ";
    for (int i = 0; i < 16; ++i) {
      uint8_t c = ebcdic ? EbcdicTable[b[i]] : b[i];
      if (stripHighBit) c &= 0x7F;
      // Bytes still below 32 after mapping and masking are shown as a dot.
      out += c >= 32 ? char(c) : '.';
    }
  }
  return out;
}

void HexDumpFile(const std::string& dosName) {
  menu.helpTopic = kDumpHelpTopic;
  PrintSettings& s = session.config->print;
  // Screen output gets the interactive browser, while printer and file output take the single pass
  // below.
  const bool toScreen = printOutput.kind == OutputKind::Screen;
  ::dos::Handle h = 0;
  if (ReportIoError(CheckIo(::dos::Open(dosName, ::dos::OpenMode::Read, h)))) return;
  uint32_t size32 = 0;
  ::dos::FileSize(h, size32);
  const uint64_t size = size32;
  uint8_t block[256];
  uint64_t position = 0;
  if (!toScreen) {
    ClearPrompt();
    ShowPrompt(2, 2, "Hit <ESC> to Cancel Print");
    ShowHint(2, 4, "Operation:   Print in Hex - ASCII");
    // Read in large steps; each page is a slice, the last one padded.
    std::vector<uint8_t> chunk(64 * 1024);
    uint32_t got = 0;
    // at starts at the chunk size, so the first time through the loop reads the first step.
    size_t at = chunk.size();
    do {
      // When a step's bytes are used up, a step shorter than the chunk was the last one. Otherwise
      // the next step is read into a zeroed buffer.
      if (at >= got) {
        if (at < chunk.size()) break;  // the last step was short: the end
        std::fill(chunk.begin(), chunk.end(), 0);
        if (ReportIoError(CheckIo(::dos::Read(h, chunk.data(), uint32_t(chunk.size()), got))))
          break;
        at = 0;
        // An empty file still prints one all-zero page, because a zero-byte read ends the pass
        // only after the first page.
        if (got == 0 && position > 0) break;
      }
      if (!PrintWrite(DumpPage(chunk.data() + at, position, dosName, s.ebcdic, s.stripHighBit)))
        break;
      if (!PrintWrite("\r\n\r\n\r\n\r\n")) break;
      position += 256;
      at += 256;
      // The keyboard is checked every 64 pages (16 KB). Any key waiting is consumed and stops the
      // print.
      if ((position & 0x3FFF) == 0 && platform::KeyAvailable()) {
        GetKey(false);
        break;
      }
    } while (position < size);
    ::dos::Close(h);
    return;
  }
  ShowDumpKeys();
  OpenBox(3, 1, 78, 22, ColourOf(Colour::PrintWindow), "Hex Dump");
  platform::text().setAttr(ColourOf(Colour::PrintCharacters));
  OpenScreenOutput();
  // lastPage is the start of the page that holds the last byte. A 600-byte file gives 512, and an
  // empty file gives 0.
  const uint64_t lastPage = size == 0 ? 0 : (size - 1) & ~uint64_t(255);
  bool continuous = false;
  // reread is cleared only when the same block can be shown again, that is after A or E, or after
  // a plain key at the last page.
  bool reread = true;
  for (;;) {
    if (reread && ReportIoError(CheckIo(ReadBlock(h, position, block)))) break;
    platform::text().clearWindow();
    printOutput.screen = platform::text();
    PrintWrite(DumpPage(block, position, dosName, s.ebcdic, s.stripHighBit));
    reread = true;
    const bool atEnd = position >= lastPage;
    if (atEnd) continuous = false;
    Key key;
    // In continuous mode, no key waiting acts as a space and moves on a page. A key pressed in the
    // meantime is read instead.
    if (continuous && !platform::KeyAvailable()) {
      key.ch = ' ';
    } else {
      key = GetKey(false);
      // S stops scrolling, and the next key is then taken as the command.
      if (key.ch == 'S') {
        continuous = false;
        key = GetKey(false);
      }
    }
    if (key.ch == kEsc || key.ch == 'Q') break;
    if (key.ch == 'A' || key.ch == 'E') {
      s.ebcdic = key.ch == 'E';
      reread = false;
    } else if (key.ch == 'C') {
      continuous = true;
      // C also moves on a page at once, unless already at the last page.
      if (!atEnd) position += 256;
    } else if (key.ch == 0 && key.code == platform::scan::kHome) {
      position = 0;
    } else if (key.ch == 0 && key.code == platform::scan::kPgUp) {
      // PgUp stops at the first page instead of going below 0.
      position = position >= 256 ? position - 256 : 0;
    } else if (key.ch == 0 && key.code == platform::scan::kEnd) {
      position = lastPage;
    } else if (atEnd) {
      reread = false;  // the last page stays until Escape or Q
    } else {
      position += 256;
    }
  }
  ::dos::Close(h);
  CloseBox();
  printOutput.kind = OutputKind::None;
}

}  // namespace shell
