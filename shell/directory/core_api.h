// What the directory module uses from the shell core (prompt area, boxes,
// configuration, status windows). One place to adapt when the core's own
// headers change.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/directory/file_window.h"

namespace shell::core_api {

// Prompt area: message line, menu lines and hint line.
void ShowStatus(std::string_view text);
void ClearStatus();
void ReportError(std::string_view text);
void ShowPrompt(int x, int y, std::string_view text);
void ShowHint(int x, int y, std::string_view text);
void ClearPrompt();
// Waits for a key in `keys` (upper case; 27 Esc, 13 Enter) and returns it.
char AskKey(std::string_view keys);
void SetHelpTopic(int topic);
// Pop-up boxes.
void OpenBox(int x1, int y1, int x2, int y2, uint8_t colour, std::string_view title);
void CloseBox();

// Settings of the configuration record.
char& SortKeySetting();
bool& DirsFirstSetting();
WindowType& WindowTypeSetting();
bool& StatusWindowsSetting();
bool& KeyStatusSetting();
uint8_t PathColour();
uint8_t CriticalErrorColour();
uint8_t ErrorMessagesColour();
FileWindowColours FileWindowColoursSetting();
// The file window geometry as the current layout computes it.
FileWindowGeometry FileWindowLayout();

// Status windows and companions.
void UpdateTotals();
void ShowVolumeLabel();
// Loads the associations table of the current directory (a later issue).
void LoadPointTable();

}  // namespace shell::core_api
