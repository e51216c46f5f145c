// The shell's screen is what a complete redraw of its state draws, after
// random keys among the commands that only look (the file window's cursor,
// Sort, Files, the menu cursor, the display switches, Help opened and
// closed by F1 and from the menu),
// typed one at a time or arriving in bursts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "shell/core/layout.h"
#include "shell/core/main_loop.h"
#include "shell/core/menu.h"
#include "shell/core/status_windows.h"
#include "shell/directory/file_window.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

namespace sc = platform::scan;

// A key of a command: a character, or 0 and a scan code.
struct K {
  uint8_t ch = 0, scan = 0;
};
using Command = std::vector<K>;

std::vector<Command> LookingCommands() {
  return {{{0, sc::kDown}},     {{0, sc::kUp}},       {{0, sc::kPgDn}},
          {{0, sc::kPgUp}},     {{0, sc::kHome}},     {{0, sc::kEnd}},
          {{0, sc::kLeft}},     {{0, sc::kRight}},    {{' ', 0}},
          {{'\t', 0}},          {{0, sc::kShiftTab}}, {{'s', 0}, {'n', 0}, {'\r', 0}},
          {{'s', 0}, {'s', 0}}, {{'s', 0}, {'e', 0}}, {{0, sc::kAltV}},
          {{0, sc::kAltW}},     {{0, sc::kAltK}},     {{0, sc::kF1}, {27, 1}},
          {{'f', 0}},           {{'h', 0}, {27, 1}}};
}

std::string ScreenText() {
  const platform::VideoBuffer& v = platform::video();
  std::string out;
  for (int r = 1; r <= v.rows(); ++r) {
    for (int c = 1; c <= platform::VideoBuffer::kColumns; ++c)
      out += static_cast<char>(v.get(r, c).ch);
    out += '\n';
  }
  return out;
}

// The host disk's total and free bytes, which other programs change
// between two readings.
bool HostDiskFigure(int row, int col) {
  return layout.statusShown && (row == 4 || row == 5) && col >= layout.statusLeft + 2 &&
         col < layout.statusLeft + 12;
}

// The first cell where the screen differs from a complete redraw, "" when
// none. The redraw is the shell's own, from a cleared screen.
std::string RedrawDifference() {
  const platform::VideoBuffer& v = platform::video();
  const std::vector<platform::Cell> before(v.data(),
                                           v.data() + v.rows() * platform::VideoBuffer::kColumns);
  const std::string shown = ScreenText();
  // The menu drawn again puts its cursor on the last word; the user's word
  // is highlighted again, as the menu cursor keys do.
  const int cursor = menu.cursor;
  const FileWindow list = fileWindow;
  RebuildScreen();
  // The rebuild lists from the top, as Alt-V wants; the user's page and
  // cursor are put back and drawn as the file window draws a page.
  fileWindow.topIndex = list.topIndex;
  fileWindow.lastIndex = list.lastIndex;
  fileWindow.cursorRow = list.cursorRow;
  ClearColumns();
  for (int i = list.topIndex; i <= list.lastIndex; ++i) DrawEntry(i);
  UpdateScrollMarkers();
  RedrawMenu();
  Dispatch(false, true, CurrentMenuLetter());
  menu.cursor = cursor;
  Dispatch(false, false, CurrentMenuLetter());
  // What every wait for a key refreshes.
  UpdateClock();
  UpdateKeyStatus();
  // The hint row is left out: it says either the general hint or the
  // highlighted word's, by what came last, not by any state to compare.
  const size_t hintRow = static_cast<size_t>(v.rows() - 1) * platform::VideoBuffer::kColumns;
  for (size_t i = 0; i < hintRow; ++i) {
    if (HostDiskFigure(static_cast<int>(i) / 80 + 1, static_cast<int>(i) % 80 + 1)) continue;
    const platform::Cell a = before[i], b = v.data()[i];
    // A blank shows only its background: its foreground colour is what the
    // last prompt there left, invisible and no part of the state.
    const uint8_t seen = a.ch == ' ' ? 0xF0 : 0xFF;
    if (a.ch != b.ch || (a.attr & seen) != (b.attr & seen))
      return "row " + std::to_string(i / 80 + 1) + " col " + std::to_string(i % 80 + 1) +
             ": shown " + std::to_string(a.ch) + "/" + std::to_string(a.attr) + ", redrawn " +
             std::to_string(b.ch) + "/" + std::to_string(b.attr) + "\nshown:\n" + shown +
             "redrawn:\n" + ScreenText();
  }
  return "";
}

TEST(ShellScreenTruth, RandomLookingCommandsLeaveTheScreenAsACompleteRedrawDrawsIt) {
  const std::vector<Command> pool = LookingCommands();
  for (const unsigned seed : {3u, 11u, 2024u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ShellRig rig;
    WriteQuietConfig(rig.drive);
    for (int i = 0; i < 40; ++i)
      rig.drive.write("f" + std::to_string(i) + ".txt", std::string(static_cast<size_t>(i), 'x'));
    rig.start();
    std::mt19937 random(seed);
    std::vector<std::string> differences;
    std::string sent;
    int looks = 0;
    for (int step = 0; step < 30; ++step) {
      const bool burst = random() % 2 == 0;
      const int count = burst ? 2 + static_cast<int>(random() % 5) : 1;
      for (int i = 0; i < count; ++i) {
        const size_t pick = random() % pool.size();
        sent += " " + std::to_string(pick);
        for (const K& k : pool[pick]) {
          rig.m.console.key(k.ch, k.scan);
          if (burst) rig.m.console.typeahead();
        }
      }
      sent += ";";
      rig.m.console.then([&differences, &looks, sent, step] {
        ++looks;
        const std::string d = RedrawDifference();
        if (!d.empty())
          differences.push_back("after step " + std::to_string(step) + " (" + sent + "): " + d);
      });
    }
    while (!rig.m.console.scriptDone()) MainLoopStep();
    EXPECT_EQ(looks, 30) << "every step ends with the shell waiting for a key";
    EXPECT_TRUE(differences.empty()) << (differences.empty() ? "" : differences.front());
  }
}

}  // namespace
}  // namespace shell::testing
