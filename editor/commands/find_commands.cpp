// Find, Replace, FindApplyMacro and FindAgain: the boxes that ask for the
// texts and options, where a search starts, and what happens at a match.
#include <algorithm>
#include <string>

#include "editor/commands/editing.h"
#include "editor/commands/macro_commands.h"
#include "editor/commands/search.h"
#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/input.h"
#include "editor/display/keyboard.h"
#include "editor/display/macros.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/block.h"
#include "editor/text/state.h"
#include "editor/text/undo_stack.h"
#include "editor/text/window.h"
#include "platform/machine.h"

namespace editor {

namespace {

constexpr int kBoxLeft = 5;
constexpr int kBoxWidth = 70;

// A message without the blank the table puts after every text.
std::string message_text(int number) {
  std::string text = get_message(number);
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The top row of the search box of `rows` rows: the middle of the window,
// kept clear of the screen's lower rows and, under an open menu, below it.
int box_top(int rows, int menuLowest) {
  const EditWindow* w = CurrentWindow;
  int top = (w->topRow + w->bottomRow) / 2;
  top = std::min(top, 25 - rows);
  if (MenuOpen) top = std::max(top, menuLowest);
  return std::max(top, 2);
}

// The one box a search command asks in: the title in its top border says
// what the row being edited is for, and answered rows stay in view. While
// played-back keys are pending nothing is drawn; should they run out
// before the dialog ends, the box appears with what was answered so far.
struct SearchBox {
  int top = 0;
  int rows = 0;
  SavedBox box;
  bool quiet = false;
  PromptSnapshot prompt;
  std::string shown[3];  // what the inner rows hold

  SearchBox(int boxTop, int boxRows) : top(boxTop), rows(boxRows) {
    quiet = PendingPlayback > 0;
    prompt = prompt_snapshot();
    if (!quiet) prompt_hide_hint();
  }
  ~SearchBox() {
    box_close(box);
    if (!quiet) prompt_put_back(prompt);
    CursorPlaceNeeded = true;
  }
  SearchBox(const SearchBox&) = delete;
  SearchBox& operator=(const SearchBox&) = delete;

  void show(std::string_view title) {
    if (!box && PendingPlayback == 0) {
      if (quiet) {
        quiet = false;
        prompt = prompt_snapshot();
        prompt_hide_hint();
      }
      box = box_open(kSingleFrame, kBoxLeft, top, kBoxLeft + kBoxWidth - 1, top + rows - 1,
                     kOrdinaryBox);
      if (box)
        for (int r = 0; r < rows - 2; ++r)
          field_show(shown[r], top + 1 + r, kBoxLeft + 1, kBoxWidth - 2);
    }
    box_title(box, kSingleFrame, title);
  }
  // Edits the text on inner row r (0 first); false when the user gave up.
  bool edit(std::string_view title, int r, std::string& text, size_t maxLength) {
    show(title);
    field_edit(text, top + 1 + r, kBoxLeft + 1, kBoxWidth - 2, maxLength, box.drawn);
    shown[r] = text;
    return !AbortFlag;
  }
  void put(int r, const std::string& text) {
    shown[r] = text.substr(0, kBoxWidth - 2);
    if (box) field_show(shown[r], top + 1 + r, kBoxLeft + 1, kBoxWidth - 2);
  }
};

// Asks for the texts and options; false when the user gave up. The kind
// is none meanwhile, so that an abandoned dialog leaves FindAgain idle.
bool ask_search(SearchKind kind) {
  Search.lastKind = SearchKind::None;
  const bool find = kind == SearchKind::Find;
  SearchBox dialog(find ? box_top(4, 12) : box_top(5, 10), find ? 4 : 5);
  if (!dialog.edit(message_text(msg::kSearchFor), 0, Search.text, kMaxSearchText) ||
      Search.text.empty())
    return false;
  int optionsTitle = msg::kFindOptions;
  if (kind == SearchKind::Replace) {
    if (!dialog.edit(message_text(msg::kReplaceWith), 1, Search.replacement, kMaxSearchText))
      return false;
    optionsTitle = msg::kReplaceOptions;
  } else if (kind == SearchKind::FindApplyMacro) {
    dialog.show(message_text(msg::kChooseMacroToApply));
    const int slot = macro_choose(msg::kBrowseHint);
    if (AbortFlag || slot < 0 || slot >= kMacroSlots) return false;
    Search.macroSlot = slot;
    Search.replacement.clear();
    const std::string& name = Macros[slot].name;
    dialog.put(1, std::to_string(slot) + " " +
                      (name.empty() ? message_text(msg::kNoName).substr(1) : name));
    optionsTitle = msg::kReplaceOptions;
  }
  if (!dialog.edit(message_text(optionsTitle), find ? 1 : 2, Search.options, kMaxSearchOptions))
    return false;
  Search.lastKind = kind;
  return true;
}

// G and L: the cursor goes to where the whole search starts. False when L
// finds no block.
bool position_start() {
  const SearchOptions& o = Search.parsed;
  EditWindow* w = CurrentWindow;
  if (o.limit) {
    if (!block_usable()) {
      show_error(msg::kNoBlock);
      return false;
    }
    goto_position(o.backward ? BlockEndPos : BlockBeginPos);
  } else if (o.global) {
    if (o.backward) {
      TextLine* last = last_line_of(w->curLine);
      goto_position(TextPos{last, std::min(line_length(last) + 1, kMaxLineLength)});
    } else {
      goto_position(TextPos{first_line_of(w->curLine), 1});
    }
  }
  return true;
}

TextPos search_from_cursor() {
  const EditWindow* w = CurrentWindow;
  return search_text(w->curLine, Search.parsed.backward ? w->cursorCol - 1 : w->cursorCol);
}

void run_find() {
  Search.parsed = parse_options(Search.options);
  if (!position_start()) return;
  prompt_show(get_message(msg::kSearching));
  const int n = static_cast<int>(Search.text.size());
  for (int i = 1; i <= Search.parsed.count; ++i) {
    const TextPos m = search_from_cursor();
    if (m.line == nullptr) {
      if (!AbortFlag) show_error(msg::kNotFound);
      return;
    }
    goto_position(
        TextPos{m.line, Search.parsed.backward ? m.col : std::min(m.col + n, kMaxLineLength)});
    if (i == Search.parsed.count) {
      prompt_clear();
      show_match(m.col, m.col + n - 1, Colours[kWindowStatus], true);
    }
  }
}

// The question at a match: Y, N, A or Q as a letter code, 0 when aborted.
uint8_t ask_at_match(int question, int lowestTop) {
  const EditWindow* w = CurrentWindow;
  const int row = w->textTop + w->cursorRow - 1;
  int top = row <= 4 ? row + 1 : row - 4;
  if (lowestTop > 0) top = std::min(top, lowestTop);
  const std::string text = message_text(question) + message_text(msg::kYesNoAllQuit);
  return ask_key(text, top, {letter('Y'), letter('N'), letter('A'), letter('Q')}, kOrdinaryBox);
}

// Plays the chosen macro once at the cursor, the search state kept aside
// for the macro's own commands. False when the macro was aborted.
bool apply_macro() {
  if (SearchHookTable.processKey == nullptr) return false;
  const SearchState saved = Search;
  const int before = key_playback_pending();
  macro_push(Search.macroSlot, 1);
  InFindMacro = true;
  while (key_playback_pending() > before && !AbortFlag) SearchHookTable.processKey();
  InFindMacro = false;
  // An error or the abort key emptied the pushed keys and more.
  const bool aborted = AbortFlag || key_playback_pending() < before;
  Search = saved;
  return !aborted;
}

void run_replace(bool macro) {
  Search.parsed = parse_options(Search.options);
  if (!position_start()) return;
  bool asking = Search.parsed.ask;
  const bool backward = Search.parsed.backward;
  const int n = static_cast<int>(Search.text.size());
  // Replace never removes or adds a line break: a line end closing both
  // texts is the line's own.
  std::string with = Search.replacement;
  const int endLength = line_end_length(Search.text);
  if (endLength > 0 && with.size() > 1 && line_end_length(with) == endLength)
    with.resize(with.size() - static_cast<size_t>(endLength));
  const bool abortable = AbortableOperation;
  AbortableOperation = true;
  prompt_show(get_message(msg::kSearching));
  bool working = false;
  long replaced = 0;
  bool matched = false;
  // The line whose text before this command the undo stack holds: one
  // entry per changed line, however many matches it has.
  const TextLine* kept = nullptr;
  EditWindow* w = CurrentWindow;
  for (;;) {
    if (!asking && !working && !key_waiting()) {
      prompt_show(get_message(msg::kWorking));
      working = true;
    }
    const TextPos m = search_from_cursor();
    if (m.line == nullptr) break;
    matched = true;
    goto_position(m);
    bool replace = true;
    if (asking) {
      prompt_clear();
      show_match(m.col, m.col + n - 1, Colours[kWindowStatus], false);
      const uint8_t answer =
          ask_at_match(macro ? msg::kApplyMacroQuestion : msg::kReplaceQuestion, macro ? 10 : 0);
      if (answer == 0) break;
      if (answer == letter('Q')) {
        if (!backward) goto_position(TextPos{m.line, std::min(m.col + n, kMaxLineLength)});
        break;
      }
      replace = answer != letter('N');
      if (answer == letter('A')) asking = false;
      if (asking) prompt_show(get_message(msg::kSearching));
    }
    // The match's line end is not in the line: only its cells change.
    const int cells = std::min(n, line_length(m.line) - m.col + 1);
    if (macro) {
      if (replace) {
        ++replaced;
        if (!apply_macro()) break;
        // The next search starts where the macro left the cursor.
        w = CurrentWindow;
        continue;
      }
    } else if (replace) {
      TextLine* copy = nullptr;
      if (UndoStackLimit > 0 && m.line != kept) {
        copy = line_copy(m.line);
        if (copy == nullptr) break;
      }
      if (!replace_cells(m.line, m.col, cells, with)) {
        line_free(copy);
        break;
      }
      if (copy != nullptr) {
        undo_push_copy(copy, m.line, m.col);
        kept = m.line;
      }
      w->modified = true;
      ++replaced;
    }
    if (backward) {
      // The next search ends before this match.
      continue;
    }
    int advance = static_cast<int>(with.size());
    if (advance == 0 && (!replace || cells == 0)) advance = 1;
    const int next = m.col + advance;
    if (next > kMaxLineLength) {
      if (m.line->next == nullptr) break;
      goto_position(TextPos{m.line->next, 1});
    } else {
      w->cursorCol = next;
    }
  }
  AbortableOperation = abortable;
  RedrawNeeded = true;
  if (AbortFlag || ErrorFlag) return;
  if (!matched) {
    show_error(msg::kNotFound);
    return;
  }
  redraw_all();
  prompt_show_now(std::to_string(replaced) + message_text(msg::kReplacementsMade));
  // The count stays until a key comes; the key then works as usual.
  while (!key_waiting() && !AbortFlag) platform::Idle(100);
}

void run(SearchKind kind) {
  switch (kind) {
    case SearchKind::Find:
      run_find();
      break;
    case SearchKind::Replace:
      run_replace(false);
      break;
    case SearchKind::FindApplyMacro:
      run_replace(true);
      break;
    default:
      break;
  }
}

}  // namespace

void Find() {
  if (ask_search(SearchKind::Find)) run(SearchKind::Find);
}

void Replace() {
  if (ask_search(SearchKind::Replace)) run(SearchKind::Replace);
}

void FindApplyMacro() {
  if (InFindMacro) {
    show_error(msg::kFindMacroNested);
    return;
  }
  if (ask_search(SearchKind::FindApplyMacro)) run(SearchKind::FindApplyMacro);
}

void FindAgain() {
  if (Search.lastKind == SearchKind::FindApplyMacro && InFindMacro) {
    show_error(msg::kFindMacroNested);
    return;
  }
  run(Search.lastKind);
}

}  // namespace editor
