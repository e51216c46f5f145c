// The Utilities submenu's own commands: Attributes (with the file stamps
// its T and D keys set), Compare, Format, Makedirectory and Volume.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// Menu routines (Attributes is on the main menu too).
void Attributes(bool execute, bool normal);
void Compare(bool execute, bool normal);
void Format(bool execute, bool normal);
void MakeDirectory(bool execute, bool normal);
void Volume(bool execute, bool normal);

void AttributesCommand();
void CompareCommand();
// Builds "/C Format X: [/S ][/V]" from the answers and hands it to the
// launcher, which ends the shell ('Q') until the command has run.
void FormatCommand();
void MakeDirectoryCommand();
void VolumeCommand();

// Shows `confirm` + `text` with "Is This Correct ?" below, unless the expert
// level is 2 or more: then the answer is 'Y' at once. 'Y', 'N', 'E' or Esc.
char ConfirmEntry(std::string_view confirm, const std::string& text);

// The eight-position field of line 2 from column 39 for a time or a date:
// digits only, positions 3 and 6 skipped. The eight characters typed, with
// blanks at 3 and 6 for the caller to fill; empty after Escape.
std::string TimeDateField();

// The stamps of the entry under the cursor (1-based table index i); the
// entry's line is redrawn after a change.
void SetFileTime(int i);
void SetFileDate(int i);

// Typed "HH:MM:SS" and "MM/DD/YY" as DOS packed words; false when a part is
// out of range. Years 80-99 are 1980-1999 and 00-79 are 2000-2079.
bool PackTypedTime(std::string_view text, uint16_t& time);
bool PackTypedDate(std::string_view text, uint16_t& date);

}  // namespace shell
