/*
 * Builds the equipment list as text lines and shows them in a box until a key is pressed.
 * EquipmentLines fills rows in fixed places: display lines first, then ports, diskette drives and
 * mouse, then processor facts read under equipmentRoot, then memory figures. Its resize calls pad
 * with blank lines, so each group starts on its own row. EquipmentCommand writes every line and
 * then draws the two rules over the blank rows left for them.
 */
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/equipment.h"
#include "platform/text_window.h"
#include "shell/core/dos_access.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/utilities/system_commands.h"

namespace shell {

std::string equipmentRoot;

namespace {

constexpr int kWidth = 35;  // the box's inner columns
constexpr int kValueColumn = 23;
constexpr char kLine = '\xC4';
// Rows of the inner area.
constexpr int kMainEngineRule = 13, kSpecialMemoryRule = 18, kExitRow = 22;

// A processor's name as one line of the box: blanks run together, only
// printable ASCII, cut at the box's edge.
std::string FitName(std::string_view name) {
  std::string fitted;
  for (const char c : name) {
    const bool blank = c == ' ' || c == '\t';
    // A blank at the start or after another blank is dropped, so "  Fast   CPU " becomes "Fast
    // CPU" after the trailing trim below.
    if (blank && (fitted.empty() || fitted.back() == ' ')) continue;
    fitted += blank ? ' ' : (c > ' ' && c < 0x7F ? c : '?');
  }
  while (!fitted.empty() && fitted.back() == ' ') fitted.pop_back();
  if (fitted.empty()) return "Unknown";
  if (fitted.size() > kWidth) fitted.resize(kWidth);
  return fitted;
}

std::string Figure(std::string label, uint64_t bytes) {
  // Pads or cuts the label to 22 characters, so the number starts at column 23; "Extended Memory"
  // (15 characters) gets 7 blanks.
  label.resize(kValueColumn - 1, ' ');
  return label + GroupNumber(bytes);
}

int RemovableDrives() {
  int count = 0;
  for (const ::dos::DriveConfig& d : ::dos::Drives()) count += d.removable ? 1 : 0;
  return count;
}

}  // namespace

std::vector<std::string> EquipmentLines() {
  std::vector<std::string> lines;
  const std::string displays = DisplaysListing(IdentifyDisplays());
  // Splits on CRLF; text after the last CRLF is dropped, because the loop stops once no CRLF is
  // found.
  for (size_t at = 0; at < displays.size();) {
    const size_t end = displays.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(displays.substr(at, end - at));
    at = end + 2;
  }
  // Pads or cuts the display part to six lines, so the port counts begin on row 7.
  lines.resize(6);
  int printers = 0, serial = 0;
  ::dos::PortCounts(printers, serial);
  lines.push_back("Number of Printer Ports        " + std::to_string(printers));
  lines.push_back("Number of Serial Ports         " + std::to_string(serial));
  lines.push_back("Number of Diskette Drives      " + std::to_string(RemovableDrives()));
  lines.push_back(input.mousePresent ? "A Mouse is installed" : "");
  // Index 12 is row 13, the Main Engine rule's row, which EquipmentCommand draws over.
  lines.resize(kMainEngineRule);  // the rule's row stays blank here

  const platform::EquipmentFacts facts = platform::ReadEquipment(equipmentRoot);
  lines.push_back("Central Processor");
  lines.push_back(FitName(facts.processor));
  const char* fpu = facts.coprocessor == platform::Coprocessor::BuiltIn ? "Built-in"
                    : facts.coprocessor == platform::Coprocessor::None  ? "None"
                                                                        : "Unknown";
  lines.push_back(std::string("Math Coprocessor ") + fpu);
  // The processor lines sit on rows 14 to 16; padding to 18 leaves row 17 blank and row 18 for the
  // Special Memory rule.
  lines.resize(kSpecialMemoryRule);
  lines.push_back(Figure("Extended Memory", facts.memoryBytes));
  // No expanded memory manager exists to ask.
  lines.push_back(Figure("Expanded Memory", 0));
  return lines;
}

void EquipmentCommand() {
  const std::vector<std::string> lines = EquipmentLines();
  OpenBox(12, 1, 48, 24, ColourOf(Colour::StatusWindow), "Equipment List");
  platform::TextWindow& t = platform::text();
  t.setAttr(ColourOf(Colour::StatusCharacters));
  // Line i goes on row i+1 in the character colour; the rules are written afterwards in the window
  // colour, over the blank rows kept for them.
  for (size_t i = 0; i < lines.size(); ++i) PutText(1, static_cast<int>(i) + 1, lines[i]);
  t.setAttr(ColourOf(Colour::StatusWindow));
  PutText(1, kMainEngineRule, std::string(1, kLine) + " Main Engine " + std::string(21, kLine));
  PutText(1, kSpecialMemoryRule,
          std::string(1, kLine) + " Special Memory " + std::string(18, kLine));
  t.setAttr(ColourOf(Colour::StatusCharacters));
  PutText(6, kExitRow, " Press A Key to Exit ");
  GetKey(true);
  CloseBox();
}

void Equipment(bool execute, bool) {
  if (!execute) return;
  EquipmentCommand();
  menu.redraw = true;
}

}  // namespace shell
