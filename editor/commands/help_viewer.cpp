// Showing one help section: its index entry and text read from the help
// file, its pages found, and the page keys. Whatever the file holds, the
// text stays inside the window: a damaged or foreign file can show
// nonsense, never write over the frame or off the screen.
#include <algorithm>
#include <string>

#include "editor/commands/help.h"
#include "editor/commands/home_files.h"
#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/io_check.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"

namespace editor {

namespace {

constexpr uint8_t kHilite = 1, kSelect = 2, kText = 3;
constexpr uint8_t kPageEnd = 0x0C, kNewLine = 0x0E, kTextEnd = 0x1A;
// The page keys as ask_choice gives them.
constexpr uint8_t kLastPage = 2, kNextKey = 3, kDown = 24, kUp = 5, kPriorKey = 18, kFirstPage = 20,
                  kEsc = 27;

// Codes 1 and 2 pick Menu Hilite and Menu Select; every other code, 3 included, falls to Menu
// Text.
uint8_t colour_attr(uint8_t code) {
  return Colours[code == kHilite ? kMenuHilite : code == kSelect ? kMenuSelect : kMenuText];
}

// Builds the value from the highest byte down, so bytes 34h 12h with a count of 2 give 1234h.
uint32_t little_endian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The heap block of a section's text, given back however the viewer ends.
struct SectionText {
  uint8_t* bytes = nullptr;
  size_t length = 0;
  // Only a block that was actually allocated is released, with the length recorded for it.
  ~SectionText() {
    if (bytes != nullptr) heap_release(bytes, length);
  }
};

void draw_page(const SectionText& text, const std::vector<HelpPage>& pages, size_t page) {
  // One blank run as wide as the inside of the frame (62 columns) clears rows 8 to 23 before the
  // page is drawn.
  const std::string blanks(kHelpRight - kHelpLeft - 1, ' ');
  for (int row = kHelpTop + 1; row < kHelpBottom; ++row)
    put_text(blanks, row, kHelpLeft + 1, Colours[kMenuText]);
  // The page begins in the colour help_pages recorded at its 0Ch, so a switch made on an earlier
  // page carries over.
  uint8_t colour = pages[page].colour;
  int row = kHelpTextTop, col = kHelpTextLeft;
  for (size_t i = pages[page].start; i < text.length; ++i) {
    const uint8_t b = text.bytes[i];
    if (b == kPageEnd || b == kTextEnd) break;
    if (b == kHilite || b == kSelect || b == kText) {
      colour = b;
    } else if (b == kNewLine) {
      // Rows past the bottom keep counting; the characters on them are dropped by the clip below.
      ++row;
      col = kHelpTextLeft;
    } else {
      // The clip keeps each character within rows 8-23 and columns 7-67, whatever the file holds.
      if (row <= kHelpTextBottom && col <= kHelpTextRight)
        put_text(std::string(1, static_cast<char>(b)), row, col, colour_attr(colour));
      ++col;
    }
  }
  // The hint names only the directions that exist, joined by a comma, and ends at column 64; a
  // 10-character hint starts at column 55.
  std::string hint;
  if (page > 0) hint = get_message(msg::kPriorPage);
  if (page + 1 < pages.size()) {
    if (!hint.empty()) hint += ",";
    hint += get_message(msg::kNextPage);
  }
  if (!hint.empty())
    put_text(hint, kHelpTextBottom, kHelpHintEnd - static_cast<int>(hint.size()) + 1,
             Colours[kMenuHilite]);
}

void no_help_box() {
  ask_key(get_message(msg::kNoHelp) + "-" + get_message(msg::kPressEscToContinue), 13, {kEsc},
          kOrdinaryBox);
}

// The section's index entry; false when an error was shown.
bool read_entry(int section, uint32_t& offset, uint32_t& length) {
  offset = length = 0;
  // A section number outside the index is not an error: the zeros lead help_show to its no-help
  // box.
  if (section < 0 || section >= kHelpSectionCount) return true;  // no such section
  uint32_t position = 0;
  // The entry sits at 6 times the section, so section 175 is read at byte 1050.
  if (report_io_error(io_result_of(
          dos::Seek(HelpFile, int64_t{6} * section, dos::SeekFrom::Start, position)))) {
    return false;
  }
  uint8_t entry[6] = {};
  uint32_t got = 0;
  if (read_checked(HelpFile, entry, sizeof entry, got)) return false;
  // A short read means the index ends before this entry.
  if (got < sizeof entry) {
    show_error(msg::kHelpIndexError);
    return false;
  }
  // The first 4 bytes hold the text offset and the next 2 hold its length.
  offset = little_endian(entry, 4);
  length = little_endian(entry + 4, 2);
  return true;
}

// Reads the section's text into the block; false when an error was shown.
bool read_text(uint32_t offset, SectionText& text) {
  uint32_t position = 0;
  if (report_io_error(io_result_of(dos::Seek(HelpFile, offset, dos::SeekFrom::Start, position)))) {
    return false;
  }
  uint32_t got = 0;
  if (read_checked(HelpFile, text.bytes, static_cast<uint32_t>(text.length), got)) return false;
  if (got < text.length) {
    show_error(msg::kHelpTextError);
    return false;
  }
  return true;
}

}  // namespace

std::vector<HelpPage> help_pages(const uint8_t* text, size_t length) {
  // The list always holds the first page, so pages.size() - 1 below cannot wrap.
  std::vector<HelpPage> pages{HelpPage{0, kText}};
  uint8_t colour = kText;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = text[i];
    if (b == kTextEnd) break;
    if (b == kHilite || b == kSelect || b == kText) colour = b;
    if (b != kPageEnd) continue;
    // A 0Ch that is the last byte, or that comes just before 1Ah, would open an empty page.
    if (i + 1 == length || text[i + 1] == kTextEnd) break;
    // Past 20 pages further 0Ch bytes are ignored, and draw_page stops at each of them, so later
    // text is never shown.
    if (pages.size() == kMaxHelpPages) break;
    pages.push_back(HelpPage{i + 1, colour});
  }
  return pages;
}

