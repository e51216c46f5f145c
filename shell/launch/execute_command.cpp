/*
 * Carries out eXecute on the current entry of the file window. A directory becomes the current
 * directory and is reread. A program or batch file is handed over to run, and any other file runs
 * under the program its extension is associated with in the Point table. Each run path may ask for
 * parameters first and returns without running when AskParameters returns false.
 */
#include <string>

#include "platform/dos/dos.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/read_directory.h"
#include "shell/launch/associations.h"
#include "shell/launch/hand_over.h"
#include "shell/launch/launch_commands.h"

namespace shell {

namespace {

constexpr int kExecuteHelpTopic = 23;

// A program started directly: the file is the program, the tail the
// parameters as typed.
void RunProgramFile(const std::string& name) {
  std::string parameters;
  if (!AskParameters(session.recall->executeParameters, parameters)) return;
  ChosenFile file{name, 0, true, false};
  HandOverProgram(name, parameters, &file);
}

// A batch file is a script for the command processor, whatever its mode.
void RunBatchFile(const std::string& name) {
  std::string parameters;
  if (!AskParameters(session.recall->executeParameters, parameters)) return;
  // Batch files always go through the command processor; the 3 is the length of "/c ", where the
  // name starts in this text.
  const std::string text = "/c " + name + " " + parameters;
  ChosenFile file{name, 3, false, true};
  HandOverShellText(text, &file);
}

// The program of Point entry r with the file after its additional text.
void RunAssociated(int r, const std::string& name) {
  const std::string program = pointTable.programs[r].str();
  const std::string arguments = pointTable.arguments[r].str();
  std::string tail = arguments + " " + name;
  // Entries with the ask flag append parameters typed at run time, recalled per entry, after the
  // file name.
  if (pointTable.askFlags[r] != 0) {
    std::string parameters;
    if (!AskParameters(session.recall->pointParameters[r], parameters)) return;
    tail += " " + parameters;
  }
  // From DOS 3 on the whole line goes through the command processor, and the ChosenFile position
  // is where the name starts: program edit, arguments -r and A.TXT give "/c edit -r A.TXT" with
  // the name at 11.
  if (session.dosMajor >= 3) {
    const std::string head = "/c " + program + " ";
    ChosenFile file{name, head.size() + arguments.size() + 1, false, false};
    HandOverShellText(head + tail, &file);
  } else {
    // Before DOS 3 the program runs directly, and the name follows the arguments and one blank in
    // the tail.
    ChosenFile file{name, arguments.size() + 1, false, false};
    HandOverProgram(program, tail, &file);
  }
}

}  // namespace

void Execute(bool execute, bool) {
  if (!execute) return;
  // Set before any prompt so that F1 there shows the Execute topic.
  menu.helpTopic = kExecuteHelpTopic;
  menu.redraw = true;
  const CurrentEntryInfo current = CurrentEntry();
  if (current.entry == nullptr) return;
  const std::string& name = current.name;
  if (current.entry->isDirectory()) {
    // Directories are entered rather than run, and need no launcher.
    if (::dos::ChangeDirectory(name) != ::dos::err::kOk)
      ReportError("Cannot Switch to this Directory");
    else
      ReadDirectory();
    return;
  }
  // Every path past here hands the file to another program, which needs the launcher.
  if (!session.launched) {
    RefuseWithoutLauncher(kCannotExecute);
    return;
  }
  const std::string ext = FileExtension(name);
  ::dos::HostFacts facts;
  const bool executable = ::dos::GetHostFacts(name, facts) == ::dos::err::kOk && facts.executable;
  // Order matters: COM, EXE and extensionless host executables run as programs, BAT goes to the
  // command processor, and only then is the Point table consulted.
  if (ext == "COM" || ext == "EXE" || (ext.empty() && executable)) {
    RunProgramFile(name);
    return;
  }
  if (ext == "BAT") {
    RunBatchFile(name);
    return;
  }
  // An association wins over the host execute bit, so a script with an associated extension runs
  // under that program.
  const int r = FindAssociation(pointTable, ext);
  if (r >= 0) {
    RunAssociated(r, name);
  } else if (executable) {
    // A host program or script whatever its extension (build.sh).
    RunProgramFile(name);
  } else {
    ReportError("Can Only Execute Files With Ext of COM, EXE, BAT or Files Defined with Point");
  }
}

}  // namespace shell
