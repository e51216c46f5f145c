// Search and replace: the texts and options kept between commands, the
// line-by-line search they all share, and the commands built on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text/text_line.h"

namespace editor {

constexpr size_t kMaxSearchText = 67;
constexpr size_t kMaxSearchOptions = 6;
// A repeat count beyond this is taken as this: nobody repeats a search
// more often, and a longer digit run would overflow.
constexpr int kMaxRepeatCount = 99999;

enum class SearchKind : uint8_t { None, Find, Replace, FindApplyMacro };

struct SearchOptions {
  bool ignoreCase = false;  // U
  bool backward = false;    // B
  bool global = false;      // G
  bool limit = false;       // L
  bool wholeWords = false;  // W
  bool ask = true;          // cleared by N
  int count = 1;            // a digit run
};

struct SearchState {
  std::string text;
  std::string replacement;
  std::string options;
  SearchKind lastKind = SearchKind::None;
  int macroSlot = -1;
  SearchOptions parsed;
};
inline SearchState Search;

// True while a macro started by FindApplyMacro runs.
inline bool InFindMacro = false;

SearchOptions parse_options(std::string_view text);
bool is_search_separator(uint8_t ch);
// How many of the text's last characters stand for a line end: 2 for CR
// LF, 1 for a lone LF (a text that has no CR), else 0.
int line_end_length(std::string_view text);

// The next match of Search.text under Search.parsed, from (line, col):
// forwards the first one starting at or after col, backwards the last one
// ending at or before col. {} when there is none or the abort key ended it
// (AbortFlag is then set).
TextPos search_text(TextLine* line, int col);

// Puts `with` in place of `count` cells of the line at col, moving the
// rest of the line and its markers and block ends. False (message shown,
// line unchanged) when the result would not fit.
bool replace_cells(TextLine* line, int col, int count, std::string_view with);

// Commands.
void Find();
void Replace();
void FindApplyMacro();
void FindAgain();

// What FindApplyMacro needs from the dispatcher: reading and running one
// key. Null: FindApplyMacro does nothing.
struct SearchHooks {
  void (*processKey)() = nullptr;
};
inline SearchHooks SearchHookTable;

}  // namespace editor
