/*
 * Draws framed boxes over the text screen and asks one-key questions inside them. `box_open`
 * copies the cells under the rectangle into heap memory, or into a static buffer for an error box
 * when the heap falls short, and then draws the frame. `box_close` writes those cells back and
 * frees the memory, so a box must be closed before anything drawn earlier under it is closed.
 * `titled_window_open` and `ask_key` build on this pair, and `ask_yes_no` builds on `ask_key`.
 * While `PendingPlayback` is positive, nothing is drawn, but keys are still read. Box colours come
 * from `BoxFrameAttr`/`BoxTextAttr`, which `dialog_colours_derive` must refresh whenever `Colours`
 * changes.
 */
#include "editor/display/dialog.h"

#include <algorithm>
#include <string>

#include "editor/display/colours.h"
#include "editor/display/input.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"
#include "editor/text/window.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "platform/text_window.h"

namespace editor {

namespace {
// The highest row a box centred on the current window may start on; `ask_yes_no` and `dialog_row`
// clamp to it.
constexpr int kFirstTextRow = 3;

// The error box must open even when the heap is exhausted: it saves the
// screen here then. Error boxes never nest.
uint8_t emergencySave[80 * 50 * 2];

// The current video mode's row count, which sets the lowest row a box may start on so that it
// still fits.
int screen_rows() { return platform::video().rows(); }

bool accepts(std::span<const uint8_t> accepted, uint8_t code) {
  return std::find(accepted.begin(), accepted.end(), code) != accepted.end();
}

// Paints every cell of the inclusive rectangle. Corners and edges take style characters 0-7 in the
// frame attribute, and the interior is blanks in the text attribute; the tee characters 8-9 are
// not used here.
void draw_frame(const FrameStyle& s, int left, int top, int right, int bottom, int kind) {
  const uint8_t frame = BoxFrameAttr[kind];
  const uint8_t inside = BoxTextAttr[kind];
  platform::VideoBuffer& v = platform::video();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      uint8_t ch = ' ';
      uint8_t attr = frame;
      const bool t = r == top, b = r == bottom, l = c == left, rt = c == right;
      // Corners are tested before edges, so a corner cell always gets its corner character; in a
      // one-row box the top tests win.
      if (t && l)
        ch = s[0];
      else if (t && rt)
        ch = s[1];
      else if (b && l)
        ch = s[2];
      else if (b && rt)
        ch = s[3];
      else if (t)
        ch = s[4];
      else if (b)
        ch = s[5];
      else if (l)
        ch = s[6];
      else if (rt)
        ch = s[7];
      else
        attr = inside;
      v.put(r, c, platform::Cell{ch, attr});
    }
}
}  // namespace

// An error box uses the block-cursor colour for both its frame and its inside.
void dialog_colours_derive() {
  BoxFrameAttr[kOrdinaryBox] = Colours[kMenuFrame];
  BoxTextAttr[kOrdinaryBox] = Colours[kMenuText];
  BoxFrameAttr[kErrorBox] = BoxTextAttr[kErrorBox] = Colours[kBlockCursor];
}

SavedBox box_open(const FrameStyle& style, int left, int top, int right, int bottom, int kind) {
  SavedBox box;
  box.left = left;
  box.top = top;
  box.width = right - left + 1;
  box.height = bottom - top + 1;
  // An empty or inverted rectangle, or pending playback, yields an undrawn box with no cells,
  // which `box_close` and `box_title` then ignore.
  if (box.width <= 0 || box.height <= 0 || PendingPlayback > 0) return box;
  // Two bytes (character, attribute) per cell; a 20 by 3 box needs 120 bytes.
  const auto bytes = static_cast<size_t>(2 * box.width * box.height);
  // An error box may use the heap down to its last byte, while an ordinary box must leave
  // `kDialogReserve` (2000) bytes free.
  if (memory_available(bytes, kind == kErrorBox ? 0 : kDialogReserve)) {
    box.cells = static_cast<uint8_t*>(heap_alloc(bytes));
    // Records whether `box_close` must return the memory to the heap; the static buffer is never
    // released.
    box.fromHeap = box.cells != nullptr;
  }
  if (box.cells == nullptr) {
    // An ordinary box that gets no memory reports the shortage and returns undrawn. Only an error
    // box that fits in an 80 by 50 screen falls back to the static buffer.
    if (kind != kErrorBox || bytes > sizeof emergencySave) {
      show_error(msg::kInsufficientMemory);
      return box;
    }
    box.cells = emergencySave;
  }
  for (int r = 0; r < box.height; ++r)
    screen_read(top + r, left, box.width, box.cells + 2 * r * box.width);
  draw_frame(style, left, top, right, bottom, kind);
  box.drawn = true;
  return box;
}

