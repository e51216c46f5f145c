// The menu tree from its description: the attachment of pull-downs, and the
// descriptions the editor refuses to start with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/app/startup.h"
#include "editor/commands/menu_tree.h"
#include "editor/commands/menus.h"
#include "editor/display/command_codes.h"
#include "editor/display/help_hook.h"
#include "editor/display/pick_list.h"
#include "editor/text/heap.h"
#include "editor_fixture.h"
#include "platform/scan_codes.h"

namespace editor::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a six-byte menu header with the level first and the item count last. The left and top
// values are passed through.
Bytes header(uint8_t level, uint8_t count, uint8_t left = 2, uint8_t top = 3) {
  return {level, left, top, 20, 5, count};
}
// Builds an item: its code, its position, two zero bytes, the label length, then the label bytes.
Bytes item(uint8_t code, const std::string& label, uint8_t position = 0) {
  Bytes b{code, position, 0, 0, static_cast<uint8_t>(label.size())};
  for (char c : label) b.push_back(static_cast<uint8_t>(c));
  return b;
}
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts)
    for (uint8_t byte : p) out.push_back(byte);
  return out;
}

// A bar of two titles, a pull-down under the first with two items, and a
// level-3 menu under its second item (the first skipped by an empty header).
Bytes small_menus() {
  // The trailing 255 is the end mark. The level-1 header announces two titles, but only one
  // level-2 menu follows.
  return join({header(1, 2),
               item(193, "One"),
               item(193, "Two", 8),
               header(2, 2),
               item(10, "Top"),
               item(193, "More", 1),
               header(3, 0),
               header(3, 1),
               item(11, "End"),
               {255}});
}

class MenuBuild : public EditorTest {};

// pullDown is an index into tree.menus, with -1 meaning the item has none. Menus attach in order
// to items of the level above. The empty level-3 header takes item 0's turn without adding a menu,
// so only three menus are stored.
TEST_F(MenuBuild, PullDownsAttachInOrderAndEmptyHeadersStepOverItems) {
  MenuTree tree;
  ASSERT_EQ(menu_build(small_menus(), tree), 0);
  ASSERT_EQ(tree.menus.size(), 3u);
  EXPECT_EQ(tree.menus[0].items[0].pullDown, 1);
  EXPECT_EQ(tree.menus[0].items[1].pullDown, -1) << "the bar's second title has none";
  EXPECT_EQ(tree.menus[1].items[0].pullDown, -1) << "skipped by the empty header";
  EXPECT_EQ(tree.menus[1].items[1].pullDown, 2);
  EXPECT_EQ(tree.menus[2].items[0].label, "End");

  ASSERT_EQ(menu_build(default_menu_description(), tree), 0);
  ASSERT_EQ(tree.menus.size(), 11u) << "the bar and ten pull-downs";
  // Each pull-down is found through the bar's items: item 1 leads to the menu holding "Macros...",
  // and item 6 leads to the menu whose items 5 and 6 have pull-downs of their own.
  const Menu& edit = tree.menus[static_cast<size_t>(tree.menus[0].items[1].pullDown)];
  const MenuItem& macros = edit.items[4];
  EXPECT_EQ(macros.label, "Macros...");
  ASSERT_GE(macros.pullDown, 0);
  EXPECT_EQ(tree.menus[static_cast<size_t>(macros.pullDown)].items[3].label, "Record");
  const Menu& options = tree.menus[static_cast<size_t>(tree.menus[0].items[6].pullDown)];
  EXPECT_EQ(tree.menus[static_cast<size_t>(options.items[5].pullDown)].items[0].label,
            "Home directory");
  EXPECT_EQ(tree.menus[static_cast<size_t>(options.items[6].pullDown)].items[4].label,
            "Zoom state");
}

// Describes one refused description: what is wrong with it, the number menu_build returns, and the
// line the editor prints before it exits.
struct BadCase {
  const char* what;
  Bytes description;
  int message;
  std::string text;
};

