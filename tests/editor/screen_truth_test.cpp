// The screen keeps up with the keys: whenever no key waits and idle work has
// run to its end, what is on the screen is the state of the editor, however
// the keys arrived (one at a time, or a burst while a command ran).
#include "screen_truth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/app/startup.h"
#include "editor_fixture.h"
#include "platform/dos/dos.h"
#include "platform/scan_codes.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

// Keys as bytes; 0 then a scan code is an extended key.
const std::string kUp = std::string(1, '\0') + static_cast<char>(platform::scan::kUp);

std::string times(const std::string& keys, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

// 100 lines of 8 letters and the 2 letters of the last line: 1,002 bytes.
std::string file_of_1002_bytes() { return times("abcdefgh\r\n", 100) + "ab"; }

class ScreenTruth : public EditorTest {
 protected:
  ScreenTruth() {
    dir_ = fs::temp_directory_path() / ("zaw_truth_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    dos::ConfigureDrives("C=" + dir_.string());
  }
  ~ScreenTruth() override {
    Hooks = DispatchHooks{};
    dos::SetCriticalHandler(nullptr);
    fs::remove_all(dir_);
  }

  // The editor as the program starts it, over the files named.
  void start(const std::vector<std::string>& args) {
    editor_init(args);
    std::string console;
    ASSERT_TRUE(editor_startup(console));
    command_line_keys(args);
  }
  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Each key arrives when the editor waits for one (it has gone idle), or,
  // as a burst, all while the first of them is handled.
  void keys(const std::string& text, bool burst) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\0')
        m.console.extended(static_cast<uint8_t>(text[++i]));
      else
        m.console.key(static_cast<uint8_t>(text[i]));
      if (burst) m.console.typeahead();
    }
  }
  // Runs the editor until it waits with nothing left to do, looks, then
  // ends a command still waiting (finish) and quits, giving up the text.
  void run_then(const std::function<void()>& look, const std::string& finish = "") {
    m.console.then([this, look, finish] {
      look();
      keys(finish + "\x0b\x11", false);
      if (CurrentWindow->modified) keys("y", false);
    });
    main_loop();
  }

  fs::path dir_;
};

struct LagCase {
  const char* what;
  bool withFile;  // C:\A.TXT of 1,002 bytes, opened twice when twoWindows
  bool twoWindows;
  std::string keys;    // one at a time
  std::string burst;   // together, after them
  std::string finish;  // what ends a command still waiting (the resize)
  int row, col;        // where the status text is expected
  std::string status;
};

const LagCase kLagCases[] = {
    {"^V on the start-up window says Overwrite at once", false, false, "\x16", "", "", 2, 21,
     "Overwrite"},
    {"^Q^C then ^Q^R: back at the top the percentage is 0", true, false, "\x11\x03\x11\x12", "", "",
     2, 55, "0%      Line 1     Col 1 "},
    {"^J^C 6 Enter at the top: the figure of the new place", true, false,
     "\x11\x03\x11\x12\x0a\x03"
     "6\r",
     "", "", 2, 55, "1%      Line 1     Col 6 "},
    {"two windows, ^O^S and twenty Up together: the lower status line is drawn", true, true, "",
     "\x0f\x13" + times(kUp, 20), "\r", 5, 6, "A.TXT"},
    {"unbound ^K z and ^Q g, r and ^Q^S together: the column follows", true, false,
     "\x0a\x03"
     "6\r",
     "\x0bz\x11gr\x11\x13", "", 2, 74, "Col 1  "},
    {"unbound ^K z and ^Q g, r, then ^Q^S together: the column follows", true, false,
     "\x0a\x03"
     "6\r"
     "\x0bz\x11gr",
     "\x11\x13", "", 2, 74, "Col 1  "},
};

TEST_F(ScreenTruth, TheScreenShowsTheStateOnceTheKeysStop) {
  for (const LagCase& c : kLagCases) {
    SCOPED_TRACE(c.what);
    reset_editor(1 << 20);
    std::vector<std::string> args;
    if (c.withFile) {
      write_file("A.TXT", file_of_1002_bytes());
      args.push_back("A.TXT");
      if (c.twoWindows) args.push_back("A.TXT");
    }
    start(args);
    keys(c.keys, false);
    keys(c.burst, true);
    const bool inCommand = !c.finish.empty();
    std::string seen, difference;
    run_then(
        [&] {
          seen = m.text(c.row, c.col, c.col + static_cast<int>(c.status.size()) - 1);
          difference = redraw_difference(!inCommand);
        },
        c.finish);
    EXPECT_EQ(seen, c.status) << m.dump();
    EXPECT_EQ(difference, "");
  }
}

}  // namespace
}  // namespace editor::testing
