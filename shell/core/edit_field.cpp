// The one-line editor behind every edit field and the viewer's prompt.
#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// Extended keys the engine understands, as the control codes they act as.
uint8_t Translate(uint8_t code) {
  // A key mapped here lands in the same switch as the matching control key (Home gives 2, as
  // Ctrl-B does); 0 makes EditText ignore the key.
  switch (code) {
    case platform::scan::kCtrlLeft:
      return 1;
    case platform::scan::kRight:
      return 4;
    case platform::scan::kCtrlRight:
      return 6;
    case platform::scan::kDel:
      return 7;
    case platform::scan::kHome:
      return 2;
    case platform::scan::kEnd:
      return 5;
    case platform::scan::kLeft:
      return 19;
    case platform::scan::kIns:
      return 22;
    case platform::scan::kCtrlHome:
      return 24;
    case platform::scan::kCtrlEnd:
      return 25;
    default:
      return 0;
  }
}

// EditText fills row and col with the window offset already added.
struct Field {
  int row, col, width;  // screen position of the first text cell
  EditStyle style;
};

// Paints all width cells, padding with spaces; only the first width characters show and the cursor
// is clamped to the last cell. In the viewer prompt a control character shows as itself plus 64,
// so 1 appears as 'A' in the control colour.
void Draw(const Field& f, const std::string& text, size_t cursor) {
  platform::VideoBuffer& v = platform::video();
  const uint8_t base =
      f.style.viewerPrompt ? ColourOf(Colour::ViewPromptLine) : platform::text().attr();
  for (int i = 0; i < f.width; ++i) {
    platform::Cell cell{' ', base};
    if (static_cast<size_t>(i) < text.size()) {
      cell.ch = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
      if (f.style.viewerPrompt && cell.ch < 32) {
        cell.ch = static_cast<uint8_t>(cell.ch + 64);
        cell.attr = ColourOf(Colour::ViewWindowControl);
      }
    }
    v.put(f.row, f.col + i, cell);
  }
  v.setCursor(f.row, f.col + std::min(static_cast<int>(cursor), f.width - 1));
}

// Below maxLength a character is inserted (insert mode, or at the end) or overwrites; at maxLength
// only overwrite mode over an existing character still changes the text, and insert mode drops the
// key.
void Insert(std::string& text, size_t& cursor, char c, size_t maxLength) {
  if (text.size() < maxLength) {
    if (input.insertMode || cursor >= text.size())
      text.insert(cursor, 1, c);
    else
      text[cursor] = c;
    ++cursor;
  } else if (!input.insertMode && cursor < text.size()) {
    text[cursor] = c;  // full: overwrite in place, the cursor stays
  }
}

}  // namespace

// Returns true on Enter and false on Escape; x and y are 1-based within the current text window,
// and text longer than maxLength is cut first.
bool EditText(std::string& text, int x, int y, int width, int maxLength, EditStyle style) {
  platform::TextWindow& t = platform::text();
  const Field f{t.top() + y - 1, t.left() + x - 1, width, style};
  const size_t maxLen = static_cast<size_t>(std::max(0, maxLength));
  if (text.size() > maxLen) text.resize(maxLen);
  const std::string original = text;
  size_t cursor = text.size();
  bool first = true;
  bool literal = false;
  for (;;) {
    Draw(f, text, cursor);
    // An Escape already pending in input.escapeFlag ends the edit right after drawing.
    if (input.escapeFlag) return false;
    const Key key = GetKey(true);
    uint8_t k = key.ch;
    if (key.extended()) {
      // Kept so a path too long for the field can be put back.
      const std::string typed = text;
      if (input.treeBrowse && hooks.treeBrowseKey != nullptr &&
          hooks.treeBrowseKey(key.code, text)) {
        // A path cut to the field would name another directory.
        if (text.size() > maxLen) {
          text = typed;
          // ReportError may move the window and change its colour, so both are saved and restored
          // around it.
          const int left = t.left(), top = t.top(), right = t.right(), bottom = t.bottom();
          const uint8_t attr = t.attr();
          ReportError("Path Too Long for this Field");
          t.window(left, top, right, bottom);
          t.setAttr(attr);
        }
        cursor = text.size();
        first = false;
        continue;
      }
      k = Translate(key.code);
      if (k == 0) continue;
    }
    // After Ctrl-P the next key goes in as a control code: 'A' (65) becomes 65 & 31 = 1.
    if (literal) {
      literal = false;
      Insert(text, cursor, static_cast<char>(k & 31), maxLen);
      first = false;
      continue;
    }
    // The first key decides whether the old text stays: typing 'X' into "ABC" gives "X", while End
    // or a cursor key first keeps "ABC".
    if (first && (k > 26 || k == 16)) {
      text.clear();
      cursor = 0;
    }
    first = false;
    switch (k) {
      // Skips the spaces before the cursor, then the word before them.
      case 1:  // word left
        while (cursor > 0 && text[cursor - 1] == ' ') --cursor;
        while (cursor > 0 && text[cursor - 1] != ' ') --cursor;
        break;
      case 2:
        cursor = 0;
        break;
      case 4:
        if (cursor < text.size()) ++cursor;
        break;
      case 5:
        cursor = text.size();
        break;
      case 6:  // word right
        while (cursor < text.size() && text[cursor] != ' ') ++cursor;
        while (cursor < text.size() && text[cursor] == ' ') ++cursor;
        break;
      case 7:
        if (cursor < text.size()) text.erase(cursor, 1);
        break;
      case 8:
      case 127:
        if (cursor > 0) text.erase(--cursor, 1);
        break;
      case 13:
        return true;
      case 16:
        literal = true;
        break;
      case 18:
        // Ctrl-R puts back the text as it was on entry.
        text = original;
        cursor = text.size();
        break;
      case 19:
        if (cursor > 0) --cursor;
        break;
      case 22:
        input.insertMode = !input.insertMode;
        platform::SetInsertFlag(input.insertMode);
        break;
      case 24:
        text.clear();
        cursor = 0;
        break;
      case 25:
        // Ctrl-End erases from the cursor to the end.
        text.erase(cursor);
        break;
      case 27:
        text.clear();
        // The flag stays set for the caller and makes a later EditText return at once.
        input.escapeFlag = true;
        Draw(f, text, cursor = 0);
        return false;
      default:
        // Only codes above 26 are typed; other control codes do nothing.
        if (k > 26) Insert(text, cursor, static_cast<char>(k), maxLen);
        break;
    }
  }
}

// Draws brackets round the field, edits with maxLength equal to width, then restores the window
// and cursor position; on Escape the text is put back. escapeFlag is cleared first so an earlier
// Escape does not end it before a key is read.
bool EditField(std::string& text, int x, int y, int width) {
  platform::TextWindow& t = platform::text();
  const int left = t.left(), top = t.top(), right = t.right(), bottom = t.bottom();
  const int wx = t.whereX(), wy = t.whereY();
  input.escapeFlag = false;
  PutText(x, y, "[");
  PutText(x + width + 1, y, "]");
  EditCursor();
  const std::string before = text;
  const bool ok = EditText(text, x + 1, y, width, width);
  HideCursor();
  input.rawKeys = false;
  t.window(left, top, right, bottom);
  t.gotoXY(wx, wy);
  if (!ok) text = before;
  return ok;
}

}  // namespace shell
