// Handing a command to the launcher: the fixed forms in the command area,
// and beside them the platform's note of the whole text and of the file
// the user chose, so that no file name ever becomes command text.
#pragma once

#include <string>
#include <string_view>

#include "shell/core/config_record.h"

namespace shell {

// The file a command acts on: its DOS name and where that name stands in
// the text handed over.
struct ChosenFile {
  std::string dosName;
  size_t at = 0;
  bool isProgram = false;  // the program of the program form
  bool isScript = false;   // run by the command processor (/bin/sh)
};

// Both write the form (cut to the area as the launcher expects), note the
// whole text and the file's host path, and set the exit request "Q".
// False (with the error reported) when the file's host path cannot be had.
bool HandOverShellText(const std::string& text, const ChosenFile* file);
bool HandOverProgram(const std::string& program, const std::string& tail, const ChosenFile* file);

// The characters after the first "." of a name, at most 3, upper case.
std::string FileExtension(std::string_view name);

// Without the launcher: the refusal, then a key.
void RefuseWithoutLauncher(std::string_view text);
inline constexpr std::string_view kCannotExecute =
    "Zapt! Cannot Execute Programs unless you Start the Program by typing ZAPT!";
inline constexpr std::string_view kCannotEdit =
    "Zapt! Cannot Run the ZAPT! Editor unless you Type ZAPT! to Start the Program";

// "Enter Parameters:" over a remembered field; false on Esc.
bool AskParameters(CountedString<80>& field, std::string& parameters);

}  // namespace shell
