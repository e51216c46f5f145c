// The editor from start-up through the main loop: the command line turned
// into keys, the key reader and the dispatcher. Modules that come later
// (file loading, menus, typing) are stood in for by small fakes that read
// their answers from the same keys a user would type.
#include "editor/app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/commands/command_state.h"
#include "editor/commands/install_areas.h"
#include "editor/commands/macro_commands.h"
#include "editor/commands/menus.h"
#include "editor/commands/search.h"
#include "editor/display/bindings.h"
#include "editor/display/colours.h"
#include "editor/display/command_codes.h"
#include "editor/display/critical.h"
#include "editor/display/help_hook.h"
#include "editor/display/input.h"
#include "editor/display/macros.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/text_failure.h"
#include "editor_fixture.h"
#include "platform/dos/dos.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

// What the fakes saw.
std::vector<std::string> fileAnswers;
// Cleared by the fixture before each test; typed gathers the characters handed to the typing hook,
// ran the codes of the recording actions.
std::string typed;
std::vector<uint8_t> ran;
// menuKeys gathers the two keys read on each opening; menuChoices is consumed front first, one
// choice per opening.
std::string menuKeys;
std::vector<uint8_t> menuChoices;

// The open-window file prompt: the answer names the window.
bool fake_load() {
  // The prompt proposes *.*, so a ^X in the scripted keys leaves an empty answer and the window is
  // named NONAME.
  std::string name = "*.*";
  input_box(" Pathname of file", 10, 20, 60, name);
  // An aborted prompt records no answer and names nothing.
  if (AbortFlag) return false;
  fileAnswers.push_back(name);
  CurrentWindow->fileName = name.empty() ? "NONAME" : name;
  return true;
}

// The menu: takes two letters (title and item) and returns the next
// scripted choice.
uint8_t fake_menu() {
  for (int i = 0; i < 2; ++i) menuKeys += static_cast<char>(key_read());
  // With the script used up the menu picks nothing, so an extra opening does no harm.
  if (menuChoices.empty()) return cmd::MenuNothing;
  const uint8_t code = menuChoices.front();
  menuChoices.erase(menuChoices.begin());
  return code;
}

// Each code gives its own capture-free function that can be stored in CommandActions.
template <uint8_t Code>
void record_run() { ran.push_back(Code); }

