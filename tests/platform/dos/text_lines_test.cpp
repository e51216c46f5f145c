// Text lines: CR LF and lone LF, the style kept on writing back, 1Ah.
#include "platform/dos/text_lines.h"
#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using namespace dos;

// The outcome of reading one file to its end: the lines, the line-end style the reader settled on,
// and whether the last line had a line end.
struct ReadBack {
  std::vector<std::string> lines;
  LineEnds style;
  bool lastEnded;
};

// Pulls lines until next returns an error or reports no line, then asks the reader for its style
// and end state before the handle is closed. maxLength caps the size of each piece handed back.
ReadBack ReadLines(const std::string& dosPath, size_t maxLength = SIZE_MAX) {
  ReadBack out{};
  Handle h;
  EXPECT_EQ(Open(dosPath, OpenMode::Read, h), 0);
  TextReader reader(h);
  std::string line;
  bool got;
  while (reader.next(line, got, maxLength) == 0 && got) out.lines.push_back(line);
  out.style = reader.style();
  out.lastEnded = reader.endedWithLineEnd();
  Close(h);
  return out;
}

TEST_F(DosTest, ReadsBothLineEndStyles) {
  using L = std::vector<std::string>;
  struct Case {
    std::string bytes;
    L lines;
    LineEnds style;
  };
  const std::vector<Case> cases = {
      {"one\r\ntwo\r\n\x1A", {"one", "two"}, LineEnds::CrLf},
      {"one\ntwo\n", {"one", "two"}, LineEnds::Lf},
      {"one\ntwo", {"one", "two"}, LineEnds::Lf},
      {"a\rb\r\nc", {"a\rb", "c"}, LineEnds::CrLf},  // a lone CR is text
      {"x\x1Ay\n\x1A\x1A", {"x\x1Ay"}, LineEnds::Lf},  // 1Ah inside is text
      {"", {}, LineEnds::CrLf},
      {"\n\n", {"", ""}, LineEnds::Lf},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each case gets its own host file t0, t1, and so on, which is then opened by the DOS name
    // C:\T0, C:\T1, and so on.
    put(std::string(1, 't').append(std::to_string(i)), cases[i].bytes);
    ReadBack r = ReadLines("C:\\T" + std::to_string(i));
    EXPECT_EQ(r.lines, cases[i].lines) << i;
    EXPECT_EQ(r.style, cases[i].style) << i;
    LineEnds s;
    // The in-memory splitter must agree with the streaming reader on both the lines and the style
    // for the same bytes.
    EXPECT_EQ(SplitLines(cases[i].bytes, s), cases[i].lines) << i;
    EXPECT_EQ(s, cases[i].style) << i;
  }
}

TEST_F(DosTest, LongLinesComeInPiecesAndBigFilesStream) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
  big += std::string(2500, 'q') + "\n";
  put("big.txt", big);
  // 20000 short lines plus one line of 2500 bytes: with pieces capped at 998, the long line
  // arrives as 998, 998 and 504 bytes, which gives 20003 entries.
  ReadBack r = ReadLines("C:\\BIG.TXT", 998);
  ASSERT_EQ(r.lines.size(), 20003u);
  EXPECT_EQ(r.lines[19999], "line 19999");
  EXPECT_EQ(r.lines[20000].size(), 998u);
  EXPECT_EQ(r.lines[20002].size(), 2500u - 2 * 998);
}

TEST_F(DosTest, WritingBackKeepsTheStyle) {
  for (auto style : {LineEnds::CrLf, LineEnds::Lf}) {
    Handle h;
    ASSERT_EQ(Create("C:\\OUT.TXT", 0, h), 0);
    TextWriter w(h, style);
    ASSERT_EQ(w.line("alpha"), 0);
    ASSERT_EQ(w.line(""), 0);
    ASSERT_EQ(w.line("omega"), 0);
    ASSERT_EQ(w.finish(), 0);
    Close(h);
    // The CrLf form ends with a 1Ah after the last line end, and the Lf form has none.
    std::string expect = style == LineEnds::CrLf ? "alpha\r\n\r\nomega\r\n\x1A" : "alpha\n\nomega\n";
    // The file made as C:\OUT.TXT is read back from host out.txt, so a new file gets a lower-case
    // host name.
    EXPECT_EQ(slurp(c + "/out.txt"), expect);
    EXPECT_EQ(JoinLines({"alpha", "", "omega"}, style), expect);
    ReadBack r = ReadLines("C:\\OUT.TXT");
    EXPECT_EQ(r.style, style);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"alpha", "", "omega"}));
  }
}

}  // namespace
}  // namespace dostest
