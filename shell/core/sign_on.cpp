// The sign-on screen: the product name in block letters.
#include <string>

#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/main_loop.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {
// Eight lines of block letters, drawn with full blocks (CP437 219).
const char* const kBlockLetters[8] = {
    "#########    ####    ########   ##########   ##",
    "      ##    ##  ##   ##     ##      ##       ##",
    "     ##    ##    ##  ##     ##      ##       ##",
    "    ##     ##    ##  ########       ##       ##",
    "   ##      ########  ##             ##       ##",
    "  ##       ##    ##  ##             ##         ",
    " ##        ##    ##  ##             ##       ##",
    "#########  ##    ##  ##             ##       ##",
};
}  // namespace

void ShowSignOn() {
  platform::TextWindow& t = platform::text();
  t.fullScreen();
  t.setAttr(0x07);
  t.clearWindow();
  // Uses bright white when the record asks for black and white, otherwise attribute 10.
  const uint8_t a = session.config->blackWhite ? 15 : 10;
  for (int i = 0; i < 8; ++i) {
    std::string line = kBlockLetters[i];
    // The # characters of the letter rows become full blocks only when they are drawn.
    for (char& c : line)
      if (c == '#') c = '\xDB';
    // The letters take rows 1 to 8 from column 13, the version goes on row 10 and the key prompt
    // on row 12, all written straight to the buffer.
    WriteCells(line, i + 1, 13, a);
  }
  WriteCells("Version 4.33", 10, 13, a);
  WriteCells("Press Any Key to Continue...", 12, 13, 15);
  // Any key ends the screen, which is then cleared in attribute 7.
  GetKey(false);
  t.setAttr(0x07);
  t.clearWindow();
}

}  // namespace shell
