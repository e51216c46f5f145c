#include "editor/commands/menus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/commands/files.h"
#include "editor/commands/home_files.h"
#include "editor/commands/install_areas.h"
#include "editor/display/bindings.h"
#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/help_hook.h"
#include "editor/display/key_names.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"
#include "editor/text/undo_stack.h"
#include "editor/text/window.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"

namespace editor {

namespace {

// Frames: the bar and level-3 menus in single lines; a title's pull-down
// has a blank top edge that joins the bar and half blocks on its right and
// bottom edges as a shadow.
constexpr FrameStyle kPullDownFrame{0xBF, 0xDC, 0xC0, 0xDD, 0x20, 0xDC, 0xB3, 0xDD, 0xC3, 0xB4};
constexpr uint8_t kCheck = 0xFB;
constexpr size_t kHomeShown = 14;
constexpr int kHelpBoxRow = 13;

// Menu keys after translation: the control-key equivalents of the arrows.
constexpr uint8_t kRight = 4, kUp = 5, kLeft = 19, kDown = 24, kHelp = 10, kEnter = 13, kEsc = 27;

// The screen under one open menu box.
struct Under {
  std::vector<platform::Cell> cells;
  int left = 0, top = 0, right = -1, bottom = -1;
  bool saved = false;
};
std::vector<Under> under;  // one per menu of the tree

const FrameStyle& frame_of(const Menu& m) { return m.level == 2 ? kPullDownFrame : kSingleFrame; }

platform::VideoBuffer& video() { return platform::video(); }

// The frame's rectangle, cut to the screen.
void box_rect(const Menu& m, int& left, int& top, int& right, int& bottom) {
  left = std::max(1, m.left - 1);
  top = std::max(1, m.top - 1);
  right = std::min(platform::VideoBuffer::kColumns, m.left + m.width);
  bottom = std::min(video().rows(), m.top + m.height);
}

bool selectable(const Menu& m, int n) {
  return n >= 1 && n <= static_cast<int>(m.items.size()) &&
         !m.items[static_cast<size_t>(n - 1)].separator();
}

// The next selectable item from `from` in the direction, wrapping; `from`
// itself when it is the only one, 0 when there is none.
int step_item(const Menu& m, int from, int step) {
  const int n = static_cast<int>(m.items.size());
  for (int i = 1; i <= n; ++i) {
    const int k = ((from - 1 + step * i) % n + n) % n + 1;
    if (selectable(m, k)) return k;
  }
  return 0;
}

// The current item, moved forward to a selectable one.
void settle_current(Menu& m) {
  if (selectable(m, m.current)) return;
  const int k = step_item(m, m.current, 1);
  if (k != 0) m.current = k;
}

void first_current(Menu& m) {
  m.current = static_cast<int>(m.items.size());
  const int k = step_item(m, m.current, 1);
  m.current = k != 0 ? k : 1;
}

MenuItem* current_item(Menu& m) {
  if (!selectable(m, m.current)) return nullptr;
  return &m.items[static_cast<size_t>(m.current - 1)];
}

// Writes a run of cells, kept inside the menu's text area so that nothing
// lands outside the rectangle its box saved.
void put_clipped(const Menu& m, int row, int col, const std::string& text, uint8_t attr,
                 int hot = -1, uint8_t hotAttr = 0) {
  if (row < m.top || row >= m.top + m.height) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c < m.left || c >= m.left + m.width) continue;
    video().put(
        row, c,
        platform::Cell{static_cast<uint8_t>(text[i]), static_cast<int>(i) == hot ? hotAttr : attr});
  }
}

