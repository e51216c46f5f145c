#include "editor/commands/menu_tree.h"

#include "editor/display/message_numbers.h"
#include "editor/text/heap.h"

namespace editor {

namespace {

constexpr uint8_t kEndOfMenus = 255;
constexpr size_t kHeaderBytes = 6;
constexpr size_t kItemBytes = 4;  // before the label's length byte
// The menu records must leave this much of the arena to the text.
constexpr uint64_t kMenuReserve = 8000;
// What a menu and an item take as records, for the memory test.
constexpr uint64_t kMenuRecordBytes = 16;
constexpr uint64_t kItemRecordBytes = 8;

}  // namespace

int menu_build(std::span<const uint8_t> d, MenuTree& tree) {
  MenuTree t;
  size_t at = 0;
  size_t nextTitle = 0;   // the bar item the next level-2 menu attaches to
  int lastPullDown = -1;  // the level-2 menu at the bar's fill position
  size_t nextItem = 0;    // its item the next level-3 menu attaches to
  uint64_t recordBytes = 0;
  for (;;) {
    // A description cut short has no end mark where a level must stand.
    if (at >= d.size()) return msg::kMenuLevelError;
    if (d[at] == kEndOfMenus) break;
    if (d.size() - at < kHeaderBytes) return msg::kMenuLevelError;
    const uint8_t* h = d.data() + at;
    at += kHeaderBytes;
    Menu m;
    m.level = h[0];
    m.left = h[1];
    m.top = h[2];
    m.width = h[3];
    m.height = h[4];
    const int count = h[5];
    Menu* parent = nullptr;
    size_t parentItem = 0;
    switch (m.level) {
      case 1:
        // One bar, and it comes first.
        if (!t.menus.empty()) return msg::kMenuLevelError;
        break;
      case 2:
        if (t.menus.empty()) return msg::kRootMenuFirst;
        if (nextTitle >= t.menus[0].items.size()) return msg::kTooManySubmenus;
        parentItem = nextTitle++;
        parent = &t.menus[0];
        nextItem = 0;
        lastPullDown = count > 0 ? static_cast<int>(t.menus.size()) : -1;
        break;
      case 3:
        if (t.menus.empty() || lastPullDown < 0) return msg::kRootMenuFirst;
        if (nextItem >= t.menus[static_cast<size_t>(lastPullDown)].items.size())
          return msg::kTooManySubmenus;
        parentItem = nextItem++;
        parent = &t.menus[static_cast<size_t>(lastPullDown)];
        break;
      default:
        return msg::kMenuLevelError;
    }
    for (int i = 0; i < count; ++i) {
      if (d.size() - at < kItemBytes + 1) return msg::kMenuLevelError;
      const uint8_t* b = d.data() + at;
      const size_t length = b[kItemBytes];
      at += kItemBytes + 1;
      if (d.size() - at < length) return msg::kMenuLevelError;
      MenuItem item;
      item.command = b[0];
      item.position = b[1];
      item.valueKind = b[2];
      item.hotLetter = b[3];
      item.label.assign(reinterpret_cast<const char*>(d.data() + at), length);
      at += length;
      m.items.push_back(std::move(item));
      recordBytes += kItemRecordBytes + length + 1;
    }
    recordBytes += kMenuRecordBytes;
    if (!memory_available(recordBytes, kMenuReserve)) return msg::kInsufficientMemory;
    // An empty header (no items) only moves the fill position on; the bar
    // is kept even empty, so that what follows it finds its root.
    if (count == 0 && m.level != 1) continue;
    if (parent != nullptr) parent->items[parentItem].pullDown = static_cast<int>(t.menus.size());
    t.menus.push_back(std::move(m));
  }
  if (t.menus.empty()) return msg::kRootMenuFirst;
  tree = std::move(t);
  return 0;
}

}  // namespace editor
