// Any menu description, hostile or cut short, is built without reading past
// its end or refused with its message; a tree that is built links only to
// menus after the one that opens them, and running it with any keys draws
// nothing outside the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "editor/commands/menu_tree.h"
#include "editor/commands/menus.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/prompt.h"
#include "editor/text/heap.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace {

// No input ever comes: a wait ends the menu as an abort would.
class SilentConsole : public platform::Console {
 public:
  void present(const platform::VideoBuffer&) override {}
  void poll(platform::InputSink&) override {}
  void wait(platform::InputSink&, int, bool) override { editor::AbortFlag = true; }
  platform::DateTime now() override { return {}; }
  uint64_t ticksMs() override { return ++ticks_; }

 private:
  uint64_t ticks_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy on the heap, exactly as long as the input, so ASan sees overreads.
  const std::vector<uint8_t> input(data, data + size);
  static bool heapReady = false;
  if (!heapReady) {
    editor::heap_init(1 << 20);
    heapReady = true;
  }
  editor::MenuTree tree;
  const int fault = editor::menu_build(input, tree);
  if (fault != 0) {
    if (fault != 35 && fault != 106 && fault != 107 && fault != 108) std::abort();
    if (!tree.menus.empty()) std::abort();
    return 0;
  }
  for (size_t i = 0; i < tree.menus.size(); ++i)
    for (const editor::MenuItem& item : tree.menus[i].items)
      if (item.pullDown != -1 && (item.pullDown <= static_cast<int>(i) ||
                                  item.pullDown >= static_cast<int>(tree.menus.size())))
        std::abort();

  // Run the menus over a screen with the input's last bytes as keys.
  SilentConsole console;
  platform::Machine machine(console);
  editor::menus_prepare(input);
  editor::key_flush();
  const size_t keyCount = size == 0 ? 0 : std::min<size_t>(data[0] % 48, size);
  std::string keys(reinterpret_cast<const char*>(data + size - keyCount), keyCount);
  editor::AbortFlag = false;
  if (editor::key_push_text(keys)) {
    for (int run = 0; run < 4 && !editor::AbortFlag; ++run) editor::menu_run();
  }
  editor::menu_close_all();
  editor::AbortFlag = false;
  editor::key_flush();
  return 0;
}
