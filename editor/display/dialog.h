// Boxes drawn over the text and the questions asked in them. A box saves
// the screen under it in the editor's heap and puts it back when closed,
// so boxes nest like a stack. While played-back keys are pending, dialogs
// draw nothing and take their answers from those keys.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace editor {

// Frame characters: top-left, top-right, bottom-left, bottom-right, top
// edge, bottom edge, left edge, right edge, left tee, right tee.
using FrameStyle = std::array<uint8_t, 10>;
constexpr FrameStyle kSingleFrame{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3, 0xC3, 0xB4};

enum BoxKind : int { kOrdinaryBox = 0, kErrorBox = 1 };
// Per kind: frame and text attributes, derived from the colour set.
inline uint8_t BoxFrameAttr[2] = {0x70, 0x70};
inline uint8_t BoxTextAttr[2] = {0x70, 0x70};
void dialog_colours_derive();

// The reserve a dialog leaves when it takes heap memory.
constexpr int kDialogReserve = 2000;

struct SavedBox {
  uint8_t* cells = nullptr;  // character/attribute pairs, row by row
  int left = 0, top = 0, width = 0, height = 0;
  bool drawn = false;  // false: nothing was drawn (playback), or no memory
  bool fromHeap = false;
  explicit operator bool() const { return drawn; }
};

// Draws a framed box; on no memory shows " Insufficient memory" and returns
// an undrawn box. Draws nothing while played-back keys are pending.
SavedBox box_open(const FrameStyle& style, int left, int top, int right, int bottom, int kind);
void box_close(SavedBox& box);

// Draws the top border of an open kind-0 box again with this title
// centred in it, as input boxes place theirs.
void box_title(const SavedBox& box, const FrameStyle& style, std::string_view title);

// A kind-0 box with its title centred in the top border; its inside
// becomes the output window until it is closed.
SavedBox titled_window_open(const FrameStyle& style, std::string_view title, int left, int top,
                            int right, int bottom);
void titled_window_close(SavedBox& box);

// A letter's code is its place in the alphabet (A = 1 ... Z = 26).
constexpr uint8_t letter(char c) { return static_cast<uint8_t>((c | 0x20) - 'a' + 1); }

// Shows the text in a 3-row box and waits for one of the accepted keys
// (letters as their codes); 0 when the abort flag ends the wait.
uint8_t ask_key(std::string_view text, int topRow, std::initializer_list<uint8_t> accepted,
                int kind);
// Yes for Y; No for N; Esc also sets the abort flag.
bool ask_yes_no(std::string_view text);
// One key for menus, lists and viewers: lower case raised, extended keys
// as their control-key equivalents; repeats until accepted or aborted.
uint8_t ask_choice(std::initializer_list<uint8_t> accepted);
uint8_t ask_choice(std::span<const uint8_t> accepted);

// Shows the message for an I/O result (128's text for a critical error,
// a result above 255); false when the result is 0.
bool report_io_error(int result);

// The top row for a box of that height, near the middle of the current
// window.
int dialog_row(int height);

}  // namespace editor
