// All dialogue with the user: the four-line prompt area (message line, two
// menu or question lines, hint line), single-key questions, timed error
// messages, pop-up boxes and one-line edit fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scan_codes.h"

namespace shell {

using platform::scan::kEnter;
using platform::scan::kEsc;

void SetPromptWindow();
void ShowPrompt(int x, int y, std::string_view text);
void ShowHint(int x, int y, std::string_view text);
void ClearPrompt();
void ShowStatus(std::string_view text);
void ClearStatus();
void ReportError(std::string_view text);
// Waits for a key out of keys (upper-cased; Esc and Enter as characters).
char AskKey(std::string_view keys);
char AskKeyQuiet(std::string_view keys);
void MenuItem(std::string_view word, std::string_view description, bool normal, int column,
              int row);

void OpenBox(int x1, int y1, int x2, int y2, uint8_t colour, std::string_view title);
void CloseBox();

// The edit engine: edits text in width columns from x, y of the current
// window, at most maxLength characters. The viewer's prompt row draws in
// its own colours and shows control characters.
struct EditStyle {
  bool viewerPrompt = false;
};
bool EditText(std::string& text, int x, int y, int width, int maxLength, EditStyle style = {});

bool EditField(std::string& text, int x, int y, int width);
bool EditFileName(std::string& text, int x, int y, int width, bool allowWild);
bool EditPathName(std::string& text, int x, int y, int width, bool noDrive);

// The rules the two name fields check: each broken rule with the position
// (1-based) of the character its box points at.
struct NameError {
  std::string message;
  int position = 0;
};
std::vector<NameError> FileNameErrors(const std::string& name, bool allowWild);
std::vector<NameError> PathNameErrors(const std::string& path, bool noDrive);
void ShowNameErrorBox(const NameError& error, const std::string& text);

}  // namespace shell
