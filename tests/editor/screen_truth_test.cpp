// The screen keeps up with the keys: whenever no key waits and idle work has
// run to its end, what is on the screen is the state of the editor, however
// the keys arrived (one at a time, or a burst while a command ran).
#include "screen_truth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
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
    {"unbound ^K z and ^Q g, then r and ^Q^S together: the column follows", true, false,
     "\x0a\x03"
     "6\r\x0bz\x11g",
     "r\x11\x13", "", 2, 74, "Col 1  "},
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

// Commands whose keys end in the command (no dialog left open), as key
// bytes: 0 then a scan code is an extended key.
std::string ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Keys as a person reads them: ^K, <72> for an extended key.
std::string printable(const std::string& keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto k = static_cast<uint8_t>(keys[i]);
    if (k == 0 && i + 1 < keys.size())
      out += "<" + std::to_string(static_cast<uint8_t>(keys[++i])) + ">";
    else if (k < 32)
      out += std::string("^") + static_cast<char>(k + 64);
    else
      out += static_cast<char>(k);
  }
  return out;
}

std::vector<std::string> random_command_pool() {
  namespace sc = platform::scan;
  return {
      ext(sc::kUp),
      ext(sc::kDown),
      ext(sc::kLeft),
      ext(sc::kRight),
      ext(sc::kPgUp),
      ext(sc::kPgDn),
      ext(sc::kHome),
      ext(sc::kEnd),
      ext(sc::kCtrlLeft),
      ext(sc::kCtrlRight),
      ext(sc::kDel),
      "\x11\x03",
      "\x11\x12",
      "\x11\x13",
      "\x11\x04",
      "\x16",
      "\x0d",
      "\x08",
      "\x19",
      "\x0e",
      "\x14",
      "\x0b\x02",
      "\x0b\x0b",
      "\x0b\x08",
      "\x0f\x0e",
      "\x0f\x13" + ext(sc::kUp) + ext(sc::kUp) + "\r",
      "\x0bz",
      "\x11g",
      "\x0a\x03"
      "7\r",
      "\x0a\x0c"
      "40\r",
      "\x17",
      "\x1a",
      "\x11\x09",
      "x",
      "Hello, ",
      "\t",
      "\x0b"
      "3",         // set marker 3
      "\x0b\x0d",  // markers shown or hidden
      "\x0b\x14",  // mark a word
      "\x11\x0c"   // restore the line
  };               // restore the line
}

TEST_F(ScreenTruth, RandomCommandsLeaveTheScreenAsACompleteRedrawDrawsIt) {
  const std::vector<std::string> pool = random_command_pool();
  for (const unsigned seed : {1u, 7u, 42u, 1994u, 31337u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    reset_editor(1 << 20);
    write_file("A.TXT", file_of_1002_bytes());
    start({"A.TXT", "A.TXT"});
    std::mt19937 random(seed);
    std::vector<std::string> differences;
    std::string sent;
    int looks = 0;
    for (int step = 0; step < 40; ++step) {
      // Half the steps are bursts of several commands arriving together.
      const bool burst = random() % 2 == 0;
      const int count = burst ? 2 + static_cast<int>(random() % 8) : 1;
      std::string keys_sent;
      for (int i = 0; i < count; ++i) keys_sent += pool[random() % pool.size()];
      keys(keys_sent, burst);
      sent += (burst ? " burst[" : " [") + printable(keys_sent) + "]";
      m.console.then([&differences, &looks, sent, step] {
        ++looks;
        const std::string d = redraw_difference(true);
        if (!d.empty())
          differences.push_back("after step " + std::to_string(step) + " of" + sent + ": " + d);
      });
    }
    run_then([] {});
    EXPECT_EQ(looks, 40) << "every step ends with the editor idle";
    EXPECT_TRUE(differences.empty()) << (differences.empty() ? "" : differences.front());
  }
}

}  // namespace
}  // namespace editor::testing
