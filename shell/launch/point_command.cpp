/*
 * Lets the user edit the program-pointer table, which ties a file extension to a program, extra
 * arguments and whether a command line is asked for at run time. PointCommand opens a box and
 * loops: ShowTable redraws every entry, a digit picks an entry, and ChangePointer asks each field
 * in turn on the question rows before writing the table to a file. Escape at any question abandons
 * only that change, and the table is shown again. A failed save ends the whole command.
 */
#include <string>

#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/launch/associations.h"

namespace shell {

namespace {

constexpr int kPointHelpTopic = 34;
// Row 17 holds each question, with the edit field on row 18. The longer questions also use rows 18
// and 19.
constexpr int kQuestionRow = 17;

void PutAt(int x, int y, std::string_view text) {
  platform::TextWindow& t = platform::text();
  t.gotoXY(x, y);
  t.write(text);
}

void ClearRow(int y) {
  platform::TextWindow& t = platform::text();
  t.gotoXY(1, y);
  t.clearToEol();
}

void ShowTable() {
  platform::text().clearWindow();
  PutAt(60, 1, "Added      Command");
  PutAt(1, 2, "    EXT  Path & Program to Execute                        Arguments    Line?");
  // The rule puts a run of rule characters under each heading: 3 for EXT, 45 for the path, 13 for
  // arguments and 5 for Line?, with two-space gaps matching the heading columns.
  const std::string rule = std::string(4, ' ') + std::string(3, '\xC4') + "  " +
                           std::string(45, '\xC4') + "  " + std::string(13, '\xC4') + "  " +
                           std::string(5, '\xC4');
  PutAt(1, 3, rule);
  for (int n = 0; n < kPointEntries; ++n) PutAt(1, 4 + n, PointRowText(pointTable, n));
}

// One field of the change: its question on the question row, the text on
// the row below. False on Escape.
bool AskField(std::string_view question, std::string& text, int width) {
  ClearRow(kQuestionRow);
  ClearRow(kQuestionRow + 1);
  PutAt(2, kQuestionRow, question);
  input.rawKeys = true;
  return EditField(text, 2, kQuestionRow + 1, width);
}

char AskQuestion(std::initializer_list<std::string_view> lines, std::string_view keys) {
  // All three question rows are cleared first, so a shorter question never leaves text from a
  // longer one behind.
  for (int y = kQuestionRow; y <= kQuestionRow + 2; ++y) ClearRow(y);
  int y = kQuestionRow;
  for (std::string_view line : lines) PutAt(1, y++, line);
  return AskKeyQuiet(keys);
}

// Changes entry n and saves the table; false when the command must end.
bool ChangePointer(int n) {
  std::string ext = pointTable.extensions[n].str();
  std::string program = pointTable.programs[n].str();
  std::string arguments = pointTable.arguments[n].str();
  // Escape on any field returns true, so the change is dropped, nothing is saved and the command
  // goes back to showing the table.
  if (!AskField("Enter Extension", ext, 3)) return true;
  if (!AskField("Enter Complete Path to Program to Run with this Extension", program, 70))
    return true;
  if (!AskField("Enter Any Additional Command Line Information Needed", arguments, 70)) return true;
  const char ask = AskQuestion({" Do you want a command line to appear at run time? (Y or N)"},
                               std::string{'Y', 'N', kEsc});
  if (ask == kEsc) return true;
  const char where =
      AskQuestion({" Save in <T>his Directory or <S>tart-up Directory ( T or S ) ?",
                   "   <T> is only effective in this directory",
                   "   <S> is effective if no other zapt!.prg file is in this directory"},
                  std::string{'T', 'S', kEsc});
  if (where == kEsc) return true;

  // The extension is padded with spaces to three characters, so "C" is stored as "C  ".
  ext.resize(3, ' ');
  pointTable.extensions[n].assign(ext);
  pointTable.programs[n].assign(program);
  pointTable.arguments[n].assign(arguments);
  // By this point ask can only be 'Y' or 'N', since Escape has already returned.
  pointTable.askFlags[n] = ask == 'Y' ? 1 : 0;
  // T writes ZAPT!.PRG in the current directory, while S writes to session.homeBase with ".prg"
  // added.
  const std::string path = where == 'T' ? std::string("ZAPT!.PRG") : session.homeBase + ".prg";
  // The table in memory has already been changed when a save fails, and the command then ends.
  if (SaveAssociations(pointTable, path) != ::dos::err::kOk) {
    ReportError("Cannot Write Zapt!.prg.  Check for Disk Full");
    return false;
  }
  return true;
}

}  // namespace

void PointCommand(bool execute, bool) {
  if (!execute) return;
  menu.helpTopic = kPointHelpTopic;
  menu.redraw = true;
  ClearPrompt();
  ShowPrompt(2, 2, "Change Program Pointers    Press <ESC> or Q to exit     ? is a Wild Card");
  ShowPrompt(2, 3, "Enter the Pointer number (0-9) to change.  Then follow the prompts.");
  ShowHint(2, 4, "EXT is the file extension to equate with the file you define");
  OpenBox(1, 1, 80, 21, ColourOf(Colour::PointWindow), "Set Program Pointers");
  platform::text().setAttr(ColourOf(Colour::PointCharacters));
  for (;;) {
    ShowTable();
    PutAt(2, kQuestionRow, "Change Which Pointer ?");
    // Only the digits, Q and Escape are accepted. key - '0' then maps '7' to entry 7.
    const char key = AskKeyQuiet("0123456789Q" + std::string(1, kEsc));
    if (key == 'Q' || key == kEsc) break;
    if (!ChangePointer(key - '0')) break;
  }
  CloseBox();
}

}  // namespace shell
