// Find in the viewer (F, and A or N to repeat), with the texts kept for
// the whole run of the shell.
#pragma once

#include <cstddef>
#include <string>

#include "shell/viewer/view_window.h"

namespace shell {

struct ViewTexts {
  std::string searchText;     // up to 132 characters
  std::string searchOptions;  // up to 6: B, G, U, W
  std::string scanOptions;    // up to 3: E, D, U
};
extern ViewTexts viewTexts;

struct ViewSearch {
  std::string text;
  bool backwards = false, global = false, upper = false, wholeWord = false;
};
ViewSearch ViewSearchFrom(const std::string& text, const std::string& options);

// A match: the line (0-based) and its first and last position (1-based)
// in the line's work buffer.
struct ViewMatch {
  size_t line = 0;
  int from = 0, to = 0;
};
// Searches the window from its cursor; false when not found or stopped by
// Escape (then `escaped` is set).
bool ViewSearchText(const ViewWindow& w, const ViewSearch& s, ViewMatch& m, bool& escaped);

void ViewFindCommand();
void ViewFindAgain();

}  // namespace shell