class Startup : public testing::EditorTest {
 protected:
  Startup() {
    // Drive C maps to a per-process temporary directory, so DOS names such as C:\OUT.MAC land
    // there.
    dir_ = fs::temp_directory_path() / ("zaw_startup_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    dos::ConfigureDrives("C=" + dir_.string());
    fileAnswers.clear();
    typed.clear();
    ran.clear();
    menuKeys.clear();
    menuChoices.clear();
  }
  ~Startup() override {
    // The hooks point at this test's functions, so they are emptied before the next test runs.
    Hooks = DispatchHooks{};
    dos::SetCriticalHandler(nullptr);
    fs::remove_all(dir_);
  }

  // Start-up as the program does it, with the fakes in place.
  void start(const std::vector<std::string>& args) {
    editor_init(args);
    // The hooks are replaced only after editor_init, which wires the real ones; set earlier they
    // would be overwritten.
    WindowCommandHooks.askAndLoadFile = fake_load;
    Hooks.typeCharacter = [](uint8_t k) { typed += static_cast<char>(k); };
    Hooks.runMenu = fake_menu;
    CommandActions[cmd::QuitAll] = [] { ExitRequested = true; };
    CommandActions[cmd::BlockBegin] = record_run<cmd::BlockBegin>;
    CommandActions[cmd::FindAgain] = record_run<cmd::FindAgain>;
    CommandActions[cmd::FileTop] = record_run<cmd::FileTop>;
    CommandActions[cmd::OpenFile] = [] {
      ran.push_back(cmd::OpenFile);
      fake_load();
    };
    std::string console;
    // An ASSERT here returns only from start, so a failed start-up still lets the test body run
    // on.
    ASSERT_TRUE(editor_startup(console));
    // The command-line keys are queued after start-up, ahead of anything run adds.
    command_line_keys(args);
  }

  // Runs the main loop over the scripted keys, then ^K^Q ends it.
  void run() {
    // Each call queues ^K^Q again, so a test can call run more than once.
    m.console.key(11).key(17);
    main_loop();
  }

  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> window_names() {
    std::vector<std::string> names;
    EditWindow* w = FirstWindow;
    // The windows form a ring through next, so the walk stops on returning to FirstWindow; it
    // needs at least one window.
    do {
      names.push_back(w->fileName);
      w = w->next;
    } while (w != FirstWindow);
    return names;
  }

  fs::path dir_;
};

TEST_F(Startup, CommandLineKeys) {
  // The key text depends on the derived bindings.
  bindings_derive();
  const std::string open = "\x0f\x01";
  // At most three files turn into open keys here, a leading wildcard becomes the file menu's open
  // item, a later wildcard is the last answer, and the text is cut at 255 characters. Three bare
  // slashes before A.TXT give no keys yet still set the flag.
  struct Case {
    std::vector<std::string> args;
    std::string keys;
    bool lines43;
  } cases[] = {
      {{}, open + "\x18\r", false},
      {{"/x", "A.TXT"}, open + "A.TXT\r", true},
      {{"A.TXT", "B.TXT", "C.TXT", "D.TXT"}, open + "A.TXT\r" + open + "B.TXT\r" + open + "C.TXT\r",
       false},
      {{"*.C"}, "\x1b" "FO*.C\r", false},
      {{"A.TXT", "*.C", "B.TXT"}, open + "A.TXT\r" + open + "*.C\r", false},
      {{"/", "/", "/", "A.TXT"}, "", true},
      {{std::string(300, 'N')}, (open + std::string(300, 'N')).substr(0, 255), false},
  };
  for (const Case& c : cases) {
    bool lines43 = false;
    EXPECT_EQ(command_line_text(c.args, lines43), c.keys) << c.args.size();
    EXPECT_EQ(lines43, c.lines43) << c.args.size();
  }
}

// An argument with a "/" that is no switch is a host path: the keys open
// its DOS name, checked here by the bytes that name reads on disk.
TEST_F(Startup, HostPathsOpenTheirFileThroughTheDriveMap) {
  bindings_derive();
  const std::string open = "\x0f\x01";
  fs::create_directories(dir_ / "sub");
  write_file("sub/abcdefgh.txt", "eight\n");
  write_file("sub/abcdefghij.txt", "long\n");
  write_file("sub/abcd.txt", "four\n");
  write_file("my notes.txt", "blank\n");
  std::string deep = "sub";
  // Nine nested eight-letter directories make a DOS name too long for the file prompt, the case
  // expecting message 444.
  for (int i = 0; i < 9; ++i) deep += "/dddddddd";
  fs::create_directories(dir_ / deep);
  // Leaves the temporary directory and comes back in by its name, so the path passes outside the
  // drive before returning.
  const std::string up = "../" + dir_.filename().string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* reads;  // the bytes the opened name holds; nullptr: a new file
    const char* host;   // a new file's host path under the drive
    int message;        // 0: none
    bool lines43;
  } cases[] = {
      {"a relative path with a long name", {"sub/abcdefghij.txt"}, "long\n", nullptr, 0, false},
      {"an eight-letter name is that file, not a cut one", {"sub/abcdefgh.txt"}, "eight\n", nullptr, 0,
       false},
      {"an absolute path", {(dir_ / "sub/abcdefghij.txt").string()}, "long\n", nullptr, 0, false},
      {"a path up and back into the drive", {up + "/sub/abcd.txt"}, "four\n", nullptr, 0, false},
      {"a new file", {"./sub/new.txt"}, nullptr, "sub/new.txt", 0, false},
      {"a host name with blanks in the current directory", {"my notes.txt"}, "blank\n", nullptr, 0,
       false},
      {"the switch beside a path", {"/43", "sub/abcd.txt"}, "four\n", nullptr, 0, true},
      {"outside every drive", {"/zapt-nowhere/notes.txt"}, nullptr, nullptr, 442, false},
      {"a missing directory", {"sub/missing/notes.txt"}, nullptr, nullptr, 3, false},
      {"a DOS name the file prompt could not hold", {deep + "/notes.txt"}, nullptr, nullptr, 444, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool lines43 = false;
    // Starts at -1 so the test sees that command_line_text sets it in every case, to 0 when all is
    // well.
    int message = -1;
    const std::string keys = command_line_text(c.args, lines43, message);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(lines43, c.lines43);
    // A message means no keys at all.
    if (c.message != 0) {
      EXPECT_EQ(keys, "");
      continue;
    }
    ASSERT_EQ(keys.substr(0, open.size()), open);
    ASSERT_EQ(keys.back(), '\r');
    // The DOS name is what lies between the open keys and the closing Enter.
    const std::string name = keys.substr(open.size(), keys.size() - open.size() - 1);
    // A new file cannot be read, so its DOS name is mapped back and compared with the host path it
    // would create.
    if (c.reads == nullptr) {
      std::string host;
      ASSERT_EQ(dos::ToHostPath(name, host), 0) << name;
      EXPECT_EQ(fs::path(host), dir_ / c.host);
      continue;
    }
    // Reading through the DOS layer proves which host file the name reaches, such as the
    // eight-letter file rather than a shortened form of the ten-letter one.
    dos::Handle h;
    ASSERT_EQ(dos::Open(name, dos::OpenMode::Read, h), 0) << name;
    // 64 bytes hold every file written above.
    char buffer[64];
    uint32_t got = 0;
    dos::Read(h, buffer, sizeof buffer, got);
    dos::Close(h);
    EXPECT_EQ(std::string(buffer, got), c.reads) << name;
  }
  bool lines43 = false;
  int message = 0;
  EXPECT_EQ(command_line_text({"A.TXT", "/zapt-nowhere/b.txt", "C.TXT"}, lines43, message),
            open + "A.TXT\r")
      << "the arguments after a path no drive holds add no keys";
  EXPECT_EQ(message, 442);
}

TEST_F(Startup, NoArgumentsGiveOneEmptyNonameWindow) {
  start({});
  run();
  EXPECT_EQ(OpenWindowCount, 1);
  EXPECT_EQ(window_names(), std::vector<std::string>{"NONAME"});
  EXPECT_EQ(fileAnswers, std::vector<std::string>{""}) << "^X emptied the proposed mask";
  EXPECT_TRUE(typed.empty());
}

TEST_F(Startup, SlashSwitchesTo50LinesAndOpensTheFile) {
  start({"/x", "A.TXT"});
  run();
  // The switch set by /x gives 50 rows on this display, and the window reaches the last row.
  EXPECT_EQ(m.machine.video.rows(), 50);
  EXPECT_EQ(window_names(), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(CurrentWindow->bottomRow, 50);
}

TEST_F(Startup, FourFilesOpenThreeWindows) {
  start({"A.TXT", "B.TXT", "C.TXT", "D.TXT"});
  run();
  // The fourth file is dropped by the key text itself, so no fourth window opens.
  EXPECT_EQ(OpenWindowCount, 3);
  EXPECT_EQ(fileAnswers, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
}

TEST_F(Startup, WildcardFirstOpensTheFileMenusOpenItem) {
  menuChoices = {cmd::OpenFile};
  start({"*.C"});
  run();
  // The menu read F and O from the keys, then the scripted choice ran OpenFile, whose prompt took
  // *.C from the rest.
  EXPECT_EQ(menuKeys, "FO");
  EXPECT_EQ(ran, std::vector<uint8_t>{cmd::OpenFile});
  EXPECT_EQ(fileAnswers, std::vector<std::string>{"*.C"});
}

TEST_F(Startup, WildcardLaterStopsTheArguments) {
  start({"A.TXT", "*.C", "B.TXT"});
  run();
  EXPECT_EQ(fileAnswers, (std::vector<std::string>{"A.TXT", "*.C"}));
  EXPECT_EQ(OpenWindowCount, 2);
}

TEST_F(Startup, RestingPromptLineAndStartUpWindow) {
  start({});
  run();
  idle_work();
  const std::string row1 = m.row(1);
  // substr(63) runs to the row's end, so the text must fill the row exactly from column 63.
  EXPECT_EQ(row1.substr(63), "<Esc> for menus  ") << "ends one column before the edge";
  EXPECT_EQ(m.attr(1, 70), Colours[kPromptLine]);
  EXPECT_NE(m.row(2).find("NONAME"), std::string::npos) << m.dump();
}

TEST_F(Startup, RefusesToStartWithoutOpenWindowKeys) {
  const KeyboardArea saved = KeyboardInstallation;
  // Unbind OpenWindow by giving its entries another code.
  for (size_t at = 0; KeyboardInstallation.entries[at] != 0;) {
    const int len = KeyboardInstallation.entries[at];
    uint8_t& code = KeyboardInstallation.entries[at + 1 + static_cast<size_t>(len)];
    if (code == cmd::OpenWindow) code = 125;
    at += 2 + static_cast<size_t>(len);
  }
  editor_init({});
  std::string console;
  EXPECT_FALSE(editor_startup(console));
  // Start-up stops before creating any window and leaves its message in the console text.
  EXPECT_EQ(console, "\r\n Open Window command must have keystrokes assigned\r\n");
  EXPECT_EQ(CurrentWindow, nullptr) << "nothing set up";
  // The original bindings are put back and derived again for whatever runs next.
  KeyboardInstallation = saved;
  bindings_derive();
}

TEST_F(Startup, KeySequencesFoldClearAndShowTheirPrefix) {
  start({});
  // ^K alone: a caret and K on the prompt line.
  m.console.key(11);
  // The pause gives idle work time to show the pending ^K prefix before the next key comes.
  m.console.pause(10);
  m.console.key('b');                 // ^K b
  m.console.key(11).key('B');         // ^K B
  m.console.key(11).key(2);           // ^K ^B
  m.console.key(17).key('!');         // ^Q then an unbound key
  m.console.key(17).key('r');         // a printable key while ^Q is pending
  m.console.extended(68);             // F10
  bool sawCaret = false;
  const int errorBefore = last_error_number();
  // Watch the prompt line while the keys go through.
  CommandActions[cmd::CharLeft] = nullptr;
  ExitRequested = false;
  m.console.key(11).key(17);
  // The main loop's steps done by hand, so the prompt line can be read after every key.
  while (!ExitRequested) {
    if (key_poll()) {
      process_key();
      // rfind at position 0 is a starts-with test.
      if (prompt_text().rfind("^K", 0) == 0) sawCaret = true;
    } else {
      idle_work();
      platform::Idle(10);
    }
  }
  EXPECT_TRUE(sawCaret);
  // The three forms of ^K B, then ^Q r as FileTop and F10 as FindAgain; the unbound ^Q ! adds
  // nothing.
  EXPECT_EQ(ran, (std::vector<uint8_t>{cmd::BlockBegin, cmd::BlockBegin, cmd::BlockBegin,
                                       cmd::FileTop, cmd::FindAgain}));
  EXPECT_TRUE(typed.empty()) << "nothing typed into the text: " << typed;
  // No key is left half-way through a sequence.
  EXPECT_EQ(Pending.count, 0);
  EXPECT_EQ(last_error_number(), errorBefore) << "an unbound sequence leaves no message";
}

TEST_F(Startup, MenuStaysOpenForSettingsAndClosesForMoves) {
  start({});
  run();
  int toggles = 0;
  // A static pointer, because the action must be a lambda without captures.
  static int* counter;
  counter = &toggles;
  CommandActions[cmd::ToggleInsert] = [] { ++*counter; };
  menuChoices = {cmd::ToggleInsert, cmd::FileTop};
  // Esc opens the menu; it reads OI and gets ToggleInsert, opens again and reads OT and gets
  // FileTop, after which it stays closed.
  m.console.key(27).type("OIOT");
  run();
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(menuKeys, "OIOT") << "the menu opened again after Insert mode";
  EXPECT_EQ(ran.back(), cmd::FileTop);
}

TEST_F(Startup, RecordingStoppedThroughTheMenuKeepsNoMenuKeys) {
  start({});
  run();
  menuChoices = {cmd::RecordMacro};
  m.console.key(10).key(20);    // ^J^T starts recording
  m.console.type("abc");
  m.console.key(27).type("EM"); // the menu: Edit, Macros... (the fake takes two keys)
  m.console.type("3\r");        // slot 3, no name
  run();
  // Both slot 0 and slot 3 hold abc, so the Esc and menu keys that stopped the recording were left
  // out.
  EXPECT_FALSE(MacroRecording);
  EXPECT_EQ(Macros[0].body, "abc");
  EXPECT_EQ(Macros[3].body, "abc");
  EXPECT_EQ(typed, "abc");
}

TEST_F(Startup, PlaybackCountAndAbort) {
  start({});
  run();
  Macros[0].body = std::string(100, 'p');
  m.console.key(10).key(9).type("5\r");  // ^J^I, asked 5 times: twice
  run();
  EXPECT_EQ(typed, std::string(200, 'p'));

  typed.clear();
  Macros[1].body = std::string(200, 'q');
  m.console.extended(120);  // Alt1
  // The abort key, pressed when 50 keys have played.
  static platform::testing::TestConsole* console;
  console = &m.console;
  Hooks.typeCharacter = [](uint8_t k) {
    typed += static_cast<char>(k);
    // Esc closes the error box, ^K^Q ends the loop.
    if (typed.size() == 50) console->key(21).typeahead().key(27).key(11).key(17);
  };
  main_loop();
  // Playback stopped short of the 200 characters with error 37, and neither queued keys nor
  // pending playback remain.
  EXPECT_LT(typed.size(), 200u);
  EXPECT_EQ(last_error_number(), 37);
  EXPECT_EQ(key_count(), 0);
  EXPECT_EQ(key_playback_pending(), 0);
}

TEST_F(Startup, MacroFileAtStartUpAndRoundTrip) {
  // A length-prefixed header, slot 0 empty, slot 1 named one holding hi, then eight more empty
  // slots at two zero bytes each.
  write_file("ZAW.MAC", std::string("\x06MACROS", 7) + std::string(2, '\0') +
                            std::string("\x03one\x02hi", 7) + std::string(16, '\0'));
  start({});
  // Start-up loaded ZAW.MAC from the root of drive C, which became the home directory.
  EXPECT_EQ(HomeDirectory, "C:\\");
  EXPECT_EQ(Macros[1].name, "one");
  EXPECT_EQ(Macros[1].body, "hi");
  EXPECT_FALSE(HelpAvailable);

  Macros[1].body.clear();
  Macros[1].name.clear();
  EXPECT_TRUE(macro_store_file("C:\\OUT.MAC"));
  // Ten empty slots give 20 zero bytes after the header; the file is read back under its
  // lower-case host name.
  EXPECT_EQ(read_file("out.mac"), std::string("\x06MACROS", 7) + std::string(20, '\0'))
      << "empty slots store two 0 bytes each";

  write_file("BAD.MAC", "NOT MACROS");
  Macros[4].body = "keep";
  // A failed load leaves every slot as it was.
  EXPECT_FALSE(macro_load_file("C:\\BAD.MAC"));
  EXPECT_EQ(last_error_number(), 50);
  EXPECT_EQ(Macros[4].body, "keep");
}

TEST_F(Startup, QuitAllKeepsAModifiedFileOpenUntilItCanAsk) {
  start({});
  run();
  // Replaces the QuitAll that start set with the registered one.
  commands_register();  // the real QuitAll
  ExitRequested = false;
  CurrentWindow->modified = true;
  // Queued first so the save question reads it.
  m.console.key(27);  // the save question answered with Esc
  CommandActions[cmd::QuitAll]();
  EXPECT_FALSE(ExitRequested);
  CurrentWindow->modified = false;
  CommandActions[cmd::QuitAll]();
  EXPECT_TRUE(ExitRequested);
}

// The program's own start-up, not a test's shortcut, must wire what the
// lower layers call upward and fill the dispatch table: a hook left empty
// or a registration the linker dropped only shows as a message that no
// longer comes or a key that does nothing.
TEST_F(Startup, StartUpWiresEveryHookAndEveryBuiltCommand) {
  // Everything is emptied first, so any hook or action found afterwards was put there by
  // editor_init.
  TextLayerHooks = TextHooks{};
  Hooks = DispatchHooks{};
  WindowCommandHooks = WindowHooks{};
  ScreenHooks = ScreenMenuHooks{};
  MenuHooks = MenuHookTable{};
  for (CommandAction& a : CommandActions) a = nullptr;
  editor_init({});

  EXPECT_NE(TextLayerHooks.failed, nullptr);
  EXPECT_NE(TextLayerHooks.keyWaiting, nullptr);
  EXPECT_NE(Hooks.typeCharacter, nullptr);
  EXPECT_NE(Hooks.backgroundStep, nullptr);
  EXPECT_NE(Hooks.finishBackground, nullptr);
  EXPECT_NE(WindowCommandHooks.askAndLoadFile, nullptr);
  EXPECT_NE(WindowCommandHooks.askSaveBeforeClose, nullptr);

  // The codes that must have an action; the loop below checks both ways, so an action on a code
  // missing from this set also fails.
  std::set<int> built = {
      // Windows, screen and macros.
      cmd::QuitAll, cmd::OpenWindow, cmd::CloseWindow, cmd::NextWindow, cmd::PreviousWindow,
      cmd::GotoWindow, cmd::ResizeWindow, cmd::ZoomWindow, cmd::ToggleZoomState, cmd::ToggleSnow,
      cmd::ToggleBlockCursor, cmd::Toggle43Lines, cmd::LoadMacros, cmd::StoreMacros,
      cmd::RecordMacro, cmd::PlayRecordingTimes, cmd::PlaybackMacro, cmd::EditMacro,
      // Movement and editing.
      cmd::CharLeft, cmd::CharRight, cmd::WordLeft, cmd::WordRight, cmd::LineUp, cmd::LineDown,
      cmd::ScrollUp, cmd::ScrollDown, cmd::PageDown, cmd::PageUp, cmd::FileTop, cmd::FileBottom,
      cmd::LineStart, cmd::LineEnd, cmd::WindowTop, cmd::WindowBottom, cmd::IndentUp,
      cmd::IndentDown, cmd::GotoLine, cmd::GotoColumn, cmd::PreviousPosition, cmd::Tab,
      cmd::Literal, cmd::NewLine, cmd::InsertLine, cmd::DeleteChar, cmd::DeleteLeftChar,
      cmd::DeleteWord, cmd::DeleteLineEnd, cmd::DeleteLine, cmd::DeleteLineNoUndo, cmd::BackTab,
      cmd::TabSize, cmd::ToggleInsert, cmd::ToggleAutoindent, cmd::ToggleCase, cmd::LowerCase,
      cmd::UpperCase, cmd::ToggleFixedTabs, cmd::NextSentence, cmd::PreviousSentence,
      // Files.
      cmd::SaveFile, cmd::SaveAs, cmd::OpenFile, cmd::SaveAndOpen, cmd::ReadFile, cmd::WriteBlock,
      cmd::SaveAllExit, cmd::ChangeDirectory, cmd::Directory, cmd::DefaultExtension,
      cmd::HomeDirectory, cmd::ToggleExpandTabs, cmd::ToggleStripHighBit, cmd::ToggleWriteTabs,
      // Blocks, markers, undo.
      cmd::BlockBegin, cmd::BlockEnd, cmd::GotoBlockBegin, cmd::GotoBlockEnd, cmd::CopyBlock,
      cmd::MoveBlock, cmd::DeleteBlock, cmd::HideBlock, cmd::MarkWord, cmd::ToggleMarkerDisplay,
      cmd::SetMarkerMenu, cmd::GotoMarkerMenu, cmd::ToggleColumnBlock, cmd::Undo, cmd::UndoAll,
      cmd::ClearUndo, cmd::UndoLimit, cmd::RestoreLine,
      // Search.
      cmd::Find, cmd::Replace, cmd::FindApplyMacro, cmd::FindAgain,
      // Menus, colours and the stored setup.
      cmd::ToggleKeyHelp, cmd::Colors, cmd::SaveSetup,
      // The DOS shell, information and memory.
      cmd::DosShell, cmd::ShowInfo, cmd::ShowFreeMemory};
  // Ten marker slots, each with a set and a go-to command.
  for (int i = 0; i < 10; ++i) {
    built.insert(cmd::SetMarker0 + i);
    built.insert(cmd::GotoMarker0 + i);
  }
  EXPECT_NE(Hooks.saveRestoreLine, nullptr);
  EXPECT_NE(SearchHookTable.processKey, nullptr);
  EXPECT_NE(Hooks.runMenu, nullptr);
  EXPECT_NE(Hooks.closeMenus, nullptr);
  EXPECT_NE(ScreenHooks.redrawMenu, nullptr);
  EXPECT_NE(ScreenHooks.closeMenu, nullptr);
  EXPECT_NE(MenuHooks.idleWork, nullptr);
  EXPECT_NE(WindowCommandHooks.openFileMenu, nullptr);
  EXPECT_NE(WindowCommandHooks.pickWindow, nullptr);
  // Nine slots, each with a macro play and a recording play command.
  for (int i = 0; i < 9; ++i) {
    built.insert(cmd::PlayMacro1 + i);
    built.insert(cmd::PlayRecording1 + i);
  }
  // Help, and the dialogs' help on the running command.
  built.insert(cmd::Help);
  built.insert(cmd::HelpStatus);
  for (int i = 0; i < 16; ++i) built.insert(cmd::HelpSection0 + i);
  EXPECT_NE(FieldHelpHook, nullptr);
  EXPECT_NE(CommandHelpHook, nullptr);
  for (int code = 0; code < kCommandCount; ++code)
    EXPECT_EQ(CommandActions[code] != nullptr, built.count(code) == 1)
        << code << " " << command_name(static_cast<uint8_t>(code));

  // A failure inside the text model still reaches the user as its box.
  m.console.key(27);
  ErrorFlag = false;
  // line_new(1000) is expected to fail here, and the failure must reach the user through
  // TextLayerHooks, setting ErrorFlag and error 41.
  EXPECT_EQ(line_new(1000), nullptr);
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(last_error_number(), 41);
}

TEST_F(Startup, CriticalErrorIsReportedOnce) {
  start({});
  // D maps to a directory that does not exist.
  dos::ConfigureDrives("C=" + dir_.string() + ",D=" + (dir_ / "gone").string());
  dos::Handle h = 0;
  const dos::Result r = dos::Open("D:\\X.TXT", dos::OpenMode::Read, h);
  EXPECT_NE(r, 0);
  // The first io_result reports the failure; the next call with a success returns 0, so the error
  // is not shown twice.
  const int first = io_result(r);
  EXPECT_GT(first, 255) << "shown as the critical-error message";
  EXPECT_EQ(first >> 8, 2) << "drive not ready";
  EXPECT_EQ(io_result(0), 0) << "the next successful operation reports nothing";
}

}  // namespace
}  // namespace editor
