/*
 * Scripts keys into a console that copies the whole screen each time the colours dialog waits for
 * a key, then checks those copies and the colour table. Shot n shows the screen after the first n
 * scripted keys. The item list, cursor wrap and the chooser grid are read from fixed rows and
 * columns. Esc must restore a colour and Enter must keep it, along with the box colours derived
 * from it. Further tests cover reopening the options menu after a change made while it was open,
 * and F1 asking for help on the colours command from the list and from the chooser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/commands/command_state.h"
#include "editor/commands/setup.h"
#include "editor/display/bindings.h"
#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/help_hook.h"
#include "editor/display/keyboard.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor_fixture.h"
#include "platform/scan_codes.h"

namespace editor::testing {
namespace {

namespace sc = platform::scan;

// The screen each time the program waited for a key.
class WatchingConsole : public platform::testing::TestConsole {
 public:
  struct Shot {
    std::vector<platform::Cell> cells;
    // Rows and columns are 1-based on an 80-column screen.
    platform::Cell at(int row, int col) const {
      return cells[static_cast<size_t>((row - 1) * 80 + col - 1)];
    }
    std::string text(int row, int from, int to) const {
      std::string out;
      for (int c = from; c <= to; ++c) out += static_cast<char>(at(row, c).ch);
      return out;
    }
  };
  // The copy is made before the base wait consumes a key.
  void wait(platform::InputSink& sink, int ms, bool wantInput) override {
    const platform::VideoBuffer& v = platform::video();
    shots.push_back(Shot{std::vector<platform::Cell>(v.data(), v.data() + v.cellCount())});
    TestConsole::wait(sink, ms, wantInput);
  }
  std::vector<Shot> shots;
};

// Items are listed from row 8, the mark in column 6, the name from 7; the
// chooser's cells from row 11, column 32.
constexpr int kItemRow = 8, kGridRow = 11, kGridCol = 32;

class ColorsDialogTest : public ::testing::Test {
 protected:
  // console is declared before machine, so it is built before machine takes it.
  ColorsDialogTest() : machine(console) {
    reset_editor(1 << 20);
    screen_init();
    bindings_derive();
    window_open_startup();
    OpenWindowCount = 1;
    ColorsItem = 0;
    MenuOpen = false;
  }
  ~ColorsDialogTest() override {
    // Clears the hook and sets MenuDone, so later tests do not inherit this test's state.
    CommandHelpHook = nullptr;
    MenuDone = true;
  }
  WatchingConsole console;
  platform::Machine machine;
};

TEST_F(ColorsDialogTest, ListsTheItemsInTheirColoursAndWrapsAround) {
  // Up, Down, Down and Esc give four shots, with the mark on rows 0, 8, 0 and 1.
  console.extended(sc::kUp).extended(sc::kDown).extended(sc::kDown).key(27);
  colors_dialog();
  const auto& first = console.shots.at(0);
  EXPECT_EQ(first.text(7, 5, 26).find(" Colors"), 7u);
  EXPECT_EQ(first.text(1, 1, 52), " \x18\x19 to select item, <Enter> to change, <Esc> to quit");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(first.at(kItemRow + i, 7).attr, Colours[i]) << i;
  EXPECT_EQ(first.text(kItemRow + 7, 7, 17), "Menu Select");
  const struct {
    size_t shot;
    int markedRow;
  } marks[] = {{0, 0}, {1, 8}, {2, 0}, {3, 1}};  // Up wraps to the last, Down back
  for (const auto& m : marks) {
    const auto& s = console.shots.at(m.shot);
    EXPECT_EQ(s.at(kItemRow + m.markedRow, 6).ch, 0x10) << m.shot;
    EXPECT_EQ(s.at(kItemRow + m.markedRow, 6).attr, Colours[kMenuText]);
  }
  EXPECT_EQ(ColorsItem, 1) << "remembered for the next use";
  EXPECT_EQ(machine.video.get(kItemRow, 7).ch, ' ') << "the screen under it is back";
}

TEST_F(ColorsDialogTest, TheChooserStepsWithWrapAroundAndEscRestores) {
  ColorsItem = kMenuSelect;
  const uint8_t old = Colours[kMenuSelect];  // 1Fh: white on blue
  ASSERT_EQ(old, 0x1F);
  // Enter opens the chooser. The first Esc leaves the chooser and the second leaves the dialog.
  console.key(13).extended(sc::kRight).extended(sc::kUp).extended(sc::kUp).key(27).key(27);
  colors_dialog();
  const auto& s = console.shots.at(4);  // after Right, Up, Up
  EXPECT_EQ(s.text(10, 31, 48).find(" Choices"), 5u);
  const std::string hint = " \x18\x19\x1D to select color, <Enter> to change, <Esc> to ignore";
  EXPECT_EQ(s.text(1, 1, static_cast<int>(hint.size())), hint);
  EXPECT_EQ(s.at(kGridRow + 1, kGridCol + 15).ch, 0xFE) << "the colour it had";
  EXPECT_EQ(s.at(kGridRow + 7, kGridCol + 0).ch, 0x0F) << "white wrapped to black, blue to grey";
  EXPECT_EQ(s.at(kGridRow + 7, kGridCol + 0).attr, 0x70);
  EXPECT_EQ(s.at(kGridRow + 3, kGridCol + 5).ch, 0x07);
  EXPECT_EQ(s.at(kGridRow + 3, kGridCol + 5).attr, 0x35);
  EXPECT_EQ(s.at(kItemRow + kMenuSelect, 7).attr, 0x70) << "the item shown in the choice";
  EXPECT_EQ(Colours[kMenuSelect], old) << "Esc restored it";
  EXPECT_EQ(console.shots.back().at(kItemRow + kMenuSelect, 7).attr, old);
}

TEST_F(ColorsDialogTest, EnterKeepsTheColourAndTheDerivedColoursFollow) {
  ColorsItem = kBlockCursor;
  console.key(13).extended(sc::kDown).extended(sc::kLeft).key(13).key(27);
  colors_dialog();
  EXPECT_EQ(Colours[kBlockCursor], 0x0F) << "70h: Down wraps grey to black, Left 0 to 15";
  EXPECT_EQ(BoxTextAttr[kErrorBox], 0x0F);
  EXPECT_EQ(BoxFrameAttr[kErrorBox], 0x0F);
  console.shots.clear();
  console.key(27);
  show_error(100);
  EXPECT_EQ(console.shots.at(0).at(4, 20).attr, 0x0F) << "an error box in the new colour";
}

TEST_F(ColorsDialogTest, AChangeWithTheMenuOpenReopensTheOptionsMenu) {
  const std::string reopen = DerivedKeys.menu[0] + "O";
  struct Case {
    bool menuOpen;
    std::vector<uint8_t> keys;
    std::string pushed;
  } cases[] = {
      {true, {13, 13, 27}, ""},  // chosen but unchanged
      {false, {13, 0, 27}, ""},  // changed, no menu
      {true, {13, 0, 27}, reopen},
  };
  for (const Case& c : cases) {
    key_flush();
    MenuOpen = c.menuOpen;
    MenuDone = false;  // as the dispatcher leaves it for a command that keeps the menu
    for (uint8_t k : c.keys) {
      if (k == 0)
        console.extended(sc::kRight).key(13);
      else
        console.key(k);
    }
    colors_dialog();
    std::string pushed;
    while (key_count() > 0) pushed += static_cast<char>(key_read());
    EXPECT_EQ(pushed, c.pushed);
    EXPECT_EQ(MenuDone, !c.pushed.empty()) << "the pushed keys open the menus from closed";
    if (!c.pushed.empty()) {
      EXPECT_FALSE(MenuOpen);
    }
  }
}

TEST_F(ColorsDialogTest, F1AsksForHelpOnTheColorsCommand) {
  static std::vector<uint8_t> asked;
  asked.clear();
  CommandHelpHook = [](uint8_t code) { asked.push_back(code); };
  console.extended(sc::kF1).key(13).extended(sc::kF1).key(27).key(27);
  colors_dialog();
  // Asked once from the item list and once from the chooser.
  EXPECT_EQ(asked, (std::vector<uint8_t>{121, 121}));
}

}  // namespace
}  // namespace editor::testing