void draw_item(const Menu& m, size_t index) {
  const MenuItem& item = m.items[index];
  const bool current = static_cast<int>(index) + 1 == m.current && !item.separator();
  const uint8_t attr = Colours[current ? kMenuSelect : kMenuText];
  const int hot =
      current || item.separator() || item.hotLetter >= item.label.size() ? -1 : item.hotLetter + 1;
  if (m.level == 1) {
    std::string text = " " + item.label + " ";
    if (item.separator()) text.assign(text.size(), '\xC4');
    put_clipped(m, m.top, m.left + item.position, text, attr, hot, Colours[kMenuHilite]);
    return;
  }
  const int row = m.top + item.position;
  if (item.separator()) {
    const FrameStyle& f = frame_of(m);
    put_clipped(m, row, m.left, std::string(static_cast<size_t>(m.width), '\xC4'),
                Colours[kMenuText]);
    if (row >= m.top && row < m.top + m.height && m.width > 0) {
      video().put(row, m.left - 1, platform::Cell{f[8], Colours[kMenuFrame]});
      video().put(row, m.left + m.width, platform::Cell{f[9], Colours[kMenuFrame]});
    }
    return;
  }
  std::string text = " " + item.label;
  text.resize(static_cast<size_t>(m.width), ' ');
  const std::string value = menu_item_value(item);
  if (!value.empty() && value.size() <= text.size())
    text.replace(text.size() - value.size(), value.size(), value);
  put_clipped(m, row, m.left, text, attr, hot, Colours[kMenuHilite]);
}

void draw_items(const Menu& m) {
  // The bar's area is blanked first: its items need not cover it.
  if (m.level == 1)
    put_clipped(m, m.top, m.left, std::string(static_cast<size_t>(m.width), ' '),
                Colours[kMenuText]);
  for (size_t i = 0; i < m.items.size(); ++i) draw_item(m, i);
}

void draw_frame(const Menu& m) {
  int left, top, right, bottom;
  box_rect(m, left, top, right, bottom);
  const FrameStyle& s = frame_of(m);
  const int l = m.left - 1, t = m.top - 1, r = m.left + m.width, b = m.top + m.height;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      uint8_t ch = ' ';
      uint8_t attr = Colours[kMenuFrame];
      const bool isT = row == t, isB = row == b, isL = col == l, isR = col == r;
      if (isT && isL)
        ch = s[0];
      else if (isT && isR)
        ch = s[1];
      else if (isB && isL)
        ch = s[2];
      else if (isB && isR)
        ch = s[3];
      else if (isT)
        ch = s[4];
      else if (isB)
        ch = s[5];
      else if (isL)
        ch = s[6];
      else if (isR)
        ch = s[7];
      else
        attr = Colours[kMenuText];
      video().put(row, col, platform::Cell{ch, attr});
    }
}

void open_box(size_t index) {
  const Menu& m = Menus.menus[index];
  Under& u = under[index];
  box_rect(m, u.left, u.top, u.right, u.bottom);
  u.cells.clear();
  for (int row = u.top; row <= u.bottom; ++row)
    for (int col = u.left; col <= u.right; ++col) u.cells.push_back(video().get(row, col));
  u.saved = true;
  draw_frame(m);
  draw_items(m);
}

void close_box(size_t index) {
  Under& u = under[index];
  if (!u.saved) return;
  size_t i = 0;
  for (int row = u.top; row <= u.bottom; ++row)
    for (int col = u.left; col <= u.right; ++col) video().put(row, col, u.cells[i++]);
  u = Under{};
}

// The open menus from the bar down; the last is the active one.
std::vector<size_t> open_chain() {
  std::vector<size_t> chain;
  if (Menus.menus.empty()) return chain;
  size_t at = 0;
  chain.push_back(at);
  for (;;) {
    Menu& m = Menus.menus[at];
    const MenuItem* item = current_item(m);
    if (!m.childOpen || item == nullptr || item->pullDown < 0 ||
        static_cast<size_t>(item->pullDown) >= Menus.menus.size() ||
        chain.size() >= Menus.menus.size())
      break;
    at = static_cast<size_t>(item->pullDown);
    chain.push_back(at);
  }
  // What lies below the active menu is not open.
  Menus.menus[chain.back()].childOpen = false;
  return chain;
}

void close_boxes(const std::vector<size_t>& chain) {
  for (size_t i = chain.size(); i-- > 0;) close_box(chain[i]);
}

void open_boxes(const std::vector<size_t>& chain) {
  for (size_t index : chain) open_box(index);
}

void hide_cursor() { video().setCursorType(kHiddenShape); }

