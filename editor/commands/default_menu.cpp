// The editor's own menu description: the bar of seven titles, a pull-down
// under each, and the Macros, Load file options and Display options menus
// under items of the Edit and Options pull-downs. Empty level-3 headers
// step over the items before those that open a menu.
#include <array>
#include <cstddef>
#include <string_view>

#include "editor/commands/menu_tree.h"

namespace editor {

namespace {

// One line of the description: a header (label null) or an item.
struct Line {
  uint8_t a, b, c, d, e, f;
  std::string_view label;
  bool header;
};

// level, left, top, width, height, item count
constexpr Line H(uint8_t level, uint8_t left, uint8_t top, uint8_t width, uint8_t height,
                 uint8_t count) {
  return {level, left, top, width, height, count, {}, true};
}
// command, position, value kind, label, hot-letter index
constexpr Line I(uint8_t code, uint8_t position, std::string_view label, uint8_t kind = kNoValue,
                 uint8_t hot = 0) {
  return {code, position, kind, hot, 0, 0, label, false};
}
constexpr Line Empty3() { return H(3, 0, 0, 0, 0, 0); }

constexpr std::string_view kLine = "\xC4";
constexpr uint8_t kOn = kOnOffValue, kNum = kNumberValue, kText = kTextValue;

// One pull-down or menu to a line or a few, as they appear on the screen.
// clang-format off
constexpr Line kLines[] = {
    H(1, 2, 3, 78, 1, 7),
    I(194, 2, "File"), I(193, 10, "Edit"), I(193, 18, "Block"), I(193, 27, "Goto"),
    I(193, 35, "Search"), I(193, 45, "Window"), I(194, 55, "Options"),

    H(2, 4, 5, 21, 13, 13),
    I(40, 0, "Open..."), I(43, 1, "Save"), I(151, 2, "Save As...", kNoValue, 5),
    I(42, 3, "Merge at cursor"), I(0, 4, kLine), I(128, 5, "Directory..."),
    I(127, 6, "Change directory..."), I(38, 7, "Exit to Dos..."), I(0, 8, kLine),
    I(174, 9, "Help"), I(104, 10, "Get info"), I(0, 11, kLine), I(41, 12, "Quit"),

    H(2, 12, 5, 15, 9, 9),
    I(108, 0, "Toggle Case"), I(109, 1, "Lower Case"), I(110, 2, "Upper Case", kNoValue, 6),
    I(0, 3, kLine), I(193, 4, "Macros..."), I(143, 5, "Set marker..."), I(0, 6, kLine),
    I(23, 7, "Restore line"), I(22, 8, "Undo"),
    Empty3(), Empty3(), Empty3(), Empty3(),
    H(3, 27, 10, 18, 5, 5),
    I(82, 0, "Load macros"), I(83, 1, "Store macros"), I(145, 2, "Playback"), I(84, 3, "Record"),
    I(150, 4, "Edit"),

    H(2, 20, 5, 10, 10, 10),
    I(52, 0, "Begin"), I(53, 1, "End"), I(59, 2, "Hide"), I(0, 3, kLine), I(56, 4, "Copy"),
    I(57, 5, "Move"), I(58, 6, "Delete"), I(0, 7, kLine), I(44, 8, "Write..."),
    I(42, 9, "Read..."),

    H(2, 29, 5, 18, 10, 10),
    I(18, 0, "Line number..."), I(19, 1, "Column number..."), I(0, 2, kLine),
    I(10, 3, "Top of file"), I(11, 4, "Bottom of file"), I(0, 5, kLine), I(144, 6, "Marker..."),
    I(0, 7, kLine), I(54, 8, "Start of block"), I(55, 9, "End of block"),

    H(2, 37, 5, 14, 4, 4),
    I(34, 0, "Find..."), I(35, 1, "Replace..."), I(36, 2, "Use macro..."), I(37, 3, "Again"),

    H(2, 47, 5, 10, 9, 9),
    I(46, 0, "Open..."), I(142, 1, "Close"), I(0, 2, kLine), I(20, 3, "Go to..."),
    I(153, 4, "Previous"), I(49, 5, "Next"), I(0, 6, kLine), I(47, 7, "Resize"),
    I(51, 8, "Zoom", kOn),

    H(2, 55, 5, 22, 10, 10),
    I(107, 0, "Autoindent", kOn), I(106, 1, "Insert mode", kOn), I(146, 2, "Fixed Tabs", kOn),
    I(137, 3, "Tab size", kNum), I(0, 4, kLine), I(194, 5, "Load file options..."),
    I(194, 6, "Display options..."), I(121, 7, "Colors..."), I(0, 8, kLine),
    I(122, 9, "Save setup"),
    Empty3(), Empty3(), Empty3(), Empty3(), Empty3(),
    H(3, 37, 12, 31, 6, 6),
    I(148, 0, "Home directory", kText), I(135, 1, "File extension", kText),
    I(134, 2, "Expand tabs", kOn), I(171, 3, "Write tabs", kOn), I(149, 4, "Strip high-bit", kOn),
    I(133, 5, "Undo limit", kNum),
    H(3, 47, 13, 18, 5, 5),
    I(165, 0, "Snow control", kOn), I(166, 1, "Block cursor", kOn), I(167, 2, "43/50 line", kOn),
    I(152, 3, "Key help", kOn), I(173, 4, "Zoom state", kOn),
};
// clang-format on

constexpr size_t description_size() {
  size_t n = 1;  // the end mark
  for (const Line& l : kLines) n += l.header ? 6 : 5 + l.label.size();
  return n;
}

constexpr std::array<uint8_t, description_size()> make_description() {
  std::array<uint8_t, description_size()> out{};
  size_t at = 0;
  for (const Line& l : kLines) {
    if (l.header) {
      for (uint8_t byte : {l.a, l.b, l.c, l.d, l.e, l.f}) out[at++] = byte;
      continue;
    }
    for (uint8_t byte : {l.a, l.b, l.c, l.d}) out[at++] = byte;
    out[at++] = static_cast<uint8_t>(l.label.size());
    for (char ch : l.label) out[at++] = static_cast<uint8_t>(ch);
  }
  out[at] = 255;
  return out;
}

constexpr auto kDescription = make_description();

}  // namespace

std::span<const uint8_t> default_menu_description() { return kDescription; }

}  // namespace editor
