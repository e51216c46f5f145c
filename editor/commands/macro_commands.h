// The macro commands: recording, playback, choosing and naming a slot,
// loading and storing macro files, and the macro editor.
#pragma once

#include <string>

namespace editor {

// Asks for a file name for loading or storing macros: the file prompt of
// the files module when it is there (it offers the directory picker).
inline bool (*MacroFilePrompt)(int message, const std::string& mask, std::string& name) = nullptr;

// A slot chosen from the macro list (hint on the prompt line); -1 and the
// abort flag set on Esc.
int macro_choose(int hint);
// Asks for a name for the slot; Esc or an empty answer keeps the old one.
void macro_name(int slot);
// Plays the slot count times; a count below 1 asks for it.
void macro_play(int slot, int count);
// Starts recording, or stops it and stores the recording in a slot.
void macro_record_toggle();
// Loads a macro file into the slots; false when nothing was loaded.
bool macro_load_file(const std::string& path);
// Writes the slots into a macro file; false when it failed (error shown).
bool macro_store_file(const std::string& path);
// The macro editor.
void macro_edit();

// Commands.
void RecordMacro();
void PlayRecordingTimes();
void PlaybackMacro();
void LoadMacros();
void StoreMacros();
void EditMacro();
void PlayMacroSlot(int slot);      // PlayMacro1-9
void PlayRecordingCount(int count);  // PlayRecording1-9

}  // namespace editor