// Frees with the same byte count `box_open` computed, then resets the box so that a second close
// does nothing.
void box_close(SavedBox& box) {
  if (!box.drawn) return;
  platform::VideoBuffer& v = platform::video();
  for (int r = 0; r < box.height; ++r)
    for (int c = 0; c < box.width; ++c) {
      const uint8_t* cell = box.cells + 2 * (r * box.width + c);
      v.put(box.top + r, box.left + c, platform::Cell{cell[0], cell[1]});
    }
  if (box.fromHeap) heap_release(box.cells, static_cast<size_t>(2 * box.width * box.height));
  box = SavedBox{};
}

// Redraws the inner top edge, then centres the title cut to width - 2. Example: a box 20 wide with
// "Find" puts the title at left + 8. The edge always uses the ordinary-box frame colour.
void box_title(const SavedBox& box, const FrameStyle& style, std::string_view title) {
  if (!box.drawn) return;
  platform::VideoBuffer& v = platform::video();
  for (int c = box.left + 1; c < box.left + box.width - 1; ++c)
    v.put(box.top, c, platform::Cell{style[4], BoxFrameAttr[kOrdinaryBox]});
  title = title.substr(0, static_cast<size_t>(std::max(0, box.width - 2)));
  const int col = box.left + (box.width - static_cast<int>(title.size())) / 2;
  put_text(title, box.top, col, Colours[kMenuFrame]);
}

SavedBox titled_window_open(const FrameStyle& style, std::string_view title, int left, int top,
                            int right, int bottom) {
  SavedBox box = box_open(style, left, top, right, bottom, kOrdinaryBox);
  if (!box.drawn) return box;
  const int width = right - left + 1;
  // `std::max` keeps a title wider than the box from starting left of the box, and the cut to
  // width - 2 keeps it off the corners.
  const int col = left + std::max(0, (width - static_cast<int>(title.size())) / 2);
  put_text(title.substr(0, static_cast<size_t>(std::max(0, width - 2))), top, col,
           Colours[kMenuFrame]);
  // Narrows text output to the box's interior, so later writes land inside the frame until
  // `titled_window_close` restores the full screen.
  platform::text().window(left + 1, top + 1, right - 1, bottom - 1);
  platform::text().setAttr(Colours[kMenuText]);
  return box;
}

void titled_window_close(SavedBox& box) {
  box_close(box);
  platform::text().fullScreen();
  // Puts the cursor back in the editing window, but only when one exists.
  if (CurrentWindow != nullptr) place_cursor();
}

