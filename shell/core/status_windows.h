// The main screen: path line, volume label, file window frame, the status
// column with its live clock and lock words, and the rebuild of it all.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace shell {

void DrawFileFrame();
void DrawStatusWindows();
void ShowPathLine();
void ShowVolumeLabel();
void UpdateTotals();
// The date in words on its line of the status column (after the system
// date changed, and at midnight).
void ShowStatusDate();
void UpdateClock();
void UpdateKeyStatus();
// The cleared screen in the current layout with the file window's frame,
// the status windows, the path line and the volume label, list not drawn.
void DrawScreenFrame();
void RebuildScreen();
// Switches to the record's screen lines ("2", "4", "5") and lays out again.
void ApplyScreenLines();

// Texts of the status column.
std::string GroupNumber(uint64_t n);  // right-aligned in 10 positions
std::string DateText(const platform::DateTime& t);
std::string ClockText(const platform::DateTime& t);

// Forget what the clock and lock words last showed, so the next refresh
// paints them.
void ForgetStatusPaint();

struct DisplaySystem {
  int adapter = 0;  // 1 MDA, 2 CGA, 3 EGA, 4 MCGA, 5 VGA, 128 Hercules
  int display = 0;  // 1 MDA mono, 2 CGA colour, 3 EGA colour, 4 PS/2 mono, 5 PS/2 colour
  int memoryKb = 0;
};
struct Displays {
  DisplaySystem primary, secondary;
};
Displays IdentifyDisplays();
// The listing of the equipment list, lines ended with "\r\n".
std::string DisplaysListing(const Displays& d);

}  // namespace shell
