/*
 * Handles the go-to-line and go-to-column requests. Ask shows a prompt filled with the current
 * 1-based position and hands the typed text to ParseGotoText. GotoResult turns the parsed target
 * into a new 1-based position, saturating instead of wrapping. ViewGotoLine and ViewGotoColumn
 * apply that position to the current window, or to every window in the ring when viewer.linked is
 * set.
 */
#include "shell/viewer/view_goto.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "shell/viewer/view_command.h"
#include "shell/viewer/view_draw.h"
#include "shell/viewer/view_window.h"

namespace shell {

namespace {

// Ceiling for saturation, shared by the digit parse and by the forward step in GotoResult.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Asks on the prompt row; false for Escape or an empty text.
bool Ask(std::string_view prompt, uint64_t current, GotoTarget& target) {
  ShowViewPrompt(prompt);
  // The field starts out holding the current position, and the edit column sits just past the
  // prompt text.
  std::string text = std::to_string(current);
  const bool ok = ViewPromptField(text, static_cast<int>(prompt.size()) + 1, 30, 30, false);
  ClearViewPrompt();
  if (!ok) return false;
  target = ParseGotoText(text);
  // An invalid text shows a message and counts as no answer, so the caller makes no move. An
  // all-blank text (Kind::None) also returns false, but with no message.
  if (target.kind == GotoTarget::Kind::Invalid) {
    ViewerMessage(" Invalid Integer");
    return false;
  }
  return target.kind != GotoTarget::Kind::None;
}

}  // namespace

// Only the first '+' and the first '-' are taken out, wherever they stand; '+' wins when both are
// present. Whatever remains, with its outer blanks trimmed, must be all digits. For example "+12"
// and "12+" both give Forward 12, and " - 5" gives Back 5. "+" alone and "1 2" give Invalid.
GotoTarget ParseGotoText(std::string text) {
  GotoTarget t;
  if (text.find_first_not_of(' ') == std::string::npos) return t;
  bool plus = false, minus = false;
  if (const size_t at = text.find('+'); at != std::string::npos) {
    text.erase(at, 1);
    plus = true;
  }
  if (const size_t at = text.find('-'); at != std::string::npos) {
    text.erase(at, 1);
    minus = true;
  }
  const size_t from = text.find_first_not_of(' ');
  const size_t to = text.find_last_not_of(' ');
  // Marked Invalid before the checks, so each early return below reports Invalid.
  t.kind = GotoTarget::Kind::Invalid;
  if (from == std::string::npos) return t;
  const std::string_view digits = std::string_view(text).substr(from, to - from + 1);
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return t;
    const uint64_t d = static_cast<uint64_t>(c - '0');
    // This stops v*10+d from passing kMax; once v reaches kMax it stays there for every further
    // digit.
    v = v > (kMax - d) / 10 ? kMax : v * 10 + d;
  }
  t.value = v;
  t.kind = plus    ? GotoTarget::Kind::Forward
           : minus ? GotoTarget::Kind::Back
                   : GotoTarget::Kind::Absolute;
  return t;
}

// A value of 0 means no move for every kind, so "0" and "+0" leave the cursor where it is. Back
// never goes below 1: from 3, both "-3" and "-5" give 1.
uint64_t GotoResult(const GotoTarget& t, uint64_t current) {
  if (t.value == 0) return 0;
  switch (t.kind) {
    case GotoTarget::Kind::Forward:
      return t.value > kMax - current ? kMax : current + t.value;
    case GotoTarget::Kind::Back:
      return current > t.value ? current - t.value : 1;
    case GotoTarget::Kind::Absolute:
      return t.value;
    default:
      return 0;
  }
}

void ViewGotoLine() {
  ViewWindow& cur = *viewer.current;
  GotoTarget t;
  if (!Ask(" Go to Line Number:", cur.currentLine + 1, t)) return;
  const uint64_t target = GotoResult(t, cur.currentLine + 1);
  if (target == 0) return;
  // The load is finished for all windows (null) when they are linked, or for the current one only,
  // before any line count is used; the ring is checked again afterwards.
  FinishViewLoad(viewer.linked ? nullptr : &cur);
  if (viewer.first == nullptr) return;
  ViewWindow* w = viewer.current;
  do {
    // The 1-based target is turned into a 0-based line and held to the last line of each window's
    // file. The loop runs once unless the windows are linked.
    ViewGoToLine(*w, static_cast<size_t>(std::min<uint64_t>(target - 1, w->lineCount() - 1)));
    w = w->next;
  } while (viewer.linked && w != viewer.current);
}

void ViewGotoColumn() {
  ViewWindow& cur = *viewer.current;
  GotoTarget t;
  if (!Ask(" Go to Column Number:", static_cast<uint64_t>(cur.cursorCol), t)) return;
  const uint64_t target = GotoResult(t, static_cast<uint64_t>(cur.cursorCol));
  // A result outside 1 to kMaxViewColumn, 0 included, is dropped rather than clamped. Columns need
  // no load because they do not depend on the line count.
  if (target < 1 || target > static_cast<uint64_t>(kMaxViewColumn)) return;
  ViewWindow* w = viewer.current;
  do {
    w->cursorCol = static_cast<int>(target);
    w = w->next;
  } while (viewer.linked && w != viewer.current);
}

}  // namespace shell
