// The viewer's line cutter and loader: the same lines wherever the blocks
// of a read end, LF files cut exactly as their CR LF twins, and the limits
// of the store (Ctrl-Z, long lines, tabs, the accounted heap, read errors).
#include "shell/viewer/view_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "shell/core/heap.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

using Lines = std::vector<std::string>;

// The cutting as plainly as it can be said, over the whole data at once.
Lines ReferenceCut(std::string data, bool strip = false, bool tabs = false, unsigned tabSize = 8) {
  if (const size_t z = data.find('\x1A'); z != std::string::npos) data.resize(z);
  if (strip)
    for (char& c : data) c = static_cast<char>(c & 0x7F);
  Lines out;
  size_t p = 0;
  while (p < data.size()) {
    const size_t lf = data.find('\n', p);
    size_t content = (lf == std::string::npos ? data.size() : lf) - p;
    if (lf != std::string::npos && content > 0 && data[lf - 1] == '\r') --content;
    if (content < 999) {
      out.push_back(data.substr(p, content));
      p = lf == std::string::npos ? data.size() : lf + 1;
    } else {
      out.push_back(data.substr(p, 998));
      p += 998;
    }
  }
  if (tabs)
    for (std::string& l : out) l = ExpandViewTabs(l, tabSize);
  return out;
}

bool Collect(void* lines, std::string_view line) {
  static_cast<Lines*>(lines)->emplace_back(line);
  return true;
}

Lines CutInPieces(const std::string& data, const std::vector<size_t>& cuts) {
  Lines out;
  LineCutter cutter(Collect, &out);
  size_t from = 0;
  for (size_t cut : cuts) {
    cutter.feed(data.data() + from, cut - from);
    from = cut;
  }
  cutter.feed(data.data() + from, data.size() - from);
  cutter.finish();
  return out;
}

// Text with short lines, runs near 998, CRs alone and before LFs.
std::string RandomText(std::mt19937& rng, size_t size) {
  std::string s;
  while (s.size() < size) {
    const unsigned kind = rng() % 10;
    if (kind < 2) {
      s.append(995 + rng() % 8, 'x');
    } else if (kind < 4) {
      s += "\r\n";
    } else if (kind < 5) {
      s += '\r';
    } else if (kind < 7) {
      s += '\n';
    } else {
      s.append(1 + rng() % 40, static_cast<char>('a' + rng() % 26));
    }
  }
  return s;
}

TEST(ViewLineCutter, MatchesTheReferenceWhereverTheDataIsSplit) {
  std::mt19937 rng(22);
  for (int round = 0; round < 6; ++round) {
    const std::string data = RandomText(rng, 3000);
    const Lines want = ReferenceCut(data);
    for (size_t cut = 0; cut <= data.size(); ++cut)
      ASSERT_EQ(CutInPieces(data, {cut}), want) << "round " << round << " cut " << cut;
    // Many small pieces: every byte its own block, and random sizes.
    std::vector<size_t> every;
    for (size_t i = 1; i < data.size(); ++i) every.push_back(i);
    ASSERT_EQ(CutInPieces(data, every), want);
    std::vector<size_t> random;
    for (size_t i = rng() % 50; i < data.size(); i += 1 + rng() % 1200) random.push_back(i);
    ASSERT_EQ(CutInPieces(data, random), want);
  }
}

