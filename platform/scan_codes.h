// Names for the codes of the PC keyboard BIOS that both programs compare
// against: the second byte of an extended key (the first is 0) and the
// control characters of the ordinary keys.
#pragma once

#include <cstdint>

namespace platform::scan {

// Extended codes, as the BIOS gives them after a 0 character.
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21,
                  kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25;
constexpr uint8_t kAltA = 30, kAltS = 31, kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35,
                  kAltJ = 36, kAltK = 37, kAltL = 38;
constexpr uint8_t kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48, kAltN = 49,
                  kAltM = 50;
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                  kF8 = 66, kF9 = 67, kF10 = 68;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kCenter = 76, kRight = 77,
                  kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                  kCtrlHome = 119;
constexpr uint8_t kAlt1 = 120;  // Alt-1 .. Alt-9, Alt-0 follow in order
constexpr uint8_t kAltMinus = 130, kAltEquals = 131;
constexpr uint8_t kCtrlPgUp = 132;
constexpr uint8_t kF11 = 133, kF12 = 134, kShiftF11 = 135, kShiftF12 = 136, kCtrlF11 = 137,
                  kCtrlF12 = 138, kAltF11 = 139, kAltF12 = 140;
constexpr uint8_t kCtrlUp = 141, kCtrlCenter = 143, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147,
                  kCtrlTab = 148;
constexpr uint8_t kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155, kAltCenter = 156,
                  kAltRight = 157, kAltEnd = 159, kAltDown = 160, kAltPgDn = 161, kAltIns = 162,
                  kAltDel = 163, kAltTab = 165;

// Ordinary keys' characters.
constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;

}  // namespace platform::scan
