// The installation areas: blocks of settings compiled into the program
// file, each a signature (length byte and text) followed directly by its
// data, so that an installer can find the signature in the file and
// rewrite the data after it. The program reads them in memory; each
// signature occurs exactly once in the program file.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// The key-binding table: entries of a length byte n (1-4), n key bytes and
// a command code; an entry of length 0 ends the table.
struct KeyboardArea {
  uint8_t signature[27];  // 26, "KEYBOARD INSTALLATION AREA"
  uint8_t capacity[2];    // 1024, little-endian
  uint8_t entries[1024];
};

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
constexpr int kPrinterFile = 10;      // string of up to 64, unused here
constexpr int kStripHighBit = 143;
constexpr int kHomeDirectory = 144;   // string of up to 64
constexpr int kKeyHelp = 209;
constexpr int kZoomState = 210;
constexpr int kInsertMode = 211;
constexpr int kAutoIndent = 212;
constexpr int kFixedTabs = 217;
constexpr int kLeftMargin = 219;      // 16-bit
constexpr int kRightMargin = 221;     // 16-bit
constexpr int kTopMargin = 223;       // 16-bit
constexpr int kBottomMargin = 225;    // 16-bit
constexpr int kPageLength = 227;      // 16-bit
}  // namespace main_area

extern KeyboardArea KeyboardInstallation;
extern ScreenArea ScreenInstallation;
extern MainArea MainInstallation;

// Copies the areas into the settings the editor works from (Installed).
void install_areas_apply();
// A string field of the main area (length byte and characters).
std::string main_area_string(int offset, int capacity);

// 16-bit little-endian fields of the main area.
uint16_t main_area_word(int offset);
void main_area_set_word(int offset, uint16_t value);

}  // namespace editor
