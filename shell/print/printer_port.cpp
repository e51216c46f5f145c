/*
 * Shows the seven printer ports on the bottom screen row and stores the chosen one as the settings
 * port. Ports beyond the counts reported by DOS are drawn in the prompt line colour. Below expert
 * level 3 they also need a yes before they are assigned. The current port is drawn in inverse.
 */
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/print/print.h"

namespace shell {

namespace {

constexpr int kPortHelpTopic = 42;
const char* const kPorts[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};

void ShowPortList(const PortCounts& ports) {
  ClearPrompt();
  ShowPrompt(2, 2, "Select Printer Port:");
  const std::string current = session.config->print.port.str();
  const uint8_t menuColour = ColourOf(Colour::Menu);
  // Swaps the colour nibbles and clears bit 7: a menu colour of 1Fh gives 71h.
  const uint8_t inverse = uint8_t(((menuColour << 4) | (menuColour >> 4)) & 0x7F);
  const int row = platform::video().rows() - 1;
  int column = 2;
  for (int n = 1; n <= 7; ++n) {
    // Numbers 1 to 3 are the parallel ports and 4 to 7 the serial ones, each group counted against
    // its own total.
    const bool installed = n <= 3 ? n <= ports.parallel : n - 3 <= ports.serial;
    const uint8_t colour = ColourOf(installed ? Colour::Menu : Colour::PromptLine);
    const std::string name = kPorts[n - 1];
    WriteCells(std::to_string(n) + ") ", row, column, colour);
    column += 3;
    WriteCells(" " + name + " ", row, column, name == current ? inverse : colour);
    // With four-letter names each entry takes 10 columns, so the entries start at columns 2, 12,
    // 22 and so on.
    column += int(name.size()) + 2 + 1;
  }
  ShowHint(2, 4, "Select Printer Port to Use By Typing The Number Next to the Port Desired");
}

}  // namespace

PortCounts InstalledPorts() {
  PortCounts counts;
  ::dos::PortCounts(counts.parallel, counts.serial);
  return counts;
}

void SelectPrinterPort() {
  menu.helpTopic = kPortHelpTopic;
  const PortCounts ports = InstalledPorts();
  for (;;) {
    ShowPortList(ports);
    const char key = AskKey(std::string("1234567") + char(kEsc));
    if (key == kEsc) return;
    const int n = key - '0';
    const std::string name = kPorts[n - 1];
    const bool illegal = n <= 3 ? n > ports.parallel : n - 3 > ports.serial;
    if (illegal && session.config->expertLevel != '3') {
      ClearPrompt();
      ShowPrompt(2, 2, "ZAPT! thinks that " + name + " is an illegal port.");
      ShowPrompt(2, 3, "Do You Still Want to Assign this Port for the Printer ?  (Y or N)");
      // Answering N shows the list again for another choice.
      if (AskKey("YN") != 'Y') continue;
    }
    session.config->print.port.assign(name);
    return;
  }
}

}  // namespace shell
