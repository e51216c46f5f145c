// What the viewer shows: the prompt row (row 1), the windows with their
// status lines, highlights, and the viewer's messages.
#pragma once

#include <string>
#include <string_view>

#include "shell/viewer/view_window.h"

namespace shell {

// The status line of a window, 80 characters.
std::string ViewStatusText(const ViewWindow& w);
void RedrawViewer();
// Only the status lines (a scan moving without drawing).
void RedrawViewStatusLines();
// The prompt row: cleared, or a text from column 1 in the "Menu" colour.
void ClearViewPrompt();
void ShowViewPrompt(std::string_view text);
// The text, "-" and " Press <ESC> to Continue..." on the prompt row until
// Escape; sets the viewer's error flag.
void ViewerMessage(std::string_view text);
// An input field on the prompt row at column x (1-based), width columns,
// as the edit engine runs it; false on Escape.
bool ViewPromptField(std::string& text, int x, int width, int maxLength, bool rawKeys);
void PlaceViewCursor();
// Waits until a key is pressed, leaving it to be read.
void WaitForViewKey();

}  // namespace shell
