/*
 * Runs a program in a pseudo-terminal and reads its screen back through libvterm. Session forks
 * the child with forkpty and feeds every byte read from the master side into its Screen. The
 * Screen turns libvterm cells into characters, CP437 codes and PC-style colour attributes, and
 * sends terminal replies back to the child through Session::send. XtermKey, LinuxKey and SgrMouse
 * build the input bytes for named keys and mouse events. waitFor, settle and pump read output
 * under time limits, and TempDir gives a scratch directory that is removed when it goes out of
 * scope.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"

namespace e2e {

namespace {

// ANSI colour numbers have red in bit 0, the PC's have blue there.
int SwapRedBlue(int c) { return (c & ~5) | ((c & 1) << 2) | ((c >> 2) & 1); }

// Encodes by range into one to four bytes; for example 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Uses the steady clock, so the timeouts do not jump with changes to the wall clock.
uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

uint8_t Cell::attr() const {
  // Blink goes in bit 7, the background in bits 4 to 6 and the foreground in bits 0 to 3;
  // foreground 15 on background 1 gives 0x1F.
  return static_cast<uint8_t>((blink ? 0x80 : 0) | (bg & 7) << 4 | (fg & 15));
}

// ---------------------------------------------------------------- Screen

struct Screen::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  // libvterm callbacks receive only the Impl as user data, so this back pointer reaches the
  // Screen's fields.
  Screen* owner = nullptr;

  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    Screen& s = *static_cast<Impl*>(user)->owner;
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        s.cursorVisible_ = val->boolean;
        break;
      case VTERM_PROP_CURSORBLINK:
        s.cursorBlink_ = val->boolean;
        break;
      case VTERM_PROP_ALTSCREEN:
        s.altScreen_ = val->boolean;
        break;
      case VTERM_PROP_CURSORSHAPE:
        // Any shape other than underline or left bar is recorded as a block.
        s.cursorShape_ = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::Underline
                         : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::Bar
                                                                            : CursorShape::Block;
        break;
      case VTERM_PROP_MOUSE:
        s.mouseMode_ = val->number;
        break;
      default:
        break;
    }
    // Returning 1 reports the property as handled.
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<Impl*>(user)->owner->bells_;
    return 1;
  }
  static void Output(const char* s, size_t len, void* user) {
    Screen& screen = *static_cast<Impl*>(user)->owner;
    // These are the bytes libvterm writes back, such as answers to queries; they are dropped when
    // no reply hook is set.
    if (screen.reply_) screen.reply_(std::string_view(s, len));
  }
};

Screen::Screen(int rows, int cols) : impl_(std::make_unique<Impl>()), rows_(rows), cols_(cols) {
  // The owner is set before any callback can run.
  impl_->owner = this;
  impl_->vt = vterm_new(rows, cols);
  vterm_set_utf8(impl_->vt, 1);
  vterm_output_set_callback(impl_->vt, &Impl::Output, impl_.get());
  impl_->screen = vterm_obtain_screen(impl_->vt);
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, &Impl::SetTermProp, &Impl::Bell, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(impl_->screen, &callbacks, impl_.get());
  // The alternate screen is enabled so that switches to it are reported through the ALTSCREEN
  // property.
  vterm_screen_enable_altscreen(impl_->screen, 1);
  vterm_screen_reset(impl_->screen, 1);
}

// The screen is obtained from the VTerm and is freed with it.
Screen::~Screen() { vterm_free(impl_->vt); }

void Screen::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

void Screen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(impl_->vt, rows, cols);
}

Cell Screen::cell(int row, int col) const {
  Cell out;
  // Rows and columns are 1-based, and a position outside the screen gives a default Cell.
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return out;
  VTermScreenCell c{};
  vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, col - 1}, &c);
  // An empty cell has 0 as its first character and reads as a blank.
  out.codepoint = c.chars[0] == 0 ? ' ' : c.chars[0];
  out.utf8.clear();
  AppendUtf8(out.utf8, out.codepoint);
  out.ch = platform::Cp437FromUnicode(out.codepoint);
  out.bold = c.attrs.bold;
  out.blink = c.attrs.blink;
  out.reverse = c.attrs.reverse;
  out.underline = c.attrs.underline != 0;
  out.defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
  out.defaultBg = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
  // Only indexed colours are mapped; default and other colours keep the Cell's defaults.
  if (VTERM_COLOR_IS_INDEXED(&c.fg) && !out.defaultFg) {
    const int idx = c.fg.indexed.idx;
    // Red and blue swap while the bright bit is kept: index 1 gives 4 and index 9 gives 12. Bold
    // lifts a base foreground colour to its bright form.
    out.fg = SwapRedBlue(idx & 7) | (idx & 8);
    if (out.bold && idx < 8) out.fg |= 8;
  }
  if (VTERM_COLOR_IS_INDEXED(&c.bg) && !out.defaultBg) {
    const int idx = c.bg.indexed.idx;
    out.bg = SwapRedBlue(idx & 7) | (idx & 8);
  }
  return out;
}

std::string Screen::text(int row, int from, int to) const {
  std::string out;
  // Columns run from one bound to the other inclusive and stop at the screen's width; a cell can
  // add more than one byte.
  for (int c = from; c <= to && c <= cols_; ++c) out += cell(row, c).utf8;
  return out;
}

std::string Screen::rowText(int row) const { return text(row, 1, cols_); }

// Every row of the screen, one per line, as the tests print on failure.
std::string Screen::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    out += rowText(r);
    out += '\n';
  }
  return out;
}

// Returns the 1-based row and column of the first match, or {0, 0}; a match cannot cross rows.
std::pair<int, int> Screen::find(std::string_view utf8) const {
  for (int r = 1; r <= rows_; ++r) {
    // Cells map one-to-one onto code points, so the byte offset of a match
    // gives the column by counting code points before it.
    const std::string line = rowText(r);
    const size_t at = line.find(utf8);
    if (at == std::string::npos) continue;
    int col = 1;
    for (size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
    return {r, col};
  }
  return {0, 0};
}

int Screen::cursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  // libvterm positions are 0-based, and this returns them 1-based.
  return pos.row + 1;
}

int Screen::cursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

// ---------------------------------------------------------------- keys

namespace {

struct Named {
  std::string_view name;
  // For example, F5 is sent as CSI 15 ~.
  char final;     // CSI final byte, or '~' for CSI n ~ keys
  int number;     // for '~' keys; 1 for the others when modified
  bool ss3;       // sent as SS3 when unmodified (F1-F4)
};

constexpr Named kNamed[] = {
    {"Up", 'A', 1, false},    {"Down", 'B', 1, false},  {"Right", 'C', 1, false},
    {"Left", 'D', 1, false},  {"Home", 'H', 1, false},  {"End", 'F', 1, false},
    {"F1", 'P', 1, true},     {"F2", 'Q', 1, true},     {"F3", 'R', 1, true},
    {"F4", 'S', 1, true},     {"F5", '~', 15, false},   {"F6", '~', 17, false},
    {"F7", '~', 18, false},   {"F8", '~', 19, false},   {"F9", '~', 20, false},
    {"F10", '~', 21, false},  {"F11", '~', 23, false},  {"F12", '~', 24, false},
    {"Ins", '~', 2, false},   {"Del", '~', 3, false},   {"PgUp", '~', 5, false},
    {"PgDn", '~', 6, false},
};

struct Parsed {
  bool shift = false, ctrl = false, alt = false;
  std::string_view base;
};

// Prefixes are taken in any order and may repeat, so "Ctrl-Shift-F5" sets ctrl and shift and
// leaves "F5". A prefix with nothing after it, such as "Ctrl-", stays as the base.
Parsed ParseName(std::string_view name) {
  Parsed p;
  for (;;) {
    if (name.size() > 6 && name.substr(0, 6) == "Shift-") {
      p.shift = true;
      name.remove_prefix(6);
    } else if (name.size() > 5 && name.substr(0, 5) == "Ctrl-") {
      p.ctrl = true;
      name.remove_prefix(5);
    } else if (name.size() > 4 && name.substr(0, 4) == "Alt-") {
      p.alt = true;
      name.remove_prefix(4);
    } else {
      break;
    }
  }
  p.base = name;
  return p;
}

// Keys that are one byte (possibly with an Esc prefix for Alt).
bool PlainByte(const Parsed& p, std::string& out, bool linux) {
  std::string_view b = p.base;
  char c = 0;
  if (b == "Esc") c = 0x1B;
  else if (b == "Enter") c = '\r';
  else if (b == "Space") c = p.ctrl ? 0 : ' ';
  else if (b == "Backspace") c = p.ctrl ? (linux ? 0x1F : 0x08) : 0x7F;
  else if (b == "Tab" && !p.shift) c = '\t';
  else if (b.size() == 1) {
    c = b[0];
    if (p.shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (p.ctrl) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 1);
      else if (c >= '@' && c <= '_') c = static_cast<char>(c - '@');
      else if (c == '?') c = 0x7F;
    }
  } else {
    return false;
  }
  if (p.alt) out += '\x1B';
  out += c;
  return true;
}

}  // namespace

std::string XtermKey(std::string_view name) {
  const Parsed p = ParseName(name);
  std::string out;
  if (PlainByte(p, out, false)) return out;
  // Only a shifted Tab reaches this point, because a plain Tab is a single byte.
  if (p.base == "Tab") return p.alt ? "\x1B\x1B[Z" : "\x1B[Z";
  // The modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so Ctrl-Up gives 5 and is
  // sent as CSI 1;5A.
  const int mod = 1 + (p.shift ? 1 : 0) + (p.alt ? 2 : 0) + (p.ctrl ? 4 : 0);
  for (const Named& k : kNamed) {
    if (k.name != p.base) continue;
    if (k.final == '~') {
      out = "\x1B[" + std::to_string(k.number);
      if (mod > 1) out.append(1, ';').append(std::to_string(mod));
      return out + "~";
    }
    if (mod == 1) return std::string(k.ss3 ? "\x1BO" : "\x1B[") + k.final;
    return "\x1B[1;" + std::to_string(mod) + k.final;
  }
  // An unknown name throws, so a typing mistake in a test fails at once.
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

std::string LinuxKey(std::string_view name) {
  const Parsed p = ParseName(name);
  std::string out;
  if (PlainByte(p, out, true)) return out;
  // Here too only Shift-Tab gets this far.
  if (p.base == "Tab") return "\x1B\t";
  static constexpr std::pair<std::string_view, std::string_view> kLinux[] = {
      {"Up", "\x1B[A"},     {"Down", "\x1B[B"},   {"Right", "\x1B[C"},  {"Left", "\x1B[D"},
      {"Home", "\x1B[1~"},  {"Ins", "\x1B[2~"},   {"Del", "\x1B[3~"},   {"End", "\x1B[4~"},
      {"PgUp", "\x1B[5~"},  {"PgDn", "\x1B[6~"},  {"F1", "\x1B[[A"},    {"F2", "\x1B[[B"},
      {"F3", "\x1B[[C"},    {"F4", "\x1B[[D"},    {"F5", "\x1B[[E"},    {"F6", "\x1B[17~"},
      {"F7", "\x1B[18~"},   {"F8", "\x1B[19~"},   {"F9", "\x1B[20~"},   {"F10", "\x1B[21~"},
      {"F11", "\x1B[23~"},  {"F12", "\x1B[24~"},
  };
  for (const auto& [n, bytes] : kLinux)
    if (n == p.base) return std::string(p.alt ? "\x1B" : "").append(bytes);
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

std::string SgrMouse(int col, int row, int button, bool press) {
  // The column comes before the row, with 'M' for a press and 'm' for a release.
  return "\x1B[<" + std::to_string(button) + ";" + std::to_string(col) + ";" +
         std::to_string(row) + (press ? "M" : "m");
}

// ---------------------------------------------------------------- Session

Session::Session(Options options) : screen_(options.rows, options.cols) {
  // The size is given to forkpty, so the child sees its rows and columns from the start.
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    // TERM is set and the multiplexer and size variables are removed before the test's own
    // variables are applied, so the options can still set any of them.
    setenv("TERM", options.term.c_str(), 1);
    unsetenv("TMUX");
    unsetenv("STY");
    unsetenv("COLUMNS");
    unsetenv("LINES");
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    // A failed change of directory exits with 126 and a failed exec with 127, so waitExit's status
    // tells the two apart.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& a : options.argv) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Close-on-exec keeps later child processes from inheriting the master side.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // The parent opens the slave side as well so that modes() can read the terminal settings the
  // child makes; O_NOCTTY keeps it from becoming the test's controlling terminal.
  slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Terminal replies go back to the child as input.
  screen_.setReply([this](std::string_view bytes) { send(bytes); });
}

Session::~Session() {
  // A child that is still running is killed and reaped, so none outlives the test.
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

// Makes one read of up to 64 KiB. It returns false on a timeout, an error or the end of input.
bool Session::readOnce(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0 || (p.revents & POLLIN) == 0) return false;
  char buf[65536];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  screen_.feed(std::string_view(buf, static_cast<size_t>(n)));
  return true;
}

void Session::pump(int ms, int quietMs) {
  const uint64_t end = NowMs() + static_cast<uint64_t>(ms);
  for (uint64_t now = NowMs(); now < end; now = NowMs()) {
    const int left = static_cast<int>(end - now);
    // With quietMs above zero the pump returns after that long without output; otherwise it reads
    // until ms have passed.
    if (!readOnce(quietMs > 0 ? std::min(left, quietMs) : left) && quietMs > 0) return;
  }
}

bool Session::waitFor(const std::function<bool()>& cond, int timeoutMs) {
  const uint64_t end = NowMs() + static_cast<uint64_t>(timeoutMs);
  while (!cond()) {
    const uint64_t now = NowMs();
    if (now >= end) return false;
    // Waits at most 50 ms between checks, so the condition is tested again at least that often
    // while output is arriving or not.
    readOnce(static_cast<int>(std::min<uint64_t>(end - now, 50)));
  }
  return true;
}

bool Session::waitForText(std::string_view utf8, int timeoutMs) {
  return waitFor([&] { return screen_.contains(utf8); }, timeoutMs);
}

void Session::settle(int quietMs, int timeoutMs) {
  const uint64_t end = NowMs() + static_cast<uint64_t>(timeoutMs);
  // Returns after quietMs without output, or once timeoutMs have passed in all.
  while (NowMs() < end)
    if (!readOnce(quietMs)) return;
}

void Session::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // When the write would block, output is read for up to 10 ms before the write is tried
      // again.
      if (errno == EAGAIN) {
        readOnce(10);
        continue;
      }
      // On any other error the rest of the bytes are dropped.
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void Session::click(int col, int row, int button) {
  // A press followed by a release, both on the same cell.
  send(SgrMouse(col, row, button, true));
  send(SgrMouse(col, row, button, false));
}

void Session::doubleClick(int col, int row, int button) {
  click(col, row, button);
  click(col, row, button);
}

void Session::paste(std::string_view text) {
  // The text is wrapped in bracketed-paste markers.
  send("\x1B[200~");
  send(text);
  send("\x1B[201~");
}

void Session::resize(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  // The screen is resized before the child learns the new size, so its redraw lands on a screen of
  // that size.
  screen_.resize(rows, cols);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

void Session::signal(int sig) {
  // No signal is sent once the child has been reaped.
  if (!exited_) kill(pid_, sig);
}

int Session::waitExit(int timeoutMs) {
  const uint64_t end = NowMs() + static_cast<uint64_t>(timeoutMs);
  // Woken by the program's end itself, reading what it writes meanwhile.
  const int ended = exited_ ? -1 : static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  while (!exited_) {
    // Each pass first checks without blocking whether the child has ended.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      exited_ = true;
      break;
    }
    const uint64_t now = NowMs();
    if (now >= end) break;
    const int left = static_cast<int>(end - now);
    pollfd p[2] = {{master_, POLLIN, 0}, {ended, POLLIN, 0}};
    if (poll(p, ended >= 0 ? 2 : 1, ended >= 0 ? left : std::min(left, 20)) > 0 &&
        (p[0].revents & POLLIN) != 0)
      readOnce(0);
  }
  if (ended >= 0) close(ended);
  // Returns -1 when the time runs out, otherwise the raw wait status for WIFEXITED and the like.
  if (!exited_) return -1;
  pump(50, 20);  // what it wrote last, still on its way through the pty
  return status_;
}

termios Session::modes() const {
  termios t{};
  // Reads the settings through the slave side when it is open.
  tcgetattr(slave_ >= 0 ? slave_ : master_, &t);
  return t;
}

std::string BuildPath(std::string_view relative) {
  const char* dir = std::getenv("ZAPT_BUILD_DIR");
  // Without ZAPT_BUILD_DIR the path is taken from the current directory, and it is not checked for
  // existence.
  std::string out = dir != nullptr ? dir : ".";
  out += '/';
  out += relative;
  return out;
}

Options ZawIn(const std::filesystem::path& dir, std::vector<std::string> files) {
  // Uses 25 rows, with drive C mapped to the directory and the program started in it; the files
  // follow as arguments.
  Options o{.argv = {BuildPath("zaw")},
            .rows = 25,
            .env = {{"ZAPT_DRIVES", "C=" + dir.string()}, {"ZAW_HEAP", "4M"}},
            .cwd = dir.string()};
  o.argv.insert(o.argv.end(), files.begin(), files.end());
  return o;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zapt-e2e-XXXXXX").string();
  // mkdtemp fills in the X's in place, and a failure throws.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path, ec);
}

}  // namespace e2e
