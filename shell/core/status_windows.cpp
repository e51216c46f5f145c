/*
 * Draws and refreshes the main screen: the path line and volume label on row 1, the file window's
 * frame, and the status column with disk, directory and memory figures, the date, a clock and the
 * lock-key words. DrawScreenFrame clears the screen, recomputes the layout and paints the fixed
 * parts; RebuildScreen then fills in the figures and asks the file window to redraw its list
 * through a hook. The frame writers and the figure writers must agree on the status column's fixed
 * rows. UpdateClock and UpdateKeyStatus are cheap to call often, because they remember what they
 * last painted; ForgetStatusPaint clears that memory so the next call repaints.
 */
#include "shell/core/status_windows.h"

#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/text_window.h"
#include "shell/core/dos_access.h"
#include "shell/core/heap.h"
#include "shell/core/layout.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// Label of the current drive, kept from the last ShowVolumeLabel call.
std::string volumeLabel;

// CP437 frame pieces.
constexpr char kDoubleH = '\xCD', kSingleH = '\xC4', kSingleV = '\xB3';

// Seconds since midnight last painted by UpdateClock; -1 matches no real time, so it forces a
// repaint.
int lastSecond = -1;
int paintedLocks = -1;  // bits last painted; -1 repaints all

// Left-pads with blanks to right-align in `width` positions; a longer string is returned
// unchanged.
std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// A 28-character line of the status column with a title.
std::string TitleLine(char left, char fill, const std::string& title, char right) {
  // Left piece plus one fill character, then the title framed by blanks, then fill up to 27
  // characters, then the right piece. For example "File System" gives 2 + 13 characters, then 12
  // fills and the right piece, 28 in all.
  std::string s(1, left);
  s += fill;
  if (!title.empty()) s += " " + title + " ";
  s.append(27 - s.size(), fill);
  return s + right;
}

// A side piece, 26 blanks and a side piece, the same 28 characters as TitleLine.
std::string BlankLine() { return std::string(1, kSingleV) + std::string(26, ' ') + kSingleV; }

void Put(int row, int col, const std::string& s, Colour c) { WriteCells(s, row, col, ColourOf(c)); }

// The shell's memory is the arena the platform grants it (ZAPT_HEAP, else a
// share of physical memory). Its few tables are small beside that; only
// what a command counts against the arena (the viewer's lines) is taken off.
void MemoryFigures(uint64_t& total, uint64_t& remain) {
  // The limit is refreshed first so the total reflects the current arena; remain is clamped at
  // zero when the used count exceeds the limit.
  RefreshHeapLimit();
  total = HeapLimit();
  remain = total - std::min(total, HeapUsed());
}

}  // namespace

// Both marks are reset, so UpdateClock repaints the time and UpdateKeyStatus repaints all three
// lock words.
void ForgetStatusPaint() {
  lastSecond = -1;
  paintedLocks = -1;
}

std::string GroupNumber(uint64_t n) {
  std::string digits = std::to_string(n);
  // The figures of a modern disk need more than the ten positions hold;
  // they are shown in the largest unit that keeps them inside.
  const char* units = " KMGTP";
  int unit = 0;
  // Up to 8 digits fit with their commas in 10 positions; with a unit letter only 7 digits fit.
  // Each step divides by 1024 and moves to the next letter, stopping at P. For example 123456789
  // has 9 digits, so it becomes 120563 with unit K and is shown as "  120,563K".
  while (digits.size() > (unit == 0 ? 8u : 7u) && unit < 5) {
    n /= 1024;
    ++unit;
    digits = std::to_string(n);
  }
  std::string grouped;
  const int len = static_cast<int>(digits.size());
  for (int i = 0; i < len; ++i) {
    // A comma goes before every digit whose distance from the end is a multiple of three, so
    // 1234567 becomes 1,234,567.
    if (i > 0 && (len - i) % 3 == 0) grouped += ',';
    grouped += digits[static_cast<size_t>(i)];
  }
  if (unit > 0) return Pad(grouped + units[unit], 10);
  return Pad(grouped, 10);
}

