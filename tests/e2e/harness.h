// End-to-end testing on a real terminal: a program runs in a pseudo-terminal
// of a given size and TERM, its output goes into a terminal emulator
// (libvterm), and the test types keys and clicks as a terminal would, waits
// for text and reads cells back.
//
//   e2e::Session s({.argv = {e2e::BuildPath("zapt")}, .rows = 25});
//   ASSERT_TRUE(s.waitForText("ZAPT!"));
//   s.press("Ctrl-Left");
//   s.click(10, 5);
//   EXPECT_EQ(s.screen().cell(1, 1).ch, 0xC9);
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// One cell as the terminal shows it. Colours are given back as the PC's
// (BIOS) colour numbers, so attr() compares with what a program wrote.
struct Cell {
  uint32_t codepoint = ' ';
  std::string utf8 = " ";
  int ch = ' ';     // the CP437 byte of the glyph, -1 when it has none
  int fg = 7;       // 0-15, bright when the terminal showed bold in 8 colours
  int bg = 0;       // 0-15
  bool defaultFg = false, defaultBg = false;
  bool bold = false, blink = false, reverse = false, underline = false;
  // The DOS attribute byte this cell shows: bg << 4 | fg, blink in bit 7.
  uint8_t attr() const;
};

enum class CursorShape { Block, Underline, Bar };

// A terminal emulator screen. Rows and columns are 1-based.
class Screen {
 public:
  Screen(int rows, int cols);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  Cell cell(int row, int col) const;
  // A row as UTF-8 text (cut at the last column, trailing blanks kept).
  std::string rowText(int row) const;
  // Columns from..to of a row as UTF-8.
  std::string text(int row, int from, int to) const;
  // Whole screen, rows joined by '\n', for failure messages.
  std::string dump() const;
  // The row and column (1-based) where the UTF-8 text starts, or {0, 0}.
  std::pair<int, int> find(std::string_view utf8) const;
  bool contains(std::string_view utf8) const { return find(utf8).first != 0; }

  int cursorRow() const;
  int cursorCol() const;
  bool cursorVisible() const { return cursorVisible_; }
  CursorShape cursorShape() const { return cursorShape_; }
  bool cursorBlink() const { return cursorBlink_; }
  bool altScreen() const { return altScreen_; }
  // 0 none, 1 clicks, 2 drags, 3 all motion (as the program asked).
  int mouseMode() const { return mouseMode_; }
  int bells() const { return bells_; }

  // What the terminal itself answers (device reports); a session sends it
  // back to the program.
  void setReply(std::function<void(std::string_view)> reply) { reply_ = std::move(reply); }

 private:
  struct Impl;
  friend struct Impl;
  std::unique_ptr<Impl> impl_;
  int rows_, cols_;
  bool cursorVisible_ = true;
  CursorShape cursorShape_ = CursorShape::Block;
  bool cursorBlink_ = true;
  bool altScreen_ = false;
  int mouseMode_ = 0;
  int bells_ = 0;
  std::function<void(std::string_view)> reply_;
};

// The bytes an xterm-like terminal sends for a named key: "Left",
// "Ctrl-Left", "Shift-F3", "Alt-5", "Ctrl-PgUp", "Esc", "Enter", "Tab",
// "Shift-Tab", "Backspace", "Ctrl-S", "Alt-x", "F11", "Home", "Ins", "Del",
// "Ctrl-Alt-Del" ... Modifiers are Shift-, Ctrl-, Alt- in any order.
// Unknown names throw std::invalid_argument.
std::string XtermKey(std::string_view name);
// The same keys as the Linux console sends them (no modifiers in the bytes:
// the console reports Shift/Ctrl/Alt only through its shift state).
std::string LinuxKey(std::string_view name);

// An SGR mouse report; button 0 left, 1 middle, 2 right; 1-based cell.
std::string SgrMouse(int col, int row, int button, bool press);

struct Options {
  std::vector<std::string> argv;
  int rows = 25;
  int cols = 80;
  std::string term = "xterm-256color";
  // Extra environment (name, value); the rest is inherited.
  std::vector<std::pair<std::string, std::string>> env;
  std::string cwd;  // empty: the test's own
};

// A program running in a pseudo-terminal. Destroying the session kills the
// program if it is still running.
class Session {
 public:
  explicit Session(Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Screen& screen() { return screen_; }
  pid_t pid() const { return pid_; }

  // Reads what the program wrote for up to ms milliseconds (ends early
  // after 'quietMs' of silence when quietMs > 0).
  void pump(int ms, int quietMs = 0);
  // Waits until cond holds, pumping output; false after timeoutMs.
  bool waitFor(const std::function<bool()>& cond, int timeoutMs = 5000);
  bool waitForText(std::string_view utf8, int timeoutMs = 5000);
  // Waits until the screen has not changed for quietMs.
  void settle(int quietMs = 100, int timeoutMs = 3000);

  void send(std::string_view bytes);
  void type(std::string_view utf8) { send(utf8); }
  void press(std::string_view keyName) { send(XtermKey(keyName)); }
  void click(int col, int row, int button = 0);
  void doubleClick(int col, int row, int button = 0);
  void paste(std::string_view text);  // bracketed
  void resize(int rows, int cols);
  void signal(int sig);

  // Waits for the program to end; its wait status, or -1 after timeoutMs.
  int waitExit(int timeoutMs = 5000);
  bool exited() const { return exited_; }
  // The pty's terminal modes as the program left them (valid while the
  // session exists, also after the program ended).
  termios modes() const;

 private:
  bool readOnce(int timeoutMs);

  Screen screen_;
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open so the modes outlive the program
  bool exited_ = false;
  int status_ = 0;
};

// A new directory of its own under the system's temporary directory,
// removed with everything in it when it goes out of scope.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

// The build directory (ZAPT_BUILD_DIR, set by CTest) joined with a path.
std::string BuildPath(std::string_view relative);

// The editor started in `dir`, which is its drive C, on the given files.
Options ZawIn(const std::filesystem::path& dir, std::vector<std::string> files = {});

}  // namespace e2e
