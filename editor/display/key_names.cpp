/*
 * Names keys for display. A 256-entry table, built once on first use, maps each extended scan code
 * to a name, with "?" as the default. key_text turns one key of a key string into display text,
 * reading a NUL followed by a scan code as a single key, and keys_text chains key_text over a
 * whole string.
 */
#include "editor/display/key_names.h"

#include <array>

namespace editor {

namespace {

struct Named {
  uint8_t scan;
  std::string_view name;
};

// The named scan codes; runs of consecutive names are filled in below.
constexpr Named kNamed[] = {
    {1, "AltEsc"}, {3, "Ctrl@"}, {14, "AltBks"}, {15, "ShiftTab"},
    {16, "AltQ"}, {17, "AltW"}, {18, "AltE"}, {19, "AltR"}, {20, "AltT"},
    {21, "AltY"}, {22, "AltU"}, {23, "AltI"}, {24, "AltO"}, {25, "AltP"},
    {26, "Alt["}, {28, "AltEnter"}, {30, "AltA"}, {31, "AltS"}, {32, "AltD"},
    {33, "AltF"}, {34, "AltG"}, {35, "AltH"}, {36, "AltJ"}, {37, "AltK"},
    {38, "AltL"}, {39, "Alt;"}, {40, "Alt'"}, {41, "Alt`"}, {44, "AltZ"},
    {45, "AltX"}, {46, "AltC"}, {47, "AltV"}, {48, "AltB"}, {49, "AltN"},
    {50, "AltM"}, {51, "Alt,"}, {52, "Alt."}, {71, "Home"}, {72, "Up"},
    {73, "PgUp"}, {74, "AltMin"}, {75, "Lft"}, {76, "Ctr"}, {77, "Rgt"},
    {78, "AltPls"}, {79, "End"}, {80, "Dn"}, {81, "PgDn"}, {82, "Ins"},
    {83, "Del"}, {114, "CtrlPrt"}, {115, "CtrlLft"}, {116, "CtrlRgt"},
    {117, "CtrlEnd"}, {118, "CtrlPgDn"}, {119, "CtrlHome"}, {129, "Alt0"},
    {130, "Alt-"}, {131, "Alt="}, {132, "CtrlPgUp"}, {141, "CtrlUp"},
    {142, "CtrlMin"}, {143, "CtrlCtr"}, {144, "CtrlPls"}, {145, "CtrlDn"},
    {146, "CtrlIns"}, {147, "CtrlDel"}, {148, "CtrlTab"}, {151, "AltHome"},
    {152, "AltUp"}, {153, "AltPgUp"}, {155, "AltLft"}, {156, "AltCtr"},
    {157, "AltRgt"}, {159, "AltEnd"}, {160, "AltDn"}, {161, "AltPgDn"},
    {162, "AltIns"}, {163, "AltDel"}, {165, "AltTab"}, {177, "Ctrl="},
    {178, "Ctrl'"}, {179, "Ctrl`"}, {180, "Ctrl,"}, {181, "Ctrl/"},
    {184, "Ctrl0"}, {185, "Ctrl1"}, {186, "Ctrl;"}, {187, "Ctrl3"},
    {188, "Ctrl4"}, {189, "Ctrl5"}, {190, "Ctrl."}, {191, "Ctrl7"},
    {192, "Ctrl8"}, {193, "Ctrl9"},
};

// Numbered runs: first scan code, count, prefix, first number.
struct Run {
  uint8_t first;
  uint8_t count;
  std::string_view prefix;
  int number;
};
// Example: {59, 10, "F", 1} names scan codes 59 to 68 as F1 to F10, and {120, 9, "Alt", 1} names
// 120 to 128 as Alt1 to Alt9.
constexpr Run kRuns[] = {
    {59, 10, "F", 1},       {84, 10, "ShiftF", 1}, {94, 10, "CtrlF", 1},
    {104, 10, "AltF", 1},   {120, 9, "Alt", 1},
};

const std::array<std::string, 256>& names() {
  // A function-local static, so the table is built on the first call and shared afterwards; the
  // runs are written after the named codes and would win on any overlap.
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    t.fill("?");
    for (const Named& n : kNamed) t[n.scan] = std::string(n.name);
    for (const Run& r : kRuns)
      for (int i = 0; i < r.count; ++i)
        t[r.first + i] = std::string(r.prefix) + std::to_string(r.number + i);
    return t;
  }();
  return table;
}

}  // namespace

std::string_view key_name(uint8_t scan) { return names()[scan]; }

KeyText key_text(std::string_view keys, size_t pos) {
  KeyText out;
  // Precondition: pos < keys.size().
  const auto c = static_cast<uint8_t>(keys[pos]);
  out.next = pos + 1;
  if (c == 0) {
    // A NUL as the last byte has no scan code after it, so it is shown alone and only one byte is
    // consumed.
    if (pos + 1 >= keys.size()) {
      out.text = "<Null>";
    } else {
      out.text.assign(1, '<').append(key_name(static_cast<uint8_t>(keys[pos + 1]))).append(1, '>');
      out.next = pos + 2;
    }
  } else if (c == 13) {
    out.text = "<Enter>";
  } else if (c == 27) {
    out.text = "<Esc>";
  } else if (c == 127) {
    out.text = "<CtrlBks>";
  } else if (c < 32) {
    // Control codes take the letter 64 above them, so 11 becomes "<CtrlK>"; 13 and 27 are caught
    // before this branch.
    out.text = std::string("<Ctrl") + static_cast<char>(c + 64) + ">";
  } else if (c < 127) {
    out.text = std::string(1, static_cast<char>(c));
    out.plain = true;
  } else {
    // Bytes 128 to 255 show their number, e.g. "<#200>".
    out.text = "<#" + std::to_string(c) + ">";
  }
  // Holds the 20-character limit that KeyText promises.
  if (out.text.size() > 20) out.text.resize(20);
  return out;
}

std::string keys_text(std::string_view keys) {
  std::string out;
  for (size_t pos = 0; pos < keys.size();) {
    KeyText t = key_text(keys, pos);
    out += t.text;
    pos = t.next;
  }
  return out;
}

}  // namespace editor
