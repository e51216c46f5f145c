// NextSentence and PreviousSentence: a walk over positions of four classes
// that crosses line ends.
#include <algorithm>

#include "editor/commands/editing.h"
#include "editor/text/state.h"

namespace editor {

namespace {

enum class Kind { Boundary, Terminator, Blank, Text };

struct Spot {
  TextLine* line;
  int col;
  int lineOffset;  // lines from the cursor line, to tell before from after
  bool operator<(const Spot& o) const {
    return lineOffset != o.lineOffset ? lineOffset < o.lineOffset : col < o.col;
  }
};

// Backward scans do not stop at the end of the last line: from there they
// must reach the text before it.
Kind classify(const Spot& p, bool backward) {
  const int length = line_length(p.line);
  if (!backward && p.line->next == nullptr && (p.col > length || length == 0))
    return Kind::Boundary;
  if (p.col == 1 && p.line->text[1] == '@') return Kind::Boundary;
  if (backward && p.col == 1 && p.line->prev == nullptr) return Kind::Boundary;
  if (length == 0) return Kind::Terminator;
  if (p.col > length) return Kind::Blank;
  const uint8_t ch = p.line->text[p.col];
  if (ch == '!' || ch == '.' || ch == ';' || ch == '?') return Kind::Terminator;
  return ch <= 0x20 ? Kind::Blank : Kind::Text;
}

// False at the end of the text.
bool step_forward(Spot& p) {
  if (p.col <= line_length(p.line)) {
    ++p.col;
    return true;
  }
  if (p.line->next == nullptr) return false;
  p = Spot{p.line->next, 1, p.lineOffset + 1};
  return true;
}

bool step_back(Spot& p) {
  if (p.col > 1) {
    --p.col;
    return true;
  }
  if (p.line->prev == nullptr) return false;
  p = Spot{p.line->prev, line_length(p.line->prev) + 1, p.lineOffset - 1};
  return true;
}

// From a terminator, on over blanks and terminators to the next text.
Spot next_start(Spot p) {
  for (;;) {
    const Kind k = classify(p, false);
    if (k == Kind::Text || k == Kind::Boundary) return p;
    if (!step_forward(p)) return p;
  }
}

void place(const Spot& p) {
  EditWindow* w = CurrentWindow;
  w->curLine = p.line;
  w->cursorCol = std::clamp(p.col, 1, kMaxLineLength);
  w->lineNo += p.lineOffset;
  window_refit_rows(w);
}

}  // namespace

void NextSentence() {
  EditWindow* w = CurrentWindow;
  Spot p{w->curLine, w->cursorCol, 0};
  Kind k = classify(p, false);
  while (k == Kind::Text || k == Kind::Blank) {
    if (!step_forward(p)) break;
    k = classify(p, false);
  }
  if (k != Kind::Boundary) {
    step_forward(p);
    p = next_start(p);
  }
  place(p);
}

void PreviousSentence() {
  EditWindow* w = CurrentWindow;
  if (w->cursorCol <= 1 && w->curLine->prev == nullptr) return;
  const Spot start{w->curLine, w->cursorCol, 0};
  Spot q = start;
  for (;;) {
    Kind k = Kind::Boundary;
    while (step_back(q)) {
      k = classify(q, true);
      if (k == Kind::Terminator || k == Kind::Boundary) break;
    }
    if (k == Kind::Boundary) {
      place(q);
      return;
    }
    Spot s = q;
    step_forward(s);
    s = next_start(s);
    if (s < start) {
      place(s);
      return;
    }
  }
}

}  // namespace editor
