// Two windows on one file: a seeded random run of edits in either window,
// checked after every command against a plain model of the text, with both
// windows' top lines, cursor lines and rows kept consistent.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/commands/editing.h"
#include "editor/display/screen.h"
#include "editor/text/undo_stack.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

// Strips blanks from the end only. The model must equal the editor's line texts, which the test
// expects to carry no trailing blanks, so every model edit passes its result through here.
std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Pads with blanks up to n characters and never shortens. For example, "ab" padded to 4 gives "ab
// ", so a character typed at column 5 goes in at index 4 even when the cursor stands past the
// text.
std::string padded(const std::string& s, size_t n) {
  return s.size() >= n ? s : s + std::string(n - s.size(), ' ');
}

// Gives the zero-based index of a line in its file by following prev links back to the first line,
// so the cost grows with the index.
int index_of(const TextLine* line) {
  int n = 0;
  for (; line->prev != nullptr; line = line->prev) ++n;
  return n;
}

// Returns a failure text, or "" when the window is consistent with the
// file holding `first`.
std::string check_window(const EditWindow* w, const TextLine* first) {
  // Both pointers must lead back to `first`. A window still pointing into a released or different
  // list of lines fails here.
  if (first_line_of(w->topLine) != first) return "top line outside the file";
  if (first_line_of(w->curLine) != first) return "cursor line outside the file";
  // Row 1 shows the top line, so the cursor row must lie between 1 and the window's text row
  // count.
  if (w->cursorRow < 1 || w->cursorRow > w->textRows()) return "cursor row outside the window";
  const TextLine* l = w->topLine;
  // Walks cursorRow-1 lines down from the top line. For example, row 3 must reach
  // topLine->next->next. Running off the end of the file leaves null, which then fails the
  // comparison.
  for (int r = 1; r < w->cursorRow && l != nullptr; ++r) l = l->next;
  if (l != w->curLine) return "cursor row does not lead from the top line to the cursor line";
  // Columns run from 1 to 999, one past the longest line the editor holds.
  if (w->cursorCol < 1 || w->cursorCol > 999) return "cursor column out of range";
  return "";
}

// Two windows, a and b, share one file's lines and fileId, so an edit made through either window
// must keep the other window's pointers valid.
class EditingWindows : public EditorTest {
 protected:
  EditingWindows() {
    window_open_startup();
    // Auto indent is off, both installed and per window, so NewLine and InsertLine put only the
    // text right of the cursor on the new line, which is all the model adds.
    Installed.autoIndent = false;
    a = CurrentWindow;
    a->autoIndent = false;
    OpenWindowCount = 1;
    b = window_divide(1);
    // b gives up the file it was opened with and is pointed at a's first line and file id, so both
    // windows show the same text.
    window_release_file(b);
    b->topLine = b->curLine = a->topLine;
    b->fileId = a->fileId;
    b->autoIndent = false;
    UndoStackLimit = 5;
  }
  // Empties the undo stack, which the edits filled and which outlives the window structures.
  ~EditingWindows() override { undo_clear(); }
  EditWindow* a = nullptr;
  EditWindow* b = nullptr;
};

