// A save writes back what the user changed and nothing else: untouched
// lines keep their tabs, blanks, length and line end; the file keeps its
// tail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/commands/files.h"
#include "editor/display/screen.h"
#include "editor/text/line_originals.h"
#include "editor/text/undo_stack.h"
#include "editor/text/window.h"
#include "editor_fixture.h"
#include "platform/dos/dos.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

class SaveBytesTest : public EditorTest {
 protected:
  SaveBytesTest() : EditorTest(64 << 20) {
    dir = fs::temp_directory_path() /
          ("zaw_save_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    dos::ConfigureDrives("C=" + dir.string());
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    FileSettings = FileOptions{};
    file_formats_reset();
  }
  ~SaveBytesTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Opens the file whole, as a command would see it.
  void open(const std::string& name) {
    ASSERT_TRUE(file_open_into_window("C:\\" + name)) << name;
    load_finish();
    CurrentWindow->insertMode = true;
    CurrentWindow->autoIndent = false;
  }
  void save(const std::string& name) { ASSERT_TRUE(save_file("C:\\" + name, true)) << name; }
  TextLine* record(int index) {
    TextLine* l = file_first_line(CurrentWindow);
    while (index-- > 0 && l != nullptr) l = l->next;
    return l;
  }
  TextLine* find(const std::string& text) {
    for (TextLine* l = file_first_line(CurrentWindow); l != nullptr; l = l->next)
      if (text_of(l) == text) return l;
    return nullptr;
  }
  void at(TextLine* line, int col) { goto_position(TextPos{line, col}); }
  fs::path dir;
};

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Lines of words and blanks of many lengths, some with tabs and trailing
// blanks, as one long line of `n` bytes.
std::string long_line(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) {
    const unsigned r = rng() % 40;
    if (r < 30)
      s += static_cast<char>('a' + r % 26);
    else if (r < 37)
      s += ' ';
    else if (r < 38)
      s += '\t';
    else
      s.append(rng() % 1200, ' ');  // runs longer than a record, too
  }
  s.resize(n);
  s.back() = 'z';
  return s;
}

TEST_F(SaveBytesTest, UntouchedBytesSurviveALoadEditAndSave) {
  using namespace std::string_literals;
  FileSettings.expandTabs = true;
  std::string ls;
  {
    std::ifstream in("/bin/ls", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    ls = s.str();
  }
  ASSERT_GT(ls.size(), 10000u);
  const std::string mark = "\nEDIT ME\n";
  const std::string half = random_bytes(60000, 7);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"Makefile with tabs",
       "all: zaw\n\tcc -o zaw main.c\t# build\n\nEDIT ME\nclean:\n\trm -f zaw  \t\n"},
      {"trailing blanks", "a  \r\nEDIT ME\r\n   \r\nb \t \r\n\x1A"},
      {"1 MB single line", long_line(1 << 20, 3) + mark + "tail"},
      {"mixed CR LF and LF", "one\r\ntwo\nEDIT ME\r\nfour\nfive\r\nsix\n"},
      {"a final 1Ah run", "x\nEDIT ME\n\x1A\x1A\x1A"},
      {"a 1Ah after a last line without its end", "x\r\nEDIT ME\r\ny\x1A"},
      {"no final line end", "EDIT ME\r\nlast  "},
      {"lone CR, NUL and 1Ah inside", "a\rb\r\r\n\0\x1A\tz\nEDIT ME\r\n\r"s},
      {"random bytes", half + mark + random_bytes(60000, 8)},
      {"a copy of /bin/ls", ls.substr(0, ls.size() / 2) + mark + ls.substr(ls.size() / 2)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "F" + std::to_string(++n) + ".TXT";
    put(name, c.bytes);
    open(name);
    save(name);
    EXPECT_TRUE(get(name) == c.bytes) << "a save without an edit changes nothing";

    open(name);
    TextLine* line = find("EDIT ME");
    ASSERT_NE(line, nullptr);
    at(line, 1);
    insert_char('Z', false);
    save(name);
    std::string want = c.bytes;
    want.insert(want.find("EDIT ME"), "Z");
    const std::string got = get(name);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "only the edited line changed";
  }
}

TEST_F(SaveBytesTest, OrdinaryLinesKeepNoCopy) {
  FileSettings.expandTabs = true;
  put("PLAIN.TXT", "one\r\ntwo\r\n" + std::string(3000, 'x') + "\r\n");
  open("PLAIN.TXT");
  EXPECT_EQ(originals_count(), 0u) << "lines held exactly as read need nothing kept";
  put("TABS.TXT", "a\tb\r\nc \r\nd\r\n");
  open("TABS.TXT");
  EXPECT_EQ(originals_count(), 2u);
  window_release_file(CurrentWindow);
  EXPECT_EQ(originals_count(), 0u) << "released with their lines";
}

// Many kept lines, many of them released in between: each line still
// finds its own bytes.
TEST_F(SaveBytesTest, KeptBytesStayWithTheirLinesThroughManyDeletions) {
  FileSettings.expandTabs = true;
  UndoStackLimit = 0;
  std::string file, want;
  for (int i = 0; i < 3000; ++i) {
    const std::string line = "\t" + std::to_string(i) + "\tx \n";
    file += line;
    if (i % 3 != 1) want += line;
  }
  put("MANY.TXT", file);
  open("MANY.TXT");
  EXPECT_EQ(originals_count(), 3000u);
  TextLine* line = record(1);
  for (int i = 1; i < 3000; i += 3) {
    at(line, 1);
    DeleteLine();
    line = CurrentWindow->curLine;  // the line after it
    if (line->next != nullptr && line->next->next != nullptr) line = line->next->next;
  }
  UndoStackLimit = 20;
  EXPECT_EQ(originals_count(), 2000u);
  save("MANY.TXT");
  EXPECT_TRUE(get("MANY.TXT") == want);
}

