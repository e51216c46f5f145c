/*
 * Connects the directory module's core_api calls to the shell core. Prompt, status and box calls
 * forward unchanged. The sort and directories-first settings read and write the configuration
 * record. Colours come from the colour table. The file window geometry is copied from the shell's
 * current layout.
 */
#include "shell/core/layout.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/directory/core_api.h"

namespace shell::core_api {

void ShowStatus(std::string_view text) { shell::ShowStatus(text); }
void ClearStatus() { shell::ClearStatus(); }
void ReportError(std::string_view text) { shell::ReportError(text); }
void ShowPrompt(int x, int y, std::string_view text) { shell::ShowPrompt(x, y, text); }
void ShowHint(int x, int y, std::string_view text) { shell::ShowHint(x, y, text); }
void ClearPrompt() { shell::ClearPrompt(); }
char AskKey(std::string_view keys) { return shell::AskKey(keys); }
// Stores the topic in the shell's global help topic, which takes effect on the next help request.
void SetHelpTopic(int topic) { helpTopic = topic; }
void OpenBox(int x1, int y1, int x2, int y2, uint8_t colour, std::string_view title) {
  shell::OpenBox(x1, y1, x2, y2, colour, title);
}
void CloseBox() { shell::CloseBox(); }

// The sort key is stored as a byte in the record and returned as a character.
char SortKey() { return static_cast<char>(config->sortKey); }
void SetSortKey(char key) { config->sortKey = static_cast<uint8_t>(key); }
bool DirsFirst() { return config->dirsFirst != 0; }
void SetDirsFirst(bool on) { config->dirsFirst = on ? 1 : 0; }
uint8_t PathColour() { return ColourOf(Colour::Path); }
uint8_t CriticalErrorColour() { return ColourOf(Colour::CriticalErrorWindow); }

FileWindowColours FileWindowColoursSetting() {
  FileWindowColours c;
  c.fileWindow = ColourOf(Colour::FileWindow);
  c.fileCharacters = ColourOf(Colour::FileCharacters);
  c.fileCursor = ColourOf(Colour::FileCursor);
  c.hiddenSystem = ColourOf(Colour::HiddenSystemFiles);
  c.statusCharacters = ColourOf(Colour::StatusCharacters);
  return c;
}

FileWindowGeometry FileWindowLayout() {
  // Recomputes the layout first, so the geometry follows the current row count and panel settings.
  ComputeLayout();
  const Layout& l = layout;
  FileWindowGeometry g;
  g.type = l.narrow ? WindowType::Narrow : WindowType::Wide;
  g.winLeft = l.winLeft;
  g.winTop = l.winTop;
  g.winRight = l.winRight;
  g.winBottom = l.winBottom;
  g.pageRows = l.pageRows;
  g.colWidth = l.colWidth;
  g.columns = l.columns;
  g.pageSize = l.pageSize;
  // Both panels place their values at column W-25, starting at each panel's first row taken from
  // the layout.
  if (l.statisticsPanel) g.statistics = {true, l.W - 25, l.statisticsFirstRow};
  if (l.attributesPanel) g.attributes = {true, l.W - 25, l.attributesFirstRow};
  return g;
}

void UpdateTotals() { shell::UpdateTotals(); }
void ShowVolumeLabel() { shell::ShowVolumeLabel(); }
// Does nothing, so no associations table is loaded.
void LoadPointTable() {}

}  // namespace shell::core_api
