// What the terminal can do, from its terminfo entry (ncurses' tinfo) and
// its name: colours, cursor shapes, the alternate screen, the byte its
// Backspace key sends, and whether it is the Linux console.
#pragma once

#include <cstdint>
#include <string>

namespace platform::terminal {

struct Capabilities {
  std::string term;
  int colors = 16;            // 8 when only the eight basic colours exist
  bool linuxConsole = false;  // the kernel's own virtual terminal
  bool cursorShapes = true;   // DECSCUSR (terminfo Ss)
  bool altScreen = true;
  std::string enterAltScreen = "\x1B[?1049h";
  std::string leaveAltScreen = "\x1B[?1049l";
  uint8_t backspace = 0x7F;   // terminfo kbs
  std::string beepBytes = "\a";
};

// Reads the terminfo entry for term (TERM when null). A terminal without an
// entry gets xterm's defaults.
Capabilities LoadCapabilities(const char* term, int fd);

}  // namespace platform::terminal
