// Help services over the test machine: boxes save and restore the video
// buffer, keys come from the scripted console (F1 goes to the help as the
// shell's key reader does), and every wait records the screen so that a
// test can see what was shown while the viewer waited.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "platform/testing/test_console.h"
#include "shell/core/shell_state.h"
#include "shell/help/help_viewer.h"

namespace shell::testing {

// Answers every HelpServices call against the test machine; services() hands out captureless
// lambdas that reach the host through the static active_, so calls go to whichever host last
// called services(), and that host must still exist when they are made.
class TestHelpHost {
 public:
  explicit TestHelpHost(platform::testing::TestMachine& m) : m_(m) {}

  std::vector<uint8_t> file;  // the help file's bytes
  bool missing = false;       // the help file cannot be opened
  int topic = 10;
  // Read by getListRows and written by setListRows, so a test can check that the viewer puts back
  // the rows it changed.
  int listTop = 2, listBottom = 21;
  bool helpListActive = false;
  std::deque<Key> mouseKeys;  // given before the scripted keys
  std::vector<std::string> errors;
  // snapshots, cellSnapshots, activeAtWait and cursorAtWait each grow once per Snapshot, so index
  // i in all four describes the same wait.
  std::vector<std::string> snapshots;  // the screen at every wait
  std::vector<std::vector<platform::Cell>> cellSnapshots;
  std::vector<bool> activeAtWait;  // helpActive at every wait
  std::vector<platform::CursorShape> cursorAtWait;
  int boxDepth = 0, maxBoxDepth = 0;

  std::unique_ptr<HelpFileSource> OpenHelpFile() {
    // A null source is how the viewer learns the file cannot be opened, which leads to its
    // "missing" messages.
    if (missing) return nullptr;
    return std::make_unique<MemoryHelpSource>(file);
  }
  // Fixed attributes that the tests compare cell colours against; 0x07 is returned only for a
  // value outside the enum.
  uint8_t Colour(HelpColour c) {
    switch (c) {
      case HelpColour::Window:
        return 0x70;
      case HelpColour::Titles:
        return 0x7B;
      case HelpColour::Highlight:
        return 0x1F;
      case HelpColour::Characters:
        return 0x71;
    }
    return 0x07;
  }
  void OpenBox(int x1, int y1, int x2, int y2, uint8_t attr, std::string_view title) {
    auto& v = platform::video();
    // A full copy of the screen is pushed before drawing, so CloseBox can restore it exactly.
    saved_.emplace_back(v.data(), v.data() + v.cellCount());
    maxBoxDepth = std::max(maxBoxDepth, ++boxDepth);
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) {
        uint8_t ch = ' ';
        if (y == y1 || y == y2) ch = 196;
        if (x == x1 || x == x2) ch = 179;
        // Corner tests come after the edge tests, so a corner cell gets its corner character
        // instead of a line.
        if (y == y1 && x == x1) ch = 218;
        if (y == y1 && x == x2) ch = 191;
        if (y == y2 && x == x1) ch = 192;
        if (y == y2 && x == x2) ch = 217;
        v.put(y, x, platform::Cell{ch, attr});
      }
    if (!title.empty()) {
      // The title, padded with a blank on each side, starts two columns right of the left corner;
      // with x1 = 3, " Help " fills columns 5 to 10.
      const std::string t = std::string(1, ' ').append(title).append(1, ' ');
      for (size_t i = 0; i < t.size(); ++i)
        v.put(y1, x1 + 2 + static_cast<int>(i), platform::Cell{static_cast<uint8_t>(t[i]), attr});
    }
  }
  void CloseBox() {
    auto& v = platform::video();
    // Restores and pops the most recent copy, so nested boxes must close in reverse order of
    // opening.
    std::copy(saved_.back().begin(), saved_.back().end(), v.data());
    saved_.pop_back();
    --boxDepth;
  }
  Key GetKey() {
    // The screen is recorded before a key is taken, so each snapshot shows what the viewer
    // displayed while it waited.
    Snapshot();
    if (!mouseKeys.empty()) {
      Key k = mouseKeys.front();
      mouseKeys.pop_front();
      return k;
    }
    const platform::KeyEvent e = platform::ReadKey();
    // An ordinary key keeps its character with code 0; only a key with character 0 carries its
    // scan code.
    Key k{e.ch, e.ch == 0 ? e.scan : uint8_t{0}};
    // F1 opens help here, as the shell's key reader does, and is still returned to the caller
    // afterwards.
    if (k.ch == 0 && k.code == platform::scan::kF1) HelpOnF1(services());
    return k;
  }
  void WaitKeyOrTimeout(int ms) {
    Snapshot();
    // Waits on the machine's ticks in steps of 20 until a key arrives or `ms` pass, then drains
    // every pending key, so a key only ends the wait.
    const uint64_t until = platform::Ticks() + static_cast<uint64_t>(ms);
    while (!platform::KeyAvailable() && platform::Ticks() < until) platform::Idle(20);
    while (platform::KeyAvailable()) platform::ReadKey();
  }
  void ReportError(std::string_view text) { errors.emplace_back(text); }
  void GetListRows(int& top, int& bottom) {
    top = listTop;
    bottom = listBottom;
  }
  void SetListRows(int top, int bottom) {
    listTop = top;
    listBottom = bottom;
  }
  void SetHelpListActive(bool on) { helpListActive = on; }
  int HelpTopic() { return topic; }
  void SetHelpTopic(int t) { topic = t; }

