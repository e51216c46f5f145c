/*
 * Paints the viewer. Each window gets a status line on its top row and text rows filled from its
 * stored lines, shifted by leftCol, with the last find match in the status-line colour. Row 1 is a
 * prompt row for messages and input fields. RedrawViewer clears viewer.redraw and every window's
 * highlight once drawn, so a match shows highlighted for a single paint.
 */
#include "shell/viewer/view_draw.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

int ScreenWidth() { return platform::video().columns(); }

// Column is 1-based and the text is clipped at the string's end: in an 80-character line, column
// 77 with "12345" writes "1234", and a column past the end writes nothing.
void Place(std::string& s, int column, std::string_view text) {
  const size_t at = static_cast<size_t>(column - 1);
  if (at >= s.size()) return;
  s.replace(at, std::min(text.size(), s.size() - at), text.substr(0, s.size() - at));
}

void DrawWindow(const ViewWindow& w) {
  platform::VideoBuffer& v = platform::video();
  const int width = ScreenWidth();
  // Bit 7 of the status-line attribute is cleared for the status rows; the highlight uses the full
  // attribute.
  const uint8_t status = static_cast<uint8_t>(ColourOf(Colour::ViewStatusLine) & 0x7F);
  WriteCells(ViewStatusText(w), w.topRow, 1, status);
  const uint8_t text = ColourOf(Colour::ViewWindow);
  const uint8_t mark = ColourOf(Colour::ViewStatusLine);
  const size_t count = w.lineCount();
  for (int r = 0; r < w.textRows(); ++r) {
    const size_t li = w.topLine + static_cast<size_t>(r);
    std::string_view s = li < count ? w.line(li) : std::string_view{};
    const int row = w.firstTextRow() + r;
    for (int c = 1; c <= width; ++c) {
      // The 0-based index into the line for screen column c: leftCol 11 and c 1 give index 10.
      const size_t at = static_cast<size_t>(w.leftCol + c - 2);
      platform::Cell cell{' ', text};
      if (at < s.size()) cell.ch = static_cast<uint8_t>(s[at]);
      // Highlight bounds are file columns, so the screen column is turned back into leftCol + c -
      // 1.
      const int col = w.leftCol + c - 1;
      if (w.highlight && li == w.highlightLine && col >= w.highlightFrom && col <= w.highlightTo)
        cell.attr = mark;
      v.put(row, c, cell);
    }
  }
}

}  // namespace

std::string ViewStatusText(const ViewWindow& w) {
  std::string s(80, ' ');
  Place(s, 3, w.fileName);
  if (viewer.linked) Place(s, 34, "Linked");
  if (session.config->print.tabsOn != 0) Place(s, 44, "Tabs");
  Place(s, 52, session.config->print.stripHighBit != 0 ? "7 Bit" : "8 Bit");
  Place(s, 62, "Line");
  // A number too wide for its six places ends at column 72, so that "Col"
  // stays where it is.
  const std::string line = std::to_string(w.currentLine + 1);
  // A seven-digit number such as 1234567 starts at 66 and ends at 72; a number of six digits or
  // fewer starts at 67.
  Place(s, line.size() > 6 ? 73 - static_cast<int>(line.size()) : 67, line);
  Place(s, 73, "Col");
  Place(s, 77, std::to_string(w.cursorCol));
  return s;
}

void RedrawViewStatusLines() {
  if (viewer.first == nullptr) return;
  const uint8_t status = static_cast<uint8_t>(ColourOf(Colour::ViewStatusLine) & 0x7F);
  ViewWindow* w = viewer.first;
  do {
    WriteCells(ViewStatusText(*w), w->topRow, 1, status);
    w = w->next;
  } while (w != viewer.first);
}

void RedrawViewer() {
  viewer.redraw = false;
  if (viewer.first == nullptr) return;
  ViewWindow* w = viewer.first;
  do {
    DrawWindow(*w);
    // The highlight lasts for this one paint only.
    w->highlight = false;
    w = w->next;
  } while (w != viewer.first);
}

void ClearViewPrompt() {
  WriteCells(std::string(static_cast<size_t>(ScreenWidth()), ' '), 1, 1, ColourOf(Colour::Menu));
}

void ShowViewPrompt(std::string_view text) {
  ClearViewPrompt();
  WriteCells(text.substr(0, static_cast<size_t>(ScreenWidth())), 1, 1, ColourOf(Colour::Menu));
  // The cursor goes just after the text, never past the last screen column.
  platform::video().setCursor(1, std::min(static_cast<int>(text.size()) + 1, ScreenWidth()));
}

void WaitForViewKey() {
  while (!platform::KeyAvailable()) platform::Idle(50);
}

void ViewerMessage(std::string_view text) {
  std::string s(text);
  s += "-";
  s += " Press <ESC> to Continue...";
  ShowViewPrompt(s);
  // Keys other than Escape are read and discarded.
  while (GetKey(false).ch != 27) {
  }
  ClearViewPrompt();
  viewer.error = true;
}

bool ViewPromptField(std::string& text, int x, int width, int maxLength, bool rawKeys) {
  platform::TextWindow& t = platform::text();
  t.fullScreen();
  // The escape flag is cleared on both sides so an Escape in this field does not reach later
  // input, and rawKeys is set only for this edit.
  input.escapeFlag = false;
  input.rawKeys = rawKeys;
  const bool ok = EditText(text, x, 1, width, maxLength, EditStyle{true});
  input.rawKeys = false;
  input.escapeFlag = false;
  return ok;
}

void PlaceViewCursor() {
  const ViewWindow* w = viewer.current;
  if (w == nullptr) return;
  // The screen column is cursorCol less leftCol plus one: cursorCol 15 with leftCol 11 puts the
  // cursor in column 5.
  platform::video().setCursor(w->firstTextRow() + w->cursorRow - 1, w->cursorCol - w->leftCol + 1);
}

}  // namespace shell
