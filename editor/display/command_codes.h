// The editor's command codes: every user action is one byte, reached
// through the key-binding table or the pull-down menus.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

namespace cmd {
enum : uint8_t {
  CharLeft = 0, CharRight, WordLeft, WordRight, LineUp, LineDown, ScrollUp,
  ScrollDown, PageDown, PageUp,
  FileTop = 10, FileBottom, LineStart, LineEnd, WindowTop, WindowBottom,
  IndentUp, IndentDown, GotoLine, GotoColumn,
  GotoWindow = 20, PreviousPosition, Undo, RestoreLine, Tab, Literal, NewLine,
  InsertLine, DeleteChar, DeleteLeftChar,
  DeleteWord = 30, DeleteLineEnd, DeleteLine, DeleteLineNoUndo, Find, Replace,
  FindApplyMacro, FindAgain, DosShell, BackTab,
  OpenFile = 40, QuitAll, ReadFile, SaveFile, WriteBlock, SaveAllExit,
  OpenWindow, ResizeWindow, SaveAndOpen, NextWindow,
  HelpStatus = 50, ZoomWindow, BlockBegin, BlockEnd, GotoBlockBegin,
  GotoBlockEnd, CopyBlock, MoveBlock, DeleteBlock, HideBlock,
  MarkWord = 60, ToggleMarkerDisplay, SetMarker0,
  GotoMarker0 = 72,
  LoadMacros = 82, StoreMacros, RecordMacro, PlayMacro1,
  PlayRecordingTimes = 94, PlayRecording1,
  ShowInfo = 104, ShowFreeMemory, ToggleInsert, ToggleAutoindent, ToggleCase,
  LowerCase, UpperCase,
  UndoAll = 116,
  Colors = 121, SaveSetup,
  ClearUndo = 124,
  ChangeDirectory = 127, Directory,
  UndoLimit = 133, ToggleExpandTabs, DefaultExtension,
  TabSize = 137,
  CloseWindow = 142, SetMarkerMenu, GotoMarkerMenu, PlaybackMacro,
  ToggleFixedTabs, HomeDirectory = 148, ToggleStripHighBit, EditMacro, SaveAs,
  ToggleKeyHelp, PreviousWindow, NextSentence, PreviousSentence,
  ToggleSnow = 165, ToggleBlockCursor, Toggle43Lines,
  ToggleColumnBlock = 169,
  ToggleWriteTabs = 171,
  ToggleZoomState = 173, Help, HelpSection0,
  Menu = 191, AbortKey,
  // What the menu returns when it is left with Esc on the bar.
  MenuNothing = 193,
};
}  // namespace cmd

constexpr int kCommandCount = 193;  // codes 0-192

// The code of the command that ran last (set by the dispatcher): the help
// topic of F1 in fields and pick lists.
inline uint8_t LastCommand = 0;

// The command's name ("GotoLine", "SetMarker3"), or "" for a code with no
// command.
std::string command_name(uint8_t code);

}  // namespace editor