  // The viewer's services, all answered by this host.
  HelpServices services() {
    // Makes this host the one all the lambdas below reach.
    active_ = this;
    return HelpServices{
        .openHelpFile = [] { return active_->OpenHelpFile(); },
        .colour = [](HelpColour c) { return active_->Colour(c); },
        .openBox = [](int x1, int y1, int x2, int y2, uint8_t attr,
                      std::string_view title) { active_->OpenBox(x1, y1, x2, y2, attr, title); },
        .closeBox = [] { active_->CloseBox(); },
        .getKey = [] { return active_->GetKey(); },
        .waitKeyOrTimeout = [](int ms) { active_->WaitKeyOrTimeout(ms); },
        .reportError = [](std::string_view text) { active_->ReportError(text); },
        .getListRows = [](int& top, int& bottom) { active_->GetListRows(top, bottom); },
        .setListRows = [](int top, int bottom) { active_->SetListRows(top, bottom); },
        .setHelpListActive = [](bool on) { active_->SetHelpListActive(on); },
        .helpTopic = [] { return active_->HelpTopic(); },
        .setHelpTopic = [](int t) { active_->SetHelpTopic(t); },
    };
  }

  void Snapshot() {
    snapshots.push_back(m_.dump());
    auto& v = platform::video();
    cellSnapshots.emplace_back(v.data(), v.data() + v.cellCount());
    // Recorded so tests can check whether help counted as active and what the cursor looked like
    // at each wait.
    activeAtWait.push_back(input.helpActive);
    cursorAtWait.push_back(v.cursorShape());
  }
  // Row r (1-based) of snapshot i.
  std::string Row(size_t i, int r) const {
    // Each dumped row takes 81 characters (80 cells plus a separator), so row 15 starts at 14 * 81
    // = 1134.
    return snapshots[i].substr(static_cast<size_t>(r - 1) * 81, 80);
  }
  uint8_t Attr(size_t i, int r, int c) const {
    // The cell copy has 80 cells per row with no separator; r and c are both 1-based.
    return cellSnapshots[i][static_cast<size_t>((r - 1) * 80 + c - 1)].attr;
  }

  // Snapshots that contain `text`.
  int SnapshotsWith(std::string_view text) const {
    int n = 0;
    // Counts snapshots containing the text, not how often the text occurs.
    for (const auto& s : snapshots) n += s.find(text) != std::string::npos;
    return n;
  }

 private:
  platform::testing::TestMachine& m_;
  std::vector<std::vector<platform::Cell>> saved_;
  static inline TestHelpHost* active_ = nullptr;
};

// These overloads run the viewer entry points with this host's services.
inline void ShowHelp(TestHelpHost& host) { ShowHelp(host.services()); }
inline void HelpOnF1(TestHelpHost& host) { HelpOnF1(host.services()); }
inline void RunHelpIndex(TestHelpHost& host) { RunHelpIndex(host.services()); }

// Builds a help file from topic texts (topic number -> bytes).
inline std::vector<uint8_t> MakeHelpFile(const std::vector<std::pair<int, std::string>>& topics,
                                         int entries = 56) {
  // Each of the `entries` index slots is six zeroed bytes, so any topic not listed reads as offset
  // 0 and length 0.
  std::vector<uint8_t> out(static_cast<size_t>(entries) * 6, 0);
  for (const auto& [t, text] : topics) {
    const uint32_t off = static_cast<uint32_t>(out.size());
    const uint16_t len = static_cast<uint16_t>(text.size());
    const size_t at = static_cast<size_t>(t) * 6;
    // Each slot holds a little-endian 4-byte offset and 2-byte length; with 4 entries and topic 1
    // = "x", topic 2 gets offset 25, written as bytes 25, 0, 0, 0, and length 2 as 2, 0.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(off >> (8 * i));
    out[at + 4] = static_cast<uint8_t>(len);
    out[at + 5] = static_cast<uint8_t>(len >> 8);
    // Texts follow the index in the order given, so a topic's offset is the file size just before
    // its text is appended.
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}

}  // namespace shell::testing
