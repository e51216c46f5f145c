// The one key reader of the shell, and the mouse turned into keys.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// The extended code of a click on an entry of a list: the shell's own, no
// BIOS key has it.
constexpr uint8_t kPick = 150;

// One key as the key reader returns it: a character, or 0 with the
// extended code; `mouse` when it came from the mouse. Every key carries
// the cell of the last button press (a pick is made there).
struct Key {
  uint8_t ch = 0;
  uint8_t code = 0;  // the extended code when ch is 0
  bool mouse = false;
  int col = 0, row = 0;
  bool extended() const { return ch == 0; }
};

// Waits for a key, keeping the clock and lock words current when refresh
// is set; letters come upper-cased unless rawKeys is on. F1 shows help on
// the way and still gives an extended key, but help reads keys through
// this same reader: what comes back is the extended code and the source of
// the last key read in there (F1 itself when help read none), so a cursor
// key pressed in help moves the list behind it once help is gone.
Key GetKey(bool refresh);
void FlushKeys();

// A key made from the mouse; its `mouse` is false when the mouse gave none.
Key PollMouse();
struct Click {
  bool clicked = false;
  int clicks = 0;
};
Click ButtonClicked(int button);

// What the key reader, the mouse, the prompt area and its boxes and edit
// fields keep between calls.
struct InputState {
  uint8_t pendingKey = 0;  // the second key of a click, given next
  bool mousePresent = false;
  int mouseCol = 1, mouseRow = 1;  // the cell of the last button press
  // What the key reader read last: the code of the last extended key and
  // whether the last key of all came from the mouse.
  uint8_t lastExtendedCode = 0;
  bool lastKeyFromMouse = false;
  // The rows of the active list: a click on the first or last pages it.
  int listTop = 2, listBottom = 21;
  bool treeListActive = false, helpListActive = false, helpActive = false;
  bool tagMode = false;  // a click on an entry tags it
  bool escapeFlag = false, insertMode = true, rawKeys = false, treeBrowse = false;
  bool criticalErrorShown = false;  // a critical error is on the message line
  bool criticalErrorsInBox = true;  // critical errors go to a box, not the line
  int boxDepth = 0;
  // The path line cut after the directory name under the pointer, for the
  // Alt-C and Alt-F the path line's clicks give.
  std::string cutPath;
};
extern InputState input;

}  // namespace shell