void help_show(int section) {
  if (!HelpAvailable) {
    show_error(msg::kHelpFileNotFound);
    return;
  }
  uint32_t offset = 0, length = 0;
  if (!read_entry(section, offset, length)) return;
  // Either field being 0 marks the section as absent from the file.
  if (offset == 0 || length == 0) {
    no_help_box();
    return;
  }
  SectionText text;
  // Memory is checked before allocating; on failure bytes stays null, so the destructor has
  // nothing to release.
  if (!memory_available(length, kDialogReserve) ||
      (text.bytes = static_cast<uint8_t*>(heap_alloc(length))) == nullptr) {
    show_error(msg::kHelpTooBig);
    return;
  }
  // The length is set only once the block exists, so the release uses the allocated size.
  text.length = length;
  // While played-back keys are pending, no prompt is shown, yet the page keys are still read.
  const bool quiet = key_playback_pending() > 0;
  const PromptSnapshot prompt = prompt_snapshot();
  if (!quiet) prompt_show(get_message(msg::kLeaveHelp));
  SavedBox box = titled_window_open(kSingleFrame, get_message(msg::kHelpTitle), kHelpLeft, kHelpTop,
                                    kHelpRight, kHelpBottom);
  // Not drawn while played-back keys are pending; otherwise the box had no
  // memory and said so.
  if (box.drawn || quiet) {
    if (read_text(offset, text)) {
      const std::vector<HelpPage> pages = help_pages(text.bytes, text.length);
      const size_t last = pages.size() - 1;
      size_t page = 0;
      // A page is redrawn only when a key moves to another page; Next on the last page gives
      // min(last + 1, last) = last and draws nothing.
      for (bool shown = false;;) {
        if (!shown && box.drawn) draw_page(text, pages, page);
        shown = true;
        const uint8_t key =
            ask_choice({kLastPage, kNextKey, kDown, kUp, kPriorKey, kFirstPage, kEsc});
        if (key == kEsc || key == 0) break;
        size_t next = page;
        if (key == kLastPage)
          next = last;
        else if (key == kNextKey || key == kDown)
          next = std::min(page + 1, last);
        else if (key == kUp || key == kPriorKey)
          next = page > 0 ? page - 1 : 0;
        else if (key == kFirstPage)
          next = 0;
        shown = next == page;
        page = next;
      }
    }
  }
  // The window is closed before the earlier prompt is put back.
  if (box.drawn) titled_window_close(box);
  if (!quiet) prompt_put_back(prompt);
  CursorPlaceNeeded = true;
}

}  // namespace editor
