// Where everything of the main screen goes, computed from the screen size
// and the three display options.
#pragma once

namespace shell {

struct Layout {
  int W = 80, R = 25;
  bool statusShown = true;
  bool keyStatusShown = true;  // key boxes drawn (needs the status windows)
  bool narrow = true;
  int statusLeft = 53;  // W - 27
  int statusBottom = 18;
  bool attributesPanel = false;
  bool statisticsPanel = false;
  int attributesFirstRow = 16;
  int statisticsFirstRow = 15;
  int promptTop = 22;  // R - 3
  // File window geometry.
  int winLeft = 1, winTop = 2, winRight = 46, winBottom = 22;
  int pageRows = 18;
  int colWidth = 15;
  int columns = 3;
  int pageSize = 54;
};

extern Layout layout;

// Reads the screen size and the record's display options.
void ComputeLayout();

}  // namespace shell
