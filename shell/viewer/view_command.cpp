/*
 * Runs the viewer from start to finish. It saves the shell's screen and text-window state, opens a
 * first window on the file, and loops on keys until the ring of windows is empty, then restores
 * everything. Loading is incremental: LoadViewFile reads a first block, and whenever no key is
 * waiting the loop redraws and ViewBackgroundStep reads one more block for the first window still
 * reading. Moves that need lines further down read ahead at once through EnsureViewLines or
 * FinishViewLoad. Windows form a circular list from viewer.first, viewer.open counts only windows
 * whose file loaded, and viewer.linked makes movement keys apply to every window.
 */
#include "shell/viewer/view_command.h"

#include <algorithm>
#include <functional>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "platform/text_window.h"
#include "shell/core/heap.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/viewer/view_draw.h"
#include "shell/viewer/view_find.h"
#include "shell/viewer/view_goto.h"
#include "shell/viewer/view_scan.h"

namespace shell {

namespace {

// The first block shows the first screen at once; the rest arrives a
// block at a time while the viewer waits for keys.
constexpr size_t kFirstBlock = size_t{256} << 10;
// A background step reads this much, so a key pressed meanwhile waits for at most one such read
// before ViewerLoop handles it.
constexpr size_t kLaterBlock = size_t{1} << 20;
// The stored file name is the first 64 characters of the full path.
constexpr size_t kMaxNameLength = 64;

// The shell's screen saved when the viewer starts; OpenAnother swaps it with the viewer's screen,
// and ViewCommand restores it and then empties it.
ScreenCopy mainScreen;

int LastRow() { return platform::video().rows(); }

// The loader's end, told once: a read error takes the window away again,
// a memory shortage keeps what was read.
bool Settle(ViewWindow& w) {
  switch (w.file.state()) {
    case LoadState::ReadError:
      // Returning false makes LoadViewFile fail, and OpenViewWindow then drops the window.
      ViewerMessage("View File Error");
      return false;
    case LoadState::OutOfMemory:
      ViewerMessage("  Insufficient Memory");
      // stop closes the file but keeps the lines already stored, so the window shows the part that
      // fit.
      w.file.stop();
      return true;
    default:
      return true;
  }
}

void DropWindow(ViewWindow* w) {
  // A window being loaded has serial -1 and was never added to viewer.open, so dropping it must
  // not subtract from the count.
  const bool counted = w->serial >= 0;
  RemoveViewWindow(w);
  // The guard keeps the count from going below zero.
  if (counted && viewer.open > 0) --viewer.open;
  // With one window or none there is nothing to link, so linking is switched off.
  if (viewer.open <= 1) viewer.linked = false;
  viewer.redraw = true;
}

// One step of a window's loader and what follows from it.
void StepWindow(ViewWindow& w, size_t bytes) {
  const size_t before = w.file.text.count();
  const LoadState s = w.file.step(bytes);
  if (before < w.topLine + static_cast<size_t>(w.textRows())) viewer.redraw = true;
  if (s == LoadState::ReadError) {
    ViewerMessage("View File Error");
    // A read error while loading in the background removes the window after the message.
    DropWindow(&w);
  } else if (s == LoadState::OutOfMemory) {
    ViewerMessage("  Insufficient Memory");
    w.file.stop();
  }
}

// Walks the ring once from viewer.first, so background loading finishes windows in ring order.
ViewWindow* FirstLoading() {
  if (viewer.first == nullptr) return nullptr;
  ViewWindow* w = viewer.first;
  do {
    if (w->file.reading()) return w;
    w = w->next;
  } while (w != viewer.first);
  return nullptr;
}

// Joins with exactly one backslash: "C:\DOCS" and "A.TXT" give "C:\DOCS\A.TXT", and "C:\" gives
// "C:\A.TXT".
std::string FullPath(const std::string& name) {
  std::string dir = dirTable.currentPath;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir + name;
}

// The path of the entry under the file-window cursor when it may be a
// text file; empty otherwise.
std::string CurrentFilePath() {
  const CurrentEntryInfo e = CurrentEntry();
  // No entry, an empty name or a directory gives an empty path, as does a file CanViewFile
  // refuses.
  if (e.entry == nullptr || e.name.empty() || e.entry->isDirectory()) return {};
  const std::string path = FullPath(e.name);
  return CanViewFile(path) ? path : std::string{};
}

// Applies a movement to the current window, or to every window in ring
// order from the current one when they are linked.
void ForEachLinked(const std::function<void(ViewWindow&)>& move) {
  // The do-while always moves the current window and continues around the ring only when linked,
  // stopping on its return to current; viewer.current must not be null.
  ViewWindow* w = viewer.current;
  do {
    move(*w);
    w = w->next;
  } while (viewer.linked && w != viewer.current);
}

void OpenAnother() {
  // The count of loaded windows is checked before any screen is swapped.
  if (viewer.open >= kMaxViewWindows) {
    ViewerMessage(" Only 4 View Windows Can Be Open ! ");
    return;
  }
  // The viewer's screen and cursor shape are kept while the shell's saved screen is shown for
  // choosing a file.
  ScreenCopy viewScreen;
  SaveScreen(viewScreen);
  const uint16_t cursorType = platform::video().cursorType();
  RestoreScreen(mainScreen);
  ForgetStatusPaint();
  HideCursor();
  std::string path;
  bool chosen = false;
  for (;;) {
    // Extended keys move the file-window cursor, Escape cancels and Enter takes the entry under
    // the cursor; other keys are ignored.
    const Key k = GetKey(true);
    if (k.extended()) {
      FileWindowKey(k.code, k.col, k.row);
      continue;
    }
    if (k.ch == 27) break;
    if (k.ch == 13) {
      chosen = true;
      path = CurrentFilePath();
      break;
    }
  }
  SaveScreen(mainScreen);  // the file window as the user left it
  RestoreScreen(viewScreen);
  platform::video().setCursorType(cursorType);
  if (!chosen) return;
  // Enter on a directory or an unreadable entry leaves the path empty.
  if (path.empty()) {
    ViewerMessage("Cannot Read this File");
    return;
  }
  OpenViewWindow(path);
}

void HandleKey(const Key& k) {
  namespace scan = platform::scan;
  ViewWindow& cur = *viewer.current;
  if (!k.extended()) {
    switch (k.ch) {
      case 27:
      case 'Q':
        CloseViewWindow();
        break;
      case 'A':
      case 'N':
        ViewFindAgain();
        break;
      case 'C':
        ViewGotoColumn();
        break;
      case 'F':
        ViewFindCommand();
        break;
      case 'G':
        ViewGotoLine();
        break;
      case 'L':
        // L toggles whether movement keys act on all windows.
        viewer.linked = !viewer.linked;
        break;
      case 'O':
        OpenAnother();
        break;
      case 'S':
        ViewScanCommand();
        break;
      case 'W':
        // W makes the next window in the ring current.
        viewer.current = cur.next;
        break;
      default:
        break;
    }
    // Every plain key asks for a redraw, even one that is not a command.
    viewer.redraw = true;
    return;
  }
  // Moves that go down need the lines below the window; the end of the
  // file needs all of them.
  const auto ahead = [](ViewWindow& w) {
    // Reads until two screens and two lines past the top are stored: topLine 0 with 20 rows needs
    // 42 lines.
    EnsureViewLines(w, w.topLine + 2 * static_cast<size_t>(w.textRows()) + 2);
  };
  switch (k.code) {
    case scan::kHome:
      ForEachLinked([](ViewWindow& w) { w.cursorCol = 1; });
      break;
    case scan::kEnd:
      ForEachLinked(ViewLineEnd);
      break;
    case scan::kLeft:
      // The cursor column stays within 1 to kMaxViewColumn.
      ForEachLinked([](ViewWindow& w) { w.cursorCol = std::max(1, w.cursorCol - 1); });
      break;
    case scan::kRight:
      ForEachLinked([](ViewWindow& w) { w.cursorCol = std::min(kMaxViewColumn, w.cursorCol + 1); });
      break;
    case scan::kUp:
      ForEachLinked(ViewLineUp);
      break;
    case scan::kDown:
      ForEachLinked([&](ViewWindow& w) {
        ahead(w);
        ViewLineDown(w);
      });
      break;
    case scan::kPgUp:
      ForEachLinked(ViewPageUp);
      break;
    case scan::kPgDn:
      ForEachLinked([&](ViewWindow& w) {
        ahead(w);
        ViewPageDown(w);
      });
      break;
    case scan::kCtrlHome:
      ForEachLinked(ViewWindowTop);
      break;
    case scan::kCtrlEnd:
      ForEachLinked([&](ViewWindow& w) {
        ahead(w);
        ViewWindowBottom(w);
      });
      break;
    case scan::kCtrlPgUp:
      ForEachLinked(ViewFileTop);
      break;
    case scan::kCtrlPgDn:
      // The end of the file is known only once it is fully read, so this window's load is finished
      // first.
      ForEachLinked([](ViewWindow& w) {
        FinishViewLoad(&w);
        ViewFileEnd(w);
      });
      break;
    default:
      break;
  }
  viewer.redraw = true;
}

// Runs on every idle pass with the current screen width, for every window in the ring.
void AdjustLeftColumns() {
  const int width = platform::video().columns();
  ViewWindow* w = viewer.first;
  do {
    ViewFitLeftColumn(*w, width);
    w = w->next;
  } while (w != viewer.first);
}

void ViewerLoop() {
  while (viewer.first != nullptr) {
    // Drawing and background reading happen only while no key waits, so typed keys are handled
    // before more blocks are read.
    if (!platform::KeyAvailable()) {
      AdjustLeftColumns();
      if (viewer.redraw) RedrawViewer();
      PlaceViewCursor();
      // After one block the keyboard is checked again; when nothing is still loading, the loop
      // falls through to GetKey and waits.
      if (ViewBackgroundStep()) continue;
    }
    // A read error during a background step can have closed the last window, leaving no current
    // window for HandleKey.
    if (viewer.first == nullptr) break;
    HandleKey(GetKey(false));
  }
}

}  // namespace

void EnsureViewLines(ViewWindow& w, size_t n) {
  while (w.file.reading() && w.file.text.count() < n) StepWindow(w, kLaterBlock);
}

bool ViewBackgroundStep() {
  ViewWindow* w = FirstLoading();
  if (w == nullptr) return false;
  StepWindow(*w, kLaterBlock);
  return true;
}

void FinishViewLoad(ViewWindow* only) {
  // With a window given only that window is checked; with none, any window still loading.
  const bool any = only != nullptr ? only->file.reading() : FirstLoading() != nullptr;
  if (!any) return;
  ShowViewPrompt(" Reading...");
  // The loop for one window also ends once the window is no longer in use.
  if (only != nullptr) {
    while (only->inUse && only->file.reading()) StepWindow(*only, kLaterBlock);
  } else {
    while (ViewWindow* w = FirstLoading()) StepWindow(*w, kLaterBlock);
  }
  ClearViewPrompt();
}

bool LoadViewFile(ViewWindow& w, const std::string& path) {
  ShowViewPrompt(" Reading...");
  const ConfigRecord& c = *session.config;
  // Tab expansion, tab size and bit-7 stripping come from the session's print settings; any
  // nonzero DOS result fails the load.
  if (w.file.open(path, c.print.tabsOn != 0, c.print.tabSize, c.print.stripHighBit != 0) != 0) {
    ViewerMessage("View File Error");
    return false;
  }
  w.fileName = path.substr(0, kMaxNameLength);
  w.topLine = w.currentLine = 0;
  // Only the first block is read now, enough for the first screen.
  w.file.step(kFirstBlock);
  if (!Settle(w)) return false;
  // ViewFitCursor runs on every window in the ring, not only the new one.
  ViewWindow* r = viewer.first;
  do {
    ViewFitCursor(*r);
    r = r->next;
  } while (r != viewer.first);
  ClearViewPrompt();
  viewer.redraw = true;
  return true;
}

bool OpenViewWindow(const std::string& path) {
  ViewWindow* w = AddViewWindow(LastRow());
  if (w == nullptr) return false;
  // The window is left out of viewer.open until its file has loaded.
  w->serial = -1;  // not counted until it holds its file
  if (!LoadViewFile(*w, path)) {
    DropWindow(w);
    return false;
  }
  // A loaded window takes its serial from viewer.serialCounter and is counted.
  w->serial = viewer.serialCounter;
  ++viewer.open;
  return true;
}

void CloseViewWindow() {
  if (viewer.current != nullptr) DropWindow(viewer.current);
}

bool ViewCommand(const std::string& path) {
  if (path.empty() || !CanViewFile(path)) {
    ReportError("Cannot Read this File");
    return false;
  }
  platform::TextWindow& t = platform::text();
  // The text window, attribute, cursor shape and help topic are kept here and put back once the
  // viewer ends.
  const int left = t.left(), top = t.top(), right = t.right(), bottom = t.bottom();
  const uint8_t attr = t.attr();
  const uint16_t cursorType = platform::video().cursorType();
  const int helpTopic = menu.helpTopic;
  menu.helpTopic = 26;
  SaveScreen(mainScreen);
  t.fullScreen();
  RefreshHeapLimit();
  // ResetViewer runs both before opening the first window and after the loop ends.
  ResetViewer();
  ClearViewPrompt();
  RestoreCursor();
  if (OpenViewWindow(path)) ViewerLoop();
  ResetViewer();
  RestoreScreen(mainScreen);
  // The saved copy is emptied once it is back on screen.
  mainScreen = {};
  // The file-window entries from topIndex through lastIndex are drawn again.
  for (int i = fileWindow.topIndex; i <= fileWindow.lastIndex; ++i) DrawEntry(i);
  ForgetStatusPaint();
  t.window(left, top, right, bottom);
  t.setAttr(attr);
  platform::video().setCursorType(cursorType);
  menu.helpTopic = helpTopic;
  // True whenever the file could be opened for viewing, even if a later load failed.
  return true;
}

// Does nothing unless execute is set; the second parameter is unused.
void View(bool execute, bool) {
  if (!execute) return;
  const CurrentEntryInfo e = CurrentEntry();
  std::string path;
  // No entry, an empty name or a directory leaves the path empty, and ViewCommand reports that it
  // cannot read the file.
  if (e.entry != nullptr && !e.name.empty() && !e.entry->isDirectory()) path = FullPath(e.name);
  ViewCommand(path);
}

}  // namespace shell
