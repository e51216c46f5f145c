/*
 * Drives the Options command with typed keys and checks the configuration record, the video mode
 * and the screen left behind. OptionsRig starts a shell on the quiet configuration. Its run
 * appends the given keys after whatever the test already queued and then calls OptionsCommand, so
 * then-callbacks queued earlier snapshot the screen at their point in the script. The last test
 * instead runs the main loop from the O key and compares the screen Options leaves with a full
 * redraw, using RedrawDifference.
 */
#include "shell/config/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "shell/config/config_defaults.h"
#include "shell/core/layout.h"
#include "shell/core/main_loop.h"
#include "shell/core/menu.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

using platform::scan::kDown;
using platform::scan::kUp;

struct OptionsRig {
  ShellRig rig;
  OptionsRig() {
    WriteQuietConfig(rig.drive);
    rig.start();
  }
  // Runs Options over the keys; `then` sees the screen at the first wait.
  void run(std::string_view keys) {
    rig.m.console.type(keys);
    OptionsCommand();
  }
};

std::string Screen(const platform::testing::TestMachine& m, int from, int to) {
  std::string s;
  for (int r = from; r <= to; ++r) s += Utf8(m.row(r)) + "\n";
  return s;
}

TEST(Options, ShouldShowItsMenuAndTheRetraceSetting) {
  OptionsRig o;
  std::string before, after;
  // The first snapshot is rows 22 to 25 before V; after V only row 24 is kept, where the vertical
  // sync label changes.
  o.rig.m.console.then([&] { before = Screen(o.rig.m, 22, 25); }).key('V').then([&] {
    after = Screen(o.rig.m, 24, 24);
  });
  o.run("Q");
  EXPECT_EQ(before,
            " Options: (B)lack & White   (F)ile Window Type    (2)5 Lines     (E)xpert Level \n"
            "          (C)olors          (K)ey Status Window   (4)3 EGA/VGA   (V)ertical Sync\n"
            "          (S)ave Config     (W)ide File Window    (5)0 VGA Only     Wait        \n"
            "          (T)ext Editor     (R)ead Tree Options   (M)ouse                       \n");
  EXPECT_EQ(after,
            "          (S)ave Config     (W)ide File Window    (5)0 VGA Only     Don't Wait  \n");
  EXPECT_EQ(session.config->noRetraceWait, 1);
  // Options leaves its own help topic set.
  EXPECT_EQ(menu.helpTopic, 18);
}