std::string DateText(const platform::DateTime& t) {
  static const char* const months[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
  const int d = t.day;
  const char* suffix = "th";
  // 11, 12 and 13 fall through to "th".
  if (d == 1 || d == 21 || d == 31)
    suffix = "st";
  else if (d == 2 || d == 22)
    suffix = "nd";
  else if (d == 3 || d == 23)
    suffix = "rd";
  // An out-of-range month is shown as January rather than indexing past the table.
  const int m = (t.month >= 1 && t.month <= 12) ? t.month - 1 : 0;
  return std::to_string(d) + suffix + " of " + months[m] + " " + std::to_string(t.year);
}

std::string ClockText(const platform::DateTime& t) {
  int h = t.hour;
  const char* suffix = " am";
  // Midnight is shown as 12 am and noon as 12 pm; hours 13 to 23 lose 12, so 13 becomes 01 pm.
  if (h == 0)
    h = 12;
  else if (h == 12)
    suffix = " pm";
  else if (h > 12) {
    h -= 12;
    suffix = " pm";
  }
  auto two = [](int v) {
    // Keeps the last two digits, made non-negative, so each field is always exactly two
    // characters.
    v = ((v % 100) + 100) % 100;
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  };
  return two(h) + ":" + two(t.minute) + ":" + two(t.second) + suffix;
}

void DrawFileFrame() {
  const Layout& l = layout;
  const uint8_t a = ColourOf(Colour::FileWindow);
  // Clears the window area, from winTop to four rows above the bottom, in the file window colour
  // before drawing the frame pieces.
  platform::video().scrollUp(l.winTop, l.winLeft, l.R - 4, l.winRight, 0, a);
  const int bottomRow = l.R - 4;
  if (l.narrow) {
    // Narrow layout: each column is 15 cells wide, starting at 1, 16, 31 and so on, and holds a
    // name only.
    for (int i = 0; i < l.columns; ++i) {
      const int c = i * 15 + 1;
      WriteCells("\xD1\xCD\xCD Filename \xCD\xCD\xF0", 2, c, a);
      for (int r = 3; r <= l.R - 5; ++r) WriteCells("\xB3", r, c, a);
      WriteCells(std::string(1, '\xCF').append(14, kDoubleH), bottomRow, c, a);
    }
  } else {
    WriteCells(
        "\xD1\xCD\xCD Filename \xCD\xCD\xD1\xCD\xCD Size \xCD\xD1\xCD\xCD\xCD Date "
        "\xCD\xCD\xCD\xD1\xCD\xCD Time \xCD\xCD\xF0",
        2, 1, a);
    // Wide layout: one column, with dividers at cells 1, 16, 26 and 39 separating name, size, date
    // and time.
    for (int r = 3; r <= l.R - 5; ++r)
      for (int c : {1, 16, 26, 39}) WriteCells("\xB3", r, c, a);
    std::string bottom(1, '\xCF');
    bottom.append(14, kDoubleH).append(1, '\xCF').append(9, kDoubleH).append(1, '\xCF');
    bottom.append(12, kDoubleH).append(1, '\xCF').append(10, kDoubleH);
    WriteCells(bottom, bottomRow, 1, a);
  }
  for (int r = 3; r <= l.R - 5; ++r) WriteCells("\xB3", r, l.winRight, a);
  // The bottom-right cell shows a different marker depending on whether the status column is
  // shown.
  WriteCells(l.statusShown ? "\x1A" : "\x1B", bottomRow, l.winRight, a);
  // The scroll corners until the file window draws its own markers.
  WriteCells("\xD5", 2, 1, a);
  WriteCells("\xD4", bottomRow, 1, a);
}

void DrawStatusWindows() {
  // The frame wipes the clock and lock words, so their marks are reset for them to be repainted.
  ForgetStatusPaint();
  const Layout& l = layout;
  if (!l.statusShown) return;
  const int c = l.statusLeft;
  // The rows here start at 2 and run in a fixed order: disk figures on rows 4-9 and memory on
  // 12-13. UpdateTotals writes to those row numbers, so adding or removing lines here shifts them.
  int row = 2;
  auto line = [&](const std::string& s) { Put(row++, c, s, Colour::StatusWindow); };
  line(TitleLine('\xD5', kDoubleH, "File System", '\xB8'));
  for (int i = 0; i < 8; ++i) line(BlankLine());
  line(TitleLine('\xC3', kSingleH, "Memory Usage", '\xB4'));
  for (int i = 0; i < 2; ++i) line(BlankLine());
  if (l.attributesPanel) {
    line(TitleLine('\xC3', kSingleH, "File Attributes", '\xB4'));
    for (int i = 0; i < 7; ++i) line(BlankLine());
  }
  if (l.statisticsPanel) {
    line(TitleLine('\xC3', kSingleH, "File Statistics", '\xB4'));
    // Without the attributes panel the statistics panel gets two more blank lines, which keeps the
    // column at the same height.
    for (int i = 0; i < (l.attributesPanel ? 5 : 3); ++i) line(BlankLine());
  }
  line(TitleLine('\xC3', kSingleH, "", '\xB4'));
  for (int i = 0; i < 2; ++i) line(BlankLine());
  line(std::string("\xD4\xCD ZAPT! 4.33 \xCD <F1> Help \xCD") +
       (l.keyStatusShown ? '\x19' : '\x18'));

  if (l.attributesPanel) {
    int r = l.attributesFirstRow;
    for (const char* label : {"Directory", "Hidden File", "Read Only", "System File", "Archive"})
      Put(r++, l.W - 13, label, Colour::StatusCharacters);
  }
  if (l.statisticsPanel) {
    int r = l.statisticsFirstRow;
    for (const char* label : {"File Date", "File Time", "File Size"})
      Put(r++, l.W - 13, label, Colour::StatusCharacters);
  }
  if (l.keyStatusShown) {
    // Three boxes on the three rows starting six rows above the bottom. UpdateKeyStatus writes the
    // words on the middle row, one cell to the right of each box's left edge.
    const int top = l.R - 6;
    Put(top, l.W - 27, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF", Colour::CapsLockIndicator);
    Put(top + 1, l.W - 27, "\xB3 CAPS \xB3", Colour::CapsLockIndicator);
    Put(top + 2, l.W - 27, "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9", Colour::CapsLockIndicator);
    const std::string wideTop = std::string(1, '\xDA').append(8, kSingleH).append(1, '\xBF');
    const std::string wideBottom = std::string(1, '\xC0').append(8, kSingleH).append(1, '\xD9');
    Put(top, l.W - 19, wideTop, Colour::NumberLockIndicator);
    Put(top + 1, l.W - 19, "\xB3 NUMBER \xB3", Colour::NumberLockIndicator);
    Put(top + 2, l.W - 19, wideBottom, Colour::NumberLockIndicator);
    Put(top, l.W - 9, wideTop, Colour::ScrollLockIndicator);
    Put(top + 1, l.W - 9, "\xB3 SCROLL \xB3", Colour::ScrollLockIndicator);
    Put(top + 2, l.W - 9, wideBottom, Colour::ScrollLockIndicator);
  }
}

void ShowPathLine() {
  platform::TextWindow& t = platform::text();
  const uint8_t a = ColourOf(Colour::Path);
  // Blanks all 67 cells first so a shorter path leaves no trace of the last one; a longer path is
  // cut to 67. If the directory can't be read the line stays blank.
  WriteCells(std::string(67, ' '), 1, 1, a);
  std::string path;
  if (dos::CurrentDirectory(path)) {
    if (path.size() > 67) path.resize(67);
    WriteCells(path, 1, 1, a);
  }
  (void)t;
}

void ShowVolumeLabel() {
  // The label is fetched again on each call, and 13 cells are blanked before it is written.
  volumeLabel = dos::VolumeLabel(dos::CurrentDrive());
  const uint8_t a = ColourOf(Colour::VolumeLabel);
  WriteCells(std::string(13, ' '), 1, 68, a);
  WriteCells(volumeLabel, 1, 68, a);
}

void UpdateTotals() {
  const Layout& l = layout;
  if (!l.statusShown) return;
  const int c = l.statusLeft;
  // The minor number is given a leading zero below 10, so major 6 and minor 2 show as " DOS 6.02
  // ", written over the File System title line.
  std::string version = " DOS " + std::to_string(session.dosMajor) + ".";
  if (session.dosMinor < 10) version += "0";
  version += std::to_string(session.dosMinor) + " ";
  Put(2, c + 16, version, Colour::StatusWindow);

  const dos::DiskSpace space = dos::DiskFree(dos::CurrentDrive());
  DirectoryFigures f;
  // Without a hook the directory figures stay default-constructed.
  if (hooks.directoryFigures != nullptr) f = hooks.directoryFigures();
  const int v = c + 2;  // value column: column 3 of the status column
  Put(4, v, GroupNumber(space.total) + "  Bytes Total ", Colour::StatusCharacters);
  Put(5, v, GroupNumber(space.free) + "  Bytes Remain", Colour::StatusCharacters);
  Put(6, v, GroupNumber(static_cast<uint64_t>(f.bytesUsed)) + "  Bytes Used  ",
      Colour::StatusCharacters);
  auto count = [](int n) { return Pad(std::to_string(n), 7); };
  // The hidden-files line is blanked when there are none.
  Put(7, c + 5, f.hiddenCount > 0 ? count(f.hiddenCount) + "  Hidden Files" : std::string(22, ' '),
      Colour::StatusCharacters);
  // User files are the entries that are neither hidden or system files nor directories.
  Put(8, c + 5, count(f.entryCount - f.hiddenCount - f.dirCount) + "  User  Files",
      Colour::StatusCharacters);
  Put(9, c + 5, count(f.dirCount) + "  Directories", Colour::StatusCharacters);

  uint64_t total = 0, remain = 0;
  MemoryFigures(total, remain);
  Put(12, v, GroupNumber(total) + "  Bytes Total ", Colour::StatusCharacters);
  Put(13, v, GroupNumber(remain) + "  Bytes Remain", Colour::StatusCharacters);

  // Ends by painting the date and the clock, so a rebuild shows a complete column.
  ShowStatusDate();
  UpdateClock();
}

void ShowStatusDate() {
  const Layout& l = layout;
  if (!l.statusShown) return;
  const std::string date = DateText(platform::Now());
  const int row = l.statusBottom - 3;
  Put(row, l.W - 26, std::string(26, ' '), Colour::StatusCharacters);
  // The date is centred in the 26 cells after they are blanked; for example a 20-character date
  // starts 3 cells in.
  Put(row, l.W - 26 + (26 - static_cast<int>(date.size())) / 2, date, Colour::StatusCharacters);
}

void UpdateClock() {
  const Layout& l = layout;
  if (!l.statusShown) return;
  const platform::DateTime now = platform::Now();
  // Seconds since midnight, 0 to 86399, so the text is rewritten at most once per second.
  const int stamp = (now.hour * 60 + now.minute) * 60 + now.second;
  if (stamp == lastSecond) return;
  lastSecond = stamp;
  // The date turns over at midnight with the clock.
  if (stamp == 0) ShowStatusDate();
  Put(l.statusBottom - 2, l.W - 18, ClockText(now), Colour::StatusCharacters);
}

void UpdateKeyStatus() {
  const Layout& l = layout;
  if (!l.keyStatusShown) return;
  const uint8_t flags = platform::ShiftFlags();
  struct Lock {
    uint8_t bit;
    const char* word;
    int col;
    Colour colour;
  };
  const Lock locks[] = {
      {platform::shift::kCapsLock, " CAPS ", l.W - 26, Colour::CapsLockIndicator},
      {platform::shift::kNumLock, " NUMBER ", l.W - 18, Colour::NumberLockIndicator},
      {platform::shift::kScrollLock, " SCROLL ", l.W - 8, Colour::ScrollLockIndicator},
  };
  for (const Lock& k : locks) {
    const bool on = (flags & k.bit) != 0;
    // After the first paint a word is redrawn only when its lock bit differs from the last painted
    // state.
    if (paintedLocks >= 0 && ((paintedLocks & k.bit) != 0) == on) continue;
    uint8_t a = ColourOf(k.colour);
    // An active lock swaps foreground and background, with the blink bit dropped; for example 0x1E
    // becomes 0x61.
    if (on) a = static_cast<uint8_t>(((a & 0x0F) << 4 | (a & 0x70) >> 4) & 0x7F);
    WriteCells(k.word, l.R - 5, k.col, a);
  }
  // Only the three lock bits are kept, so a change in other shift keys never causes a repaint.
  paintedLocks = flags & (platform::shift::kCapsLock | platform::shift::kNumLock |
                          platform::shift::kScrollLock);
}

void DrawScreenFrame() {
  platform::TextWindow& t = platform::text();
  t.fullScreen();
  // Clears to attribute 0x07 over the full screen, then computes the layout so every drawer below
  // sees current positions.
  t.setAttr(0x07);
  t.clearWindow();
  ComputeLayout();
  DrawFileFrame();
  DrawStatusWindows();
  ShowPathLine();
  ShowVolumeLabel();
}

void RebuildScreen() {
  DrawScreenFrame();
  UpdateTotals();
  // The list is drawn last, over the cleared window, and only when the hook is set.
  if (hooks.showFromTop != nullptr) hooks.showFromTop();
}

void ApplyScreenLines() {
  // Only EGA or VGA machines change rows. '4' gives 43 rows, '5' gives 50, and any other value
  // gives 25.
  if (!session.egaOrVga) return;
  const int rows = session.config->screenLines == '4'   ? 43
                   : session.config->screenLines == '5' ? 50
                                                        : 25;
  // The mode is set only when the row count differs, but the text window and layout are always
  // refreshed to match.
  if (platform::video().rows() != rows) platform::video().setRows(rows);
  platform::text().fullScreen();
  ComputeLayout();
}

}  // namespace shell
