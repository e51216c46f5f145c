// The print engine against whole print files: pages, expansion, wrapping,
// dumps and the listing, written through a real file on drive C.
#include "shell/print/print_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/print/print.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

using testing::ShellRig;

// Splits on CR LF only: a final CR LF adds no empty line, text after the last one is kept, and a
// lone LF stays inside its line. For example, "a\r\nb" gives {"a", "b"} and "a\r\n" gives {"a"}.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    rig.start();
    PrintSettings& s = session.config->print;
    // Formatting, line numbers and wrapping start off, so each test turns on only what it checks.
    s.formatted = 0;
    s.lineNumbers = 0;
    s.wrapLines = 0;
  }
  PrintSettings& settings() { return session.config->print; }
  // Prints the text to OUT.PRN and gives the print file.
  std::string PrintText(const std::string& text) {
    rig.drive.write("text.txt", text);
    ::dos::DiskReset();
    EXPECT_EQ(OpenFileOutput("C:\\OUT.PRN"), 0);
    // The fixed date and time appear in the header of formatted pages, which keeps the expected
    // header text constant.
    PrintTextFile("TEXT.TXT", "03/15/1994", "10:30:00");
    EXPECT_TRUE(ClosePrintOutput());
    return rig.drive.read("out.prn");
  }
  std::string Dump(const std::string& bytes) {
    rig.drive.write("data.bin", bytes);
    ::dos::DiskReset();
    EXPECT_EQ(OpenFileOutput("C:\\OUT.PRN"), 0);
    HexDumpFile("DATA.BIN");
    EXPECT_TRUE(ClosePrintOutput());
    return rig.drive.read("out.prn");
  }
  ShellRig rig;
};