// A command left the screen to be redrawn (or keys came faster than the
// screen): the windows are brought up to date under the menus, which are
// then drawn again over them.
void refresh_under() {
  const std::vector<size_t> chain = open_chain();
  close_boxes(chain);
  if (MenuHooks.idleWork != nullptr) {
    for (int pass = 0; pass < 4 && !MenuHooks.idleWork() && !key_waiting(); ++pass) {
    }
  } else if (redraw_all()) {
    RedrawNeeded = false;
  }
  open_boxes(chain);
  hide_cursor();
}

void show_key_help(const Menu& m) {
  if (!Installed.keyHelp) return;
  const MenuItem* item =
      selectable(m, m.current) ? &m.items[static_cast<size_t>(m.current - 1)] : nullptr;
  std::string text;
  if (item != nullptr && !item_only_opens(item->command))
    text = keys_text(binding_of(item->command, 0));
  prompt_show(text);
}

uint8_t read_menu_key() {
  namespace sc = platform::scan;
  uint8_t key = key_read();
  if (AbortFlag) return 0;
  if (key != 0) return dos::UpperAsciiChar(key);
  switch (key_read()) {
    case sc::kRight:
      return kRight;
    case sc::kUp:
      return kUp;
    case sc::kLeft:
      return kLeft;
    case sc::kDown:
      return kDown;
    case sc::kF1:
      return kHelp;
    default:
      return 0;
  }
}

// Opens the pull-down of the active menu's current item; its first
// selectable item becomes current.
bool open_child(size_t active) {
  Menu& m = Menus.menus[active];
  const MenuItem* item = current_item(m);
  if (item == nullptr || item->pullDown < 0 ||
      static_cast<size_t>(item->pullDown) >= Menus.menus.size())
    return false;
  const auto child = static_cast<size_t>(item->pullDown);
  first_current(Menus.menus[child]);
  m.childOpen = true;
  open_box(child);
  return true;
}

void move_title(int step) {
  std::vector<size_t> chain = open_chain();
  Menu& bar = Menus.menus[0];
  const bool wasOpen = chain.size() > 1;
  const int k = step_item(bar, bar.current, step);
  if (k == 0 || k == bar.current) return;
  for (size_t i = chain.size(); i-- > 1;) {
    close_box(chain[i]);
    Menus.menus[chain[i]].childOpen = false;
  }
  bar.childOpen = false;
  bar.current = k;
  draw_items(bar);
  if (wasOpen) open_child(0);
}

void help_on_item(const MenuItem& item) {
  if (item_only_opens(item.command)) {
    ask_key(get_message(msg::kSelectLowerMenu) + "-" + get_message(msg::kPressEscToContinue),
            kHelpBoxRow, {kEsc}, kErrorBox);
    return;
  }
  if (CommandHelpHook == nullptr) return;
  CommandHelpHook(item.command);
  // The help may have drawn anywhere: the screen is made whole again
  // before the next key.
  RedrawNeeded = true;
}

bool on_off_value(uint8_t code) {
  const EditWindow* w = CurrentWindow;
  switch (code) {
    case 51:
      return Zoomed;
    case 106:
      return w != nullptr ? w->insertMode : Installed.insertMode;
    case 107:
      return w != nullptr ? w->autoIndent : Installed.autoIndent;
    case 146:
      return w != nullptr ? w->fixedTabs : Installed.fixedTabs;
    case 134:
      return FileSettings.expandTabs;
    case 149:
      return FileSettings.stripHighBit;
    case 171:
      return FileSettings.writeTabs;
    case 152:
      return Installed.keyHelp;
    case 165:
      return SnowAvoid;
    case 166:
      return Installed.blockCursorOn;
    case 167:
      return Installed.lines43;
    case 173:
      return Installed.startZoomed;
    default:
      return false;
  }
}

std::string number_value(uint8_t code) {
  const EditWindow* w = CurrentWindow;
  switch (code) {
    case 137:
      return std::to_string(Installed.tabSize);
    case 133:
      return std::to_string(UndoStackLimit);
    default:
      break;
  }
  if (w == nullptr) return "";
  switch (code) {
    case 111:
      return std::to_string(w->rightMargin);
    case 114:
      return std::to_string(w->leftMargin);
    case 130:
      return std::to_string(w->pageLength);
    case 131:
      return std::to_string(w->topMargin);
    case 132:
      return std::to_string(w->bottomMargin);
    default:
      return "";
  }
}

}  // namespace

