// The display systems as the equipment list names them. The platform's
// adapter answers the display-combination question a VGA BIOS would.
#include "platform/machine.h"
#include "shell/core/status_windows.h"

namespace shell {

namespace {

// Display combination codes to (adapter, display).
constexpr int kCombination[13][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 0}, {3, 3}, {3, 1}, {0, 0},
                                     {5, 4}, {5, 5}, {0, 0}, {4, 3}, {4, 4}, {4, 5}};

// Fills primary while its adapter is 0 and overwrites secondary after that, so a second call
// always lands in secondary.
void Record(Displays& d, int adapter, int display, int memoryKb = 0) {
  DisplaySystem s{adapter, display, memoryKb};
  if (d.primary.adapter == 0)
    d.primary = s;
  else
    d.secondary = s;
}

// EGA names carry the memory size, so memoryKb 256 gives "EGA w/256K"; any adapter number not
// listed gives "None".
std::string AdapterName(const DisplaySystem& s) {
  switch (s.adapter) {
    case 1:
      return "MDA";
    case 2:
      return "CGA";
    case 3:
      return "EGA w/" + std::to_string(s.memoryKb) + "K";
    case 4:
      return "MCGA";
    case 5:
      return "VGA";
    case 128:
      return "Hercules";
    default:
      return "None";
  }
}

const char* DisplayName(int display) {
  static const char* const names[] = {"None",      "MDA Monochrome",  "CGA Color",
                                      "EGA Color", "PS/2 Monochrome", "PS/2 Color"};
  // Codes outside 0..5 also read "None" rather than indexing past the table.
  return (display >= 0 && display <= 5) ? names[display] : "None";
}

}  // namespace

// Turns the platform's adapter into a display combination code and looks it up, so VGA gives code
// 8, kCombination[8] = {5, 5}, listed as "VGA" with "PS/2 Color"; any other adapter leaves the
// code 0 and records nothing.
Displays IdentifyDisplays() {
  Displays d;
  const platform::VideoState& v = platform::machine().videoState;
  int active = 0;
  switch (v.adapter) {
    case platform::Adapter::Mda:
      active = 1;
      break;
    case platform::Adapter::Cga:
      active = 2;
      break;
    case platform::Adapter::Ega:
      active = 4;
      break;
    case platform::Adapter::Mcga:
      active = 12;
      break;
    case platform::Adapter::Vga:
      active = 8;
      break;
  }
  // EGA skips the table and takes its memory from bits 5 and 6 of egaInfo: 0x60 gives (3 + 1) * 64
  // = 256K.
  if (active == 4) {
    Record(d, 3, 3, ((v.egaInfo >> 5 & 3) + 1) * 64);
  } else if (active != 0) {
    Record(d, kCombination[active][0], kCombination[active][1]);
  }
  return d;
}

std::string DisplaysListing(const Displays& d) {
  auto system = [](const DisplaySystem& s) {
    return AdapterName(s) + "\r\n  - " + DisplayName(s.display) + " Display\r\n";
  };
  // The active system is listed even when nothing was recorded, as "None" with a "None Display".
  std::string out = "Active Display System: " + system(d.primary) + "\r\n";
  out += "Second Display System: ";
  out += d.secondary.adapter != 0 ? system(d.secondary) : std::string("  None\r\n");
  return out + "\r\n\r\n";
}

}  // namespace shell
