// The shell's settings: one 225-byte record that is also, byte for byte,
// the configuration file and the middle of the launcher's hand-off block.
// Its layout is fixed, so it is declared as packed little-endian bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace shell {

static_assert(std::endian::native == std::endian::little, "the shared records are little-endian");

#pragma pack(push, 1)

// One length byte and up to N characters; bytes past the text keep
// whatever they held.
template <int N>
struct CountedString {
  uint8_t length;
  char chars[N];

  std::string str() const {
    const int n = length > N ? N : length;
    return std::string(chars, static_cast<size_t>(n));
  }
  // Cuts the text to the capacity.
  void assign(std::string_view text) {
    const size_t n = text.size() > static_cast<size_t>(N) ? N : text.size();
    std::memcpy(chars, text.data(), n);
    length = static_cast<uint8_t>(n);
  }
  static constexpr int capacity() { return N; }
};

// The print block (also the content of a print configuration file).
struct PrintSettings {
  uint16_t reserved;
  uint16_t leftMargin;
  uint16_t pageLength;
  uint16_t bodyLines;
  uint16_t lineWidth;
  uint8_t lineNumbers;
  uint8_t formatted;
  uint8_t wrapLines;
  uint8_t tabsOn;
  uint16_t tabSize;
  CountedString<40> initString;
  uint8_t multipleFiles;
  uint8_t stripHighBit;
  uint8_t ebcdic;
  CountedString<4> port;
  uint8_t serialSetup[4];
};

struct ConfigRecord {
  uint8_t unused[4];
  uint8_t loadedMark;
  uint8_t colours[34];  // indexed by Colour - 1
  uint8_t blackWhite;
  uint16_t windowType;  // 1 narrow, 0 wide
  uint8_t sortKey;
  uint8_t dirsFirst;
  PrintSettings print;
  uint8_t ctrlBreak;  // 0 off, 1 on, 255 leave DOS's setting
  uint8_t verify;     // the same
  uint8_t overwriteMode;
  uint8_t signOn;
  uint8_t noRetraceWait;
  uint8_t statusWindows;
  uint8_t keyStatus;
  uint8_t screenLines;  // '2' 25 lines, '4' 43, '5' 50
  uint8_t treeHighlightMask;
  uint8_t expertLevel;  // '1'..'3'
  CountedString<70> editorPath;
  uint8_t treeFlags[26];
  uint8_t mouseEnabled;
  uint16_t selectButton;
  uint16_t cancelButton;
};

#pragma pack(pop)

static_assert(sizeof(PrintSettings) == 69);
static_assert(sizeof(ConfigRecord) == 225);
static_assert(offsetof(ConfigRecord, print) == 44);
static_assert(offsetof(ConfigRecord, ctrlBreak) == 113);
static_assert(offsetof(ConfigRecord, editorPath) == 123);
static_assert(offsetof(ConfigRecord, treeFlags) == 194);
static_assert(offsetof(ConfigRecord, mouseEnabled) == 220);

// The named colours every screen draws with, in record order.
enum class Colour : uint8_t {
  CapsLockIndicator = 1,
  CriticalErrorWindow,
  ErrorMessages,
  FileCursor,
  FileWindow,
  FileCharacters,
  HelpCharacters,
  HelpHighlight,
  HelpTitles,
  HelpWindow,
  HiddenSystemFiles,
  LocateCharacters,
  LocateWindow,
  Menu,
  MenuCursor,
  NumberLockIndicator,
  Path,
  PointCharacters,
  PointWindow,
  PrintCharacters,
  PrintWindow,
  PromptLine,
  ScrollLockIndicator,
  SetColorWindow,
  StatusWindow,
  StatusCharacters,
  TreeCharacters,
  TreeHighlight,
  TreeWindow,
  VolumeLabel,
  ViewPromptLine,
  ViewStatusLine,
  ViewWindow,
  ViewWindowControl,
};
constexpr int kColourItems = 34;

// Names as the colour editor shows them, blank-padded to 21 characters.
extern const char* const kColourItemNames[kColourItems];

}  // namespace shell