std::vector<BadCase> bad_cases() {
  // A valid bar with a single title, on which most cases build their one fault.
  const Bytes bar = join({header(1, 1), item(193, "One")});
  return {
      {"a pull-down before the bar", join({header(2, 1), item(10, "Top"), {255}}), 106,
       " Root menu must be specified first in menu data file"},
      {"a level-3 menu under no pull-down", join({bar, header(3, 1), item(10, "Top"), {255}}), 106,
       " Root menu must be specified first in menu data file"},
      {"nothing but the end", {255}, 106, " Root menu must be specified first in menu data file"},
      {"more pull-downs than titles",
       join({bar, header(2, 1), item(10, "Top"), header(2, 1), item(11, "End"), {255}}), 107,
       " Too many submenus specified in menu data file"},
      {"more level-3 menus than items",
       join({bar,
             header(2, 1),
             item(10, "Top"),
             header(3, 0),
             header(3, 1),
             item(11, "End"),
             {255}}),
       107, " Too many submenus specified in menu data file"},
      {"level 4", join({bar, header(4, 0), {255}}), 108,
       " Error in level number in menu data file"},
      {"a second bar", join({bar, header(1, 0), {255}}), 108,
       " Error in level number in menu data file"},
      {"no end mark", bar, 108, " Error in level number in menu data file"},
      {"a label cut short", Bytes{1, 2, 3, 20, 1, 1, 193, 0, 0, 0, 9, 'O', 'n'}, 108,
       " Error in level number in menu data file"},
      {"a header cut short", join({bar, Bytes{2, 4, 5}}), 108,
       " Error in level number in menu data file"},
  };
}

TEST_F(MenuBuild, AFaultyDescriptionEndsTheEditorWithItsMessageBeforeDrawing) {
  for (const BadCase& c : bad_cases()) {
    // Each case is checked twice: directly through menu_build, and through a full editor start.
    SCOPED_TRACE(c.what);
    MenuTree tree;
    EXPECT_EQ(menu_build(c.description, tree), c.message);
    EXPECT_TRUE(tree.menus.empty()) << "a refused description leaves the tree as it was";

    // The editor is reset with a heap of 1 << 20 before each case, so one case's start cannot
    // affect the next.
    reset_editor(1 << 20);
    MenuDescription = c.description;
    std::string console;
    EXPECT_EQ(editor_main({}, console), 1);
    // The description is cleared after each start so that later cases and tests use the default
    // menus.
    MenuDescription = {};
    EXPECT_EQ(console, "\r\n" + c.text + "\r\n");
    // All 25 rows of 80 columns must still be blank, which shows that the editor exits before
    // drawing anything.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(m.row(r), std::string(80, ' ')) << "row " << r;
  }
}

TEST_F(MenuBuild, MenusThatDoNotFitBesideTheReserveAreRefused) {
  // With a heap of only 1024, the default menus do not fit beside the reserve, and menu_build
  // returns 35.
  heap_init(1024);
  MenuTree tree;
  EXPECT_EQ(menu_build(default_menu_description(), tree), 35);
}

// A numbered list answers a digit at once; letters mean nothing to it; F1
// asks for the help of the running command and shows the hint again.
TEST_F(MenuBuild, APickListTakesOnlyItsOwnKeys) {
  PickList macros;
  macros.left = 26;
  macros.top = 13;
  macros.titleMessage = 383;
  macros.hintMessage = 304;
  macros.byDigit = true;
  for (int i = 0; i < 10; ++i) macros.items.push_back(std::to_string(i) + " No Name");
  m.console.key('7');
  // A list chosen by digit returns the digit's item at once, with no Enter needed.
  EXPECT_EQ(pick_list(macros), 7);

  // The vector is static because the hook is a lambda without captures, and that lambda still has
  // to reach it.
  static std::vector<uint8_t> asked;
  asked.clear();
  CommandHelpHook = [](uint8_t code) { asked.push_back(code); };
  LastCommand = cmd::PlaybackMacro;
  std::string hint;
  // 'N' is ignored. F1 calls the hook with LastCommand. The then step reads row 1 while the list
  // is still open, after the hint has been shown again.
  m.console.key('N').key(0, platform::scan::kF1);
  m.console.then([&] { hint = m.text(1, 1, 18); });
  // Down moves from item 7 to item 8, and Enter chooses it.
  m.console.key(0, platform::scan::kDown).key(13);
  EXPECT_EQ(pick_list(macros), 8) << "N chose nothing: the list is not lettered";
  CommandHelpHook = nullptr;
  EXPECT_EQ(asked, std::vector<uint8_t>{cmd::PlaybackMacro});
  EXPECT_EQ(hint, " Use \x18\x19 to browse,");

  PickList lettered;
  lettered.titleMessage = 374;
  // Letter choice starts counting at first = 1, so 'o' picks " Overwrite" as choice 2, and '7'
  // before it is ignored.
  lettered.first = 1;
  lettered.byLetter = true;
  lettered.items = {" Append", " Overwrite"};
  m.console.key('7').key('o');
  EXPECT_EQ(pick_list(lettered), 2) << "a digit means nothing to a lettered list";
}

}  // namespace
}  // namespace editor::testing
