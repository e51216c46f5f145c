/*
 * Runs the file commands of the command table: each one prompts through the shared dialogs, then
 * hands the answer to the load, save and window routines and sets RedrawNeeded when the screen
 * changed. AbortFlag, raised by a prompt on Esc, is checked after each prompt to give up quietly.
 * The open commands first settle unsaved work through ask_save_if_modified or save_current, and
 * only then empty the current window and ask for a name. The option toggles and the home directory
 * keep their value both in memory and in the MainInstallation bytes.
 */
#include "editor/commands/file_commands.h"

#include <algorithm>

#include "editor/commands/command_state.h"
#include "editor/commands/directory_pick.h"
#include "editor/commands/file_prompt.h"
#include "editor/commands/files.h"
#include "editor/commands/home_files.h"
#include "editor/commands/install_areas.h"
#include "editor/commands/window_commands.h"
#include "editor/display/dialog.h"
#include "editor/display/input.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/pick_list.h"
#include "editor/display/prompt.h"
#include "editor/text/block.h"
#include "editor/text/state.h"
#include "editor/text/window.h"
#include "platform/dos/dos.h"

namespace editor {

namespace {

constexpr int kPromptRow = 20;

// Drops one trailing blank so a message reads as a prompt label, e.g. "Read file " becomes "Read
// file".
std::string message_text(int number) {
  std::string t = get_message(number);
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

}  // namespace

bool ask_and_open() {
  for (;;) {
    const std::string name =
        ask_file_name(message_text(msg::kPathname), kPromptRow, 0, Remembered.pathname, true);
    // Esc gives up; an empty answer is the empty window NONAME (what the
    // start without arguments answers).
    if (name.empty() && AbortFlag) return false;
    // A refused name (invalid, a device, no access) has already shown its error, so the loop
    // simply asks again.
    if (file_open_into_window(name)) {
      RedrawNeeded = true;
      return true;
    }
  }
}

namespace {

void empty_current_window() {
  window_new_file(CurrentWindow);  // keeps a text another window still shows
  RedrawNeeded = true;
}

void open_into_current() {
  empty_current_window();
  ask_and_open();
}

// The answer starts empty on every call, and the window takes the new name only after the write
// succeeded, so a failed save keeps the old name.
bool save_as() {
  std::string answer;
  const std::string name =
      ask_file_name(message_text(msg::kFileNameToWrite), kPromptRow, 0, answer, false);
  if (name.empty()) return false;
  if (file_exists(name) && !ask_yes_no(message_text(msg::kOverwriteFile))) return false;
  if (!save_file(name, false)) return false;
  window_rename_file(name);
  RedrawNeeded = true;
  return true;
}

// A directory answer: changed into, or back where it was on failure.
bool change_to(std::string path) {
  // Examples: "C:\SUB." becomes "C:\SUB", while ".." and "C:\." are left alone because of the
  // character before the dot.
  if (path.size() > 1 && path.back() == '.' && path[path.size() - 2] != '.' &&
      path[path.size() - 2] != '\\')
    path.pop_back();  // the picker marks names without an extension
  // "C:\SUB\" loses its backslash; "C:\" keeps it, since a bare drive root needs it.
  if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
  // Saved first so that a drive switch followed by a failing directory change can be undone as a
  // whole.
  const std::vector<uint8_t> before = dos::SaveDirectoryState();
  bool ok = true;
  if (path.size() >= 2 && path[1] == ':') ok = dos::SelectDrive(path[0]) == dos::err::kOk;
  const std::string rest = path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
  if (ok && !rest.empty()) ok = dos::ChangeDirectory(path) == dos::err::kOk;
  if (!ok) {
    dos::RestoreDirectoryState(before);
    show_error(msg::kInvalidDirectory);
  }
  return ok;
}

std::string current_directory() {
  std::string path;
  dos::GetCurrentDirectory(0, path);
  return path;
}

// A directory answer goes through the picker only when it is a mask.
std::string pick_directory(const std::string& answer) {
  if (!is_wild(answer)) return answer;
  return directory_pick(answer, msg::kBrowseHint, dos::attr::kDirectory, true);
}

// Each option is one byte in the installation area, 1 for on and 0 for off.
void set_main_area_flag(int offset, bool on) { MainInstallation.data[offset] = on ? 1 : 0; }

}  // namespace

bool ask_save_if_modified() {
  EditWindow* w = CurrentWindow;
  // True means the caller may go on: there is nothing to lose, or another window still shows the
  // same text.
  if (w == nullptr || !w->modified || file_shown_elsewhere(w)) return true;
  const bool yes = ask_yes_no(std::string(1, ' ').append(base_name(w->fileName)).append(message_text(msg::kNotSaved)));
  if (AbortFlag) return false;
  if (yes) return save_current(false);
  // Any Esc was already handled above, so reaching here with a no answer discards the changes.
  w->modified = false;  // discarded: the close that follows does not ask again
  return true;
}

bool save_current(bool noKeyPoll) {
  EditWindow* w = CurrentWindow;
  if (w == nullptr) return false;
  // A window still named NONAME has no file yet, so saving it asks for a name.
  if (w->fileName == "NONAME") return save_as();
  return save_file(w->fileName, noKeyPoll);
}

void SaveFile() { save_current(false); }

void SaveAs() { save_as(); }

void OpenFile() {
  if (OpenWindowCount == 0) {
    OpenWindow();
    return;
  }
  if (!ask_save_if_modified()) return;
  open_into_current();
}

void SaveAndOpen() {
  if (OpenWindowCount == 0) {
    OpenWindow();
    return;
  }
  // Unlike OpenFile, this saves without asking and stops if the save fails.
  if (!save_current(false)) return;
  open_into_current();
}

void ReadFile() {
  const std::string name =
      ask_file_name(message_text(msg::kReadFile), kPromptRow, 0, Remembered.readFile, true);
  if (!name.empty()) load_file(name, true);
}

void WriteBlock() {
  // A block is needed with both ends set and not hidden.
  if (BlockBeginPos.line == nullptr || BlockEndPos.line == nullptr || BlockHidden) {
    show_error(msg::kNoBlock);
    return;
  }
  const std::string name =
      ask_file_name(message_text(msg::kWriteTo), kPromptRow, 0, Remembered.writeTo, false);
  if (name.empty()) return;
  const bool exists = file_exists(name);
  bool append = false;
  if (exists) {
    PickList list;
    list.left = 45;
    list.top = 14;
    list.first = 1;
    list.current = 1;
    list.titleMessage = msg::kFileExists;
    list.items = {message_text(msg::kAppend), message_text(msg::kOverwrite)};
    list.byLetter = true;
    const int chosen = pick_list(list);
    // A negative choice is Esc; the choices count from 1, so 1 is Append.
    if (chosen < 0) return;
    append = chosen == 1;
  }
  write_block(name, exists, append);
}

void SaveAllExit() {
  // The guard bounds the loop to one pass per window record even if closing fails to advance; the
  // last window's save gets noKeyPoll.
  for (int guard = 0; guard < kWindowRecords && CurrentWindow != nullptr && !ExitRequested; ++guard) {
    const bool last = CurrentWindow->next == CurrentWindow;
    if (CurrentWindow->modified && !save_current(last)) return;
    // Cleared so CloseWindow does not ask about the window again.
    CurrentWindow->modified = false;
    CloseWindow(true);
    if (AbortFlag) return;
  }
}

void QuitAll() {
  for (int guard = 0; guard < kWindowRecords && CurrentWindow != nullptr && !ExitRequested; ++guard) {
    if (!ask_save_if_modified()) return;
    CloseWindow(true);
    if (AbortFlag) return;
  }
}

void ChangeDirectory() {
  std::string answer = current_directory();
  AbortFlag = false;
  // Prefilled with the current directory, so the user can edit it.
  input_box(message_text(msg::kNewPath), 5, kPromptRow, 66, answer);
  if (AbortFlag || answer.empty()) return;
  const std::string path = pick_directory(normalise_name(answer));
  if (!path.empty()) change_to(path);
  RedrawNeeded = true;
}

void Directory() {
  AbortFlag = false;
  input_box(message_text(msg::kDirectoryMask), 5, kPromptRow, 66, Remembered.directoryMask);
  if (AbortFlag) return;
  std::string mask = normalise_name(Remembered.directoryMask);
  directory_pick(mask, msg::kPressEscToExit, 0, false);
}

void DefaultExtension() {
  std::string answer = FileSettings.defaultExtension;
  for (;;) {
    AbortFlag = false;
    input_box(message_text(msg::kExtension), 10, kPromptRow, 6, answer);
    if (AbortFlag) return;
    // Repeats until the answer holds no wildcard, or Esc.
    if (!is_wild(answer)) break;
    show_error(msg::kExtensionWild);
  }
  // Example: ".html x" loses its dot, is cut at the blank, upper-cased and trimmed to three
  // letters, giving "HTM".
  if (!answer.empty() && answer[0] == '.') answer.erase(0, 1);
  answer.erase(0, answer.find_first_not_of(' ') == std::string::npos ? answer.size()
                                                                       : answer.find_first_not_of(' '));
  answer = answer.substr(0, answer.find(' '));
  answer = dos::UpperAscii(answer);
  if (answer.size() > 3) answer.resize(3);
  FileSettings.defaultExtension = answer;
}

void HomeDirectoryCommand() {
  std::string answer = HomeDirectory;
  AbortFlag = false;
  input_box(message_text(msg::kNewPath), 5, kPromptRow, 66, answer);
  if (AbortFlag || answer.empty()) return;
  std::string path = pick_directory(normalise_name(answer));
  if (path.empty()) return;
  // "C:\EDIT" becomes "C:\EDIT\", so that file names can be appended to the home directory
  // directly.
  if (path.back() != ':' && path.back() != '\\') path += "\\";
  // The installation field holds a length byte followed by at most 64 characters; a longer path is
  // dropped silently.
  if (path.size() > 64) return;
  HomeDirectory = path;
  uint8_t* field = MainInstallation.data + main_area::kHomeDirectory;
  field[0] = static_cast<uint8_t>(path.size());
  std::copy(path.begin(), path.end(), field + 1);
}

void ToggleExpandTabs() {
  FileSettings.expandTabs = !FileSettings.expandTabs;
  set_main_area_flag(main_area::kExpandTabs, FileSettings.expandTabs);
}

void ToggleStripHighBit() {
  FileSettings.stripHighBit = !FileSettings.stripHighBit;
  set_main_area_flag(main_area::kStripHighBit, FileSettings.stripHighBit);
}

void ToggleWriteTabs() {
  FileSettings.writeTabs = !FileSettings.writeTabs;
  set_main_area_flag(main_area::kWriteTabs, FileSettings.writeTabs);
}


}  // namespace editor
