// The pick list: a framed list of numbered or lettered choices, used for
// macros, windows, markers and the like.
#pragma once

#include <string>
#include <vector>

namespace editor {

struct PickList {
  int left = 1, top = 1;
  int first = 0;          // number of the first item
  int current = 0;        // kept between uses
  int hintMessage = 0;    // shown on the prompt line
  int titleMessage = 0;   // in the top border
  std::vector<std::string> items;
  bool byLetter = false;  // items chosen by their first non-blank letter
  bool byDigit = false;   // digits 0-9 choose the item of that number
};

// The chosen item's number; Esc sets the abort flag and returns -1.
int pick_list(PickList& list);

}  // namespace editor
