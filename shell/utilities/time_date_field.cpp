#include <string>

#include "platform/machine.h"
#include "platform/video.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

constexpr int kFieldColumn = 39;  // position 1, on line 2 of the prompt area
constexpr int kLength = 8;

bool IsSeparator(int position) { return position == 3 || position == 6; }

}  // namespace

std::string TimeDateField() {
  std::string text(kLength, ' ');
  int position = 1;
  EditCursor();
  platform::VideoBuffer& v = platform::video();
  const int row = v.rows() - 2;
  for (;;) {
    v.setCursor(row, kFieldColumn + position - 1);
    const Key key = GetKey(true);
    if (key.extended()) continue;
    const uint8_t c = key.ch;
    if (c >= '0' && c <= '9') {
      text[static_cast<size_t>(position - 1)] = static_cast<char>(c);
      ShowPrompt(kFieldColumn + position - 1, 2, std::string(1, static_cast<char>(c)));
      if (position == kLength) break;
      ++position;
      if (IsSeparator(position)) ++position;
    } else if (c == 8) {
      if (position > 1) --position;
      if (IsSeparator(position)) --position;
    } else if (c == kEsc && !platform::KeyAvailable()) {
      // An Escape with keys behind it is the start of something typed
      // ahead, not a wish to leave.
      text.clear();
      break;
    }
  }
  HideCursor();
  return text;
}

// The same question after every typed time or date, so that both commands
// that take one ask it alike.
char ConfirmEntry(std::string_view confirm, const std::string& text) {
  if (session.config->expertLevel >= '2') return 'Y';
  ClearPrompt();
  ShowPrompt(2, 2, std::string(confirm) + text);
  ShowHint(2, 4, "Is This Correct ?   (Y)es  (N)o  (E)xit");
  return AskKey(std::string{'Y', 'N', 'E', kEsc});
}

}  // namespace shell
