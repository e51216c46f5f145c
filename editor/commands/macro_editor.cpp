// The macro editor: a slot's body shown as a flow of key texts, edited key
// by key. Scroll Lock switches between command mode, where the editing keys
// act, and literal mode, where every key is put into the body.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/commands/macro_commands.h"
#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/key_names.h"
#include "editor/display/keyboard.h"
#include "editor/display/macros.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"

namespace editor {

namespace {

constexpr int kLeft = 5, kTop = 15, kRight = 75, kBottom = 25;
constexpr int kWidth = kRight - kLeft - 1;    // 69 columns of keys
constexpr int kRows = kBottom - kTop - 1;     // 9 rows
constexpr size_t kBodyLimit = 255;            // a body stays below this
namespace sc = platform::scan;

// Where one key of the body stands in the flow.
struct Spot {
  size_t pos;  // first byte in the body
  size_t size; // 1, or 2 for an extended key
  int row, col;
  KeyText text;
};

class MacroEditor {
 public:
  explicit MacroEditor(std::string& body) : body_(body) {}

  // Runs until Enter or Esc; false when Esc restored the body.
  bool run() {
    const std::string original = body_;
    // The cursor starts after the last key, ready to extend the macro.
    layout();
    cursor_ = spots_.size();
    for (;;) {
      layout();
      draw();
      const std::string key = next_key();
      if (AbortFlag) {
        body_ = original;
        return false;
      }
      if (!literal_ && key.size() == 1) {
        const auto c = static_cast<uint8_t>(key[0]);
        if (c == 27) {
          body_ = original;
          return false;
        }
        if (c == 13) return true;
        if (c == 8) {
          if (cursor_ > 0) erase(--cursor_);
          continue;
        }
        if (c == 127) {
          body_.clear();
          cursor_ = 0;
          continue;
        }
      }
      if (!literal_ && key.size() == 2 && command_key(static_cast<uint8_t>(key[1]))) continue;
      put(key);
    }
  }

 private:
  bool command_key(uint8_t scan) {
    switch (scan) {
      case sc::kLeft: if (cursor_ > 0) --cursor_; return true;
      case sc::kRight: if (cursor_ < spots_.size()) ++cursor_; return true;
      case sc::kUp: vertical(-1); return true;
      case sc::kDown: vertical(+1); return true;
      case sc::kIns: insert_ = !insert_; return true;
      case sc::kDel: if (cursor_ < spots_.size()) erase(cursor_); return true;
      default: return false;
    }
  }

  void erase(size_t index) {
    const Spot& s = spots_[index];
    body_.erase(s.pos, s.size);
    layout();
  }

  void put(const std::string& key) {
    const bool over = !insert_ && cursor_ < spots_.size();
    const size_t removed = over ? spots_[cursor_].size : 0;
    if (body_.size() - removed + key.size() >= kBodyLimit) {
      platform::Beep();
      return;
    }
    const size_t at = cursor_ < spots_.size() ? spots_[cursor_].pos : body_.size();
    body_.replace(at, removed, key);
    ++cursor_;
    layout();
  }

  // Up / Down: the key on the neighbouring row nearest the cursor's column.
  void vertical(int step) {
    const auto [row, col] = place(cursor_);
    const int target = row + step;
    size_t best = cursor_;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i <= spots_.size(); ++i) {
      const auto [r, c] = place(i);
      if (r != target) continue;
      const int d = std::abs(c - col);
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    cursor_ = best;
  }

  // Row and column (0-based) of the key at index, or of the end.
  std::pair<int, int> place(size_t index) const {
    if (index < spots_.size()) return {spots_[index].row, spots_[index].col};
    return {endRow_, endCol_};
  }

  void layout() {
    spots_.clear();
    int row = 0, col = 0;
    for (size_t pos = 0; pos < body_.size();) {
      KeyText t = key_text(body_, pos);
      const int len = static_cast<int>(t.text.size());
      if (col + len > kWidth && col > 0) {
        ++row;
        col = 0;
      }
      spots_.push_back(Spot{pos, t.next - pos, row, col, t});
      col += len;
      pos = t.next;
    }
    if (col >= kWidth) {
      ++row;
      col = 0;
    }
    endRow_ = row;
    endCol_ = col;
    cursor_ = std::min(cursor_, spots_.size());
  }

  void draw() {
    const int cursorRow = place(cursor_).first;
    if (cursorRow < top_) top_ = cursorRow;
    if (cursorRow >= top_ + kRows) top_ = cursorRow - kRows + 1;
    const std::string blank(kWidth, ' ');
    for (int r = 0; r < kRows; ++r) put_text(blank, kTop + 1 + r, kLeft + 1, Colours[kMenuText]);
    for (const Spot& s : spots_) {
      if (s.row < top_ || s.row >= top_ + kRows) continue;
      put_text(s.text.text, kTop + 1 + s.row - top_, kLeft + 1 + s.col,
               Colours[s.text.plain ? kMenuText : kMenuHilite]);
    }
    show_mode();
    const auto [row, col] = place(cursor_);
    platform::video().setCursor(kTop + 1 + row - top_, kLeft + 1 + col);
    platform::video().setCursorType(insert_ ? InsertShape : OverwriteShape);
  }

  void show_mode() {
    literal_ = (platform::ShiftFlags() & platform::shift::kScrollLock) != 0;
    put_text(literal_ ? " Literal " : " Command ", kBottom, kRight - 12, Colours[kMenuFrame]);
  }

  // One key: a byte, or 0 and a scan code. The mode follows Scroll Lock
  // while waiting.
  std::string next_key() {
    while (!key_waiting() && !AbortFlag) {
      show_mode();
      platform::Idle(50);
    }
    show_mode();
    std::string key(1, static_cast<char>(key_read()));
    if (key[0] == 0 && !AbortFlag) key += static_cast<char>(key_read());
    return key;
  }

  std::string& body_;
  std::vector<Spot> spots_;
  size_t cursor_ = 0;
  int top_ = 0;
  int endRow_ = 0, endCol_ = 0;
  bool insert_ = true;
  bool literal_ = false;
};

std::string message_text(int number) {
  std::string t = get_message(number);
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

}  // namespace

void macro_edit() {
  const int slot = macro_choose(msg::kChooseToEdit);
  if (AbortFlag || slot < 0) return;
  macro_name(slot);
  if (AbortFlag) return;
  const std::string& name = Macros[slot].name;
  const std::string title = name.empty() ? message_text(msg::kNoName) : " " + name + " ";
  const PromptSnapshot prompt = prompt_snapshot();
  SavedBox box = titled_window_open(kSingleFrame, title, kLeft, kTop, kRight, kBottom);
  prompt_show_now(get_message(msg::kEditorHint));
  MacroEditor(Macros[slot].body).run();
  AbortFlag = false;
  if (box.drawn) titled_window_close(box);
  prompt_put_back(prompt);
}

}  // namespace editor
