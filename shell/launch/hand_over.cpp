/*
 * Hands a command to the launcher. Each hand-over writes the command-area form, passes the whole
 * text and any chosen file's host path to the platform as a note, and sets the menu's command key
 * to 'Q' so the shell ends. NoteFile runs first, so a file whose host path cannot be looked up
 * stops the hand-over before the command area is written. FileExtension, RefuseWithoutLauncher and
 * AskParameters are small helpers the launch commands share for checking names, refusing when not
 * launched and asking for a parameter tail.
 */
#include "shell/launch/hand_over.h"

#include "platform/dos/dos.h"
#include "platform/handoff.h"
#include "shell/core/handoff.h"
#include "shell/core/io_error.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// The note for a file; false when the file has no host path to hand over.
bool NoteFile(const ChosenFile* file, platform::handoff::CommandNote& note) {
  // No file means nothing to note, and the hand-over still goes ahead.
  if (file == nullptr) return true;
  ::dos::HostFacts facts;
  const ::dos::Result r = ::dos::GetHostFacts(file->dosName, facts);
  if (r != ::dos::err::kOk) {
    ReportError(IoErrorText(r));
    return false;
  }
  // For a file that is not the program, start and length locate the DOS name inside the handed
  // text. For example, at 4 with the name "A.TXT" gives start 4 and length 5. A program's own name
  // is not marked this way.
  note.fileHost = facts.host;
  note.fileIsProgram = file->isProgram;
  note.fileIsScript = file->isScript;
  if (!file->isProgram) {
    note.fileStart = static_cast<uint32_t>(file->at);
    note.fileLength = static_cast<uint32_t>(file->dosName.size());
  }
  return true;
}

}  // namespace

bool HandOverShellText(const std::string& text, const ChosenFile* file) {
  platform::handoff::CommandNote note;
  note.text = text;
  if (!NoteFile(file, note)) return false;
  // The form is written only after the note's file part has succeeded, so a failed lookup writes
  // nothing.
  WriteCommandProcessorForm(session.commandArea, text);
  platform::handoff::NoteCommand(note);
  // 'Q' is the exit request: the shell ends and the launcher takes over with the noted command.
  menu.commandKey = 'Q';
  return true;
}

bool HandOverProgram(const std::string& program, const std::string& tail, const ChosenFile* file) {
  platform::handoff::CommandNote note;
  // For the program form, the note's text is the tail only, not the program name.
  note.text = tail;
  if (!NoteFile(file, note)) return false;
  WriteProgramForm(session.commandArea, program, tail);
  platform::handoff::NoteCommand(note);
  menu.commandKey = 'Q';
  return true;
}

std::string FileExtension(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  // This takes at most three characters after the first dot. "ARCHIVE.TAR.GZ" gives "TAR", and
  // "NAME." gives an empty string.
  std::string ext(name.substr(dot + 1, 3));
  for (char& c : ext) c = static_cast<char>(::dos::UpperAsciiChar(static_cast<uint8_t>(c)));
  return ext;
}

void RefuseWithoutLauncher(std::string_view text) {
  ClearPrompt();
  ShowPrompt(2, 2, text);
  ShowPrompt(27, 3, "Press Any Key to Continue");
  GetKey(false);
}

bool AskParameters(CountedString<80>& field, std::string& parameters) {
  ClearPrompt();
  ShowHint(2, 4, "Enter Parameters Needed After the Filename and press <CR>, or <ESC> to exit");
  ShowPrompt(2, 2, "Enter Parameters:");
  input.rawKeys = true;
  std::string text = field.str();
  // On Escape, the remembered field keeps its old text and parameters is left as it was.
  if (!EditField(text, 2, 3, 77)) return false;
  field.assign(text);
  parameters = text;
  return true;
}

}  // namespace shell
