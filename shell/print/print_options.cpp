/*
 * Lets the user change the print settings held in the session configuration, either from a
 * two-line prompt menu or from a boxed options screen. The menu hands off to the serial port
 * setup, the options screen or the printer port choice. The options screen redraws every row after
 * each key. It toggles a flag for F, H, L, T and W, and asks for a number or the setup string for
 * the others. Each change goes straight into the settings, so it is in force as soon as it is
 * made.
 */
#include <string>

#include "platform/dos/dos.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/print/print.h"

namespace shell {

namespace {

constexpr int kOptionsMenuHelpTopic = 41;
constexpr int kOptionsScreenHelpTopic = 21;

std::string Flag(uint8_t on) { return on ? "TRUE" : "FALSE"; }

// Clears the open box and writes the twelve option rows on rows 1 to 12 with their current values;
// row 14 stays free for the questions asked by AskNumber and by the setup string edit.
void DrawOptions(const PrintSettings& s) {
  platform::text().clearWindow();
  const std::string rows[] = {
      "  (B)ody Line Count       " + std::to_string(s.bodyLines),
      "  (C)haracters per Line   " + std::to_string(s.lineWidth),
      "  (F)ormatted Printing    " + Flag(s.formatted),
      "  (H)igh Bit Stripped     " + Flag(s.stripHighBit),
      "  (I)nitialization String " + s.initString.str(),
      "  (L)ine Numbers          " + Flag(s.lineNumbers),
      "  (M)argin on Left        " + std::to_string(s.leftMargin),
      "  (P)age Length           " + std::to_string(s.pageLength),
      "  (S)ize of Tabs          " + std::to_string(s.tabSize),
      "  (T)abs On               " + Flag(s.tabsOn),
      "  (W)rap Lines            " + Flag(s.wrapLines),
      "  (Q)uit",
  };
  int y = 1;
  for (const std::string& r : rows) PutText(1, y++, r);
  PutText(14, 16, "<Type Capital Letter of Option to Change>");
}

// Asks until the text is a number in [low, high]; Escape keeps `value`.
void AskNumber(uint16_t& value, std::string_view question, int column, int width, long low,
               long high) {
  // Each pass shows the question on row 14 and offers the current value for editing; row 14 is
  // cleared again before the answer is checked, so an accepted or rejected answer leaves no text
  // behind.
  for (;;) {
    PutLine(3, 14, question);
    std::string text = std::to_string(value);
    const bool ok = EditField(text, column, 14, width);
    PutLine(1, 14, "");
    if (!ok) return;
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The whole text must be the digits of a number in range: "12" passes, while an empty text,
    // "12x" or a value outside [low, high] asks again with the old value offered.
    if (!text.empty() && end && *end == '\0' && n >= low && n <= high) {
      value = uint16_t(n);
      return;
    }
  }
}

}  // namespace

void PrintOptionsScreen() {
  menu.helpTopic = kOptionsScreenHelpTopic;
  PrintSettings& s = session.config->print;
  OpenBox(5, 4, 75, 21, ColourOf(Colour::PrintWindow), "Print Options");
  platform::text().setAttr(ColourOf(Colour::PrintCharacters));
  for (;;) {
    DrawOptions(s);
    const Key key = GetKey(true);
    const uint8_t c = ::dos::UpperAsciiChar(key.ch);
    // Escape ends the screen like Q; a letter not listed below falls to the default case and only
    // redraws the rows.
    if (c == 'Q' || c == kEsc) break;
    switch (c) {
      case 'F':
        s.formatted = !s.formatted;
        break;
      case 'H':
        s.stripHighBit = !s.stripHighBit;
        break;
      case 'L':
        s.lineNumbers = !s.lineNumbers;
        break;
      case 'T':
        s.tabsOn = !s.tabsOn;
        break;
      case 'W':
        s.wrapLines = !s.wrapLines;
        break;
      // A body must hold the 4 header lines and a text line, and end
      // before the page does, or a header would follow a header.
      case 'B':
        // The upper bound follows the page length: with a page of 66 lines the body may be 5 to 65
        // lines.
        AskNumber(s.bodyLines, "Enter Number of Lines to Print on a Page:", 46, 3, 5,
                  long(s.pageLength) - 1);
        break;
      case 'C':
        AskNumber(s.lineWidth, "Enter Number of Characters Per Line (1-254):", 49, 3, 1, 254);
        break;
      case 'M':
        AskNumber(s.leftMargin, "Enter Left Margin (0-255):", 30, 3, 0, 255);
        break;
      case 'P':
        // The lower bound follows the body: a body of 60 lines needs a page of at least 61 lines.
        AskNumber(s.pageLength, "Enter Number Lines per Page:", 32, 3, long(s.bodyLines) + 1,
                  65535);
        break;
      case 'S':
        AskNumber(s.tabSize, "Enter Size of Tab Stops:", 28, 2, 1, 99);
        break;
      case 'I': {
        PutLine(3, 14, "Setup String: ");
        std::string text = s.initString.str();
        // The input mode is saved, set to raw keys for this edit and restored after it whatever
        // the edit returned; the escape flag is cleared before the edit starts.
        const bool raw = input.rawKeys;
        input.rawKeys = true;
        input.escapeFlag = false;
        EditCursor();
        const bool ok = EditText(text, 17, 14, 50, 50);
        HideCursor();
        input.rawKeys = raw;
        if (ok) s.initString.assign(text);  // the first 40 are kept
        break;
      }
      default:
        break;
    }
  }
  CloseBox();
}

// Each choice, and Escape, runs at most one sub-screen and then returns to the caller.
void PrintOptionsMenu() {
  for (;;) {
    menu.helpTopic = kOptionsMenuHelpTopic;
    ClearPrompt();
    ShowPrompt(2, 2, "Print Options:       (C)om-port         (O)ptions           (P)ort");
    ShowPrompt(21, 3, "COM1 - 4 Setup      Print Setup       Printer Port");
    ShowHint(2, 4, "Select By Typing the First Letter or <ESC> to exit.");
    switch (AskKey(std::string{'C', 'O', 'P', kEsc})) {
      case 'C':
        SerialPortSetup();
        return;
      case 'O':
        PrintOptionsScreen();
        return;
      case 'P':
        SelectPrinterPort();
        return;
      default:
        return;
    }
  }
}

}  // namespace shell
