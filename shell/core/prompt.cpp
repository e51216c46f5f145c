/*
 * Draws in the four-line prompt area at the foot of the screen and in pop-up boxes. Each prompt
 * writer first narrows the text window to the last four rows and picks its colour from the record,
 * so its line numbers are prompt lines: 1 for status and errors, 2 and 3 for menu words and
 * questions, 4 for hints. OpenBox saves the whole screen and text state on one of three levels,
 * frames the box and narrows the window to its inside. Each OpenBox must be matched by a CloseBox,
 * which restores the newest level.
 */
#include "shell/core/prompt.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"

namespace shell {

void SetPromptWindow() {
  // On a 25-row screen the window covers rows 22 to 25.
  const int rows = platform::video().rows();
  platform::text().window(1, rows - 3, 80, rows);
}

void ShowPrompt(int x, int y, std::string_view text) {
  SetPromptWindow();
  platform::text().setAttr(ColourOf(Colour::Menu));
  PutText(x, y, text);
}

void ShowHint(int x, int y, std::string_view text) {
  SetPromptWindow();
  platform::text().setAttr(ColourOf(Colour::PromptLine));
  PutLine(x, y, text);
}

void ClearPrompt() {
  SetPromptWindow();
  platform::text().setAttr(ColourOf(Colour::Menu));
  for (int y = 2; y <= 4; ++y) PutLine(1, y, "");
  platform::text().gotoXY(1, 2);
}

void ShowStatus(std::string_view text) {
  SetPromptWindow();
  platform::text().setAttr(
      ColourOf(input.criticalErrorShown ? Colour::CriticalErrorWindow : Colour::ErrorMessages));
  PutLine(2, 1, "");
  PutText(2, 1, text);
}

void ClearStatus() {
  SetPromptWindow();
  platform::text().setAttr(ColourOf(Colour::ErrorMessages));
  PutLine(1, 1, "");
}

void ReportError(std::string_view text) {
  ShowStatus(text);
  const uint64_t start = platform::Ticks();
  // The message stays 2500 ms or until a key arrives, idling at most 20 ms at a time so the limit
  // is not overslept; the waiting keys are then flushed, so the key that cut it short is not
  // passed on.
  constexpr uint64_t kShowMs = 125 * 20;
  while (!platform::KeyAvailable()) {
    const uint64_t passed = platform::Ticks() - start;
    if (passed >= kShowMs) break;
    platform::Idle(static_cast<int>(std::min<uint64_t>(20, kShowMs - passed)));
  }
  FlushKeys();
  ClearStatus();
}

namespace {
char Ask(std::string_view keys, bool refresh) {
  for (;;) {
    const char k = static_cast<char>(GetKey(refresh).ch);
    // Extended keys arrive with character 0 and are skipped, as is every character not in keys.
    if (k != 0 && keys.find(k) != std::string_view::npos) return k;
  }
}
}  // namespace

char AskKey(std::string_view keys) { return Ask(keys, true); }
char AskKeyQuiet(std::string_view keys) { return Ask(keys, false); }

void MenuItem(std::string_view word, std::string_view description, bool normal, int column,
              int row) {
  platform::TextWindow& t = platform::text();
  t.setAttr(ColourOf(normal ? Colour::Menu : Colour::MenuCursor));
  PutText(column, row, word);
  if (!normal) ShowHint(2, 4, description);
}

// Boxes: each level keeps the whole screen and the text state it covered.
namespace {
struct SavedLevel {
  ScreenCopy screen;
  int left, top, right, bottom;
  uint8_t attr;
  int x, y;
  int cursorRow, cursorCol;
};
SavedLevel levels[3];
int refusedBoxes = 0;  // opened past the third level, not drawn
}  // namespace

void OpenBox(int x1, int y1, int x2, int y2, uint8_t colour, std::string_view title) {
  platform::TextWindow& t = platform::text();
  platform::VideoBuffer& v = platform::video();
  if (input.boxDepth >= 3) {  // callers nest no deeper; a fourth is refused
    ++refusedBoxes;
    return;
  }
  SavedLevel& s = levels[input.boxDepth++];
  SaveScreen(s.screen);
  // The screen is saved first and then moved into the new value, since assigning the whole level
  // would otherwise replace the copy.
  s = SavedLevel{std::move(s.screen), t.left(),   t.top(),       t.right(),    t.bottom(), t.attr(),
                 t.whereX(),          t.whereY(), v.cursorRow(), v.cursorCol()};
  t.fullScreen();
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) {
      uint8_t ch = ' ';
      if (r == y1 || r == y2)
        ch = '\xC4';
      else if (c == x1 || c == x2)
        ch = '\xB3';
      if (r == y1 && c == x1) ch = '\xDA';
      if (r == y1 && c == x2) ch = '\xBF';
      if (r == y2 && c == x1) ch = '\xC0';
      if (r == y2 && c == x2) ch = '\xD9';
      v.put(r, c, platform::Cell{ch, colour});
    }
  if (!title.empty()) WriteCells(std::string(1, ' ').append(title).append(1, ' '), y1, x1 + 2, colour);
  // From here on, text coordinates 1, 1 address the box's first inside cell.
  t.window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  t.setAttr(colour);
  t.gotoXY(1, 1);
}

void CloseBox() {
  // A close that matches a refused open only lowers the count and leaves the drawn levels alone.
  if (refusedBoxes > 0) {
    --refusedBoxes;
    return;
  }
  if (input.boxDepth <= 0) return;
  SavedLevel& s = levels[--input.boxDepth];
  RestoreScreen(s.screen);
  platform::TextWindow& t = platform::text();
  t.window(s.left, s.top, s.right, s.bottom);
  t.setAttr(s.attr);
  t.gotoXY(s.x, s.y);
  platform::video().setCursor(s.cursorRow, s.cursorCol);
}

}  // namespace shell
