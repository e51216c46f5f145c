#include "shell/config/config_check.h"

#include <cstring>
#include <string_view>

namespace shell {

namespace {

// Counts and restores one field when its value is not acceptable.
template <typename T, typename Ok>
void Mend(T& field, const T& fallback, Ok ok, int& mended) {
  if (ok(field)) return;
  std::memcpy(&field, &fallback, sizeof field);
  ++mended;
}

bool Flag(uint8_t v) { return v <= 1; }
bool DosSwitch(uint8_t v) { return v <= 1 || v == 255; }

template <int N>
bool Fits(const CountedString<N>& s) {
  return s.length <= N;
}

bool KnownPort(const CountedString<4>& port) {
  if (port.length != 4) return false;
  const std::string_view name(port.chars, 4);
  const std::string_view kind = name.substr(0, 3);
  const char n = name[3];
  return (kind == "LPT" && n >= '1' && n <= '3') || (kind == "COM" && n >= '1' && n <= '4');
}

// A BIOS serial set-up byte: 0 for none, else a known parity (not 10b)
// and a word length of 7 or 8 bits.
bool SerialSetup(uint8_t v) { return v == 0 || (((v >> 3) & 3) != 2 && (v & 3) >= 2); }

void MendPrint(PrintSettings& p, const PrintSettings& d, int& n) {
  Mend(
      p.leftMargin, d.leftMargin, [](uint16_t v) { return v <= 255; }, n);
  Mend(
      p.lineWidth, d.lineWidth, [](uint16_t v) { return v >= 1 && v <= 254; }, n);
  // Printing pages needs a page that holds its header and body.
  if (p.pageLength == 0 || p.bodyLines >= p.pageLength) {
    p.pageLength = d.pageLength;
    p.bodyLines = d.bodyLines;
    ++n;
  }
  for (uint8_t PrintSettings::*f :
       {&PrintSettings::lineNumbers, &PrintSettings::formatted, &PrintSettings::wrapLines,
        &PrintSettings::tabsOn, &PrintSettings::multipleFiles, &PrintSettings::stripHighBit,
        &PrintSettings::ebcdic})
    Mend(p.*f, d.*f, Flag, n);
  // Text expansion divides by the tab size; the field that edits it takes
  // two digits.
  Mend(
      p.tabSize, d.tabSize, [](uint16_t v) { return v >= 1 && v <= 99; }, n);
  Mend(p.initString, d.initString, Fits<40>, n);
  Mend(p.port, d.port, KnownPort, n);
  for (int i = 0; i < 4; ++i) Mend(p.serialSetup[i], d.serialSetup[i], SerialSetup, n);
}

}  // namespace

int MendConfigRecord(ConfigRecord& c, const ConfigRecord& d) {
  int n = 0;
  Mend(c.blackWhite, d.blackWhite, Flag, n);
  Mend(
      c.windowType, d.windowType, [](uint16_t v) { return v <= 1; }, n);
  Mend(
      c.sortKey, d.sortKey, [](uint8_t v) { return v != 0 && std::strchr("NEDSTO", v) != nullptr; },
      n);
  Mend(c.dirsFirst, d.dirsFirst, Flag, n);
  MendPrint(c.print, d.print, n);
  Mend(c.ctrlBreak, d.ctrlBreak, DosSwitch, n);
  Mend(c.verify, d.verify, DosSwitch, n);
  Mend(
      c.overwriteMode, d.overwriteMode, [](uint8_t v) { return v <= 2; }, n);
  Mend(c.signOn, d.signOn, Flag, n);
  Mend(c.noRetraceWait, d.noRetraceWait, Flag, n);
  Mend(c.statusWindows, d.statusWindows, Flag, n);
  Mend(c.keyStatus, d.keyStatus, Flag, n);
  Mend(
      c.screenLines, d.screenLines, [](uint8_t v) { return v == '2' || v == '4' || v == '5'; }, n);
  Mend(
      c.expertLevel, d.expertLevel, [](uint8_t v) { return v >= '1' && v <= '3'; }, n);
  Mend(c.editorPath, d.editorPath, Fits<70>, n);
  for (int i = 0; i < 26; ++i)
    Mend(
        c.treeFlags[i], d.treeFlags[i], [](uint8_t v) { return v <= 3; }, n);
  Mend(c.mouseEnabled, d.mouseEnabled, Flag, n);
  // One button selects and the other cancels.
  if (c.selectButton > 1 || c.cancelButton > 1 || c.selectButton == c.cancelButton) {
    c.selectButton = d.selectButton;
    c.cancelButton = d.cancelButton;
    ++n;
  }
  return n;
}

}  // namespace shell