TEST(ViewLineCutter, CutsTheEdgeCasesAlikeForLfAndCrLf) {
  const std::string x998(998, 'x'), x999(999, 'x'), x2500(2500, 'y');
  const struct {
    const char* name;
    std::string text;  // with "\n" line ends; the twin uses "\r\n"
    Lines lines;
  } cases[] = {
      {"empty", "", {}},
      {"no final line end", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\na\n", {"", "", "a"}},
      {"2500 characters",
       x2500,
       {x2500.substr(0, 998), x2500.substr(0, 998), x2500.substr(0, 504)}},
      {"998 then an end", x998 + "\nz", {x998, "z"}},
      {"999 then an end", x999 + "\nz", {x998, "x", "z"}},
      {"lone CR is text", "a\rb\n", {"a\rb"}},
  };
  for (const auto& c : cases) {
    std::string crlf;
    for (char ch : c.text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(ReferenceCut(c.text), c.lines) << c.name;
    EXPECT_EQ(CutInPieces(c.text, {}), c.lines) << c.name << " (LF)";
    EXPECT_EQ(CutInPieces(crlf, {}), c.lines) << c.name << " (CR LF)";
  }
}

TEST(ViewLineCutter, ExpandsTabsToTheTabSizeAndNeverHangsOnZero) {
  EXPECT_EQ(ExpandViewTabs("abcde\tf", 8), "abcde   f");  // a tab at output position 5
  EXPECT_EQ(ExpandViewTabs("\tx", 4), "    x");
  EXPECT_EQ(ExpandViewTabs("a\tb", 0), "a b");  // size 0 expands as 1
  EXPECT_EQ(ExpandViewTabs(std::string(500, '\t'), 8).size(), 998u);
}

struct ViewFileTest : ::testing::Test {
  testing::TempDrive drive;
  void TearDown() override {
    viewFileIo = {};
    ::unsetenv("ZAPT_HEAP");
    RefreshHeapLimit();
  }
  // The file loaded a block of `block` bytes at a time.
  Lines Load(ViewFile& f, const std::string& name, size_t block, bool strip = false) {
    EXPECT_EQ(f.open("C:\\" + name, true, 8, strip), 0);
    while (f.step(block) == LoadState::Reading) {
    }
    Lines out;
    for (size_t i = 0; i < f.text.count(); ++i) out.emplace_back(f.text.line(i));
    return out;
  }
};

TEST_F(ViewFileTest, ReadsTheSameLinesWhateverTheBlockSize) {
  std::mt19937 rng(7);
  std::string data = RandomText(rng, 20000);
  data += '\t';
  data += "\x8A\x9A tail";  // high bits: an LF and a Ctrl-Z once stripped
  data +=
      "\nlast\x1A"
      "after the end\n";
  drive.write("R.TXT", data);
  for (bool strip : {false, true}) {
    const Lines want = ReferenceCut(data, strip, true);
    for (size_t block : {1u, 2u, 3u, 997u, 998u, 999u, 1000u, 4096u, 65536u}) {
      ViewFile f;
      EXPECT_EQ(Load(f, "R.TXT", block, strip), want) << "block " << block;
      EXPECT_EQ(f.state(), LoadState::Done);
    }
  }
}

TEST_F(ViewFileTest, RefusesWhatIsNoRegularFile) {
  std::filesystem::create_directory(drive.path() / "dir");
  EXPECT_FALSE(CanViewFile("C:\\DIR"));
  EXPECT_FALSE(CanViewFile("C:\\NUL"));
  EXPECT_FALSE(CanViewFile("C:\\MISSING.TXT"));
  drive.write("OK.TXT", "fine");
  EXPECT_TRUE(CanViewFile("C:\\OK.TXT"));
}

TEST_F(ViewFileTest, KeepsWhatWasReadWhenTheHeapRunsShort) {
  ::setenv("ZAPT_HEAP", "16K", 1);
  RefreshHeapLimit();
  std::string data;
  for (int i = 0; i < 2000; ++i) data += "line " + std::to_string(i) + "\n";
  drive.write("BIG.TXT", data);
  {
    ViewFile f;
    Load(f, "BIG.TXT", 4096);
    EXPECT_EQ(f.state(), LoadState::OutOfMemory);
    EXPECT_GT(f.text.count(), 100u);
    EXPECT_LT(f.text.count(), 2000u);
    EXPECT_EQ(f.text.line(0), "line 0");
    EXPECT_LE(HeapUsed(), HeapLimit());
  }
  EXPECT_EQ(HeapUsed(), 0u);  // every line given back with the window
}

dos::Result FailingRead(dos::Handle h, void* buffer, uint32_t count, uint32_t& got) {
  uint32_t position = 0;
  dos::Seek(h, 0, dos::SeekFrom::Current, position);
  if (position >= 5000) return 30;  // read fault in the middle of the file
  return dos::Read(h, buffer, count, got);
}

TEST_F(ViewFileTest, ReportsAReadFailingInTheMiddle) {
  drive.write("SEAM.TXT", std::string(20000, 'a'));
  viewFileIo.read = FailingRead;
  ViewFile f;
  Load(f, "SEAM.TXT", 4096);
  EXPECT_EQ(f.state(), LoadState::ReadError);
}

}  // namespace
}  // namespace shell