uint8_t ask_key(std::string_view text, int topRow, std::initializer_list<uint8_t> accepted,
                int kind) {
  // A longer text (a long path in a notice) is cut so the box keeps its frame.
  text = text.substr(0, 78);
  const int length = static_cast<int>(text.size());
  // Centres a box of length + 2 columns on 80. Example: a 30-character text gives left = 24 and a
  // box spanning columns 24-55; left is never below 1.
  const int left = std::max(1, (80 - length) / 2 - 1);
  // During playback nothing is drawn, the prompt line included.
  const bool quiet = PendingPlayback > 0;
  // Taken before the hint is hidden, so `prompt_put_back` can restore the prompt line as it was.
  const PromptSnapshot prompt = prompt_snapshot();
  if (!quiet) prompt_hide_hint();
  // The block cursor is switched off while the box is up and restored after it closes.
  const bool blockCursor = Installed.blockCursorOn;
  Installed.blockCursorOn = false;
  SavedBox box = box_open(kSingleFrame, left, topRow, left + length + 1, topRow + 2, kind);
  if (box.drawn) {
    put_text(text, topRow + 1, left + 1, BoxTextAttr[kind]);
    platform::video().setCursor(topRow + 1, std::min(80, left + 1 + length));
    platform::video().setCursorType(OverwriteShape);
  }
  // A question (a box with answers besides Esc) explains its command on
  // F1 or ^J (the letter J stays an answer); a notice does not.
  const bool question = kind == kOrdinaryBox && std::any_of(accepted.begin(), accepted.end(),
                                                            [](uint8_t k) { return k != 27; });
  // Help may move the cursor, so afterwards the cursor goes back to the end of the text when the
  // box is shown.
  auto help = [&] {
    if (!question || FieldHelpHook == nullptr) return;
    FieldHelpHook();
    if (box.drawn) platform::video().setCursor(topRow + 1, std::min(80, left + 1 + length));
  };
  uint8_t code = 0;
  for (;;) {
    const uint8_t key = key_read();
    // An abort during the wait ends it with 0, whatever was typed.
    if (AbortFlag) {
      code = 0;
      break;
    }
    if (key == 0) {  // an extended key: its scan code follows
      if (key_read() == platform::scan::kF1) help();
      continue;
    }
    // ^J (10) means help unless the caller lists 10 as an answer.
    if (key == 10 && !accepts(accepted, 10)) {
      help();
      continue;
    }
    // Either case of a letter maps to its alphabet code ('y' and 'Y' both give 25); other keys,
    // such as Esc (27), stay as they are.
    code = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') ? letter(static_cast<char>(key))
                                                                     : key;
    if (accepts(std::span<const uint8_t>(accepted.begin(), accepted.size()), code)) break;
  }
  box_close(box);
  Installed.blockCursorOn = blockCursor;
  if (!quiet) prompt_put_back(prompt);
  // The box closed over the window's cursor area, so the cursor must be placed again.
  CursorPlaceNeeded = true;
  return code;
}

// Example: a window on rows 3-24 gives (3 + 24 - 3) / 2 = 12, clamped so the three-row box stays
// on screen; with no window the box starts on row 20.
bool ask_yes_no(std::string_view text) {
  int row = 20;
  if (OpenWindowCount > 0 && CurrentWindow != nullptr)
    row = std::clamp((CurrentWindow->topRow + CurrentWindow->bottomRow - 3) / 2, kFirstTextRow,
                     screen_rows() - 3);
  const uint8_t key = ask_key(text, row, {letter('N'), letter('Y'), 27}, kOrdinaryBox);
  // Esc answers No and also sets the abort flag; an abort (code 0) also answers No.
  if (key == 27) AbortFlag = true;
  return key == letter('Y');
}

uint8_t ask_choice(std::initializer_list<uint8_t> accepted) {
  return ask_choice(std::span<const uint8_t>(accepted.begin(), accepted.size()));
}

// Example: PgDn gives 3 and F1 gives 10 (^J). An extended key not in the table gives 0, which is
// returned only if the caller accepts 0.
uint8_t ask_choice(std::span<const uint8_t> accepted) {
  namespace sc = platform::scan;
  // An extended key stands for the control character bound to it.
  static constexpr uint8_t kScans[] = {sc::kEnd,   sc::kPgDn, sc::kPgUp, sc::kHome,
                                       sc::kRight, sc::kUp,   sc::kIns,  sc::kLeft,
                                       sc::kDown,  sc::kDel,  sc::kF1};
  static constexpr uint8_t kCodes[] = {2, 3, 18, 20, 4, 5, 14, 19, 24, 25, 10};
  for (;;) {
    uint8_t code = key_read();
    if (AbortFlag) return 0;
    if (code == 0) {
      const uint8_t scan = key_read();
      const auto* at = std::find(std::begin(kScans), std::end(kScans), scan);
      code = at == std::end(kScans) ? 0 : kCodes[at - std::begin(kScans)];
    } else {
      code = dos::UpperAsciiChar(code);
    }
    if (accepts(accepted, code)) return code;
  }
}

// A result above 255 carries a critical error in its high byte and gets the critical-error
// message; any other nonzero result is used directly as the message number.
bool report_io_error(int result) {
  if (result == 0) return false;
  show_error(result > 255 ? msg::kCriticalError : result);
  return true;
}

// Centres a box of `height` rows on the current window, clamped between `kFirstTextRow` and the
// last row where it still fits; with no window it returns row 20.
int dialog_row(int height) {
  if (OpenWindowCount == 0 || CurrentWindow == nullptr) return 20;
  return std::clamp((CurrentWindow->topRow + CurrentWindow->bottomRow - height) / 2, kFirstTextRow,
                    screen_rows() - height);
}

}  // namespace editor
