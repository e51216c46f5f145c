#include "editor/commands/install_areas.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "editor/text/defaults.h"

namespace editor {

namespace {

constexpr ScreenArea default_screen() {
  ScreenArea a{};
  install_put_signature(a.signature, "SCREEN INSTALLATION AREA");
  constexpr uint8_t mono[9] = {0x07, 0x70, 0x70, 0x07, 0x70, 0x07, 0x0F, 0x70, 0x0F};
  constexpr uint8_t color[9] = {0x17, 0x30, 0x70, 0x0F, 0x70, 0x70, 0x70, 0x1F, 0x7F};
  for (int i = 0; i < 9; ++i) {
    a.monoColors[i] = mono[i];
    a.colorColors[i] = color[i];
  }
  return a;
}

constexpr void put_word(uint8_t* data, int offset, uint16_t value) {
  data[offset] = static_cast<uint8_t>(value & 0xff);
  data[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The data alone, so that the defaults can be kept apart from the area
// without a second copy of its signature in the program file.
constexpr std::array<uint8_t, 230> default_main_data() {
  std::array<uint8_t, 230> a{};
  uint8_t* d = a.data();
  using namespace main_area;
  put_word(d, kUndoLimit, 20);
  put_word(d, kTabSize, 8);
  d[kExpandTabs] = 1;
  constexpr std::string_view printer = "PLAIN.PDF";
  d[kPrinterFile] = static_cast<uint8_t>(printer.size());
  for (size_t i = 0; i < printer.size(); ++i)
    d[kPrinterFile + 1 + i] = static_cast<uint8_t>(printer[i]);
  d[142] = 1;
  d[kKeyHelp] = 1;
  d[kInsertMode] = 1;
  d[kAutoIndent] = 1;
  d[kFixedTabs] = 1;
  put_word(d, kLeftMargin, 1);
  put_word(d, kRightMargin, 65);
  put_word(d, kTopMargin, 3);
  put_word(d, kBottomMargin, 8);
  put_word(d, kPageLength, 66);
  d[229] = 1;
  return a;
}

constexpr MainArea default_main() {
  MainArea a{};
  install_put_signature(a.signature, "MAIN INSTALLATION AREA");
  const std::array<uint8_t, 230> data = default_main_data();
  for (size_t i = 0; i < data.size(); ++i) a.data[i] = data[i];
  return a;
}

static_assert(sizeof(ScreenArea) == 25 + 21);
static_assert(sizeof(MainArea) == 23 + 230);

}  // namespace

// Not const: the program file may have been rewritten, so the contents
// are read at run time, never folded into the code. Kept even when
// nothing seems to use them, so the areas are always in the file.
[[gnu::used]] constinit ScreenArea ScreenInstallation = default_screen();
[[gnu::used]] constinit MainArea MainInstallation = default_main();

bool InstallAreasDamaged = false;

namespace {

// A stored field outside what the editor can work with takes its default,
// so a damaged or hand-patched program file still starts and the next
// Save setup stores sound values.
bool repair_main_area() {
  using namespace main_area;
  static constexpr std::array<uint8_t, 230> defaults = default_main_data();
  uint8_t* d = MainInstallation.data;
  bool damaged = false;
  const auto reset = [&](int offset, int width) {
    for (int i = 0; i < width; ++i) d[offset + i] = defaults[static_cast<size_t>(offset + i)];
    damaged = true;
  };
  const auto word_in = [&](int offset, int low, int high) {
    const int v = main_area_word(offset);
    if (v < low || v > high) reset(offset, 2);
  };
  word_in(kUndoLimit, 0, 32767);
  word_in(kTabSize, 1, 100);
  word_in(kLeftMargin, 1, 999);
  word_in(kRightMargin, 1, 999);
  if (main_area_word(kLeftMargin) >= main_area_word(kRightMargin)) {
    reset(kLeftMargin, 2);
    reset(kRightMargin, 2);
  }
  word_in(kTopMargin, 0, 999);
  word_in(kBottomMargin, 0, 999);
  word_in(kPageLength, 1, 32767);
  const struct {
    int offset, capacity;
  } strings[] = {{kDefaultExtension, 3}, {kPrinterFile, 64}, {75, 64}, {kHomeDirectory, 64}};
  for (const auto& f : strings)
    if (d[f.offset] > f.capacity) reset(f.offset, f.capacity + 1);
  // A home directory with control characters would send the help and
  // macro files astray.
  const std::string home = main_area_string(kHomeDirectory, 64);
  for (const char c : home)
    if (static_cast<uint8_t>(c) < 0x20) {
      reset(kHomeDirectory, 65);
      break;
    }
  return damaged;
}

}  // namespace

std::string main_area_string(int offset, int capacity) {
  const uint8_t* d = MainInstallation.data + offset;
  const int n = d[0] < capacity ? d[0] : capacity;
  return std::string(reinterpret_cast<const char*>(d + 1), static_cast<size_t>(n));
}

void install_areas_apply() {
  using namespace main_area;
  const uint8_t* d = MainInstallation.data;
  InstalledDefaults& in = Installed;
  InstallAreasDamaged = repair_main_area();
  in.undoLimit = main_area_word(kUndoLimit);
  in.tabSize = main_area_word(kTabSize);
  in.startZoomed = d[kZoomState] != 0;
  in.keyHelp = d[kKeyHelp] != 0;
  in.insertMode = d[kInsertMode] != 0;
  in.autoIndent = d[kAutoIndent] != 0;
  in.fixedTabs = d[kFixedTabs] != 0;
  in.leftMargin = main_area_word(kLeftMargin);
  in.rightMargin = main_area_word(kRightMargin);
  in.topMargin = main_area_word(kTopMargin);
  in.bottomMargin = main_area_word(kBottomMargin);
  in.pageLength = main_area_word(kPageLength);
  for (int i = 0; i < 9; ++i) {
    in.monoColours[i] = ScreenInstallation.monoColors[i];
    in.colourColours[i] = ScreenInstallation.colorColors[i];
  }
  in.noSnowCheck = ScreenInstallation.noSnowCheck != 0;
  in.blockCursorOn = ScreenInstallation.blockCursorOn != 0;
  in.lines43 = ScreenInstallation.lines43 != 0;
}

uint16_t main_area_word(int offset) {
  const uint8_t* d = MainInstallation.data;
  return static_cast<uint16_t>(d[offset] | d[offset + 1] << 8);
}

void main_area_set_word(int offset, uint16_t value) {
  put_word(MainInstallation.data, offset, value);
}

}  // namespace editor
