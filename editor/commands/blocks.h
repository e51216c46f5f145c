// Block, marker, undo and restore-line commands, and the pieces the stream
// and column block commands share.
#pragma once

#include <cstdint>

#include "editor/text/text_line.h"
#include "editor/text/window.h"

namespace editor {

// Block commands (stream mode, or the column forms while ColumnBlock is on).
void BlockBegin();
void BlockEnd();
void GotoBlockBegin();
void GotoBlockEnd();
void HideBlock();
void MarkWord();
void CopyBlock();
void MoveBlock();
void DeleteBlock();
void ToggleColumnBlock();

// Column forms, run by CopyBlock, MoveBlock and DeleteBlock.
void column_copy();
void column_move();
void column_delete();

// Markers.
void set_marker(int n);
void goto_marker(int n);
void ToggleMarkerDisplay();
void SetMarkerMenu();
void GotoMarkerMenu();

// Undo and restore line.
void Undo();
void UndoAll();
void ClearUndo();
void UndoLimit();
void RestoreLine();
// Keeps the cursor line for RestoreLine.
void restore_save();

// Shared by the block commands.
// Sets one end of the block at the cursor and shows or hides the block
// by the valid-pair rule.
void block_set_end(bool begin);
// The window showing the file that `line` belongs to; null when none.
EditWindow* window_of_line(const TextLine* line);
// Every window showing the file of `line` is marked modified.
void file_mark_modified(const TextLine* line);
// Sets the in-block flags again from scratch and shows the block.
void block_reshow();

}  // namespace editor
