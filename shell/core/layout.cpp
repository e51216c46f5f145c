/*
 * Builds the main screen's geometry in a local Layout from the screen size and the configuration,
 * then copies it to the global in one step.
 */
#include "shell/core/layout.h"

#include "platform/machine.h"
#include "shell/core/shell_state.h"

namespace shell {

Layout layout;

void ComputeLayout() {
  Layout l;
  l.W = platform::video().columns();
  l.R = platform::video().rows();
  l.statusShown = session.config->statusWindows != 0;
  const bool keyStatusWanted = session.config->keyStatus != 0;
  l.keyStatusShown = l.statusShown && keyStatusWanted;
  l.narrow = session.config->windowType != 0;
  l.statusLeft = l.W - 27;
  l.promptTop = l.R - 3;

  // At 40 rows and more both panels show; from 30 rows, or with key status off, only statistics.
  if (l.statusShown && l.R >= 40) {
    l.attributesPanel = true;
    l.statisticsPanel = true;
    l.statisticsFirstRow = 24;
    l.statusBottom = 32;
  } else if (l.statusShown && (l.R >= 30 || !keyStatusWanted)) {
    l.statisticsPanel = true;
    l.statisticsFirstRow = 15;
    l.statusBottom = 22;
  } else {
    l.statusBottom = 18;
  }

  const int edge = l.statusShown ? l.W - 28 : l.W;
  l.winBottom = l.R - 3;
  l.pageRows = l.R - 7;
  if (l.narrow) {
    l.colWidth = 15;
    // On 80 columns with the status windows the edge is 52: narrow gives 51 / 15 = 3 columns and
    // winRight 46, wide gives 51 / 48 = 1 column and winRight 50.
    l.columns = (edge - 1) / 15;
    l.winRight = l.columns * 15 + 1;
  } else {
    l.colWidth = 49;
    l.columns = (edge - 1) / 48;
    l.winRight = l.columns * 49 + 1;
  }
  l.pageSize = l.columns * l.pageRows;
  layout = l;
}

}  // namespace shell
