#include "editor/commands/dos_shell.h"

#include <algorithm>

#include "editor/display/dialog.h"
#include "editor/display/input.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"
#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace editor {

namespace {

constexpr int kCommandLeft = 5;
constexpr int kCommandWidth = 70;  // 67 characters
constexpr size_t kMaxDosCommand = 67;
// Room the environment copy leaves in the arena, as any dialog does, plus
// the paragraph alignment DOS needed.
constexpr uint64_t kEnvironmentSlack = 15;

// "ZAPT! Editor... ": the name text without its leading blanks, with the
// blank get_message adds.
std::string name_text() {
  std::string t = get_message(msg::kEditorName);
  t.erase(0, t.find_first_not_of(' '));
  return t;
}

bool starts_with_name(const std::string& variable, std::string_view name) {
  return variable.size() > name.size() && variable.compare(0, name.size(), name) == 0 &&
         variable[name.size()] == '=';
}

// The environment for an interactive shell, or the program's own when the
// arena has no room for the copy (as DOS did without memory for it).
std::vector<std::string> interactive_environment() {
  std::vector<std::string> environment = dos::Environment();
  uint64_t bytes = 1;
  for (const std::string& e : environment) bytes += e.size() + 1;
  bytes += 2 * name_text().size() + std::string("PROMPT=$n$g").size() + kEnvironmentSlack;
  if (!memory_available(bytes, kDialogReserve)) return environment;
  return shell_environment(environment);
}

std::string ending_text(const dos::ExecOutcome& outcome) {
  if (outcome.kind == dos::ExecOutcome::Kind::Signalled)
    return "The command ended with signal " + std::to_string(outcome.code) + " (" +
           dos::SignalName(outcome.code) + ").";
  return "The command ended with exit code " + std::to_string(outcome.code) + ".";
}

}  // namespace

std::string env_lookup(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& e : environment) {
    if (starts_with_name(e, name)) return e.substr(name.size() + 1);
  }
  return {};
}

std::string env_lookup(std::string_view name) { return env_lookup(dos::Environment(), name); }

std::vector<std::string> shell_environment(const std::vector<std::string>& environment) {
  const std::string name = name_text();
  std::vector<std::string> out = environment;
  const auto put_in_front = [&](std::string_view variable, const std::string& otherwise) {
    for (std::string& e : out) {
      if (starts_with_name(e, variable)) {
        e.insert(variable.size() + 1, name);
        return;
      }
    }
    out.push_back(std::string(variable) + "=" + name + otherwise);
  };
  // PROMPT is what a DOS command processor shows; PS1 what a Linux shell
  // shows, so the name reaches either.
  put_in_front("PROMPT", "$n$g");
  put_in_front("PS1", "$ ");
  return out;
}

std::string command_processor() {
  std::string program = env_lookup("COMSPEC");
  if (program.empty()) program = env_lookup("SHELL");
  if (program.empty()) program = "/bin/sh";
  return program;
}

void run_dos_command() {
  std::string answer = RememberedDosCommand;
  input_box(get_message(msg::kDosCommand), kCommandLeft, dialog_row(3), kCommandWidth, answer);
  if (AbortFlag) return;
  if (answer.size() > kMaxDosCommand) answer.resize(kMaxDosCommand);
  RememberedDosCommand = answer;
  const bool interactive = answer.empty();

  const std::vector<std::string> environment =
      interactive ? interactive_environment() : dos::Environment();
  std::vector<std::string> args;
  if (!interactive) args = {"-c", platform::Cp437TextToUtf8(answer)};
  const std::string program = command_processor();

  platform::Present();
  platform::Console& console = platform::machine().console;
  console.suspend();
  console.handedOverWrite("\x1b[H\x1b[2J");
  if (interactive) {
    uint64_t available = platform::AvailableMemory();
    if (available == 0) available = heap_free_bytes();
    console.handedOverWrite("Approximate memory available: " + std::to_string(available / 1024) +
                            "K\r\n");
    // A Linux shell knows "exit", not "EXIT".
    console.handedOverWrite("Type exit to return to program...\r\n");
  }
  dos::ExecOutcome outcome;
  const dos::Result started = dos::Exec(program, args, environment, outcome);
  const bool failed = outcome.kind == dos::ExecOutcome::Kind::Signalled ||
                      (outcome.kind == dos::ExecOutcome::Kind::Exited && outcome.code != 0);
  if (started == dos::err::kOk && !interactive && failed)
    console.handedOverWrite("\r\n" + ending_text(outcome));
  if (!interactive || started != dos::err::kOk) {
    console.handedOverKey("\r\nPress any key to continue...");
    console.handedOverWrite("\r\n");
  }
  console.resume();
  // The terminal shows the screen again in full; the windows and an open
  // menu are drawn afresh as well.
  RedrawNeeded = CursorPlaceNeeded = true;
  if (MenuOpen && ScreenHooks.redrawMenu != nullptr) ScreenHooks.redrawMenu();
  if (started != dos::err::kOk) show_error(msg::kUnableToInvokeDos);
}

}  // namespace editor
