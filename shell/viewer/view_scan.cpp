/*
 * Compares all open windows character by character, moving their cursors in step from where each
 * one stands. Each step takes one character from every window in ring order through Yield, with
 * the first window's character as the reference. The scan stops on a mismatch, when any window
 * runs out or cannot scan, or on a key checked every kPollSteps steps. Afterwards each cursor is
 * put back onto the character that ended the compare and highlighted. The options typed are kept
 * in viewTexts.scanOptions for the next scan.
 */
#include "shell/viewer/view_scan.h"

#include <string>

#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/viewer/view_command.h"
#include "shell/viewer/view_draw.h"
#include "shell/viewer/view_find.h"
#include "shell/viewer/view_window.h"

namespace shell {

namespace {

constexpr std::string_view kOptionsPrompt = "Scan Options:   (E)ndline  (D)isplay  (U)pper";
// Steps between two looks at the keyboard; the screen is brought up to
// date only then, so a long scan sends no frame per step.
constexpr unsigned kPollSteps = 1u << 16;

// A single state shared by every window in the scan, so endOfFile and scrolled reflect whichever
// window last set them.
struct ScanState {
  bool endline = false, display = false, upper = false;
  bool endOfFile = false;
  bool scrolled = false;
};

// The next character of the window from its cursor, or -1 for none.
int Yield(ViewWindow& w, ScanState& s) {
  const std::string_view line = w.line(w.currentLine);
  const int capacity = static_cast<int>(line.size()) + 1;  // the trailing blank too
  if (w.cursorCol > capacity + 1) {
    ViewerMessage("Cannot Scan Beyond End Of Line");
    return -1;
  }
  if (w.cursorCol <= capacity) {
    const int at = w.cursorCol++;
    return at <= static_cast<int>(line.size())
               ? static_cast<unsigned char>(line[static_cast<size_t>(at - 1)])
               : ' ';
  }
  // On the last line nothing moves and the cursor stays, so the caller stops the scan.
  if (w.currentLine + 1 >= w.lineCount()) {
    s.endOfFile = true;
    return -1;
  }
  ViewLineDown(w);
  // ViewLineDown records in viewer.scrolled whether the window scrolled; it is kept here until the
  // next redraw.
  if (viewer.scrolled != 0) s.scrolled = true;
  w.cursorCol = 1;
  s.endOfFile = false;
  // Without the E option a line end is returned as 13, so it matches only a line end in the other
  // windows. With E the recursion goes straight on to the next line's first character.
  if (!s.endline) return 13;
  return Yield(w, s);
}

// Folds ASCII lowercase to uppercase only.
int Fold(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

}  // namespace

void ViewScanCommand() {
  if (viewer.open < 2) {
    ViewerMessage("Scan Needs at Least 2 Files Displayed to Work ");
    return;
  }
  ShowViewPrompt(kOptionsPrompt);
  std::string options = viewTexts.scanOptions;
  // Escape leaves the saved options unchanged.
  if (!ViewPromptField(options, 48, 10, 3, false)) {
    ClearViewPrompt();
    return;
  }
  // Option letters count in either case, and any other letter is ignored.
  viewTexts.scanOptions = options;
  ScanState s;
  for (char c : options) {
    if (c == 'E' || c == 'e') s.endline = true;
    if (c == 'D' || c == 'd') s.display = true;
    if (c == 'U' || c == 'u') s.upper = true;
  }
  FinishViewLoad();
  // The open count is checked again after the load.
  if (viewer.open < 2) return;
  ShowViewPrompt("Scanning...");
  for (unsigned step = 1;; ++step) {
    bool stop = false;
    int first = -1;
    ViewWindow* w = viewer.first;
    do {
      int c = Yield(*w, s);
      // A window that gives -1 stops the scan, but the rest of the ring still yields in this step,
      // so every cursor moves the same number of times.
      if (c < 0) {
        stop = true;
      } else {
        if (s.upper) c = Fold(c);
        if (w == viewer.first)
          first = c;
        else if (c != first)
          stop = true;
      }
      w = w->next;
    } while (w != viewer.first);
    if (stop) break;
    // Every 65,536 steps the screen is brought up to date: in full only with D and a scroll since
    // the last time, otherwise just the status lines. A waiting key is read and ends the scan.
    if (step % kPollSteps == 0) {
      if (s.display && s.scrolled)
        RedrawViewer();
      else
        RedrawViewStatusLines();
      s.scrolled = false;
      if (platform::KeyAvailable()) {
        platform::ReadKey();
        break;
      }
    }
  }
  const int width = platform::video().columns();
  ViewWindow* w = viewer.first;
  do {
    // Yield leaves each cursor past the character it read, so this step back puts it on the
    // character that ended the compare. ViewFitLeftColumn then keeps that column in view.
    if (w->cursorCol > 1) --w->cursorCol;
    w->highlight = true;
    w->highlightLine = w->currentLine;
    w->highlightFrom = w->highlightTo = w->cursorCol;
    ViewFitLeftColumn(*w, width);
    w = w->next;
  } while (w != viewer.first);
  ShowViewPrompt(s.endOfFile ? "Full Compare - Terminated at End of File"
                             : "Non Compare - Terminated Before End of File");
  RedrawViewer();
  PlaceViewCursor();
  // The result stays on screen until a key is pressed.
  GetKey(false);
  ClearViewPrompt();
}

}  // namespace shell
