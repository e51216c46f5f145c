// The movement and editing commands in the dispatch table, and typing in
// the key reader.
#include "editor/app/dispatch.h"
#include "editor/commands/editing.h"

namespace editor {

// Fills each listed slot of CommandActions with its editing routine and hands typing to the key
// reader through Hooks; a code that appears twice keeps the last action written, and unlisted
// codes keep what other register routines put there.
void editing_register() {
  struct Entry {
    uint8_t code;
    CommandAction action;
  };
  // Built at compile time; every code indexes CommandActions unchecked, so each must be below
  // kCommandCount.
  static constexpr Entry kEntries[] = {
      {cmd::CharLeft, CharLeft},           {cmd::CharRight, CharRight},
      {cmd::WordLeft, WordLeft},           {cmd::WordRight, WordRight},
      {cmd::LineUp, LineUp},               {cmd::LineDown, LineDown},
      {cmd::ScrollUp, ScrollUp},           {cmd::ScrollDown, ScrollDown},
      {cmd::PageDown, PageDown},           {cmd::PageUp, PageUp},
      {cmd::FileTop, FileTop},             {cmd::FileBottom, FileBottom},
      {cmd::LineStart, LineStart},         {cmd::LineEnd, LineEnd},
      {cmd::WindowTop, WindowTop},         {cmd::WindowBottom, WindowBottom},
      {cmd::IndentUp, IndentUp},           {cmd::IndentDown, IndentDown},
      {cmd::GotoLine, GotoLine},           {cmd::GotoColumn, GotoColumn},
      {cmd::PreviousPosition, PreviousPosition},
      {cmd::Tab, Tab},                     {cmd::Literal, Literal},
      {cmd::NewLine, NewLine},             {cmd::InsertLine, InsertLine},
      {cmd::DeleteChar, DeleteChar},       {cmd::DeleteLeftChar, DeleteLeftChar},
      {cmd::DeleteWord, DeleteWord},       {cmd::DeleteLineEnd, DeleteLineEnd},
      {cmd::DeleteLine, DeleteLine},       {cmd::DeleteLineNoUndo, DeleteLineNoUndo},
      {cmd::BackTab, BackTab},             {cmd::TabSize, TabSize},
      {cmd::ToggleInsert, ToggleInsert},   {cmd::ToggleAutoindent, ToggleAutoindent},
      {cmd::ToggleCase, ToggleCase},       {cmd::LowerCase, LowerCase},
      {cmd::UpperCase, UpperCase},         {cmd::ToggleFixedTabs, ToggleFixedTabs},
      {cmd::NextSentence, NextSentence},   {cmd::PreviousSentence, PreviousSentence},
  };
  // Running this again only rewrites the same slots, so repeated registration changes nothing.
  for (const Entry& e : kEntries) CommandActions[e.code] = e.action;
  // Typed characters reach insert_char through this hook rather than through a command code,
  // always with true as its second argument.
  Hooks.typeCharacter = [](uint8_t key) { insert_char(key, true); };
}

}  // namespace editor
