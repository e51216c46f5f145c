// Which routine runs for each command code. Modules that are not built yet
// leave their codes without an action, and those codes do nothing.
#include <utility>

#include "editor/app/dispatch.h"
#include "editor/commands/macro_commands.h"
#include "editor/commands/screen_toggles.h"
#include "editor/commands/setup.h"
#include "editor/commands/window_commands.h"

namespace editor {

namespace {

// As with the markers, the template turns a slot number into a function that takes no arguments,
// one per numbered command.
template <int Slot>
void play_macro() {
  PlayMacroSlot(Slot);
}
template <int Count>
void play_recording() {
  PlayRecordingCount(Count);
}

// With the sequence 0..8, PlayMacro1+N plays slot N+1 and PlayRecording1+N plays a recording N+1
// times, so codes PlayMacro1 to PlayMacro1+8 cover slots 1 to 9; both ranges of codes must be
// consecutive.
template <int... N>
void register_numbered(std::integer_sequence<int, N...>) {
  ((CommandActions[cmd::PlayMacro1 + N] = &play_macro<N + 1>), ...);
  ((CommandActions[cmd::PlayRecording1 + N] = &play_recording<N + 1>), ...);
}

}  // namespace

void commands_register() {
  // Every slot is emptied first, so a code that no module registers stays null and run_command
  // skips it instead of calling a stale action.
  for (CommandAction& a : CommandActions) a = nullptr;
  CommandActions[cmd::OpenWindow] = [] { OpenWindow(); };
  CommandActions[cmd::CloseWindow] = [] { CloseWindow(); };
  CommandActions[cmd::NextWindow] = [] { NextWindow(); };
  CommandActions[cmd::PreviousWindow] = [] { PreviousWindow(); };
  CommandActions[cmd::GotoWindow] = [] { GotoWindow(); };
  CommandActions[cmd::ResizeWindow] = [] { ResizeWindow(); };
  CommandActions[cmd::ZoomWindow] = [] { ZoomWindow(); };
  CommandActions[cmd::ToggleZoomState] = [] { ToggleZoomState(); };
  CommandActions[cmd::ToggleSnow] = [] { ToggleSnow(); };
  CommandActions[cmd::ToggleBlockCursor] = [] { ToggleBlockCursor(); };
  CommandActions[cmd::Toggle43Lines] = [] { Toggle43Lines(); };
  CommandActions[cmd::Colors] = [] { colors_dialog(); };
  CommandActions[cmd::SaveSetup] = [] { save_setup(); };
  CommandActions[cmd::LoadMacros] = [] { LoadMacros(); };
  CommandActions[cmd::StoreMacros] = [] { StoreMacros(); };
  CommandActions[cmd::RecordMacro] = [] { RecordMacro(); };
  CommandActions[cmd::PlayRecordingTimes] = [] { PlayRecordingTimes(); };
  CommandActions[cmd::PlaybackMacro] = [] { PlaybackMacro(); };
  CommandActions[cmd::EditMacro] = [] { EditMacro(); };
  register_numbered(std::make_integer_sequence<int, 9>{});
  // The module registrations run after the entries above, so a code that one of them also sets
  // takes the module's action; block_commands_register installs the restore-line hook as well.
  editing_register();
  file_commands_register();
  block_commands_register();
  search_commands_register();
  help_commands_register();
  menu_commands_register();
  shell_commands_register();
}

}  // namespace editor
