// The pull-down menus as the user meets them: opened with Esc in the
// running editor, driven by keys, drawn over the windows and closed again.
#include "editor/commands/menus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/app/startup.h"
#include "editor/commands/home_files.h"
#include "editor/commands/install_areas.h"
#include "editor/commands/setup.h"
#include "editor/display/colours.h"
#include "editor/display/command_codes.h"
#include "editor/display/help_hook.h"
#include "editor/display/keyboard.h"
#include "editor/display/macros.h"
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
  MenuTest() : savedMain_(MainInstallation) {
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
    MainInstallation = savedMain_;
    dos::SetCriticalHandler(nullptr);
    fs::remove_all(dir_);
  }

  // The editor as the program starts it, its settings as installed.
  void start(const std::vector<std::string>& args = {}) {
    MainInstallation = savedMain_;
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
  // Sends the keys, looks when the editor next waits, then ends the editor
  // with `leave` (by default Esc for each open menu).
  void run_then(const std::string& sent, const std::function<void()>& look,
                const char* leave = nullptr) {
    keys(sent);
    m.console.then([this, look, leave] {
      look();
      ExitRequested = true;
      if (leave != nullptr) {
        keys(leave);
      } else if (MenuOpen) {
        int depth = 1;
        for (const Menu& menu : Menus.menus) depth += menu.childOpen ? 1 : 0;
        keys(std::string(static_cast<size_t>(depth), '\x1b'));
      }
    });
    main_loop();
  }
  void write_file(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((dir_ / name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // The attribute a cell should have, by colour item.
  uint8_t colour(int item) const { return Colours[static_cast<size_t>(item)]; }

  fs::path dir_;
  const MainArea savedMain_;
};

// A cell or run of cells expected on the screen: the text at (row, col),
// and, when `item` is set, the colour item of its first cell.
struct Expect {
  int row, col;
  std::string text;
  int item = -1;
};

struct GoldenCase {
  const char* what;
  std::string keys;
  std::vector<Expect> cells;
};

const std::string kV = "\xFB";  // the check mark of an item that is on
const std::string kH(1, '\xC4');

std::string line(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kH;
  return s;
}

std::vector<GoldenCase> golden_cases() {
  return {
      {"the first Esc: the bar with File current, every title's hot letter lit",
       kEsc,
       {{2, 1, "\xDA" + line(78) + "\xBF"},
        {3, 1,
         "\xB3   File    Edit    Block    Goto    Search    Window    Options               \xB3"},
        {4, 1, "\xC0" + line(78) + "\xD9"},
        {3, 4, " File ", kMenuSelect},
        {3, 13, "E", kMenuHilite},
        {3, 12, " ", kMenuText},
        {3, 58, "O", kMenuHilite}}},
      {"File: the pull-down hangs from the bar, separators join its sides",
       kEsc + "F",
       {{4, 3, "\xBF" + std::string(21, ' ') + "\xDC"},
        {5, 3, "\xB3 Open...             \xDD"},
        {5, 4, " ", kMenuSelect},
        {7, 4, " Save As...          "},
        {7, 10, "A", kMenuHilite},
        {9, 3, "\xC3" + line(21) + "\xB4"},
        {11, 4, " Change directory... "},
        {17, 4, " Quit                "},
        {18, 3, "\xC0" + std::string(21, '\xDC') + "\xDD"},
        {1, 1, "<F3> "}}},
      {"Edit: Upper Case has its hot letter on the C",
       kEsc + "E",
       {{5, 12, " Toggle Case   ", kMenuSelect},
        {7, 12, " Upper Case    "},
        {7, 19, "C", kMenuHilite},
        {9, 12, " Macros...     "},
        {13, 12, " Undo          "},
        {14, 11, "\xC0" + std::string(15, '\xDC') + "\xDD"}}},
      {"Macros: a level-3 menu in single lines beside its item",
       kEsc + "EM",
       {{9, 26, "\xDA" + line(18) + "\xBF"},
        {10, 27, " Load macros      ", kMenuSelect},
        {14, 27, " Edit             "},
        {15, 26, "\xC0" + line(18) + "\xD9"},
        {9, 12, " Macros...    ", kMenuSelect}}},
      {"Block after Right twice and Down: Begin current",
       kEsc + kRightKey + kRightKey + kDownKey,
       {{3, 20, " Block ", kMenuSelect},
        {5, 20, " Begin    ", kMenuSelect},
        {8, 19, "\xC3" + line(10) + "\xB4"},
        {14, 20, " Read...  "},
        {1, 1, "<CtrlK><CtrlB> "}}},
      {"Goto",
       kEsc + "G",
       {{5, 29, " Line number...   ", kMenuSelect},
        {8, 29, " Top of file      "},
        {14, 29, " End of block     "}}},
      {"Search", kEsc + "S", {{5, 37, " Find...      ", kMenuSelect}, {8, 37, " Again        "}}},
      {"Window: Zoom shows off as three blanks",
       kEsc + "W",
       {{5, 47, " Open...  ", kMenuSelect}, {13, 47, " Zoom     "}, {13, 53, "E", -1}}},
      {"Options: the window's settings with check marks, the tab size",
       kEsc + "O",
       {{5, 55, " Autoindent          " + kV, kMenuSelect},
        {6, 55, " Insert mode         " + kV},
        {7, 55, " Fixed Tabs          " + kV},
        {8, 55, " Tab size            8"},
        {10, 55, " Load file options... "},
        {14, 55, " Save setup           "}}},
      {"Load file options: the home directory and the undo limit",
       kEsc + "OL",
       {{12, 37, " Home directory             C:\\", kMenuSelect},
        {13, 37, " File extension                "},
        {14, 37, " Expand tabs                  " + kV},
        {15, 37, " Write tabs                    "},
        {17, 37, " Undo limit                  20"}}},
      {"Display options: Key help on, the rest off",
       kEsc + "OD",
       {{13, 47, " Snow control     ", kMenuSelect},
        {16, 47, " Key help        " + kV},
        {17, 47, " Zoom state       "}}},
      {"Options, Insert mode: toggled, and the menu is back with the check mark gone",
       kEsc + "OI",
       {{6, 55, " Insert mode          ", kMenuSelect}, {5, 55, " Autoindent          " + kV}}},
  };
}

TEST_F(MenuTest, TheBarAndEveryPullDownAsDrawn) {
  for (const GoldenCase& c : golden_cases()) {
    SCOPED_TRACE(c.what);
    reset_editor(1 << 20);
    start();
    run_then(c.keys, [&] {
      for (const Expect& e : c.cells) {
        if (e.text == "E" && e.item == -1) {  // Window's title: a hot letter only when not current
          EXPECT_EQ(m.attr(3, 48), colour(kMenuSelect));
          continue;
        }
        EXPECT_EQ(m.text(e.row, e.col, e.col + static_cast<int>(e.text.size()) - 1), e.text)
            << "row " << e.row << " col " << e.col << "\n"
            << m.dump();
        if (e.item >= 0) {
          EXPECT_EQ(m.attr(e.row, e.col), colour(e.item)) << e.row << "," << e.col;
        }
      }
      EXPECT_EQ(m.machine.video.cursorType(), kHiddenShape);
    });
  }
}

TEST_F(MenuTest, TheLetterAInTheFilePullDownRunsSaveAs) {
  start();
  uint8_t ran = 0;
  run_then(
      kEsc + "Fa",
      [&] {
        ran = LastCommand;
        EXPECT_NE(m.dump().find("File Name to Write to"), std::string::npos) << m.dump();
      },
      "\x1b");
  EXPECT_EQ(ran, cmd::SaveAs);
  EXPECT_FALSE(MenuOpen) << "SaveAs does not keep the menu";
}

TEST_F(MenuTest, F1OnAnItemThatOnlyOpensAMenuShowsMessage55) {
  start();
  run_then(
      kEsc + "E" + kDownKey + kDownKey + kDownKey + kF1,
      [&] {
        EXPECT_NE(
            m.row(14).find(" Select lower level menu to access help - Press <Esc> to continue "),
            std::string::npos)
            << m.dump();
      },
      "\x1b\x1b\x1b\x1b");
}

TEST_F(MenuTest, F1OnACommandAsksTheHelpHookForItsSection) {
  static std::vector<uint8_t> asked;
  asked.clear();
  start();
  CommandHelpHook = [](uint8_t code) { asked.push_back(code); };
  run_then(kEsc + "F" + kDownKey + kF1 + "\x0a", [&] {
    EXPECT_EQ(m.text(1, 1, 15), "<CtrlK><CtrlS> ") << "the key text again";
    EXPECT_TRUE(MenuOpen);
  });
  EXPECT_EQ(asked, (std::vector<uint8_t>{cmd::SaveFile, cmd::SaveFile})) << "F1 and ^J alike";
}

TEST_F(MenuTest, EscFromLoadFileOptionsClimbsOneMenuAtATime) {
  start();
  std::vector<std::string> seen;
  keys(kEsc + "OL");
  for (int i = 0; i < 3; ++i) {
    m.console.then([&] {
      seen.push_back(std::string(MenuOpen ? "open " : "closed ") + m.text(12, 37, 52) + "|" +
                     m.text(6, 55, 67) + "|" + m.text(3, 57, 65));
    });
    keys(kEsc);
  }
  run_then("", [&] {
    seen.push_back(std::string(MenuOpen ? "open " : "closed ") + m.text(12, 37, 52) + "|" +
                   m.text(6, 55, 67) + "|" + m.text(3, 57, 65));
  });
  const std::string blank16(16, ' '), blank13(13, ' '), blank9(9, ' ');
  EXPECT_EQ(seen, (std::vector<std::string>{"open  Home directory | Insert mode | Options ",
                                            "open " + blank16 + "| Insert mode | Options ",
                                            "open " + blank16 + "|" + blank13 + "| Options ",
                                            "closed " + blank16 + "|" + blank13 + "|" + blank9}))
      << m.dump();
}

// Each item chosen from the menus: whether the menu is there again after
// its command, and on which item.
struct StayCase {
  std::string keys;  // after Esc
  uint8_t code;
  bool stays;
  int row, col;  // the current item's first cell when it stays
};

const StayCase kStayCases[] = {
    {"OI", cmd::ToggleInsert, true, 6, 55},
    {"OA", cmd::ToggleAutoindent, true, 5, 55},
    {"OF", cmd::ToggleFixedTabs, true, 7, 55},
    {"OT", cmd::TabSize, true, 8, 55},
    {"OC", cmd::Colors, true, 12, 55},
    {"OS", cmd::SaveSetup, true, 14, 55},
    {"OLH", cmd::HomeDirectory, true, 12, 37},
    {"OLU", cmd::UndoLimit, true, 17, 37},
    {"ODK", cmd::ToggleKeyHelp, true, 16, 47},
    {"OD4", cmd::Toggle43Lines, true, 15, 47},
    {"FE", cmd::DosShell, true, 12, 4},
    {"FG", cmd::ShowInfo, true, 15, 4},
    {"FH", cmd::Help, true, 14, 4},
    {"FD", cmd::Directory, true, 10, 4},
    {"FC", cmd::ChangeDirectory, true, 11, 4},
    {"ES", cmd::SetMarkerMenu, true, 10, 12},
    {"EME", cmd::EditMacro, true, 14, 27},
    {"GT", cmd::FileTop, false, 0, 0},
    {"WZ", cmd::ZoomWindow, false, 0, 0},
    {"SF", cmd::Find, false, 0, 0},
    {"EMR", cmd::RecordMacro, false, 0, 0},
    {"EMP", cmd::PlaybackMacro, false, 0, 0},
    {"BB", cmd::BlockBegin, false, 0, 0},
    {"FQ", cmd::QuitAll, false, 0, 0},
};

std::vector<uint8_t> ranCodes;

TEST_F(MenuTest, OptionAndInformationCommandsBringTheMenuBackWhereItWas) {
  for (const StayCase& c : kStayCases) {
    SCOPED_TRACE(c.keys);
    reset_editor(1 << 20);
    start();
    // The commands only say that they ran: what counts is the menu.
    for (int code = 0; code < kCommandCount; ++code)
      if (code != cmd::OpenWindow) CommandActions[code] = [] { ranCodes.push_back(LastCommand); };
    ranCodes.clear();
    bool open = false;
    uint8_t current = 0;
    run_then(kEsc + c.keys, [&] {
      open = MenuOpen;
      if (open) current = m.attr(c.row, c.col);
    });
    EXPECT_EQ(ranCodes, std::vector<uint8_t>{c.code});
    EXPECT_EQ(open, c.stays) << m.dump();
    if (c.stays) {
      EXPECT_EQ(current, colour(kMenuSelect)) << m.dump();
    }
  }
}

TEST_F(MenuTest, AfterAClosingCommandTheBarOpensOnTheTitleLastUsed) {
  start();
  keys(kEsc + "GT");
  m.console.then([&] {
    EXPECT_FALSE(MenuOpen);
    EXPECT_EQ(m.text(1, 64, 80), "<Esc> for menus  ") << "the resting line is back";
  });
  run_then(kEsc, [&] {
    EXPECT_EQ(m.attr(3, 29), colour(kMenuSelect)) << "Goto";
    EXPECT_EQ(m.attr(5, 30), colour(kNormalText)) << "no pull-down open";
  });
}

TEST_F(MenuTest, KeyHelpShowsTheFirstBindingAndCtrlJCtrlKTurnsItOff) {
  start();
  run_then(kEsc + "F", [&] { EXPECT_EQ(m.text(1, 1, 6), "<F3>  "); });
  reset_editor(1 << 20);
  start();
  run_then("\x0a\x0b" + kEsc + "F" + kDownKey, [&] {
    EXPECT_FALSE(Installed.keyHelp);
    EXPECT_EQ(m.row(1), std::string(80, ' '));
  });
  reset_editor(1 << 20);
  start();
  run_then(kEsc + "ODK" + kUpKey, [&] {
    EXPECT_FALSE(Installed.keyHelp) << "the menu item toggles it too";
    EXPECT_EQ(m.text(16, 47, 64), " Key help         ");
  });
}

TEST_F(MenuTest, WithNoWindowOpenTheMenuStaysAndTheFilePullDownOpens) {
  start();
  // Closing the last window opens the File pull-down.
  keys(ext(sc::kShiftF1 + 3));
  m.console.then([&] {
    EXPECT_EQ(OpenWindowCount, 0);
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(m.text(5, 3, 25), "\xB3 Open...             \xDD") << m.dump();
  });
  // Esc twice: the bar, and the bar again, for a menu without a window
  // cannot be left.
  keys(kEsc + kEsc);
  m.console.then([&] {
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(m.attr(3, 4), colour(kMenuSelect));
    EXPECT_EQ(m.text(5, 3, 25), std::string(23, ' ')) << m.dump();
  });
  keys("FQ");
  main_loop();
  EXPECT_TRUE(ExitRequested);
}

TEST_F(MenuTest, AWildcardArgumentShowsTheFilePickerForIt) {
  write_file("A.TXT", "a");
  write_file("B.TXT", "b");
  write_file("C.DOC", "c");
  start({"*.TXT"});
  run_then(
      "",
      [&] {
        const std::string screen = m.dump();
        EXPECT_NE(screen.find("A.TXT"), std::string::npos) << screen;
        EXPECT_NE(screen.find("B.TXT"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("C.DOC"), std::string::npos) << screen;
      },
      "\x1b\x1b"
      "Q");
}

// What the screen shows outside the open menus equals a full redraw: the
// windows are kept up to date under the menus.
void expect_true_under_menus(platform::testing::TestMachine& m) {
  const ScreenImage shown = screen_image();
  // Any cell a menu box drew differs from the redraw; the rest may not.
  menu_close_all();
  const ScreenImage under = screen_image();
  FullRedrawLock = false;
  redraw_all();
  const ScreenImage redrawn = screen_image();
  for (size_t i = 0; i < shown.cells.size(); ++i) {
    const bool boxCell =
        shown.cells[i].ch != under.cells[i].ch || shown.cells[i].attr != under.cells[i].attr;
    if (boxCell) continue;
    ASSERT_TRUE(shown.cells[i].ch == redrawn.cells[i].ch &&
                shown.cells[i].attr == redrawn.cells[i].attr)
        << "cell " << i << "\n"
        << m.dump();
  }
  for (size_t i = 0; i < under.cells.size(); ++i)
    ASSERT_TRUE(under.cells[i].ch == redrawn.cells[i].ch &&
                under.cells[i].attr == redrawn.cells[i].attr)
        << "under the menus, cell " << i;
}

// With the real help file and viewer: F1 or ^J on an item shows its
// command's section over the menus, and Esc gives back exactly the menus
// and the key text that were there before.
TEST_F(MenuTest, HelpOnAnItemShowsItsSectionAndEscGivesTheMenuBack) {
  const char* build = std::getenv("ZAPT_BUILD_DIR");
  ASSERT_TRUE(fs::exists(fs::path(build != nullptr ? build : ".") / "ZAW.HLP"))
      << "ZAW.HLP not built (ZAPT_BUILD_DIR)";
  fs::copy_file(fs::path(build != nullptr ? build : ".") / "ZAW.HLP", dir_ / "ZAW.HLP");
  struct Case {
    const char* what;
    std::string toItem, help, section;
  } cases[] = {
      {"Save in the File pull-down, F1", kEsc + "F" + kDownKey, kF1, "writes the text to its file"},
      {"Undo limit in Load file options, ^J (Up wraps to it)", kEsc + "OL" + kUpKey, "\x0a",
       "deleted lines Undo keeps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_editor(1 << 20);
    start();
    ASSERT_TRUE(HelpAvailable);
    ScreenImage before;
    std::string keyText;
    keys(c.toItem);
    m.console.then([&] {
      before = screen_image();
      keyText = m.text(1, 1, 15);
    });
    keys(c.help);
    m.console.then([&] {
      EXPECT_NE(m.dump().find("Zapt! Editor Help System"), std::string::npos) << m.dump();
      EXPECT_NE(m.dump().find(c.section), std::string::npos) << m.dump();
    });
    run_then("\x1b", [&] {
      ASSERT_TRUE(MenuOpen);
      const ScreenImage after = screen_image();
      EXPECT_TRUE(after.cells == before.cells) << "shown:\n"
                                               << image_text(after) << "before help:\n"
                                               << image_text(before);
      EXPECT_EQ(m.text(1, 1, 15), keyText) << "the key text again";
      expect_true_under_menus(m);
    });
    EXPECT_TRUE(m.console.scriptDone());
    if (HelpAvailable) dos::Close(HelpFile);
    HelpAvailable = false;
  }
}

// A colour changed from the Options menu: the dialog closes the menus
// drawn in the old colours and pushes the keys that open Options again.
// The menus come back once, in the new colours, exactly as opening them by
// hand draws them, and nothing is left waiting.
TEST_F(MenuTest, AColourChangedFromTheMenuOpensOptionsAgainInTheNewColours) {
  start();
  ColorsItem = 0;
  // Colors..., Up twice wraps to Menu Select; its chooser, Left makes white
  // on blue yellow on blue; Enter keeps it and Esc leaves the dialog.
  ScreenImage reopened;
  keys(kEsc + "OC" + kUpKey + kUpKey + "\x0d" + ext(sc::kLeft) + "\x0d" + kEsc);
  m.console.then([&] {
    EXPECT_EQ(colour(kMenuSelect), 0x1E);
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(key_count(), 0) << "the pushed keys were all used";
    reopened = screen_image();
    const std::string screen = m.dump();
    EXPECT_EQ(screen.find("Options"), screen.rfind("Options")) << "one bar\n" << screen;
    EXPECT_EQ(screen.find(" Colors"), screen.rfind(" Colors")) << "no dialog left\n" << screen;
    EXPECT_EQ(m.text(3, 57, 65), " Options ");
    EXPECT_EQ(m.attr(3, 57), 0x1E);
    EXPECT_EQ(m.text(5, 56, 66), "Autoindent ") << screen;
  });
  // The same menus opened by hand from a closed bar.
  keys(kEsc + kEsc);
  run_then(kEsc + "O", [&] {
    const ScreenImage byHand = screen_image();
    EXPECT_TRUE(reopened.cells == byHand.cells) << "reopened:\n"
                                                << image_text(reopened) << "by hand:\n"
                                                << image_text(byHand);
    expect_true_under_menus(m);
  });
  EXPECT_TRUE(m.console.scriptDone());
}

TEST_F(MenuTest, InsertModeFromTheMenuShowsInTheStatusLineWithTheMenuOpen) {
  write_file("A.TXT", "one\r\n");
  write_file("B.TXT", "two\r\n");
  start({"A.TXT", "B.TXT"});
  run_then(
      kEsc + "OI",
      [&] {
        EXPECT_TRUE(MenuOpen);
        EXPECT_EQ(m.text(14, 21, 29), "Overwrite") << m.dump();
        expect_true_under_menus(m);
      },
      "");
}

TEST_F(MenuTest, FiftyLinesFromTheMenuDrawsTheMenusAgainOverTheNewScreen) {
  start();
  run_then(
      kEsc + "OD4",
      [&] {
        EXPECT_EQ(m.machine.video.rows(), 50);
        EXPECT_EQ(m.text(15, 47, 64), " 43/50 line      " + kV) << m.dump();
        EXPECT_EQ(m.attr(15, 47), colour(kMenuSelect));
        EXPECT_EQ(m.text(3, 4, 9), " File ");
        expect_true_under_menus(m);
      },
      "");
}

TEST_F(MenuTest, AClickWhileAMenuIsOpenChangesNothing) {
  start();
  std::vector<platform::Cell> before;
  keys(kEsc + "F");
  m.console.then([&] { before = screen_image().cells; });
  m.console.click(12, 3);
  m.console.click(40, 20);
  run_then("", [&] {
    const std::vector<platform::Cell> after = screen_image().cells;
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
      ASSERT_TRUE(before[i].ch == after[i].ch && before[i].attr == after[i].attr) << i;
  });
}

TEST_F(MenuTest, APlayedMacroGoesThroughTheMenusAsTypedKeysDo) {
  write_file("A.TXT", "one\r\ntwo\r\nthree\r\n");
  start({"A.TXT"});
  Macros[1].body = kEsc + "GT";
  run_then(std::string(kDownKey) + kDownKey + ext(sc::kAlt1), [&] {
    EXPECT_EQ(CurrentWindow->curLine, CurrentWindow->topLine);
    EXPECT_FALSE(MenuOpen);
  });
  Macros[1].body.clear();
}

}  // namespace
}  // namespace editor::testing

namespace editor::testing {
namespace {

// A recording made through the menus keeps the menu keys of its commands
// and loses those that stopped it; played back, it drives the menus again.
TEST_F(MenuTest, ARecordingThroughTheMenusPlaysBackThroughThem) {
  write_file("A.TXT", "one\r\ntwo\r\nthree\r\n");
  start({"A.TXT"});
  const std::string record = ext(sc::kShiftF1 + 2);
  keys(record + kDownKey + kDownKey + kEsc + "GT" + kEsc + "EMR" + "1\r");
  m.console.then([&] {
    EXPECT_EQ(Macros[1].body, kDownKey + kDownKey + kEsc + "GT");
    EXPECT_FALSE(MenuOpen);
  });
  run_then(kDownKey + ext(sc::kAlt1), [&] {
    EXPECT_EQ(CurrentWindow->curLine, CurrentWindow->topLine) << "the macro's Top of file ran";
    EXPECT_FALSE(MenuOpen);
  });
  for (MacroSlot& slot : Macros) slot = MacroSlot{};
}

}  // namespace
}  // namespace editor::testing
