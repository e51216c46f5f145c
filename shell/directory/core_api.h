// What the directory module uses from the shell core (prompt area, boxes,
// configuration, layout, status windows), in one place.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/directory/file_window.h"

namespace shell::core_api {

void ShowStatus(std::string_view text);
void ClearStatus();
void ReportError(std::string_view text);
void ShowPrompt(int x, int y, std::string_view text);
void ShowHint(int x, int y, std::string_view text);
void ClearPrompt();
// Waits for a key in `keys` (upper case; 27 Esc, 13 Enter) and returns it.
char AskKey(std::string_view keys);
void SetHelpTopic(int topic);
void OpenBox(int x1, int y1, int x2, int y2, uint8_t colour, std::string_view title);
void CloseBox();

// Settings of the configuration record.
char SortKey();
void SetSortKey(char key);
bool DirsFirst();
void SetDirsFirst(bool on);
uint8_t PathColour();
uint8_t CriticalErrorColour();
FileWindowColours FileWindowColoursSetting();
// The file window geometry of the current layout.
FileWindowGeometry FileWindowLayout();

void UpdateTotals();
void ShowVolumeLabel();
// Loads the associations table of the current directory; empty until the
// associations are built.
void LoadPointTable();

}  // namespace shell::core_api