TEST_F(SaveBytesTest, AnEditUndoneByHandWritesTheOriginalAgain) {
  FileSettings.expandTabs = true;
  put("MAKEFILE", "all:\n\tcc x.c\n");
  open("MAKEFILE");
  TextLine* line = record(1);
  at(line, 9);
  insert_char('y', false);
  at(line, 9);
  DeleteChar();
  save("MAKEFILE");
  EXPECT_EQ(get("MAKEFILE"), "all:\n\tcc x.c\n");
  at(line, 9);
  insert_char('y', false);
  save("MAKEFILE");
  EXPECT_EQ(get("MAKEFILE"), "all:\n        ycc x.c\n")
      << "an edited line follows the editor's rules";
}

// The structure of a long line is what the user made of it: its records
// are one line on disk until the user cuts it.
TEST_F(SaveBytesTest, EditsOfTheLineStructureSayOnlyWhatTheUserDid) {
  FileSettings.expandTabs = false;
  const std::string L = long_line(2500, 11);
  const std::string file = "head\n" + L + "\nnext\n";
  auto loaded = [&] {
    put("LONG.TXT", file);
    open("LONG.TXT");
    std::vector<size_t> pieces;
    for (TextLine* l = record(1); l != nullptr && (l->flags & kLineContinues); l = l->next)
      pieces.push_back(text_of(l).size());
    return pieces;
  };
  std::vector<size_t> p = loaded();
  ASSERT_GE(p.size(), 2u);
  for (size_t s : p) ASSERT_LE(s, 998u);

  // Enter in the middle of the second record.
  at(record(2), 10);
  NewLine();
  save("LONG.TXT");
  const size_t cut = p[0] + 9;
  std::string before = L.substr(0, cut);
  while (before.back() == ' ') before.pop_back();  // blanks before a line end are not text
  EXPECT_TRUE(get("LONG.TXT") == "head\n" + before + "\n" + L.substr(cut) + "\nnext\n") << "split";

  // Joining the line after it onto its last record.
  loaded();
  TextLine* last = record(1);
  while (last->flags & kLineContinues) last = last->next;
  at(last->next, 1);
  DeleteLeftChar();
  save("LONG.TXT");
  EXPECT_TRUE(get("LONG.TXT") == "head\n" + L + "next\n") << "join";

  // Deleting a piece in the middle and the piece at its end.
  p = loaded();
  at(record(2), 1);
  DeleteLine();
  save("LONG.TXT");
  EXPECT_TRUE(get("LONG.TXT") == "head\n" + L.substr(0, p[0]) + L.substr(p[0] + p[1]) + "\nnext\n")
      << "a middle piece";
  p = loaded();
  TextLine* end = record(1 + static_cast<int>(p.size()));
  const std::string endPiece = text_of(end);
  at(end, 1);
  DeleteLine();
  save("LONG.TXT");
  EXPECT_TRUE(get("LONG.TXT") == "head\n" + L.substr(0, L.size() - endPiece.size()) + "\nnext\n")
      << "the end piece: the line keeps its end";

  // Deleting the last line of a file whose last line is long: the line
  // before it is not glued to anything.
  put("TAIL.TXT", "a\r\nb\n" + L);
  open("TAIL.TXT");
  TextLine* t = record(2);
  while (t->next != nullptr) t = t->next;
  const std::string tailPiece = text_of(t);
  at(t, 1);
  DeleteLine();
  save("TAIL.TXT");
  EXPECT_TRUE(get("TAIL.TXT") == "a\r\nb\n" + L.substr(0, L.size() - tailPiece.size()));
  at(record(1), 2);
  NewLine();
  save("TAIL.TXT");
  EXPECT_TRUE(get("TAIL.TXT") == "a\r\nb\r\n\n" + L.substr(0, L.size() - tailPiece.size()))
      << "a new line takes the file's line end, the old one keeps its own";
}

TEST_F(SaveBytesTest, ACopiedLongLineStaysOneLine) {
  FileSettings.expandTabs = false;
  const std::string L = long_line(2500, 7);
  put("LONG.TXT", "head\n" + L + "\nnext\n");
  struct Case {
    const char* name;
    int cursorRecord, cursorCol;
    std::string want;
  };
  const Case cases[] = {
      {"above the block", 0, 1, L + "\nhead\n" + L + "\nnext\n"},
      {"at the block's end", -1, 1, "head\n" + L + "\n" + L + "\nnext\n"},
  };
  for (const Case& c : cases) {
    open("LONG.TXT");
    TextLine* next = record(1);
    while (next->flags & kLineContinues) next = next->next;
    next = next->next;
    ASSERT_EQ(text_of(next), "next");
    // The whole long line with its line end.
    BlockBeginPos = TextPos{record(1), 1};
    BlockEndPos = TextPos{next, 1};
    BlockHidden = false;
    at(c.cursorRecord < 0 ? next : record(c.cursorRecord), c.cursorCol);
    CopyBlock();
    save("LONG.TXT");
    EXPECT_TRUE(get("LONG.TXT") == c.want) << c.name;
    put("LONG.TXT", "head\n" + L + "\nnext\n");
  }
}

}  // namespace
}  // namespace editor::testing
