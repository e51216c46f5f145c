/*
 * Rebuilds the directory table from DOS. ReadDirectory empties the table and shows the current
 * path, which also sets currentPath and atRoot. It adds a parent entry below the root, collects
 * the search results, updates the totals and sorts by the configured key. It then takes the file
 * window's geometry and colours before listing from the top. The order matters: the parent entry
 * needs atRoot from ShowPath, and ShowFromTop needs the page size that SyncFileWindow sets.
 */
#include "shell/directory/read_directory.h"

#include <string>

#include "platform/machine.h"
#include "shell/core/layout.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/io_check.h"
#include "shell/directory/sort_directory.h"

namespace shell {

namespace {

constexpr uint8_t kSearchAttributes = 0x16;  // hidden, system and directories

// The path line: columns 1..67 of row 1.
void ShowPath() {
  const uint8_t colour = ColourOf(Colour::Path);
  platform::VideoBuffer& v = platform::video();
  for (int c = 1; c <= 67; ++c) v.put(1, c, {' ', colour});
  std::string path;
  // If the query fails, the path line stays blank and the previous currentPath and atRoot are
  // kept.
  if (CheckIo(::dos::GetCurrentDirectory(0, path)) != 0) return;
  // Up to 70 characters are stored, though only 67 fit on the path line.
  dirTable.currentPath = path.substr(0, 70);
  dirTable.atRoot = PathIsRoot(dirTable.currentPath);
  for (size_t k = 0; k < dirTable.currentPath.size() && k < 67; ++k)
    v.put(1, 1 + static_cast<int>(k), {static_cast<uint8_t>(dirTable.currentPath[k]), colour});
}

void SearchDirectory() {
  ::dos::FindData found;
  ::dos::Result result = ::dos::FindFirstFcb(0, "???????????", kSearchAttributes, found);
  while (result == 0) {
    // Names starting with a dot are skipped; the parent entry is added by ReadDirectory, and only
    // below the root.
    if (found.name.empty() || found.name[0] != '.') {
      if (!AddEntry(found)) return;
    }
    result = ::dos::FindNext(found);
  }
  // An Abort leaves what was read so far and the drive selected again.
  CheckIo(result);
}

FileWindowColours ColoursSetting() {
  FileWindowColours c;
  c.fileWindow = ColourOf(Colour::FileWindow);
  c.fileCharacters = ColourOf(Colour::FileCharacters);
  c.fileCursor = ColourOf(Colour::FileCursor);
  c.hiddenSystem = ColourOf(Colour::HiddenSystemFiles);
  c.statusCharacters = ColourOf(Colour::StatusCharacters);
  return c;
}

// The file window part of the main screen's layout, freshly computed.
FileWindowGeometry LayoutGeometry() {
  // The layout is computed again first, so the geometry follows the current screen and settings.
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
  if (l.statisticsPanel) g.statistics = {true, l.W - 25, l.statisticsFirstRow};
  if (l.attributesPanel) g.attributes = {true, l.W - 25, l.attributesFirstRow};
  return g;
}

}  // namespace

bool AddEntry(const ::dos::FindData& found) {
  if (dirTable.entryCount >= kMaxEntries) {
    ReportError("Too Many FileNames In this Directory.  Only 1024 Allowed!");
    return false;
  }
  return AppendEntry({found.name, found.attr, found.time, found.date, found.size});
}

void SyncFileWindow() {
  fileWindow.geometry = LayoutGeometry();
  fileWindow.colours = ColoursSetting();
}

DirectoryReadHooks directoryReadHooks;

void ReadDirectory() {
  ReleaseEntries();
  ShowStatus("Reading Directory ...");
  ShowPath();
  if (directoryReadHooks.readAssociations != nullptr) directoryReadHooks.readAssociations();
  if (!dirTable.atRoot) AppendEntry({"..", attr::kDirectory, 0, 0, 0});
  SearchDirectory();
  UpdateTotals();
  ShowStatus("Sorting ...                 ");
  SortDirectory(static_cast<char>(session.config->sortKey), session.config->dirsFirst != 0);
  ClearStatus();
  SyncFileWindow();
  ShowFromTop();
}

}  // namespace shell