int menus_prepare(std::span<const uint8_t> description) {
  const int fault = menu_build(description, Menus);
  under.assign(Menus.menus.size(), Under{});
  MenuOpen = false;
  return fault;
}

std::string menu_item_value(const MenuItem& item) {
  switch (item.valueKind) {
    case kOnOffValue:
      return on_off_value(item.command) ? std::string("  ") + static_cast<char>(kCheck) : "   ";
    case kNumberValue:
      return number_value(item.command);
    case kTextValue:
      if (item.command == 135) return FileSettings.defaultExtension;
      if (item.command == 148) return HomeDirectory.substr(0, kHomeShown);
      return "";
    default:
      return "";
  }
}

uint8_t menu_run() {
  if (Menus.menus.empty()) return kOpensMenu;
  if (under.size() != Menus.menus.size()) under.assign(Menus.menus.size(), Under{});
  prompt_hide_hint();
  if (MenuOpen) {
    // Open again after a command: the settings shown may have changed.
    for (size_t index : open_chain()) draw_items(Menus.menus[index]);
  }
  settle_current(Menus.menus[open_chain().back()]);
  for (bool first = true;; first = false) {
    // The active menu is always the deepest open one, found afresh, so that
    // whatever closed the menus meanwhile leaves nothing stale here.
    const std::vector<size_t> chain = open_chain();
    const size_t active = chain.back();
    if (!MenuOpen) {
      // Boxes some command took for closed (the last window's close) are
      // forgotten, not put back: the screen under them is gone.
      for (Under& u : under) u = Under{};
      open_boxes(chain);
      MenuOpen = true;
    } else if (first) {
      draw_items(Menus.menus[active]);
    }
    hide_cursor();
    if (!key_waiting()) {
      if (RedrawNeeded) refresh_under();
      show_key_help(Menus.menus[active]);
    }
    uint8_t key = read_menu_key();
    if (AbortFlag) return kOpensMenu;
    Menu& m = Menus.menus[active];
    const bool onBar = active == 0;
    // Down on the bar opens the title's pull-down: it is Enter there.
    if (onBar && key == kDown) key = kEnter;
    switch (key) {
      case kRight:
      case kLeft:
        if (m.level <= 2) move_title(key == kRight ? 1 : -1);
        break;
      case kUp:
      case kDown:
        if (onBar) break;
        if (const int k = step_item(m, m.current, key == kUp ? -1 : 1); k != 0) {
          m.current = k;
          draw_items(m);
        }
        break;
      case kEsc:
        if (onBar) return kOpensMenu;
        close_box(active);
        Menus.menus[chain[chain.size() - 2]].childOpen = false;
        break;
      case kHelp:
        if (const MenuItem* item = current_item(m); item != nullptr) help_on_item(*item);
        break;
      case 0:
        break;
      default: {
        int found = 0;
        for (size_t i = 0; i < m.items.size() && found == 0; ++i) {
          const MenuItem& item = m.items[i];
          if (!item.separator() && item.hotLetter < item.label.size() &&
              dos::UpperAsciiChar(static_cast<uint8_t>(item.label[item.hotLetter])) == key)
            found = static_cast<int>(i) + 1;
        }
        if (key != kEnter && found == 0) break;
        if (found != 0 && found != m.current) {
          m.current = found;
          draw_items(m);
        }
        const MenuItem* item = current_item(m);
        if (item == nullptr || open_child(active)) break;
        return item->command;
      }
    }
  }
}

void menu_close_all() {
  if (!Menus.menus.empty()) {
    close_boxes(open_chain());
    for (Menu& m : Menus.menus) m.childOpen = false;
  }
  for (Under& u : under) u = Under{};
  MenuOpen = false;
  CursorPlaceNeeded = true;
}

void menu_redraw() {
  if (!MenuOpen || Menus.menus.empty()) return;
  for (Under& u : under) u = Under{};
  open_boxes(open_chain());
  hide_cursor();
}

void ToggleKeyHelp() {
  Installed.keyHelp = !Installed.keyHelp;
  MainInstallation.data[main_area::kKeyHelp] = Installed.keyHelp ? 1 : 0;
}

}  // namespace editor
