/*
 * Starts the editor on a new or chosen file by handing it to the launcher. N uses the name
 * "untitled", while S lets the user pick an entry in the directory window and refuses directories.
 * Program files are refused by extension, and only a file picked with S goes along as a host-path
 * note.
 */
#include <string>

#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/select_files.h"
#include "shell/launch/hand_over.h"
#include "shell/launch/launch_commands.h"

namespace shell {

namespace {
constexpr int kWordsHelpTopic = 51;
}  // namespace

void Words(bool execute, bool) {
  if (!execute) return;
  menu.helpTopic = kWordsHelpTopic;
  menu.redraw = true;
  ClearPrompt();
  ShowPrompt(2, 2, "Edit a File:     (N)ew File       (S)elect File");
  ShowHint(2, 4, "Select 'N' for new file or 'S' to select an existing file for editing");
  const char key = AskKey(std::string{'N', 'S', kEsc});
  // Escape returns here, before any file is selected.
  if (key != 'N' && key != 'S') return;
  std::string name = "untitled";
  bool chosen = false;
  if (key == 'S') {
    ClearPrompt();
    ShowPrompt(2, 2, "Select File to Edit");
    ShowHint(2, 4, "Use cursor keys to select the file you wish to Edit and type <Enter>");
    input.tagMode = false;
    if (!SelectFiles("")) return;
    const CurrentEntryInfo current = CurrentEntry();
    if (current.entry == nullptr) return;
    if (current.entry->isDirectory()) {
      ReportError("Cannot Edit Directories");
      return;
    }
    name = current.name;
    chosen = true;
  }
  if (!session.launched) {
    RefuseWithoutLauncher(kCannotEdit);
    return;
  }
  const std::string ext = FileExtension(name);
  // Only the extension is checked, so "PROG.EXE" is refused, while "untitled" passes with an empty
  // extension.
  if (ext == "COM" || ext == "EXE") {
    ReportError("Cannot Edit Program (COM or EXE) Files");
    return;
  }
  // The editor gets the DOS name; the note lets the launcher give another
  // editor the host path instead.
  ChosenFile file{name, 0, false, false};
  // An empty path would read as no command at all and end the launcher.
  std::string editor = session.config->editorPath.str();
  if (editor.empty()) editor = session.startupDirectory + "ZAW.EXE";
  // A new file gets no note, so no host path is looked up for it and NoteFile cannot fail on it.
  HandOverProgram(editor, name, chosen ? &file : nullptr);
}

}  // namespace shell
