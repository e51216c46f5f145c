// The block, marker, undo and restore-line commands in the dispatch table.
#include <utility>

#include "editor/app/dispatch.h"
#include "editor/commands/blocks.h"

namespace editor {

namespace {

// Each instantiation fixes one marker number at compile time, so the table gets a function that
// takes no arguments for every marker slot.
template <int N>
void set_marker_n() {
  set_marker(N);
}
template <int N>
void goto_marker_n() {
  goto_marker(N);
}

// The folds expand once for each N, so for 0..9 codes SetMarker0+N and GotoMarker0+N get the
// action for marker N; the ten codes of each kind must be consecutive.
template <int... N>
void register_markers(std::integer_sequence<int, N...>) {
  ((CommandActions[cmd::SetMarker0 + N] = &set_marker_n<N>), ...);
  ((CommandActions[cmd::GotoMarker0 + N] = &goto_marker_n<N>), ...);
}

}  // namespace

void block_commands_register() {
  struct Entry {
    uint8_t code;
    CommandAction action;
  };
  static constexpr Entry kEntries[] = {
      {cmd::BlockBegin, BlockBegin},
      {cmd::BlockEnd, BlockEnd},
      {cmd::GotoBlockBegin, GotoBlockBegin},
      {cmd::GotoBlockEnd, GotoBlockEnd},
      {cmd::CopyBlock, CopyBlock},
      {cmd::MoveBlock, MoveBlock},
      {cmd::DeleteBlock, DeleteBlock},
      {cmd::HideBlock, HideBlock},
      {cmd::MarkWord, MarkWord},
      {cmd::ToggleMarkerDisplay, ToggleMarkerDisplay},
      {cmd::SetMarkerMenu, SetMarkerMenu},
      {cmd::GotoMarkerMenu, GotoMarkerMenu},
      {cmd::ToggleColumnBlock, ToggleColumnBlock},
      {cmd::Undo, Undo},
      {cmd::UndoAll, UndoAll},
      {cmd::ClearUndo, ClearUndo},
      {cmd::UndoLimit, UndoLimit},
      {cmd::RestoreLine, RestoreLine},
  };
  // Each entry overwrites whatever action the code held before, so whichever registration runs
  // last decides a code's routine.
  for (const Entry& e : kEntries) CommandActions[e.code] = e.action;
  register_markers(std::make_integer_sequence<int, 10>{});
  // after_command in dispatch calls this hook after any code from BlockBegin to GotoMarker0+9,
  // after a joining word delete, or when the cursor line changed, and only when it is set.
  Hooks.saveRestoreLine = restore_save;
}

}  // namespace editor
