/*
 * Builds the default key-binding installation area at compile time. kDefaults lists each command
 * with the keys that invoke it, and default_keyboard packs those entries as length, keys and code
 * bytes behind the area's signature. The result initialises the constinit global
 * KeyboardInstallation. Static assertions check that the struct has no padding and that the packed
 * table, with its end mark, fits the 1024 entry bytes.
 */
#include "editor/display/keyboard_area.h"

#include <initializer_list>

#include "editor/display/command_codes.h"
#include "platform/scan_codes.h"

namespace editor {

namespace {

// Scan codes of the extended keys the default bindings use. The platform
// names Shift-F1; the other shifted function keys follow it in order.
namespace sc {
using namespace platform::scan;
// These rely on the shifted function keys having consecutive scan codes starting at Shift-F1, the
// same run that key_names.cpp names ShiftF1 to ShiftF10.
constexpr uint8_t kShiftF2 = kShiftF1 + 1, kShiftF3 = kShiftF1 + 2, kShiftF4 = kShiftF1 + 3,
                  kShiftF5 = kShiftF1 + 4, kShiftF6 = kShiftF1 + 5, kShiftF7 = kShiftF1 + 6,
                  kShiftF8 = kShiftF1 + 7, kShiftF9 = kShiftF1 + 8, kShiftF10 = kShiftF1 + 9;
}  // namespace sc

// Masks a letter to its control code, upper or lower case alike: 'S' is 0x53, and 0x53 & 0x1f is
// 0x13, the byte Ctrl-S types.
constexpr uint8_t C(char letter) { return static_cast<uint8_t>(letter & 0x1f); }

// One default binding before packing: code is the command, and the first length bytes of keys are
// the key sequence, at most four.
struct Binding {
  uint8_t code = 0;
  uint8_t length = 0;
  uint8_t keys[4] = {};
};

// Copies the key list into a Binding; the list must hold at most four keys, the room keys has.
constexpr Binding B(uint8_t code, std::initializer_list<uint8_t> keys) {
  Binding b;
  b.code = code;
  // b.length counts the keys as they are copied, so it ends equal to the list's size.
  for (uint8_t k : keys) b.keys[b.length++] = k;
  return b;
}
// An extended key is stored as a 0 byte followed by its scan code, the same two bytes the
// typeahead buffer holds for it, so its entry has length 2.
constexpr Binding X(uint8_t code, uint8_t scan) { return B(code, {0, scan}); }

using namespace cmd;

// The default bindings in table order; order matters, the first match wins.
constexpr Binding kDefaults[] = {
    X(CharLeft, sc::kLeft), B(CharLeft, {C('S')}),
    X(CharRight, sc::kRight), B(CharRight, {C('D')}),
    X(WordLeft, sc::kCtrlLeft), B(WordLeft, {C('A')}),
    X(WordRight, sc::kCtrlRight), B(WordRight, {C('F')}),
    X(LineUp, sc::kUp), B(LineUp, {C('E')}),
    X(LineDown, sc::kDown), B(LineDown, {C('X')}),
    B(ScrollUp, {C('W')}), B(ScrollDown, {C('Z')}),
    X(PageDown, sc::kPgDn), B(PageDown, {C('C')}),
    X(PageUp, sc::kPgUp), B(PageUp, {C('R')}),
    X(FileTop, sc::kCtrlPgUp), B(FileTop, {C('Q'), C('R')}),
    X(FileBottom, sc::kCtrlPgDn), B(FileBottom, {C('Q'), C('C')}),
    X(LineStart, sc::kHome), B(LineStart, {C('Q'), C('S')}),
    X(LineEnd, sc::kEnd), B(LineEnd, {C('Q'), C('D')}),
    X(WindowTop, sc::kCtrlHome), B(WindowTop, {C('Q'), C('E')}),
    X(WindowBottom, sc::kCtrlEnd), B(WindowBottom, {C('Q'), C('X')}),
    B(IndentUp, {C('J'), C('B')}), B(IndentDown, {C('J'), C('E')}),
    B(GotoLine, {C('J'), C('L')}), X(GotoLine, sc::kShiftF1),
    B(GotoColumn, {C('J'), C('C')}), X(GotoColumn, sc::kShiftF2),
    B(GotoWindow, {C('J'), C('W')}), B(PreviousPosition, {C('Q'), C('P')}),
    B(Undo, {C('Q'), C('U')}), B(RestoreLine, {C('Q'), C('L')}),
    B(Tab, {C('I')}), B(Literal, {C('P')}), B(NewLine, {C('M')}),
    B(InsertLine, {C('N')}),
    X(DeleteChar, sc::kDel), B(DeleteChar, {C('G')}),
    B(DeleteLeftChar, {C('H')}), B(DeleteLeftChar, {127}),
    B(DeleteWord, {C('T')}), B(DeleteLineEnd, {C('Q'), C('Y')}),
    B(DeleteLine, {C('Y')}), B(DeleteLineNoUndo, {C('Q'), C('T')}),
    B(Find, {C('Q'), C('F')}), X(Find, sc::kF9),
    B(Replace, {C('Q'), C('A')}), X(Replace, sc::kShiftF9),
    B(FindApplyMacro, {C('Q'), C('M')}),
    B(FindAgain, {C('L')}), X(FindAgain, sc::kF10),
    B(DosShell, {C('J'), C('O')}), X(BackTab, sc::kShiftTab),
    X(OpenFile, sc::kF3), B(QuitAll, {C('K'), C('Q')}),
    B(ReadFile, {C('K'), C('R')}),
    B(SaveFile, {C('K'), C('S')}), X(SaveFile, sc::kF2),
    B(WriteBlock, {C('K'), C('W')}), B(SaveAllExit, {C('K'), C('X')}),
    B(OpenWindow, {C('O'), C('A')}), X(OpenWindow, sc::kF4),
    B(ResizeWindow, {C('O'), C('S')}), X(ResizeWindow, sc::kShiftF5),
    B(SaveAndOpen, {C('K'), C('D')}),
    B(NextWindow, {C('O'), C('N')}), X(NextWindow, sc::kF6),
    B(HelpStatus, {C('J'), C('H')}),
    B(ZoomWindow, {C('O'), C('Z')}), X(ZoomWindow, sc::kF5),
    B(BlockBegin, {C('K'), C('B')}), X(BlockBegin, sc::kF7),
    B(BlockEnd, {C('K'), C('K')}), X(BlockEnd, sc::kF8),
    B(GotoBlockBegin, {C('Q'), C('B')}), B(GotoBlockEnd, {C('Q'), C('K')}),
    B(CopyBlock, {C('K'), C('C')}), X(CopyBlock, sc::kShiftF7),
    B(MoveBlock, {C('K'), C('V')}), X(MoveBlock, sc::kShiftF8),
    B(DeleteBlock, {C('K'), C('Y')}), B(HideBlock, {C('K'), C('H')}),
    B(MarkWord, {C('K'), C('T')}), B(ToggleMarkerDisplay, {C('K'), C('M')}),
    B(SetMarker0 + 0, {C('K'), '0'}), B(SetMarker0 + 1, {C('K'), '1'}),
    B(SetMarker0 + 2, {C('K'), '2'}), B(SetMarker0 + 3, {C('K'), '3'}),
    B(SetMarker0 + 4, {C('K'), '4'}), B(SetMarker0 + 5, {C('K'), '5'}),
    B(SetMarker0 + 6, {C('K'), '6'}), B(SetMarker0 + 7, {C('K'), '7'}),
    B(SetMarker0 + 8, {C('K'), '8'}), B(SetMarker0 + 9, {C('K'), '9'}),
    B(GotoMarker0 + 0, {C('Q'), '0'}), B(GotoMarker0 + 1, {C('Q'), '1'}),
    B(GotoMarker0 + 2, {C('Q'), '2'}), B(GotoMarker0 + 3, {C('Q'), '3'}),
    B(GotoMarker0 + 4, {C('Q'), '4'}), B(GotoMarker0 + 5, {C('Q'), '5'}),
    B(GotoMarker0 + 6, {C('Q'), '6'}), B(GotoMarker0 + 7, {C('Q'), '7'}),
    B(GotoMarker0 + 8, {C('Q'), '8'}), B(GotoMarker0 + 9, {C('Q'), '9'}),
    B(RecordMacro, {C('J'), C('T')}), X(RecordMacro, sc::kShiftF3),
    X(PlayMacro1 + 0, sc::kAlt1 + 0), X(PlayMacro1 + 1, sc::kAlt1 + 1),
    X(PlayMacro1 + 2, sc::kAlt1 + 2), X(PlayMacro1 + 3, sc::kAlt1 + 3),
    X(PlayMacro1 + 4, sc::kAlt1 + 4), X(PlayMacro1 + 5, sc::kAlt1 + 5),
    X(PlayMacro1 + 6, sc::kAlt1 + 6), X(PlayMacro1 + 7, sc::kAlt1 + 7),
    X(PlayMacro1 + 8, sc::kAlt1 + 8),
    B(PlayRecordingTimes, {C('J'), C('I')}),
    B(PlayRecording1 + 0, {C('J'), '1'}), B(PlayRecording1 + 1, {C('J'), '2'}),
    B(PlayRecording1 + 2, {C('J'), '3'}), B(PlayRecording1 + 3, {C('J'), '4'}),
    B(PlayRecording1 + 4, {C('J'), '5'}), B(PlayRecording1 + 5, {C('J'), '6'}),
    B(PlayRecording1 + 6, {C('J'), '7'}), B(PlayRecording1 + 7, {C('J'), '8'}),
    B(PlayRecording1 + 8, {C('J'), '9'}),
    B(ShowInfo, {C('J'), C('V')}), B(ShowFreeMemory, {C('J'), C('R')}),
    B(ToggleInsert, {C('V')}), X(ToggleInsert, sc::kIns),
    B(ToggleAutoindent, {C('Q'), C('I')}), B(ToggleCase, {C('O'), C('O')}),
    B(LowerCase, {C('O'), C('V')}), B(UpperCase, {C('O'), C('U')}),
    B(111, {C('O'), C('R')}), B(112, {C('B')}), B(113, {C('O'), C('W')}),
    B(114, {C('O'), C('L')}), B(115, {C('O'), C('T')}),
    B(UndoAll, {C('Q'), C('V')}), B(117, {C('O'), C('J')}),
    B(118, {C('O'), C('B')}), B(119, {C('O'), C('D')}),
    B(120, {C('O'), C('C')}),
    B(123, {C('K'), C('P')}), B(ClearUndo, {C('Q'), C('J')}),
    B(ChangeDirectory, {C('J'), C('D')}), B(129, {C('J'), C('P')}),
    B(136, {C('O'), C('I')}), B(139, {C('O'), C('E')}),
    B(140, {C('O'), C('G')}), B(141, {C('K'), C('F')}),
    X(CloseWindow, sc::kShiftF4), B(ToggleFixedTabs, {C('O'), C('F')}),
    B(147, {C('O'), C('H')}),
    B(SaveAs, {C('K'), C('N')}), B(ToggleKeyHelp, {C('J'), C('K')}),
    B(PreviousWindow, {C('O'), C('P')}), X(PreviousWindow, sc::kShiftF6),
    B(NextSentence, {C('Q'), C('Z')}), B(PreviousSentence, {C('Q'), C('W')}),
    B(157, {C('J'), C('F')}),
    X(158, sc::kAltB), X(159, sc::kAltE), X(160, sc::kAltF), X(161, sc::kAltG),
    X(162, sc::kAltO), X(163, sc::kAltS), X(164, sc::kAltW),
    X(ToggleSnow, sc::kAltX), B(168, {C('O'), C('X')}),
    B(ToggleColumnBlock, {C('J'), C('S')}), X(ToggleColumnBlock, sc::kShiftF10),
    X(Help, sc::kF1),
    B(Menu, {27}), X(Menu, sc::kF10),
    B(AbortKey, {C('U')}),
};

// Evaluated at compile time for the constinit initialiser, so the packed table sits in the program
// file's data.
constexpr KeyboardArea default_keyboard() {
  KeyboardArea a{};
  // The 26-character text plus its length byte fills the 27-byte signature exactly.
  install_put_signature(a.signature, "KEYBOARD INSTALLATION AREA");
  // The capacity is written low byte first, so 1024 becomes 0x00 then 0x04.
  a.capacity[0] = 1024 & 0xff;
  a.capacity[1] = 1024 >> 8;
  // at is the next free byte of entries; each binding adds 2 + length bytes.
  size_t at = 0;
  for (const Binding& b : kDefaults) {
    a.entries[at++] = b.length;
    for (int i = 0; i < b.length; ++i) a.entries[at++] = b.keys[i];
    // Each entry is packed as length, keys, code; e.g. B(FileTop, {C('Q'), C('R')}) becomes 2, 17,
    // 18, then FileTop's code.
    a.entries[at++] = b.code;
  }
  a.entries[at] = 0;  // the end mark; the rest is zero already
  return a;
}

// 27 + 2 + 1024 = 1053 bytes means no padding, so signature, capacity and entries lie back to
// back, where an installer expects them.
static_assert(sizeof(KeyboardArea) == 27 + 2 + 1024);
static_assert([] {
  // Starts at 1 for the end mark; each binding needs a length byte, a code byte and its keys, so a
  // table that grows past 1024 bytes fails to compile here.
  size_t used = 1;
  for (const Binding& b : kDefaults) used += 2u + b.length;
  return used <= 1024;
}());

}  // namespace

// Not const: the program file may have been rewritten, so the contents
// are read at run time, never folded into the code. Kept even when
// nothing seems to use them, so the area is always in the file.
[[gnu::used]] constinit KeyboardArea KeyboardInstallation = default_keyboard();

}  // namespace editor