TEST_F(EditingWindows, ShouldKeepBothWindowsValidThroughRandomEdits) {
  ASSERT_NE(b, nullptr);
  // Each seed gives a run that repeats exactly, and SCOPED_TRACE puts the seed into any failure
  // message.
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Holds one string per file line. The line under the cursor is model[li], where li is the
    // line's index.
    std::vector<std::string> model{""};
    // Start each run from one empty line in both windows.
    CurrentWindow = a;
    // Cuts the file down to one empty line without filling the undo stack: the loop deletes every
    // following line, and DeleteLineEnd clears the first one.
    FileTop();
    while (a->curLine->next != nullptr) DeleteLineNoUndo();
    DeleteLineEnd();
    model = {""};
    windows_refit_rows();
    for (int step = 0; step < 1500; ++step) {
      // On about one step in five the other window becomes current.
      CurrentWindow = rng() % 5 == 0 ? (CurrentWindow == a ? b : a) : CurrentWindow;
      EditWindow* w = CurrentWindow;
      count_lines(w);  // what idle time does between keys
      // The model is updated from the index, column and stored size captured before the command
      // runs, because the command changes all three.
      const size_t li = static_cast<size_t>(index_of(w->curLine));
      const int col = w->cursorCol;
      const int size = w->curLine->size;
      std::string& s = model[li];
      // Draws 16 operations. Typing takes 3 of them, line splits 2, deletions 3, and the rest only
      // move the cursor or the view.
      const int op = static_cast<int>(rng() % 16);
      std::string what;
      switch (op) {
        case 0: case 1: case 2: {
          // Adds the character at col-1 after padding the line. For example, "ab" at column 5 with
          // 'c' gives "ab  c". At column 999 the model expects no change.
          const char ch = "abc de"[rng() % 6];
          what = std::string("type ") + ch;
          if (col <= 998) {
            std::string p = padded(s, static_cast<size_t>(col - 1));
            p.insert(static_cast<size_t>(col - 1), 1, ch);
            s = rstrip(p);
          }
          insert_char(static_cast<uint8_t>(ch), true);
          break;
        }
        case 3: case 4: {
          what = op == 3 ? "NewLine" : "InsertLine";
          // Splits the line at the cursor. For example, "abcd" at column 3 leaves "ab" and puts
          // "cd" on a new line after it. Both commands are expected to give the same text.
          const std::string p = padded(s, static_cast<size_t>(col - 1));
          const std::string right = rstrip(p.substr(static_cast<size_t>(col - 1)));
          s = rstrip(p.substr(0, static_cast<size_t>(col - 1)));
          model.insert(model.begin() + static_cast<long>(li) + 1, right);
          if (op == 3) NewLine();
          else InsertLine();
          break;
        }
        case 5: {
          what = "DeleteChar";
          // DeleteChar changes nothing when the cursor is past the line's stored size. Otherwise,
          // at or past the end of the model's text, it joins the next line on at the cursor column
          // (e.g. "ab" at column 4 gives "ab " + next). Inside the text it removes the character
          // under the cursor.
          if (col <= size) {
            if (col - 1 >= static_cast<int>(s.size())) {
              if (li + 1 < model.size()) {
                s = rstrip(padded(s, static_cast<size_t>(col - 1)) + model[li + 1]);
                model.erase(model.begin() + static_cast<long>(li) + 1);
              }
            } else {
              s = rstrip(s.erase(static_cast<size_t>(col - 1), 1));
            }
          }
          DeleteChar();
          break;
        }
        case 6: {
          what = "DeleteLeftChar";
          // Inside a line, the character left of the cursor goes only when that column lies within
          // both the stored size and the model text. At column 1 the line joins onto the one above
          // it, and on the first line nothing happens.
          if (col > 1) {
            if (col - 1 <= size && col - 1 <= static_cast<int>(s.size()))
              s = rstrip(s.erase(static_cast<size_t>(col - 2), 1));
          } else if (li > 0) {
            model[li - 1] += s;
            model.erase(model.begin() + static_cast<long>(li));
          }
          DeleteLeftChar();
          break;
        }
        case 7: {
          what = "DeleteLine";
          // Deleting the last line only empties it, so the file always keeps at least one line.
          if (li + 1 == model.size()) s = "";
          else model.erase(model.begin() + static_cast<long>(li));
          DeleteLine();
          break;
        }
        case 8: what = "LineUp"; LineUp(); break;
        case 9: what = "LineDown"; LineDown(); break;
        case 10: what = "CharRight"; CharRight(); break;
        case 11: what = "CharLeft"; CharLeft(); break;
        case 12: what = "WordRight"; WordRight(); break;
        // The random bit picks the command's name, and the name picks the call, so the failure
        // message always names what ran.
        case 13: what = rng() % 2 ? "PageUp" : "PageDown"; what == "PageUp" ? PageUp() : PageDown(); break;
        case 14: what = rng() % 2 ? "ScrollUp" : "ScrollDown"; what == "ScrollUp" ? ScrollUp() : ScrollDown(); break;
        default: what = rng() % 2 ? "FileTop" : "WordLeft"; what == "FileTop" ? FileTop() : WordLeft(); break;
      }
      ScrollCount = 0;
      // Both windows are checked against the file reached from the acting window's cursor line.
      const TextLine* first = first_line_of(w->curLine);
      ASSERT_EQ(texts_from(first), model) << "step " << step << ": " << what;
      for (EditWindow* v : {a, b}) {
        const std::string fault = check_window(v, first);
        ASSERT_EQ(fault, "") << "step " << step << ": " << what << " in window "
                             << (w == a ? "a" : "b") << ", checking " << (v == a ? "a" : "b");
      }
      // lineNo is one-based, so it must be one more than the cursor line's index after every
      // command.
      ASSERT_EQ(w->lineNo, index_of(w->curLine) + 1) << "step " << step << ": " << what;
    }
  }
}

}  // namespace
}  // namespace editor::testing
