// The pull-down menus as the user meets them: opened with Esc in the
// running editor, driven by keys, drawn over the windows and closed again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/app/startup.h"
#include "editor/commands/menus.h"
#include "editor/display/colours.h"
#include "editor/display/help_hook.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor_fixture.h"
#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "screen_truth.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;
namespace sc = platform::scan;

std::string ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }
const std::string kEsc = "\x1b", kRightKey = ext(sc::kRight), kLeftKey = ext(sc::kLeft),
                  kDownKey = ext(sc::kDown), kUpKey = ext(sc::kUp), kF1 = ext(sc::kF1);

class MenuTest : public EditorTest {
 protected:
  MenuTest() {
    dir_ = fs::temp_directory_path() / ("zaw_menus_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    dos::ConfigureDrives("C=" + dir_.string());
  }
  ~MenuTest() override {
    Hooks = DispatchHooks{};
    ScreenHooks = ScreenMenuHooks{};
    MenuHooks = MenuHookTable{};
    WindowCommandHooks = WindowHooks{};
    CommandHelpHook = nullptr;
    MenuDescription = {};
    dos::SetCriticalHandler(nullptr);
    fs::remove_all(dir_);
  }

  void start(const std::vector<std::string>& args = {}) {
    std::string console;
    ASSERT_TRUE(editor_init(args, console));
    ASSERT_TRUE(editor_startup(console));
    command_line_keys(args);
  }
  // Keys as bytes; 0 then a scan code is an extended key.
  void keys(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\0')
        m.console.extended(static_cast<uint8_t>(text[++i]));
      else
        m.console.key(static_cast<uint8_t>(text[i]));
    }
  }
  // Sends the keys, looks when the editor next waits, then leaves the
  // menus and ends the editor.
  void run_then(const std::string& sent, const std::function<void()>& look) {
    keys(sent);
    m.console.then([this, look] {
      look();
      ExitRequested = true;
      if (MenuOpen) {
        int depth = 1;
        for (const Menu& menu : Menus.menus) depth += menu.childOpen ? 1 : 0;
        keys(std::string(static_cast<size_t>(depth), '\x1b'));
      }
    });
    main_loop();
  }

  fs::path dir_;
};

TEST_F(MenuTest, Dump) {
  start();
  for (const std::string& k : {kEsc, kEsc + "F", kEsc + "E", kEsc + "EM", kEsc + "O", kEsc + "OL", kEsc + "OD", kEsc + "B", kEsc + "G", kEsc + "S", kEsc + "W"}) {
    reset_editor(1 << 20);
    start();
    run_then(k, [&] { fprintf(stderr, "%s\n", m.dump().c_str()); });
  }
}

}  // namespace
}  // namespace editor::testing
