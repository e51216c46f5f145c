// A test program for the terminal backend: shows every key it receives as
// its BIOS character, scan code and shift flags, and the mouse presses the
// driver counted, so end-to-end tests can check what a real terminal's
// bytes turn into. Shift-Q ends it, Shift-S hands the terminal away as for
// a child program until a line is typed, Shift-B beeps.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/machine.h"
#include "platform/terminal/terminal.h"

namespace {

using platform::VideoBuffer;

void Put(VideoBuffer& v, int row, const std::string& text, uint8_t attr = 0x1F) {
  for (int c = 1; c <= v.columns(); ++c)
    v.put(row, c, {static_cast<uint8_t>(c <= static_cast<int>(text.size()) ? text[c - 1] : ' '),
                   attr});
}

std::string Format(const char* fmt, int a, int b, int c, int d = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}

int Probe(platform::Machine& m) {
  VideoBuffer& v = m.video;
  v.fill({' ', 0x17});
  Put(v, 1, "ZAPT probe: keys as char/scan/flags, mouse presses per button");
  m.mouse.reset();
  m.mouse.show();
  int logRow = 3;
  int keys = 0;
  for (;;) {
    platform::Idle(50);
    for (int b = 0; b < 3; ++b) {
      const platform::MouseButtonInfo info = m.mouse.pressInfo(b);
      if (info.count > 0)
        Put(v, v.rows() - 3 + b,
            Format("MOUSE b%d n=%d at %d,%d", b, info.count, info.x / 8 + 1, info.y / 8 + 1));
    }
    while (platform::KeyAvailable()) {
      const platform::KeyEvent k = platform::ReadKey();
      ++keys;
      Put(v, logRow, Format("#%d KEY %02X %02X FLAGS %02X", keys, k.ch, k.scan,
                            platform::ShiftFlags()));
      logRow = logRow >= v.rows() - 4 ? 3 : logRow + 1;
      Put(v, logRow, "");
      Put(v, 2, Format("LAST %02X %02X FLAGS %02X", k.ch, k.scan, platform::ShiftFlags()));
      if (k.ch == 'Q') return 0;
      if (k.ch == 'B') platform::Beep();
      if (k.ch == 'S') {
        m.console.suspend();
        // In a child program's place: it has the terminal, as the user had
        // it, until a line is typed.
        std::ifstream tty("/dev/tty");
        std::string line;
        std::getline(tty, line);
        m.console.resume();
      }
    }
  }
}

}  // namespace

int main() { return platform::terminal::Run(Probe); }
