/*
 * Lets the user set or clear the line settings of COM1 to COM4, kept in the settings as one byte
 * per port. The setup asks in turn for baud, parity, stop bits and word length, and Escape at any
 * step leaves the byte unchanged. The answers are packed with SerialSetupByte, and then every port
 * whose byte is nonzero is initialized. SerialSetupText turns such a byte back into text for the
 * port list.
 */
#include <string>

#include "shell/core/dos_access.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/print/print.h"

namespace shell {

namespace {

constexpr int kSerialHelpTopic = 43;
const int kBauds[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};

void ShowPorts() {
  ClearPrompt();
  ShowPrompt(2, 2, "Communications Port Setup:");
  const uint8_t* setup = session.config->print.serialSetup;
  for (int port = 0; port < 4; ++port)
    ShowPrompt(port < 2 ? 34 : 56, 2 + port % 2,
               "Com(" + std::to_string(port + 1) + ") - " + SerialSetupText(setup[port]));
  ShowHint(2, 4, "Select Port to Change By Pressing 1 - 4 or <ESC> to exit.");
}

// A port whose byte is 0 is left as it is.
void InitSerialPorts() {
  for (int port = 0; port < 4; ++port)
    if (session.config->print.serialSetup[port] != 0)
      dos::InitSerialPort(port, session.config->print.serialSetup[port]);
}

}  // namespace

// The baud code sits in bits 5-7 and parity in bits 3-4 (1 odd, 3 even, 0 none). Bit 2 marks two
// stop bits, and bits 0-1 hold 3 for 8 data bits or 2 for 7, so no packed byte is 0. Example: code
// 7, E, 1 stop bit, 8 bits gives E0h|18h|3 = FBh.
uint8_t SerialSetupByte(int baudCode, char parity, int stopBits, int wordLength) {
  const int parityBits = parity == 'O' ? 1 : parity == 'E' ? 3 : 0;
  return uint8_t((baudCode & 7) << 5 | parityBits << 3 | (stopBits == 2 ? 4 : 0) |
                 (wordLength == 8 ? 3 : 2));
}

std::string SerialSetupText(uint8_t setup) {
  if (setup == 0) return "None";
  std::string baud = std::to_string(kBauds[setup >> 5]);
  // The rate is padded to 4 characters, so FBh reads "9600,E,1,8" and a 110 rate shows as " 110".
  if (baud.size() < 4) baud.insert(0, 4 - baud.size(), ' ');
  const int parity = (setup >> 3) & 3;
  const char parityLetter = parity == 1 ? 'O' : parity == 3 ? 'E' : 'N';
  return baud + "," + parityLetter + "," + ((setup & 4) ? "2" : "1") + "," +
         ((setup & 3) == 3 ? "8" : "7");
}

void SerialPortSetup() {
  menu.helpTopic = kSerialHelpTopic;
  ShowPorts();
  const char portKey = AskKey(std::string("1234") + char(kEsc));
  if (portKey == kEsc) return;
  // Keys 1 to 4 select the setup bytes 0 to 3.
  uint8_t& setup = session.config->print.serialSetup[portKey - '1'];
  ClearPrompt();
  ShowPrompt(2, 2, "Set Baud Rate To:  (N)one    (1)  110    (3)  300    (5) 1200    (7) 4800");
  ShowPrompt(31, 3, "(2)  150    (4)  600    (6) 2400    (8) 9600");
  ShowHint(2, 4, "Enter Baud Rate By Typing 1 - 8, or Type <ESC> to exit.");
  const char baud = AskKey(std::string("N12345678") + char(kEsc));
  if (baud == kEsc) return;
  if (baud == 'N') {
    // None clears the byte, which SerialSetupText then shows as "None".
    setup = 0;
    InitSerialPorts();
    return;
  }
  ClearPrompt();
  ShowPrompt(2, 2, "Set Parity To:    (N)one   (E)ven   (O)dd");
  ShowHint(2, 4, "Select Parity By Typing N, E, O, or Type <ESC> to exit.");
  const char parity = AskKey(std::string("NEO") + char(kEsc));
  if (parity == kEsc) return;
  ClearPrompt();
  ShowPrompt(2, 2, "Number of Stop Bits is:     (1)   (2)");
  ShowHint(2, 4, "Select Number of Stop Bits to Transmit or Type <ESC> to exit.");
  const char stop = AskKey(std::string("12") + char(kEsc));
  if (stop == kEsc) return;
  ClearPrompt();
  ShowPrompt(2, 2, "Word Length in Bits is:     (7)   (8)");
  ShowHint(2, 4, "Select Word Length or Type <ESC> to exit.");
  const char word = AskKey(std::string("78") + char(kEsc));
  if (word == kEsc) return;
  // Keys 1 to 8 become baud codes 0 to 7.
  setup = SerialSetupByte(baud - '1', parity, stop - '0', word - '0');
  InitSerialPorts();
}

}  // namespace shell
