// The installation areas of settings: the screen area and the main area
// (the key bindings' area is beside the bindings). Like it, each is a
// signature followed directly by its data, found and rewritten in the
// program file by an installer.
#pragma once

#include <cstdint>
#include <string>

#include "editor/display/keyboard_area.h"

namespace editor {

// Colour sets and display options.
struct ScreenArea {
  uint8_t signature[25];  // 24, "SCREEN INSTALLATION AREA"
  uint8_t monoColors[9];
  uint8_t colorColors[9];
  uint8_t noSnowCheck;
  uint8_t blockCursorOn;
  uint8_t lines43;
};

// Editing, loading and saving options and defaults for new windows; the
// 230 data bytes as they stand in the file (integers little-endian,
// strings a length byte and their characters).
struct MainArea {
  uint8_t signature[23];  // 22, "MAIN INSTALLATION AREA"
  uint8_t data[230];
};

// Offsets into MainArea::data.
namespace main_area {
constexpr int kUndoLimit = 0;         // 16-bit
constexpr int kDefaultExtension = 2;  // string of up to 3
constexpr int kTabSize = 6;           // 16-bit
constexpr int kExpandTabs = 8;
constexpr int kWriteTabs = 9;
constexpr int kPrinterFile = 10;  // string of up to 64, unused here
constexpr int kStripHighBit = 143;
constexpr int kHomeDirectory = 144;  // string of up to 64
constexpr int kKeyHelp = 209;
constexpr int kZoomState = 210;
constexpr int kInsertMode = 211;
constexpr int kAutoIndent = 212;
constexpr int kFixedTabs = 217;
constexpr int kLeftMargin = 219;    // 16-bit
constexpr int kRightMargin = 221;   // 16-bit
constexpr int kTopMargin = 223;     // 16-bit
constexpr int kBottomMargin = 225;  // 16-bit
constexpr int kPageLength = 227;    // 16-bit
}  // namespace main_area

extern ScreenArea ScreenInstallation;
extern MainArea MainInstallation;

// Copies the areas into the settings the editor works from (Installed),
// first giving every stored field that is out of range its default.
void install_areas_apply();
// Set by install_areas_apply when it had to repair a field.
extern bool InstallAreasDamaged;
// A string field of the main area (length byte and characters).
std::string main_area_string(int offset, int capacity);

// 16-bit little-endian fields of the main area.
uint16_t main_area_word(int offset);
void main_area_set_word(int offset, uint16_t value);

}  // namespace editor
