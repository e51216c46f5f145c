// The Options command and its dialogues: display switches, the colours,
// the expert level, the text editor, the tree drives, the mouse, and
// saving all of it as the configuration file.
#pragma once

namespace shell {

// The main menu's O.
void Options(bool execute, bool normal);
void OptionsCommand();
void ColourEditor();
void MouseOptions();
void TreeDriveOptions();
void EditorPathOption();

}  // namespace shell
