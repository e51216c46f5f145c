/*
 * Shows a titled frame of choices, reads keys until an item is chosen or the list is abandoned,
 * and returns the chosen item's number. pick_list sizes the frame from the widest of the title and
 * the items, draws it only when no key playback is pending, and limits ask_choice to the keys the
 * list answers. draw_items repaints the rows on each pass, with the current item in the selection
 * colour and, for letter selection, every other item's first non-blank character highlighted. The
 * prompt line is saved first and put back at the end.
 */
#include "editor/display/pick_list.h"

#include <algorithm>

#include "editor/display/colours.h"
#include "editor/display/command_codes.h"
#include "editor/display/dialog.h"
#include "editor/display/help_hook.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "platform/dos/dos.h"

namespace editor {

namespace {

constexpr uint8_t kUp = 5, kDown = 24, kEnter = 13, kEsc = 27, kHelp = 10;

// The message text without the blank get_message adds.
std::string message_text(int number) {
  std::string t = get_message(number);
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Upper-cased first non-blank character; an empty or all-blank item gives 0, which is never added
// to the accepted keys.
char first_letter(const std::string& item) {
  for (char c : item)
    if (c != ' ') return static_cast<char>(dos::UpperAsciiChar(static_cast<uint8_t>(c)));
  return 0;
}

// Each item gets a leading blank and is padded to the inner width, so the selection bar fills the
// frame: with widest 10, right is left + 13 and width is 12.
void draw_items(const PickList& list, int width) {
  for (size_t i = 0; i < list.items.size(); ++i) {
    const int number = list.first + static_cast<int>(i);
    const bool current = number == list.current;
    std::string line = " " + list.items[i];
    line.resize(static_cast<size_t>(width), ' ');
    const int row = list.top + 1 + static_cast<int>(i);
    put_text(line, row, list.left + 1, Colours[current ? kMenuSelect : kMenuText]);
    // The current row is skipped because the whole row is already in the selection colour.
    if (list.byLetter && !current) {
      const size_t at = line.find_first_not_of(' ');
      if (at != std::string::npos)
        put_attr(1, row, list.left + 1 + static_cast<int>(at), Colours[kMenuHilite]);
    }
  }
}

}  // namespace

int pick_list(PickList& list) {
  const int count = static_cast<int>(list.items.size());
  if (count == 0) return -1;
  const int last = list.first + count - 1;
  // current is kept between uses and may be stale: with first 1 and three items (last 3), a
  // current of 7 becomes 3.
  list.current = std::clamp(list.current, list.first, last);
  const std::string title = message_text(list.titleMessage);
  size_t widest = title.size();
  for (const std::string& item : list.items) widest = std::max(widest, item.size());
  const int right = list.left + static_cast<int>(widest) + 3;
  const int bottom = list.top + count + 1;
  // During key playback the list runs undrawn; box.drawn stays false, so neither drawing nor
  // closing happens.
  const bool visible = key_playback_pending() == 0;
  const PromptSnapshot prompt = prompt_snapshot();
  SavedBox box;
  if (visible) {
    box = titled_window_open(kSingleFrame, title, list.left, list.top, right, bottom);
    prompt_show(get_message(list.hintMessage));
  }
  // Only the keys this list answers: the digits of a numbered list, the
  // items' first letters with letter selection.
  std::vector<uint8_t> accepted{kUp, kDown, kEnter, kEsc, kHelp};
  if (list.byDigit)
    for (uint8_t d = '0'; d <= '9'; ++d) accepted.push_back(d);
  if (list.byLetter)
    for (const std::string& item : list.items)
      if (const char c = first_letter(item); c != 0) accepted.push_back(static_cast<uint8_t>(c));
  int chosen = -1;
  for (;;) {
    if (box.drawn) draw_items(list, right - list.left - 1);
    const uint8_t key = ask_choice(accepted);
    // Esc and an abort raised elsewhere both leave chosen at -1 and the abort flag set.
    if (AbortFlag || key == kEsc) {
      AbortFlag = true;
      break;
    }
    if (key == kHelp) {
      if (CommandHelpHook != nullptr) {
        CommandHelpHook(LastCommand);
        if (visible) prompt_show(get_message(list.hintMessage));
      }
      continue;
    }
    if (key == kUp)
      list.current = list.current == list.first ? last : list.current - 1;
    else if (key == kDown)
      list.current = list.current == last ? list.first : list.current + 1;
    else if (key == kEnter)
      chosen = list.current;
    else if (key >= '0' && key <= '9' && list.byDigit && key - '0' >= list.first &&
             key - '0' <= last)
      chosen = key - '0';
    else if (list.byLetter) {
      // The scan stops at the first match, so items that share a first letter always choose the
      // earliest.
      for (int i = 0; i < count && chosen < 0; ++i)
        if (static_cast<uint8_t>(first_letter(list.items[static_cast<size_t>(i)])) == key)
          chosen = list.first + i;
    }
    if (chosen >= 0) {
      list.current = chosen;
      break;
    }
  }
  // The frame is closed before the prompt line is put back.
  if (box.drawn) titled_window_close(box);
  if (visible) prompt_put_back(prompt);
  return chosen;
}

}  // namespace editor
