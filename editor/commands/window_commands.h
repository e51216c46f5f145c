// The window commands as the dispatcher runs them.
#pragma once

#include <string>
#include <vector>

namespace editor {

// Steps of the open-window command that need other modules: the file
// prompt and loading, the save question, the window pick list and the
// File-menu keys. Null means the part is not there, and the command
// behaves as if the user cancelled it.
struct WindowHooks {
  bool (*askAndLoadFile)() = nullptr;          // true when a file is loaded
  bool (*askSaveBeforeClose)() = nullptr;      // false when Esc cancels
  int (*pickWindow)(const std::vector<std::string>& items) = nullptr;  // 0 = none
  void (*openFileMenu)() = nullptr;
};
inline WindowHooks WindowCommandHooks;

void OpenWindow();
void CloseWindow(bool exitRequest = false);
void NextWindow();
void PreviousWindow();
void GotoWindow();
void ResizeWindow();
void ZoomWindow();
void ToggleZoomState();

// The lines of the Go-to-window list: index, a blank and the file name.
std::vector<std::string> window_list_items();

}  // namespace editor
