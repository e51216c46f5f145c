/*
 * Turns a one-byte command code into the command's printable name. A table built at compile time
 * holds the names of the codes that stand alone. The first 62 names (codes 0-61) are copied in
 * order from a list, and the scattered later codes are set by their enum constants. Codes in
 * numbered runs are spelled as a stem plus a number by `command_name`, which checks those runs
 * before it reads the table.
 */
#include "editor/display/command_codes.h"

#include <array>
#include <string_view>

namespace editor {

namespace {

// Names of the codes that stand alone; the numbered families (markers,
// macros, help sections) are spelled out by command_name.
constexpr std::array<std::string_view, kCommandCount> kNames = [] {
  // Value-initialised, so every code the lambda never names (the gaps such as 117-120, and the
  // family codes) holds an empty view, and `command_name` turns that into "".
  std::array<std::string_view, kCommandCount> n{};
  const std::string_view first[] = {
      "CharLeft", "CharRight", "WordLeft", "WordRight", "LineUp", "LineDown",
      "ScrollUp", "ScrollDown", "PageDown", "PageUp", "FileTop", "FileBottom",
      "LineStart", "LineEnd", "WindowTop", "WindowBottom", "IndentUp",
      "IndentDown", "GotoLine", "GotoColumn", "GotoWindow", "PreviousPosition",
      "Undo", "RestoreLine", "Tab", "Literal", "NewLine", "InsertLine",
      "DeleteChar", "DeleteLeftChar", "DeleteWord", "DeleteLineEnd",
      "DeleteLine", "DeleteLineNoUndo", "Find", "Replace", "FindApplyMacro",
      "FindAgain", "DosShell", "BackTab", "OpenFile", "QuitAll", "ReadFile",
      "SaveFile", "WriteBlock", "SaveAllExit", "OpenWindow", "ResizeWindow",
      "SaveAndOpen", "NextWindow", "HelpStatus", "ZoomWindow", "BlockBegin",
      "BlockEnd", "GotoBlockBegin", "GotoBlockEnd", "CopyBlock", "MoveBlock",
      "DeleteBlock", "HideBlock", "MarkWord", "ToggleMarkerDisplay"};
  // Placement is by position, so this list must keep enum order from CharLeft (0) to
  // ToggleMarkerDisplay (61); one name added or dropped shifts every later name.
  for (size_t i = 0; i < std::size(first); ++i) n[i] = first[i];
  // From here the codes are not contiguous, so each is placed at its own enum value and the gaps
  // between them stay empty.
  n[cmd::LoadMacros] = "LoadMacros";
  n[cmd::StoreMacros] = "StoreMacros";
  n[cmd::RecordMacro] = "RecordMacro";
  n[cmd::PlayRecordingTimes] = "PlayRecordingTimes";
  n[cmd::ShowInfo] = "ShowInfo";
  n[cmd::ShowFreeMemory] = "ShowFreeMemory";
  n[cmd::ToggleInsert] = "ToggleInsert";
  n[cmd::ToggleAutoindent] = "ToggleAutoindent";
  n[cmd::ToggleCase] = "ToggleCase";
  n[cmd::LowerCase] = "LowerCase";
  n[cmd::UpperCase] = "UpperCase";
  n[cmd::UndoAll] = "UndoAll";
  n[cmd::Colors] = "Colors";
  n[cmd::SaveSetup] = "SaveSetup";
  n[cmd::ClearUndo] = "ClearUndo";
  n[cmd::ChangeDirectory] = "ChangeDirectory";
  n[cmd::Directory] = "Directory";
  n[cmd::UndoLimit] = "UndoLimit";
  n[cmd::ToggleExpandTabs] = "ToggleExpandTabs";
  n[cmd::DefaultExtension] = "DefaultExtension";
  n[cmd::TabSize] = "TabSize";
  n[cmd::CloseWindow] = "CloseWindow";
  n[cmd::SetMarkerMenu] = "SetMarkerMenu";
  n[cmd::GotoMarkerMenu] = "GotoMarkerMenu";
  n[cmd::PlaybackMacro] = "PlaybackMacro";
  n[cmd::ToggleFixedTabs] = "ToggleFixedTabs";
  n[cmd::HomeDirectory] = "HomeDirectory";
  n[cmd::ToggleStripHighBit] = "ToggleStripHighBit";
  n[cmd::EditMacro] = "EditMacro";
  n[cmd::SaveAs] = "SaveAs";
  n[cmd::ToggleKeyHelp] = "ToggleKeyHelp";
  n[cmd::PreviousWindow] = "PreviousWindow";
  n[cmd::NextSentence] = "NextSentence";
  n[cmd::PreviousSentence] = "PreviousSentence";
  n[cmd::ToggleSnow] = "ToggleSnow";
  n[cmd::ToggleBlockCursor] = "ToggleBlockCursor";
  n[cmd::Toggle43Lines] = "Toggle43Lines";
  n[cmd::ToggleColumnBlock] = "ToggleColumnBlock";
  n[cmd::ToggleWriteTabs] = "ToggleWriteTabs";
  n[cmd::ToggleZoomState] = "ToggleZoomState";
  n[cmd::Help] = "Help";
  n[cmd::Menu] = "Menu";
  n[cmd::AbortKey] = "AbortKey";
  return n;
}();

// A run of `count` consecutive codes starting at `first`, named `stem` followed by a number that
// starts at `firstNumber`.
struct Family {
  uint8_t first;
  uint8_t count;
  uint8_t firstNumber;
  std::string_view stem;
};

// The runs are SetMarker 62-71, GotoMarker 72-81, PlayMacro 85-93, PlayRecording 95-103 and
// HelpSection 175-190; their table entries are empty, so these entries are the only source of
// their names.
constexpr Family kFamilies[] = {
    {cmd::SetMarker0, 10, 0, "SetMarker"},
    {cmd::GotoMarker0, 10, 0, "GotoMarker"},
    {cmd::PlayMacro1, 9, 1, "PlayMacro"},
    {cmd::PlayRecording1, 9, 1, "PlayRecording"},
    {cmd::HelpSection0, 16, 0, "HelpSection"},
};

}  // namespace

// Example: code 75 falls in the GotoMarker run, 0 + 75 - 72 = 3, so the result is "GotoMarker3".
// Code 90 gives 1 + 90 - 85 = 6, so "PlayMacro6".
std::string command_name(uint8_t code) {
  for (const Family& f : kFamilies)
    if (code >= f.first && code < f.first + f.count)
      return std::string(f.stem) + std::to_string(f.firstNumber + code - f.first);
  // Checked before indexing, because a uint8_t can reach 255 while the table has 193 entries.
  // MenuNothing (193) and above come back as "".
  if (code >= kCommandCount) return {};
  return std::string(kNames[code]);
}

}  // namespace editor
