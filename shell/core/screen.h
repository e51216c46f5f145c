// Screen services over the video buffer: direct cell writes, attribute
// fills, whole-screen saves, the hardware cursor, and clipped writes into
// the current text window for the fixed texts of the screens.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/mouse.h"
#include "platform/video.h"

namespace shell {

void WriteCells(std::string_view text, int row, int column, uint8_t attr);
void FillAttribute(int count, int row, int column, uint8_t attr);
uint8_t ReadScreenChar(int column, int row);

using ScreenCopy = std::vector<platform::Cell>;
void SaveScreen(ScreenCopy& buffer);
void RestoreScreen(const ScreenCopy& buffer);

void HideCursor();
void EditCursor();
void RestoreCursor();

// Writes text at x, y of the current text window in its attribute, cut at
// the window's right edge: fixed texts never wrap or scroll the window.
void PutText(int x, int y, std::string_view text);
// The same, then clears to the end of the window's line.
void PutLine(int x, int y, std::string_view text);

// A viewer line: composed characters and attributes written as cells. In
// the viewer's form control characters show as the character + 64 in the
// control colour.
void WriteViewerLine(int row, std::string_view chars, const std::vector<uint8_t>& attrs,
                     bool showControls, uint8_t controlAttr);

// The int 33h services the shell uses.
void ShowPointer();
void HidePointer();
bool MouseReset();
uint8_t MouseStatus(int& col, int& row);
platform::MouseButtonInfo MousePressInfo(int button, int& col, int& row);
void MouseLimits(int left, int top, int right, int bottom);
void MouseTextCursor(uint16_t screenMask, uint16_t cursorMask);

}  // namespace shell
