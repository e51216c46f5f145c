// The Print command and the screens of its settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/core/config_record.h"

namespace shell {

// The main menu's P.
void Print(bool execute, bool normal);
void PrintCommand();

// The options submenu (Print menu O) and its three screens.
void PrintOptionsMenu();
void PrintOptionsScreen();
void SelectPrinterPort();
void SerialPortSetup();

// Print menu S and L.
void SavePrintSettings();
void LoadPrintSettings();
// The checks a loaded block goes through: strings cut to their fields, a
// port other than LPT1-3 or COM1-4 made LPT1. False (settings untouched)
// when the file holds fewer than 69 bytes.
bool ApplyPrintSettings(const uint8_t* bytes, size_t size, PrintSettings& settings);

// The serial set-up byte from the four choices: baud code 0-7, parity
// 'N', 'O' or 'E', stop bits 1 or 2, word length 7 or 8.
uint8_t SerialSetupByte(int baudCode, char parity, int stopBits, int wordLength);
// "None" or " 9600,E,1,8".
std::string SerialSetupText(uint8_t setup);

// The printer and serial ports the machine has, as the equipment word
// counts them.
struct PortCounts {
  int parallel = 0;
  int serial = 0;
};
PortCounts InstalledPorts();

}  // namespace shell