// Each key's effect on the record and the screen; the record is otherwise
// left as it was.
TEST(Options, ShouldChangeTheRecordKeyByKey) {
  // change edits a copy of the record into the expected one; rows is the screen height both the
  // video mode and layout.R must show.
  struct Case {
    const char* keys;
    bool egaOrVga;
    std::function<void(ConfigRecord&)> change;
    int rows;
  };
  const Case cases[] = {
      {"F\x1b", true, [](ConfigRecord& c) { c.windowType = 0; }, 25},
      {"K\x1b", true, [](ConfigRecord& c) { c.keyStatus = 0; }, 25},
      {"W\x1b", true, [](ConfigRecord& c) { c.statusWindows = 0; }, 25},
      {"VVQ", true, [](ConfigRecord&) {}, 25},
      {"E3Q", true, [](ConfigRecord& c) { c.expertLevel = '3'; }, 25},
      {"E\x1bQ", true, [](ConfigRecord&) {}, 25},
      {"5Q", true, [](ConfigRecord& c) { c.screenLines = '5'; }, 50},
      {"4Q", true, [](ConfigRecord& c) { c.screenLines = '4'; }, 43},
      {"52Q", true, [](ConfigRecord&) {}, 25},
      {"4Q", false, [](ConfigRecord&) {}, 25},  // no EGA: the menu only
      {"MMRQ", true,
       [](ConfigRecord& c) { c.mouseEnabled = 0, c.selectButton = 1, c.cancelButton = 0; }, 25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    OptionsRig o;
    // Set before run, so Options sees whether the display can take 43 or 50 lines.
    session.egaOrVga = k.egaOrVga;
    ConfigRecord want = *session.config;
    k.change(want);
    o.run(k.keys);
    // The whole record is compared, so a key that changes any other byte fails too.
    EXPECT_EQ(std::memcmp(session.config, &want, sizeof want), 0);
    // Traces: "52Q" goes to 50 lines and back to 25, with the record as it was; "4Q" without EGA
    // or VGA changes nothing; "MMRQ" turns the mouse off and reverses the buttons, giving select 1
    // and cancel 0.
    EXPECT_EQ(o.rig.m.machine.video.rows(), k.rows);
    EXPECT_EQ(layout.R, k.rows);
    EXPECT_EQ(layout.statusShown, session.config->statusWindows != 0);
    // Every case must end with the main screen rebuilt.
    EXPECT_EQ(Utf8(o.rig.m.text(2, 1, 3)), "╒══");  // the screen rebuilt
  }
}

TEST(Options, ShouldMarkTheCurrentExpertLevel) {
  OptionsRig o;
  session.config->expertLevel = '2';
  std::string line;
  uint8_t marked = 0, plain = 0;
  o.rig.m.console.key('E').then([&] {
    line = o.rig.m.text(23, 1, 40);
    // Column 31 is the opening bracket of (2), the current level, and column 25 that of (1).
    marked = o.rig.m.attr(23, 31);
    plain = o.rig.m.attr(23, 25);
  });
  o.run("1Q");
  EXPECT_EQ(line, " Set Expert Level to    (1)   (2)   (3) ");
  EXPECT_EQ(marked, ColourOf(Colour::MenuCursor));
  EXPECT_EQ(plain, ColourOf(Colour::Menu));
  EXPECT_EQ(session.config->expertLevel, '1');
}

TEST(Options, ShouldGiveTheColourDefaultsBackAfterBlackAndWhite) {
  OptionsRig o;
  // A changed colour shows that B replaces the whole table, not just the bytes it differs on.
  session.config->colours[3] = 0x5A;
  std::string whileBlackWhite;
  o.rig.m.console.key('B').then(
      [&] { whileBlackWhite.assign(reinterpret_cast<const char*>(session.config->colours), 34); });
  // C opens the colour editor, D restores its defaults, and the two Qs leave the editor and then
  // Options.
  o.run("CDQQ");
  EXPECT_EQ(whileBlackWhite, std::string(reinterpret_cast<const char*>(kMonochromeTable), 34));
  EXPECT_EQ(std::memcmp(session.config->colours, kColourTable, 34), 0);
  EXPECT_EQ(session.config->blackWhite, 0);
}

TEST(Options, ShouldEditTheEditorPath) {
  OptionsRig o;
  std::string prompt;
  o.rig.m.console.key('T').then([&] { prompt = o.rig.m.text(23, 2, 47); });
  o.run("c:\\usr\\bin\\vim\rQ");
  EXPECT_EQ(prompt, "Specify the Name and Path of your Text Editor:");
  // The typed path is stored in upper case; the carriage return ends the entry.
  EXPECT_EQ(session.config->editorPath.str(), "C:\\USR\\BIN\\VIM");
}

// With drives A, C and D the letters sit at columns 30, 34 and 38, each in
// its own flag's colour; letters of absent drives are toggled all the same.
TEST(Options, ShouldToggleTheTreeFlagsOfEachDrive) {
  OptionsRig o;
  const std::string c = o.rig.drive.path().string();
  ::dos::ConfigureDrives("A=" + c + ",C=" + c + ",D=" + c);
  // Drive C starts with its read flag set, so its letter is drawn in the MenuCursor colour.
  session.config->treeFlags[2] = 1;
  std::string readLine, saveLine;
  uint8_t aColour = 0, cColour = 0, dColour = 0, dSaveColour = 0;
  auto& k = o.rig.m.console;
  k.key('R').then([&] {
    readLine = o.rig.m.text(23, 1, 41);
    aColour = o.rig.m.attr(23, 31);
    cColour = o.rig.m.attr(23, 35);
    dColour = o.rig.m.attr(23, 39);
  });
  // A turns A's read flag on and Z toggles index 25 though there is no drive Z. The carriage
  // return moves to the save line, where D sets D's save flag.
  k.type("AZ\rD").then([&] {
    saveLine = o.rig.m.text(23, 1, 41);
    dSaveColour = o.rig.m.attr(23, 39);
  });
  o.run("\rQ");
  EXPECT_EQ(readLine, " Read Tree From Drives:      (A) (C) (D) ");
  EXPECT_EQ(saveLine, " Save Trees On Drives:       (A) (C) (D) ");
  EXPECT_EQ(aColour, ColourOf(Colour::Menu));
  EXPECT_EQ(cColour, ColourOf(Colour::MenuCursor));
  EXPECT_EQ(dColour, ColourOf(Colour::Menu));
  EXPECT_EQ(dSaveColour, ColourOf(Colour::MenuCursor));
  const uint8_t* f = session.config->treeFlags;
  // A = 1 (read), B untouched, C still 1, D = 2 (save).
  EXPECT_EQ(std::string(f, f + 4), std::string("\x01\x00\x01\x02", 4));
  EXPECT_EQ(f[25], 1);
}

TEST(Options, ShouldShowTheMouseSettingsAsTheyChange) {
  OptionsRig o;
  std::string first, second;
  auto& k = o.rig.m.console;
  // Rows 23 and 24 are joined by "|" so one string holds both.
  k.key('M').then([&] { first = o.rig.m.text(23, 1, 50) + "|" + o.rig.m.text(24, 1, 47); });
  k.type("MR").then([&] { second = o.rig.m.text(24, 1, 47); });
  o.run("\x1bQ");
  EXPECT_EQ(first,
            " Mouse Options:     (M)ouse      (R)everse Buttons|"
            "                    Enabled            Normal  ");
  EXPECT_EQ(second, "                    Disabled          Reversed ");
}

// The cells a complete redraw of the main screen gives differently from
// what Options left, "" when none. The hint row says what came last, and
// the host disk's figures change by themselves: both are left out.
std::string RedrawDifference() {
  const platform::VideoBuffer& v = platform::video();
  // The screen as Options left it, copied before anything is redrawn.
  const std::vector<platform::Cell> shown(v.data(),
                                          v.data() + v.rows() * platform::VideoBuffer::kColumns);
  // The cursor is saved and put back after the first Dispatch, which may move it, so the second
  // Dispatch draws the item Options had.
  const int cursor = menu.cursor;
  RebuildScreen();
  RedrawMenu();
  Dispatch(false, true, CurrentMenuLetter());
  menu.cursor = cursor;
  Dispatch(false, false, CurrentMenuLetter());
  UpdateClock();
  UpdateKeyStatus();
  std::string diff;
  // Stops at the first differing cell and skips the last two rows.
  for (int r = 1; r < v.rows() - 1 && diff.empty(); ++r)
    for (int c = 1; c <= 80 && diff.empty(); ++c) {
      // The interior of status rows 4 and 5 holds the host disk's figures, which change between
      // draws.
      if (layout.statusShown && (r == 4 || r == 5) && c > layout.statusLeft && c < layout.W)
        continue;
      const platform::Cell a = shown[size_t((r - 1) * 80 + c - 1)], b = v.get(r, c);
      // A space shows no foreground, so for blank cells only the upper four attribute bits are
      // compared.
      const uint8_t seen = a.ch == ' ' ? 0xF0 : 0xFF;
      if (a.ch != b.ch || (a.attr & seen) != (b.attr & seen))
        diff = "row " + std::to_string(r) + " col " + std::to_string(c);
    }
  return diff;
}

TEST(Options, ShouldLeaveTheScreenAsACompleteRedrawDrawsIt) {
  using Keys = std::vector<std::pair<uint8_t, uint8_t>>;  // character, scan
  const auto typed = [](std::string_view text) {
    Keys keys;
    for (const char c : text) keys.emplace_back(static_cast<uint8_t>(c), 0);
    return keys;
  };
  const auto join = [](Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // O opens Options and C C the colour editor with its character list active. Down, Up, Up move
  // the foreground, and Q Q leaves the editor and then Options.
  const Keys colourChange = join(join(typed("OCC"), {{0, kDown}, {0, kUp}, {0, kUp}}), typed("QQ"));
  const Keys commands[] = {typed("OWQ"),     typed("OFKQ"),    typed("OV\x1b"),
                           typed("OM\x1bQ"), typed("OR\x1bQ"), typed("OE2Q"),
                           typed("OBQ"),     typed("OCDQQ"),   colourChange};
  for (const Keys& keys : commands) {
    OptionsRig o;
    std::string sent;
    for (const auto& [ch, scan] : keys) {
      o.rig.m.console.key(ch, scan);
      sent += ch != 0 ? std::string(1, static_cast<char>(ch)) : "<" + std::to_string(scan) + ">";
    }
    SCOPED_TRACE(sent);
    // The text stays "not reached" if the callback never runs, so a script that ends early fails.
    std::string diff = "not reached";
    o.rig.m.console.then([&] { diff = RedrawDifference(); });
    while (!o.rig.m.console.scriptDone()) MainLoopStep();
    // On failure the machine dump shows the screen that was compared.
    EXPECT_EQ(diff, "") << o.rig.m.dump();
  }
}

}  // namespace
}  // namespace shell::testing
