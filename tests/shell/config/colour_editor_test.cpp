/*
 * Drives the colour editor through scripted keys and mouse clicks on a test machine, then checks
 * the drawn box, the attributes of its cells and the colour bytes left in session.config. Each
 * test builds an EditorRig and queues keys and then-callbacks on its console. Only after that does
 * it call run, which appends Q and enters ColourEditor. The callbacks fire as the editor works
 * through the script, so screens are captured mid-session and compared once it returns. The three
 * long constants are the expected rows 1 to 25 at those moments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/scan_codes.h"
#include "shell/config/config_defaults.h"
#include "shell/config/options.h"
#include "shell/core/menu.h"
#include "shell/core/shell_state.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

using platform::scan::kDown;
using platform::scan::kUp;

// Joins rows from to to, both inclusive, each converted to UTF-8 and ended by a newline, so a
// whole screen compares as one string and a mismatch shows as readable text.
std::string Screen(const platform::testing::TestMachine& m, int from, int to) {
  std::string s;
  for (int r = from; r <= to; ++r) s += Utf8(m.row(r)) + "\n";
  return s;
}

// Each EditorRig is a fresh shell: WriteQuietConfig puts the configuration file on the drive and
// the mouse presence is set, both before rig.start runs.
struct EditorRig {
  ShellRig rig;
  explicit EditorRig(bool mouse = false) {
    WriteQuietConfig(rig.drive);
    rig.m.machine.mouse.setPresent(mouse);
    rig.start();
  }
  platform::testing::TestConsole& keys() { return rig.m.console; }
  // The editor over the scripted keys, then Q.
  void run() {
    rig.m.console.key('Q');
    ColourEditor();
  }
  // Rows 1 to 25, in the same form as the kAtStart, kOnItem18 and kAfterColourChange constants.
  std::string screen() const { return Screen(rig.m, 1, 25); }
};

// The box as it opens on the default colours, after 17 Downs (item 18, the
// first of the right half), and after a new character and background.
const char* const kAtStart =
    "┌─ Set Colors ─────────────────────────────────────────────────────────────────┐\n"
    "│                   Items of Interest                    Character  Background │\n"
    "│  ┌──────────────────────────────────────────────────┐    ┌────┐      ┌────┐  │\n"
    "│══► Caps Lock Indicator        Point Characters      │    │████│   ══►│████│  │\n"
    "│  │ Critical Error Window      Point Window          │    │████│      │████│  │\n"
    "│  │ Error Messages             Print Characters      │ ══►│████│      │████│  │\n"
    "│  │ File Cursor                Print Window          │    │████│      │████│  │\n"
    "│  │ File Window                Prompt Line           │    │████│      │████│  │\n"
    "│  │ File Characters            Scroll Lock Indicator │    │████│      │████│  │\n"
    "│  │ Help Characters            Set Color Window      │    │████│      │████│  │\n"
    "│  │ Help Highlight             Status Window         │    │████│      │████│  │\n"
    "│  │ Help Titles                Status Characters     │    │████│      └────┘  │\n"
    "│  │ Help Window                Tree Characters       │    │████│              │\n"
    "│  │ Hidden & System Files      Tree Highlight        │    │████│              │\n"
    "│  │ Locate Characters          Tree Window           │    │████│              │\n"
    "│  │ Locate Window              Volume Label          │    │████│              │\n"
    "│  │ Menu                       View Prompt Line      │    │████│              │\n"
    "│  │ Menu Cursor                View Status Line      │    │████│              │\n"
    "│  │ Number Lock Indicator      View Window           │    │████│              │\n"
    "│  │ Path                       View Window Control   │    └────┘              │\n"
    "│  └──────────────────────────────────────────────────┘                        │\n"
    "└──────────────────────────────────────────────────────────────────────────────┘\n"
    "                                                                                \n"
    " Menu:  (B)ackground  (C)haracter  (D)efaults  (F)lash  (I)tem-to-change  (Q)uit\n"
    " Select Active Item From Menu and Adjust with ↑↓.  Active Item Has Flashing ══► \n";

// Seventeen Downs pass the 17 entries of the left column, so the item marker lands on Point
// Characters; its stored 0x71 puts the character marker on row 5 (foreground 1) and the background
// marker on row 11 (background 7).
const char* const kOnItem18 =
    "┌─ Set Colors ─────────────────────────────────────────────────────────────────┐\n"
    "│                   Items of Interest                    Character  Background │\n"
    "│  ┌──────────────────────────────────────────────────┐    ┌────┐      ┌────┐  │\n"
    "│  │ Caps Lock Indicator    ══► Point Characters      │    │████│      │████│  │\n"
    "│  │ Critical Error Window      Point Window          │ ══►│████│      │████│  │\n"
    "│  │ Error Messages             Print Characters      │    │████│      │████│  │\n"
    "│  │ File Cursor                Print Window          │    │████│      │████│  │\n"
    "│  │ File Window                Prompt Line           │    │████│      │████│  │\n"
    "│  │ File Characters            Scroll Lock Indicator │    │████│      │████│  │\n"
    "│  │ Help Characters            Set Color Window      │    │████│      │████│  │\n"
    "│  │ Help Highlight             Status Window         │    │████│   ══►│████│  │\n"
    "│  │ Help Titles                Status Characters     │    │████│      └────┘  │\n"
    "│  │ Help Window                Tree Characters       │    │████│              │\n"
    "│  │ Hidden & System Files      Tree Highlight        │    │████│              │\n"
    "│  │ Locate Characters          Tree Window           │    │████│              │\n"
    "│  │ Locate Window              Volume Label          │    │████│              │\n"
    "│  │ Menu                       View Prompt Line      │    │████│              │\n"
    "│  │ Menu Cursor                View Status Line      │    │████│              │\n"
    "│  │ Number Lock Indicator      View Window           │    │████│              │\n"
    "│  │ Path                       View Window Control   │    └────┘              │\n"
    "│  └──────────────────────────────────────────────────┘                        │\n"
    "└──────────────────────────────────────────────────────────────────────────────┘\n"
    "                                                                                \n"
    " Menu:  (B)ackground  (C)haracter  (D)efaults  (F)lash  (I)tem-to-change  (Q)uit\n"
    " Select Active Item From Menu and Adjust with ↑↓.  Active Item Has Flashing ══► \n";

// Starting from item 18, C then Down moves the character marker one row down to foreground 2, and
// B then Up moves the background marker one row up to background 6.
const char* const kAfterColourChange =
    "┌─ Set Colors ─────────────────────────────────────────────────────────────────┐\n"
    "│                   Items of Interest                    Character  Background │\n"
    "│  ┌──────────────────────────────────────────────────┐    ┌────┐      ┌────┐  │\n"
    "│  │ Caps Lock Indicator    ══► Point Characters      │    │████│      │████│  │\n"
    "│  │ Critical Error Window      Point Window          │    │████│      │████│  │\n"
    "│  │ Error Messages             Print Characters      │ ══►│████│      │████│  │\n"
    "│  │ File Cursor                Print Window          │    │████│      │████│  │\n"
    "│  │ File Window                Prompt Line           │    │████│      │████│  │\n"
    "│  │ File Characters            Scroll Lock Indicator │    │████│      │████│  │\n"
    "│  │ Help Characters            Set Color Window      │    │████│   ══►│████│  │\n"
    "│  │ Help Highlight             Status Window         │    │████│      │████│  │\n"
    "│  │ Help Titles                Status Characters     │    │████│      └────┘  │\n"
    "│  │ Help Window                Tree Characters       │    │████│              │\n"
    "│  │ Hidden & System Files      Tree Highlight        │    │████│              │\n"
    "│  │ Locate Characters          Tree Window           │    │████│              │\n"
    "│  │ Locate Window              Volume Label          │    │████│              │\n"
    "│  │ Menu                       View Prompt Line      │    │████│              │\n"
    "│  │ Menu Cursor                View Status Line      │    │████│              │\n"
    "│  │ Number Lock Indicator      View Window           │    │████│              │\n"
    "│  │ Path                       View Window Control   │    └────┘              │\n"
    "│  └──────────────────────────────────────────────────┘                        │\n"
    "└──────────────────────────────────────────────────────────────────────────────┘\n"
    "                                                                                \n"
    " Menu:  (B)ackground  (C)haracter  (D)efaults  (F)lash  (I)tem-to-change  (Q)uit\n"
    " Select Active Item From Menu and Adjust with ↑↓.  Active Item Has Flashing ══► \n";

TEST(ColourEditor, ShouldDrawTheBoxAndMoveItsMarkers) {
  EditorRig e;
  std::string atStart, onItem18, afterChange;
  // Then-callbacks run in script order, so each snapshot sees exactly the keys queued before it.
  e.keys().then([&] { atStart = e.screen(); });
  for (int i = 0; i < 17; ++i) e.keys().extended(kDown);
  e.keys().then([&] { onItem18 = e.screen(); });
  // C and B pick which list the arrows move; the marker of the picked list is the one that blinks.
  e.keys().key('C').extended(kDown).key('B').extended(kUp);
  e.keys().then([&] { afterChange = e.screen(); });
  e.run();
  EXPECT_EQ(atStart, kAtStart);
  EXPECT_EQ(onItem18, kOnItem18);
  EXPECT_EQ(afterChange, kAfterColourChange);
  // Item 18 is index 17: its 0x71 becomes 0x72 on the character Down and 0x62 on the background
  // Up.
  EXPECT_EQ(session.config->colours[17], 0x62);
  // The editor's help topic is left set after it quits.
  EXPECT_EQ(menu.helpTopic, 19);
}

// Reads attributes while the editor waits on its first key. Items are drawn in their own stored
// colours. Swatch n sits on row 4 + n, so foreground 9 is on row 13 and background 4 on row 8. The
// active list's marker carries the box colour plus the blink bit 0x80.
TEST(ColourEditor, ShouldDrawEachItemAndSwatchInItsOwnColourAndBlinkTheActiveMarker) {
  EditorRig e;
  std::map<std::string, uint8_t> seen;
  e.keys().then([&] {
    // Row 4 column 5 is the first left-column item, column 32 the first right-column item, and row
    // 20 column 53 the last right-column item, item 34.
    seen["item 1"] = e.rig.m.attr(4, 5);
    seen["item 18"] = e.rig.m.attr(4, 32);
    seen["item 34"] = e.rig.m.attr(20, 53);
    seen["foreground 9"] = e.rig.m.attr(13, 61);
    seen["background 4"] = e.rig.m.attr(8, 73);
    seen["item marker"] = e.rig.m.attr(4, 2);
    seen["character marker"] = e.rig.m.attr(6, 57);
  });
  // After C the character list is active, so the blink moves from the item marker to the character
  // marker.
  e.keys().key('C').then([&] {
    seen["item marker after C"] = e.rig.m.attr(4, 2);
    seen["character marker after C"] = e.rig.m.attr(6, 57);
  });
  e.run();
  // Both markers are drawn in the Set Color Window colour; only the blink bit tells them apart.
  const uint8_t box = ColourOf(Colour::SetColorWindow);
  const std::map<std::string, uint8_t> want = {
      {"item 1", 0x02},
      {"item 18", 0x71},
      {"item 34", 0x1E},
      {"foreground 9", 0x09},
      {"background 4", 0x04},
      {"item marker", uint8_t(box | 0x80)},
      {"character marker", box},
      {"item marker after C", box},
      {"character marker after C", uint8_t(box | 0x80)},
  };
  EXPECT_EQ(seen, want);
}

// Moves stop at the ends of each list; a colour move rewrites the whole
// attribute, blink included.
TEST(ColourEditor, ShouldStopAtTheEndsAndClearBlinkOnAColourMove) {
  // keys holds (character, scan) pairs with 0 in the unused half; item is the zero-based colour
  // index checked after the editor quits.
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> keys;  // character, scan
    int item;
    uint8_t attr;
  };
  // Traces: Up on item 1 stays on index 0, then F sets blink, so 0x02 | 0x80 = 0x82. F then C and
  // Down raises foreground 2 to 3 and the rewrite drops the blink, giving 0x03. B then Up leaves
  // item 1's background 0 as it was. Nine Downs reach index 9, whose 0x70 already has background
  // 7, the last entry, so B and Down leave it.
  const Case cases[] = {
      {"Up on item 1", {{0, kUp}, {'F', 0}}, 0, 0x82},
      {"flash then a character", {{'F', 0}, {'C', 0}, {0, kDown}}, 0, 0x03},
      {"character down", {{'C', 0}, {0, kDown}}, 0, 0x03},
      {"background stops at 7", {{'B', 0}, {0, kUp}}, 0, 0x02},
      {"background down from 7",
       {{0, kDown},
        {0, kDown},
        {0, kDown},
        {0, kDown},
        {0, kDown},
        {0, kDown},
        {0, kDown},
        {0, kDown},
        {0, kDown},
        {'B', 0},
        {0, kDown}},
       9,
       0x70},
  };
  // Each case gets its own rig, so changes never carry from one case to the next; SCOPED_TRACE
  // names the case that fails.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EditorRig e;
    for (const auto& [ch, scan] : k.keys) e.keys().key(ch, scan);
    e.run();
    EXPECT_EQ(session.config->colours[k.item], k.attr);
  }
  // Foreground 15 is the last entry of the character list, so Down from 0x0F must leave it
  // unchanged.
  EditorRig e;
  // This is set after the rig has started, so the editor opens on this value rather than on the
  // file's.
  session.config->colours[0] = 0x0F;
  e.keys().key('C').extended(kDown);
  e.run();
  EXPECT_EQ(session.config->colours[0], 0x0F);  // no wrap to 0
}

// A click picks the entry under it: in the item list by half and row, in the character and
// background lists by row.
TEST(ColourEditor, ShouldPickWithTheMouseAndIgnoreClicksOffTheLists) {
  EditorRig e(true);
  // Column 40 is in the right half and row 6 is its third entry, item 20 (index 19). Row 11 of the
  // character list is foreground 11 − 4 = 7 and row 5 of the background list is background 1, so
  // index 19 ends at 0x17.
  e.keys().click(40, 6).pause(1000);   // item 20, "Print Characters"
  e.keys().click(62, 11).pause(1000);  // character 7
  e.keys().click(74, 5).pause(1000);   // background 1
  // Row 21 is below the last character swatch (row 19) and row 15 below the last background swatch
  // (row 11); none of these three clicks may change a colour.
  e.keys().click(62, 21).pause(1000);  // below the character list: nothing
  e.keys().click(74, 15).pause(1000);  // below the background list: nothing
  e.keys().click(20, 21).pause(1000);  // below the item list: nothing
  e.run();
  EXPECT_EQ(session.config->colours[19], 0x17);
  // Item 1 was never picked, so its 0x02 shows that the later clicks landed on nothing.
  EXPECT_EQ(session.config->colours[0], 0x02);
}

// D puts back the colour table and turns black-and-white off; on quit the main screen is rebuilt,
// which the frame at row 2 and its attribute show.
TEST(ColourEditor, ShouldRestoreTheDefaultsAndRebuildTheScreenOnQuit) {
  EditorRig e;
  // Both are changed after start, so D has something to undo.
  session.config->blackWhite = 1;
  session.config->colours[4] = 0x12;
  e.keys().key('D');
  e.run();
  EXPECT_EQ(session.config->blackWhite, 0);
  EXPECT_EQ(std::memcmp(session.config->colours, kColourTable, 34), 0);
  EXPECT_EQ(Utf8(e.rig.m.text(2, 1, 3)), "╒══");
  EXPECT_EQ(e.rig.m.attr(2, 1), 0x3F);
}

}  // namespace
}  // namespace shell::testing
