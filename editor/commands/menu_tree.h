// The pull-down menus as data: the menu description, a compact byte string
// compiled into the program, and the tree of menus built from it at
// start-up. Menus in preorder, each a 6-byte header (level, left, top,
// width, height, item count) followed by its items (command, position,
// value kind, hot-letter index, then the label as a length byte and its
// characters); a 255 where the next header would start ends the string.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace editor {

// What an item shows at its right end.
enum MenuValueKind : uint8_t { kNoValue = 0, kOnOffValue = 1, kNumberValue = 2, kTextValue = 3 };

// Items with these codes only open a pull-down; they have no command.
constexpr uint8_t kOpensMenu = 193;
constexpr uint8_t kOpensMenuToo = 194;
inline bool item_only_opens(uint8_t code) { return code == kOpensMenu || code == kOpensMenuToo; }

struct MenuItem {
  uint8_t command = 0;
  uint8_t position = 0;  // column offset on the bar, row offset in pull-downs
  uint8_t valueKind = kNoValue;
  uint8_t hotLetter = 0;  // index into the label
  std::string label;
  int pullDown = -1;  // the menu this item opens, -1 for none
  // A label starting with a line character is a separator: never current.
  bool separator() const { return !label.empty() && static_cast<uint8_t>(label[0]) == 0xC4; }
};

struct Menu {
  int level = 1;  // 1 the bar, 2 a title's pull-down, 3 an item's pull-down
  int left = 1, top = 1, width = 0, height = 0;  // the text area
  int current = 1;                               // 1-based; the item last used
  bool childOpen = false;                        // the current item's pull-down is open
  std::vector<MenuItem> items;
};

// menus[0] is the bar.
struct MenuTree {
  std::vector<Menu> menus;
};

// Builds the tree from a description. 0, or the number of the message
// that says what is wrong with it (the tree is then left as it was).
// Never reads outside the description, however it is cut or garbled.
int menu_build(std::span<const uint8_t> description, MenuTree& tree);

// The menus of the editor: seven titles with their pull-downs.
std::span<const uint8_t> default_menu_description();

}  // namespace editor
