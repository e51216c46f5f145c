// Stand-ins for the shell core's prompt area, boxes and configuration,
// until the core provides them.
#include <cctype>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/config/critical_error.h"
#include "shell/directory/core_api.h"

namespace shell::core_api {

namespace {

// Settings handed out by reference through the accessors below, so callers can change them in
// place.
char sortKey = 'N';
bool dirsFirst = true;
WindowType windowType = WindowType::Narrow;
bool statusShown = true;
bool keyStatusShown = true;

struct SavedScreen {
  std::vector<platform::Cell> cells;
};
// A stack of full-screen snapshots, one per open box; CloseBox restores and pops the newest, so
// boxes must close in reverse order.
std::vector<SavedScreen> boxes;

// The prompt area's first row is three rows above the screen's bottom row.
int PromptTop() { return platform::video().rows() - 3; }

void Write(int row, int col, std::string_view text, uint8_t colour) {
  // Writes one cell per character, with no clipping at the right edge.
  for (size_t k = 0; k < text.size(); ++k)
    platform::video().put(row, col + static_cast<int>(k),
                          {static_cast<uint8_t>(text[k]), colour});
}

void ClearRow(int row, int from, uint8_t colour) {
  // Blanks up to column 80 whatever the screen width.
  for (int c = from; c <= 80; ++c) platform::video().put(row, c, {' ', colour});
}

}  // namespace

void ShowStatus(std::string_view text) {
  // When a critical error is shown, messages take the critical error colour.
  const uint8_t colour = criticalShown ? CriticalErrorColour() : ErrorMessagesColour();
  ClearRow(PromptTop(), 2, colour);
  Write(PromptTop(), 2, text, colour);
}

void ClearStatus() { ClearRow(PromptTop(), 1, ErrorMessagesColour()); }

void ReportError(std::string_view text) {
  ShowStatus(text);
  // Waits until a key arrives or 2500 ticks pass, then discards all pending keys, so the key that
  // dismissed the message never reaches the caller.
  const uint64_t end = platform::Ticks() + 2500;
  while (!platform::KeyAvailable() && platform::Ticks() < end) platform::Idle(20);
  while (platform::KeyAvailable()) platform::ReadKey();
  ClearStatus();
}

// y counts from 1 at the prompt area's first row.
void ShowPrompt(int x, int y, std::string_view text) { Write(PromptTop() + y - 1, x, text, 0x0F); }

void ShowHint(int x, int y, std::string_view text) {
  ClearRow(PromptTop() + y - 1, x, 0x07);
  Write(PromptTop() + y - 1, x, text, 0x07);
}

void ClearPrompt() {
  // Clears rows 2 to 4 of the prompt area and leaves its first row, the status line, alone.
  for (int y = 2; y <= 4; ++y) ClearRow(PromptTop() + y - 1, 1, 0x0F);
}

char AskKey(std::string_view keys) {
  for (;;) {
    const platform::KeyEvent k = platform::ReadKey();
    const char c = static_cast<char>(std::toupper(k.ch));
    // Keys with no character (ch 0) are ignored; letters are compared in upper case, which is why
    // `keys` must be upper case.
    if (k.ch != 0 && keys.find(c) != std::string_view::npos) return c;
  }
}

void SetHelpTopic(int) {}

void OpenBox(int x1, int y1, int x2, int y2, uint8_t colour, std::string_view title) {
  platform::VideoBuffer& v = platform::video();
  // The whole screen is saved before drawing, so CloseBox can restore what the box covered.
  boxes.push_back({std::vector<platform::Cell>(v.data(), v.data() + v.cellCount())});
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) {
      uint8_t ch = ' ';
      if (r == y1 || r == y2) ch = 196;
      // Corner tests come last, so they override the edge pieces at the four corners.
      if (c == x1 || c == x2) ch = 179;
      if (r == y1 && c == x1) ch = 218;
      if (r == y1 && c == x2) ch = 191;
      if (r == y2 && c == x1) ch = 192;
      if (r == y2 && c == x2) ch = 217;
      v.put(r, c, {ch, colour});
    }
  if (!title.empty()) Write(y1, x1 + 2, " " + std::string(title) + " ", colour);
}

void CloseBox() {
  if (boxes.empty()) return;
  platform::VideoBuffer& v = platform::video();
  const std::vector<platform::Cell>& saved = boxes.back().cells;
  // The snapshot is restored only if the screen still has the same cell count; otherwise it is
  // dropped.
  if (static_cast<int>(saved.size()) == v.cellCount())
    std::copy(saved.begin(), saved.end(), v.data());
  boxes.pop_back();
}

char& SortKeySetting() { return sortKey; }
bool& DirsFirstSetting() { return dirsFirst; }
WindowType& WindowTypeSetting() { return windowType; }
bool& StatusWindowsSetting() { return statusShown; }
bool& KeyStatusSetting() { return keyStatusShown; }
uint8_t PathColour() { return 0x0F; }
uint8_t CriticalErrorColour() { return 0x4F; }
uint8_t ErrorMessagesColour() { return 0x0E; }
FileWindowColours FileWindowColoursSetting() { return {}; }

FileWindowGeometry FileWindowLayout() {
  // The geometry is computed from the current video size and the local settings.
  return ComputeFileWindow(platform::video().rows(), platform::video().columns(), statusShown,
                           keyStatusShown, windowType);
}

void UpdateTotals() {}
void ShowVolumeLabel() {}
void LoadPointTable() {}

}  // namespace shell::core_api
