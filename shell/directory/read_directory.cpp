#include "shell/directory/read_directory.h"

#include <string>

#include "platform/machine.h"
#include "shell/config/io_error.h"
#include "shell/directory/core_api.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/sort_directory.h"

namespace shell {

namespace {

constexpr uint8_t kSearchAttributes = 0x16;  // hidden, system and directories

// The path line: columns 1..67 of row 1.
void ShowPath() {
  const uint8_t colour = core_api::PathColour();
  platform::VideoBuffer& v = platform::video();
  for (int c = 1; c <= 67; ++c) v.put(1, c, {' ', colour});
  std::string path;
  if (CheckIo(::dos::GetCurrentDirectory(0, path)) != 0) return;
  currentPath = path.substr(0, 70);
  atRoot = PathIsRoot(currentPath);
  for (size_t k = 0; k < currentPath.size() && k < 67; ++k)
    v.put(1, 1 + static_cast<int>(k), {static_cast<uint8_t>(currentPath[k]), colour});
}

void SearchDirectory() {
  ::dos::FindData found;
  ::dos::Result result = ::dos::FindFirstFcb(0, "???????????", kSearchAttributes, found);
  while (result == 0) {
    if (found.name.empty() || found.name[0] != '.') {
      if (!AddEntry(found)) return;
    }
    result = ::dos::FindNext(found);
  }
  // An Abort leaves what was read so far and the drive selected again.
  CheckIo(result);
}

}  // namespace

bool AddEntry(const ::dos::FindData& found) {
  if (entryCount >= kMaxEntries) {
    core_api::ReportError("Too Many FileNames In this Directory.  Only 1024 Allowed!");
    return false;
  }
  return AppendEntry({found.name, found.attr, found.time, found.date, found.size});
}

void SyncFileWindow() {
  fileWindow.geometry = core_api::FileWindowLayout();
  fileWindow.colours = core_api::FileWindowColoursSetting();
}

void ReadDirectory() {
  ReleaseEntries();
  core_api::ShowStatus("Reading Directory ...");
  ShowPath();
  core_api::LoadPointTable();
  if (!atRoot) AppendEntry({"..", attr::kDirectory, 0, 0, 0});
  SearchDirectory();
  core_api::UpdateTotals();
  core_api::ShowStatus("Sorting ...                 ");
  SortDirectory(core_api::SortKey(), core_api::DirsFirst());
  core_api::ClearStatus();
  SyncFileWindow();
  ShowFromTop();
}

}  // namespace shell
