#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/fileops/name_commands.h"
#include "shell/tree/directory_tree.h"

namespace shell {

namespace {

constexpr int kLocateHelpTopic = 15;
// A key must stop the walk within a tenth of a second even through long
// stretches without a match, yet asking the terminal for every entry would
// cost more than the walk itself.
constexpr uint64_t kKeyPollMs = 10;
// Lines pour in faster than a terminal can show them: one frame per
// interval is enough to read, and a full one follows at a pause or the end.
constexpr uint64_t kFrameMs = 30;
constexpr uint8_t kMatchMark = 0x80;

// One directory whose walk is under way: its matches are listed once its
// subdirectories are done, as the walk of one directory does.
struct Frame {
  std::string path;    // "\" or "\A\B\"
  int treeIndex = -1;  // -1: beyond the tree's bound, never marked
  std::vector<std::string> matches;
};

struct LocateRun {
  std::string pattern;
  std::vector<Frame> frames;
  int level = 0;
  uint64_t lastPoll = 0, lastFrame = 0;
  bool treeFull = false, tooDeep = false;
};

// The prompt area is written while the box's window is the text window:
// the window, its colour and the cursor come back afterwards.
struct KeepWindow {
  platform::TextWindow& t = platform::text();
  int left = t.left(), top = t.top(), right = t.right(), bottom = t.bottom();
  int x = t.whereX(), y = t.whereY();
  uint8_t attr = t.attr();
  ~KeepWindow() {
    t.window(left, top, right, bottom);
    t.setAttr(attr);
    t.gotoXY(x, y);
  }
};

void ShowPauseHint() {
  KeepWindow keep;
  SetPromptWindow();
  platform::text().setAttr(ColourOf(Colour::Menu));
  PutLine(1, 3, "");
  PutText(26, 3, "Press a Key To Pause Display");
}

void Pause(LocateRun& run) {
  {
    KeepWindow keep;
    SetPromptWindow();
    platform::text().setAttr(ColourOf(Colour::Menu));
    PutLine(1, 3, "");
    PutText(26, 3, "Press a Key to Resume Locate  ");
    platform::text().setAttr(ColourOf(Colour::Menu) ^ 0x80);
    PutText(56, 3, "** Paused **");
  }
  FlushKeys();
  GetKey(false);
  ShowPauseHint();
  FlushKeys();
  run.lastPoll = run.lastFrame = platform::Ticks();
}

// `force`: a match line is due, and a key waiting pauses before it; still
// the terminal is asked at most once a millisecond, since each look also
// sends it a frame.
void PollKeys(LocateRun& run, bool force) {
  const uint64_t now = platform::Ticks();
  if (now - run.lastPoll < (force ? 1 : kKeyPollMs)) return;
  run.lastPoll = now;
  if (platform::KeyAvailable()) Pause(run);
  if (now - run.lastFrame >= kFrameMs) {
    platform::Present();
    run.lastFrame = now;
  }
}

// The directory's walk is over: its mark, then its matches.
void FinishFrame(LocateRun& run) {
  Frame f = std::move(run.frames.back());
  run.frames.pop_back();
  --run.level;
  if (f.treeIndex >= 0) {
    uint8_t& a = directoryTree.attributes[static_cast<size_t>(f.treeIndex)];
    a = f.matches.empty() ? static_cast<uint8_t>(a & ~kMatchMark)
                          : static_cast<uint8_t>(a | kMatchMark);
  }
  for (const std::string& m : f.matches) {
    PollKeys(run, true);
    locateLineSink(m);
  }
}

void EnterDirectory(LocateRun& run, std::string path, int treeIndex) {
  ++run.level;
  if (run.level > directoryTree.levelCount)
    directoryTree.levelCount = static_cast<uint8_t>(run.level);
  run.frames.push_back(Frame{std::move(path), treeIndex, {}});
}

// `depth` is the entry's depth below the drive's root.
::dos::WalkStep Visit(LocateRun& run, const ::dos::WalkEntry& e, int depth) {
  PollKeys(run, false);
  while (static_cast<int>(run.frames.size()) > depth) FinishFrame(run);
  Frame& parent = run.frames.back();
  const std::string& name = e.data.name;
  if ((e.data.attr & ::dos::attr::kDirectory) == 0) {
    if (::dos::MatchesPattern(run.pattern, name)) parent.matches.push_back(parent.path + name);
    return ::dos::WalkStep::Continue;
  }
  if (name.empty() || name[0] == '.') return ::dos::WalkStep::SkipChildren;
  // Beyond the tree's bound the walk goes on, so that every match is
  // listed; only the tree stops growing, and a directory outside it has
  // its whole subtree outside too.
  int index = -1;
  DirectoryTree& t = directoryTree;
  if (parent.treeIndex >= 0 && !run.treeFull) {
    if (depth > kMaxTreeDepth) {
      run.tooDeep = true;
    } else if (t.last + 1 >= kMaxTreeEntries) {
      run.treeFull = true;
    } else {
      index = ++t.last;
      t.names.push_back(name);
      t.depths.push_back(static_cast<uint8_t>(depth));
      t.attributes.push_back(static_cast<uint8_t>(e.data.attr & ~kMatchMark));
    }
  }
  if (e.descends) EnterDirectory(run, parent.path + name + "\\", index);
  return ::dos::WalkStep::Continue;
}

void WriteInBox(const std::string& line) { platform::text().writeLine(line); }

}  // namespace

void (*locateLineSink)(const std::string& line) = WriteInBox;

void LocateWalk(const std::string& path) {
  // `path` is "\" or "\A\B\"; the walk starts at its entry of the tree.
  LocateRun run;
  run.pattern = session.recall->locateName.str();
  run.level = 0;
  run.lastPoll = run.lastFrame = platform::Ticks();
  std::string dir = path;
  if (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
  EnterDirectory(run, path, path == "\\" ? 0 : TreeIndexOfPath(dir));
  const size_t base = run.frames.size() - 1;
  // Files are matched by name alone, so the walk need not look at them.
  ::dos::WalkNames(
      std::string(1, ::dos::CurrentDrive()) + ":" + dir,
      [&](const ::dos::WalkEntry& e) { return Visit(run, e, e.depth + static_cast<int>(base)); });
  while (run.frames.size() > base) FinishFrame(run);
  platform::Present();
  if (run.treeFull) ReportError("Tree Too Large: Only the First 65535 Directories are Listed");
  if (run.tooDeep) ReportError("Tree Too Deep: Directories Below Level 253 are Not Listed");
}

void LocateCommand() {
  menu.helpTopic = kLocateHelpTopic;
  ClearPrompt();
  ShowPrompt(2, 3, "Use of Wildcard Characters * and ? is Permitted.  <ESC> to Return to Menu");
  ShowHint(2, 4, "Format is 1-8 Characters Followed by an Optional . and 1-3 Character Extension");
  ShowPrompt(2, 2, "Enter File Name To Search For:");
  std::string pattern = session.recall->locateName.str();
  if (!EditFileName(pattern, 39, 2, 12, true)) return;
  session.recall->locateName.assign(pattern);

  FlushKeys();
  ClearPrompt();
  ShowPrompt(26, 3, "Press a Key To Pause Display");
  ShowPrompt(8, 4, "The Tree Command Can Be Used to Locate Directories with Matches");
  OpenBox(2, 2, 79, layout.R - 3, ColourOf(Colour::LocateWindow), "Locate");
  platform::text().setAttr(ColourOf(Colour::LocateCharacters));

  // The tree is rebuilt from scratch: a changed one is kept first.
  SaveModifiedTree();
  directoryTree = DirectoryTree{};
  directoryTree.levelCount = 0;
  treeState.loaded = false;
  treeState.modified = false;
  LocateWalk("\\");
  treeState.loaded = true;
  treeState.drive = ::dos::CurrentDrive();

  {
    KeepWindow keep;
    SetPromptWindow();
    platform::text().setAttr(ColourOf(Colour::Menu));
    PutLine(1, 3, "");
    PutText(21, 3, "Press Any Key to Return to Main Menu ...");
  }
  // The key stays waiting: the main menu takes it as its next command.
  platform::Present();
  while (!platform::KeyAvailable()) platform::Idle(50);
  menu.keepKeys = true;
  CloseBox();
}

void Locate(bool execute, bool) {
  if (!execute) return;
  LocateCommand();
  ClearPrompt();
  menu.redraw = true;
}

}  // namespace shell
