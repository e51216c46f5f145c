#include "platform/terminal/capabilities.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace platform::terminal {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// tigetstr answers -1 for "not a string capability" and 0 for "absent".
std::string Str(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string() : std::string(s);
}

}  // namespace

Capabilities LoadCapabilities(const char* term, int fd) {
  Capabilities caps;
  if (term == nullptr) term = std::getenv("TERM");
  caps.term = term != nullptr ? term : "";
  caps.linuxConsole = StartsWith(caps.term, "linux");
  if (caps.linuxConsole) {
    // The console has no alternate screen and its own cursor shapes.
    caps.colors = 8;
    caps.altScreen = false;
    caps.cursorShapes = false;
  }
  int err = 0;
  if (caps.term.empty() || setupterm(caps.term.c_str(), fd, &err) != OK) return caps;
  TERMINAL* loaded = cur_term;
  const int colors = tigetnum("colors");
  if (colors > 0) caps.colors = colors >= 16 ? 16 : 8;
  const std::string smcup = Str("smcup");
  caps.altScreen = !smcup.empty();
  if (caps.altScreen) {
    caps.enterAltScreen = smcup;
    caps.leaveAltScreen = Str("rmcup");
  }
  caps.cursorShapes = !caps.linuxConsole && !Str("Ss").empty();
  const std::string kbs = Str("kbs");
  if (kbs.size() == 1) caps.backspace = static_cast<uint8_t>(kbs[0]);
  const std::string bel = Str("bel");
  if (!bel.empty()) caps.beepBytes = bel;
  // tmux and screen pass DECSCUSR on to the terminal outside even where
  // their entries lack Ss.
  if (StartsWith(caps.term, "tmux") || StartsWith(caps.term, "screen")) caps.cursorShapes = true;
  del_curterm(loaded);
  cur_term = nullptr;
  return caps;
}

}  // namespace platform::terminal