TEST_F(Printing, ShouldFillPagesOf66LinesWithHeaderBodyAndBlankLines) {
  PrintSettings& s = settings();
  s.formatted = 1;
  s.lineNumbers = 1;
  s.pageLength = 66;
  s.bodyLines = 62;
  std::string text;
  for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(i) + "\r\n";
  const std::string out = PrintText(text + "\x1A");
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 3u * 66);
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
  for (int page = 0; page < 3; ++page) {
    const size_t top = size_t(page) * 66;
    EXPECT_EQ(lines[top], "       Zapt! Formatted Print Utility Version 4.33 (C) 1994     Page " +
                              std::to_string(page + 1));
    EXPECT_EQ(lines[top + 1], "       Listing of File -- TEXT.TXT");
    EXPECT_EQ(lines[top + 2], "       File Created on 03/15/1994 at 10:30:00");
    EXPECT_EQ(lines[top + 3], "       ");
    // Page p begins with line p × 58 + 1 (1, 59, 117). The number is right-aligned in four columns
    // and followed by ":  ".
    const int firstLine = page * 58 + 1;
    EXPECT_EQ(lines[top + 4], std::string(firstLine < 10    ? "   "
                                          : firstLine < 100 ? "  "
                                                            : " ") +
                                  std::to_string(firstLine) + ":  line " +
                                  std::to_string(firstLine));
  }
  // The first page's last text line sits at index 4 + 57.
  EXPECT_EQ(lines[61], "  58:  line 58");
  for (size_t i = 62; i < 66; ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_EQ(lines[66 + 4 + 3], "  62:  line 62");
  // The last page: lines 117..120, then blank lines to the page's end.
  EXPECT_EQ(lines[132 + 7], " 120:  line 120");
  for (size_t i = 132 + 8; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
}

TEST_F(Printing, ShouldExpandCutAndWrapLinesAsTheSettingsSay) {
  const std::string longLine = std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c');
  struct Case {
    const char* what;
    bool formatted, wrap;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"wrapped",
       true,
       true,
       longLine,
       {std::string(80, 'a'), std::string(80, 'b'), std::string(40, 'c')}},
      {"cut when not wrapping", true, false, longLine, {std::string(80, 'a')}},
      {"cut when not formatted", false, true, longLine, {std::string(80, 'a')}},
      {"tab at column 3", false, false, "abc\tX", {"abc     X"}},
      {"bell", false, false, std::string("ding\adong"), {"ding^Gdong"}},
      {"lone LF and CR LF lines", false, false, "one\ntwo\r\n\nthree", {"one", "two", "", "three"}},
      {"empty line", false, false, "\r\n", {""}},
  };
  // The 200-character line is cut or wrapped at 80 columns, and it wraps only when formatted and
  // wrapLines are both on. A tab after three characters pads to column 8, the bell becomes ^G, and
  // a lone LF ends a line just as CR LF does.
  for (const Case& c : cases) {
    settings().formatted = c.formatted;
    settings().wrapLines = c.wrap;
    settings().pageLength = 66;
    settings().bodyLines = 62;
    std::vector<std::string> lines = Lines(PrintText(c.text));
    // For formatted output, drops the 4 header lines, then trims the blank page fill to the
    // expected count.
    if (c.formatted) {  // past the header, before the blank fill
      lines.erase(lines.begin(), lines.begin() + 4);
      lines.resize(c.lines.size());
    }
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

TEST_F(Printing, ShouldWrapAWholeLineLongerThan255AndNumberPast65535) {
  PrintSettings& s = settings();
  s.formatted = 1;
  s.wrapLines = 1;
  s.lineNumbers = 1;
  s.pageLength = 66;
  s.bodyLines = 62;
  const std::string big(1000, 'x');
  std::vector<std::string> lines = Lines(PrintText(big));
  std::string joined;
  // 1000 characters wrap into 13 lines: 12 of 80 characters and one of 40. substr(7) drops each
  // line's 7-column number field before joining.
  for (size_t i = 4; i < 4 + 13; ++i) joined += lines[i].substr(7);
  EXPECT_EQ(joined, big);

  s.formatted = 1;
  s.wrapLines = 0;
  std::string many;
  // 65540 lone LFs give as many empty lines. The number field widens to five digits rather than
  // wrapping at 65535.
  for (int i = 0; i < 65540; ++i) many += "\n";
  lines = Lines(PrintText(many));
  size_t last = lines.size() - 1;
  while (last > 0 && lines[last].empty()) --last;
  EXPECT_EQ(lines[last], "65540:  ");
  EXPECT_EQ(lines[last - 4], "65536:  ");
}

TEST_F(Printing, ShouldEndWhateverTheNumbersInTheSettings) {
  // Zero, one and the largest value in every page number only have to let printing end with some
  // output. The margin stays at 3 in the 65535 case.
  for (uint16_t v : {uint16_t(0), uint16_t(1), uint16_t(65535)}) {
    PrintSettings& s = settings();
    s.formatted = 1;
    s.wrapLines = 1;
    s.lineNumbers = 1;
    s.pageLength = v;
    s.bodyLines = v;
    s.lineWidth = v;
    s.tabSize = v;
    s.leftMargin = v == 65535 ? 3 : v;
    const std::string out = PrintText("a\tb\r\n" + std::string(300, 'y') + "\r\n");
    EXPECT_FALSE(out.empty()) << v;
  }
}

TEST_F(Printing, ShouldDecodeTheInitializationString) {
  // Three decimal digits after a backslash make one byte, so \027 becomes byte 27. An incomplete
  // escape at the end is dropped, and a backslash not followed by three digits is kept literally.
  EXPECT_EQ(DecodeInitString("\\027E"),
            "\x1B"
            "E");
  EXPECT_EQ(DecodeInitString("AB\\02"), "AB");
  EXPECT_EQ(DecodeInitString("\\0x1Z"), "\\0x1Z");
  settings().initString.assign("\\027E");
  ASSERT_EQ(OpenFileOutput("C:\\OUT.PRN"), 0);
  // SendInitString writes the decoded bytes to the open output.
  SendInitString();
  ClosePrintOutput();
  EXPECT_EQ(rig.drive.read("out.prn"),
            "\x1B"
            "E");
}

TEST_F(Printing, ShouldDumpA300ByteFileOnTwoPagesPaddedWithZeros) {
  std::string bytes(300, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('A' + i % 26);
  // 300 bytes fill the first 256-byte half sector and 44 bytes of the second, which is padded with
  // zeros to 16 rows. The offset column counts 16-byte rows: row 0012 hex starts at 18 × 16 = 288,
  // where 'A' + 288 % 26 gives C.
  const std::vector<std::string> lines = Lines(Dump(bytes));
  // Each page: a title, the mode, the column heads, the dashes, 16 lines
  // and three empty lines.
  ASSERT_EQ(lines.size(), 2u * 23);
  EXPECT_EQ(lines[0], "                1st Half of  Sector    1 of DATA.BIN");
  EXPECT_EQ(lines[1], std::string(62, ' ') + "ASCII ");
  EXPECT_EQ(lines[2], "Offset  0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F   0123456789ABCDEF");
  EXPECT_EQ(lines[3], std::string(73, '-'));
  EXPECT_EQ(lines[4], "0000   41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP");
  EXPECT_EQ(lines[23], "                2nd Half of  Sector    1 of DATA.BIN");
  // Bytes 288..299 then zeros.
  EXPECT_EQ(lines[23 + 4 + 2],
            "0012   43 44 45 46 47 48 49 4A 4B 4C 4D 4E 00 00 00 00   CDEFGHIJKLMN....");
  EXPECT_EQ(lines[23 + 4 + 3],
            "0013   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00   ................");
}

TEST_F(Printing, ShouldShowEbcdicAndOffsetsPastFFFFInFull) {
  uint8_t block[256] = {0xC1, 0x81, 0xF0, 0x40, 0x4A, 0x05};
  // Offset 0x100000 is 2048 sectors of 512 bytes, so the title names sector 2049. The offset
  // column shows 0x100000 / 16 as the five digits 10000.
  const std::vector<std::string> lines =
      Lines(DumpPage(block, 0x100000, "X", /*ebcdic=*/true, /*stripHighBit=*/false));
  EXPECT_EQ(lines[1], std::string(62, ' ') + "EBCDIC");
  EXPECT_EQ(lines[0], "                1st Half of  Sector 2049 of X");
  EXPECT_EQ(lines[4].substr(0, 8), "10000   ");
  // The character column is the last 16 characters of the row. stripHighBit turns the character
  // shown for the high byte into a dot.
  EXPECT_EQ(lines[4].substr(lines[4].size() - 16, 6), "Aa0 \x9B.");
  const std::vector<std::string> stripped =
      Lines(DumpPage(block, 0, "X", /*ebcdic=*/true, /*stripHighBit=*/true));
  EXPECT_EQ(stripped[4].substr(stripped[4].size() - 16, 6), "Aa0 ..");
}

TEST_F(Printing, ShouldListTheDirectory) {
  rig.drive.write("abc.txt", "12345");
  ASSERT_EQ(OpenFileOutput("C:\\OUT.PRN"), 0);
  PrintDirectoryListing();
  ClosePrintOutput();
  const std::vector<std::string> lines = Lines(rig.drive.read("out.prn"));
  ASSERT_GE(lines.size(), 6u);
  // rfind from position 0 only checks that the line starts with the text.
  EXPECT_EQ(lines[0].rfind("Directory Listing of Volume ", 0), 0u);
  EXPECT_EQ(lines[1], "C:\\");
  EXPECT_EQ(lines[3], "File Name         Date          Time         Size");
  EXPECT_EQ(lines[4], "---------         ----          ----         ----");
  // The first entry listed is the configuration file, ahead of ABC.TXT.
  EXPECT_EQ(lines[5], "ZAPT!    CFG    03/15/1994    10:30:00        225");
  EXPECT_EQ(lines.back(), "    Zapt! Print Utility Version 4.33 (C) 1994");
}

}  // namespace
}  // namespace shell
