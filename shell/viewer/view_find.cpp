/*
 * Finds text in the current viewer window. The Find command prompts for the text and for option
 * letters, keeps both in viewTexts for Find Again, and RunFind reads the whole file before
 * searching. The search goes line by line from the cursor, forward or backward, each line with CR
 * LF appended except the last, and checks for Escape every 16384 lines. A match moves the window
 * to its line, scrolls leftCol to show it, highlights it for one redraw and waits for the next
 * key.
 */
#include "shell/viewer/view_find.h"

#include <algorithm>
#include <string_view>

#include "platform/machine.h"
#include "shell/viewer/view_command.h"
#include "shell/viewer/view_draw.h"

namespace shell {

ViewTexts viewTexts;

namespace {

constexpr std::string_view kFindPrompt = " Find:";
constexpr std::string_view kOptionsPrompt =
    " Options (B)ackwards (G)lobal (U)pper (W)hole word  (BGUW):";
constexpr std::string_view kDelimiters = " \t\r\n',./?;:\"<>[]{}-=\\+|()*%@&^$#!~";
// Lines searched between two looks at the keyboard.
constexpr size_t kPollLines = 16384;

bool IsDelimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

// Only ASCII a to z are folded.
void Fold(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

// start is 0-based; a match at either end of the buffer counts as bounded there.
bool WholeWord(const std::string& buf, size_t start, size_t n) {
  const bool before = start == 0 || IsDelimiter(buf[start - 1]);
  const bool after = start + n >= buf.size() || IsDelimiter(buf[start + n]);
  return before && after;
}

// The occurrence in the work buffer: forward the first starting at p or
// later, backward the last ending at p or earlier (1-based); 0 for none.
int FindInBuffer(const std::string& buf, const std::string& needle, int p, const ViewSearch& s) {
  const size_t n = needle.size();
  if (!s.backwards) {
    // p is 1-based, so p 5 starts the scan at index 4.
    size_t pos = static_cast<size_t>(p - 1);
    while (pos + n <= buf.size()) {
      const size_t at = buf.find(needle, pos);
      if (at == std::string::npos) return 0;
      if (!s.wholeWord || WholeWord(buf, at, n)) return static_cast<int>(at + 1);
      // A match that is not a whole word resumes the scan one character later.
      pos = at + 1;
    }
    return 0;
  }
  // rfind from limit - n only finds matches ending by limit: in "abcabc", "bc" with p 4 gives
  // index 1, returned as 2.
  size_t limit = std::min(static_cast<size_t>(p), buf.size());  // last end position
  while (limit >= n) {
    const size_t at = buf.rfind(needle, limit - n);
    if (at == std::string::npos) return 0;
    if (!s.wholeWord || WholeWord(buf, at, n)) return static_cast<int>(at + 1);
    // A rejected match lowers the limit so the next match must end before this one.
    limit = at + n - 1;
  }
  return 0;
}

void RunFind(const ViewSearch& s) {
  if (s.text.empty()) return;
  ViewWindow& w = *viewer.current;
  FinishViewLoad(&w);
  // The load may have ended the window, and then nothing is searched.
  if (!w.inUse) return;
  // Global starts from the file's top, or its end when searching backwards.
  if (s.global) {
    if (s.backwards)
      ViewFileEnd(w);
    else
      ViewFileTop(w);
  }
  ShowViewPrompt(" Searching...");
  ViewMatch m;
  bool escaped = false;
  const bool found = ViewSearchText(w, s, m, escaped);
  ClearViewPrompt();
  if (!found) {
    if (!escaped) ViewerMessage(" Not Found ");
    return;
  }
  ViewPlaceOnLine(w, m.line);
  // Forward the cursor goes just after the match and backward onto its start, so Find Again starts
  // past the match either way.
  w.cursorCol = std::min(s.backwards ? m.from : m.to + 1, kMaxViewColumn);
  const int width = platform::video().columns();
  // Scrolls left to show the match start: leftCol 50 and a match from column 10 give leftCol 9.
  if (w.leftCol >= m.from) w.leftCol = m.from > 1 ? m.from - 1 : 1;
  // Scrolls right to show its end: width 80, leftCol 9 and a match ending at 100 give leftCol 22.
  if (m.to >= w.leftCol + width - 2) w.leftCol = m.to - width + 2;
  w.highlight = true;
  w.highlightLine = m.line;
  w.highlightFrom = m.from;
  w.highlightTo = m.to;
  RedrawViewer();
  PlaceViewCursor();
  WaitForViewKey();  // the key is the next command
}

}  // namespace

ViewSearch ViewSearchFrom(const std::string& text, const std::string& options) {
  ViewSearch s;
  s.text = text;
  // Option letters count in either case; other characters are ignored.
  for (char c : options) {
    switch (c) {
      case 'B':
      case 'b':
        s.backwards = true;
        break;
      case 'G':
      case 'g':
        s.global = true;
        break;
      case 'U':
      case 'u':
        s.upper = true;
        break;
      case 'W':
      case 'w':
        s.wholeWord = true;
        break;
      default:
        break;
    }
  }
  return s;
}

bool ViewSearchText(const ViewWindow& w, const ViewSearch& s, ViewMatch& m, bool& escaped) {
  escaped = false;
  std::string needle = s.text;
  if (s.upper) Fold(needle);
  if (needle.empty()) return false;
  const size_t count = w.lineCount();
  size_t line = std::min(w.currentLine, count - 1);
  // Backwards starts one column left of the cursor, so a match at the cursor is not found again.
  int p = s.backwards ? w.cursorCol - 1 : w.cursorCol;
  std::string buf;
  for (size_t searched = 1;; ++searched) {
    // Only an Escape stops the search, and it is consumed; any other key stays waiting.
    if (searched % kPollLines == 0 && platform::KeyAvailable()) {
      if (platform::machine().keys.peek().ch == 27) {
        platform::ReadKey();
        escaped = true;
        return false;
      }
    }
    const int len = w.lineLength(line);
    // len + 2 allows for the CR LF; backward from column 1, p is 0 and the line is skipped.
    if (p > 0 && len + 2 >= p) {
      buf.assign(w.line(line).substr(0, static_cast<size_t>(len)));
      // The last line gets no CR LF, as it has no line end.
      if (line + 1 < count) buf += "\r\n";
      if (s.upper) Fold(buf);
      if (const int at = FindInBuffer(buf, needle, p, s); at > 0) {
        m = ViewMatch{line, at, at + static_cast<int>(needle.size()) - 1};
        return true;
      }
    }
    if (!s.backwards) {
      if (line + 1 >= count) return false;
      ++line;
      p = 1;
    } else {
      if (line == 0) return false;
      --line;
      // Backward, each earlier line is searched from its end, CR LF included.
      p = w.lineLength(line) + 2;
    }
  }
}

void ViewFindCommand() {
  ShowViewPrompt(kFindPrompt);
  std::string text = viewTexts.searchText;
  const int width = platform::video().columns();
  if (!ViewPromptField(text, static_cast<int>(kFindPrompt.size()) + 1,
                       width - static_cast<int>(kFindPrompt.size()), 132, true) ||
      text.empty()) {
    ClearViewPrompt();
    return;
  }
  viewTexts.searchText = text;
  ShowViewPrompt(kOptionsPrompt);
  std::string options = viewTexts.searchOptions;
  // The options field is 10 columns wide and takes at most 6 characters.
  if (!ViewPromptField(options, static_cast<int>(kOptionsPrompt.size()) + 1, 10, 6, false)) {
    ClearViewPrompt();
    return;
  }
  viewTexts.searchOptions = options;
  RunFind(ViewSearchFrom(viewTexts.searchText, viewTexts.searchOptions));
}

// Reuses the stored text and options; with no text stored nothing happens.
void ViewFindAgain() { RunFind(ViewSearchFrom(viewTexts.searchText, viewTexts.searchOptions)); }

}  // namespace shell
