/*
 * Runs the help screens over a HelpServices record. ShowHelp opens the file, resolves the current
 * topic's index entry, reads its text and pages through it in a fixed box. RunHelpIndex shows a
 * scrolling list of topics whose Enter sets the topic and calls ShowHelp. Pages come from the pure
 * functions of help_file and are copied cell by cell into video memory, while boxes, keys and
 * colours go through the host. Both save the mouse list rows first and restore them on exit, and
 * input.helpActive, set by HelpOnF1 and RunHelpIndex, keeps F1 from starting help again.
 */
#include "shell/help/help_viewer.h"

#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// The help box and the index box, in screen cells.
constexpr int kBoxLeft = 3, kBoxTop = 1, kBoxRight = 78, kBoxBottom = 22;
// The help box interior is 74 columns by 20 rows, the size each page is laid out for.
constexpr int kInnerWidth = kBoxRight - kBoxLeft - 1;
constexpr int kInnerHeight = kBoxBottom - kBoxTop - 1;
constexpr int kIndexLeft = 14, kIndexTop = 5, kIndexRight = 37, kIndexBottom = 19;
constexpr int kErrorWaitMs = 2500;

// Writes straight into video memory, clipped to the given interior.
void WriteAt(int left, int top, int width, int height, int col, int row, std::string_view text,
             uint8_t attr) {
  // A row outside the interior writes nothing; columns are clipped one character at a time.
  if (row < 1 || row > height) return;
  auto& video = platform::video();
  for (char ch : text) {
    if (col >= 1 && col <= width)
      video.put(top + row - 1, left + col - 1, platform::Cell{static_cast<uint8_t>(ch), attr});
    ++col;
  }
}

void ShowHelpError(const HelpServices& host, std::string_view message) {
  const int len = static_cast<int>(message.size());
  // Centres the box: for the 19-character no-help text, x is 32, the box spans columns 32 to 54
  // and the message starts at column 34.
  const int x = (80 - len) / 2 + 2;
  host.openBox(x, 14, x + len + 3, 16, host.colour(HelpColour::Window), "Help Error");
  WriteAt(x + 1, 15, len + 2, 1, 2, 1, message, host.colour(HelpColour::Titles));
  // Shown until a key or 2.5 seconds, then the box is closed again.
  host.waitKeyOrTimeout(kErrorWaitMs);
  host.closeBox();
}

void DrawPage(const HelpServices& host, const std::vector<uint8_t>& text,
              const std::vector<HelpPage>& pages, int page) {
  const HelpPageImage image = ComposeHelpPage(text, pages, page, kInnerWidth, kInnerHeight);
  // Indexed by the underlying value of HelpColour, so this order must match the enum: Window,
  // Titles, Highlight, Characters.
  const uint8_t attrs[] = {host.colour(HelpColour::Window), host.colour(HelpColour::Titles),
                           host.colour(HelpColour::Highlight), host.colour(HelpColour::Characters)};
  auto& video = platform::video();
  for (int r = 1; r <= image.height; ++r)
    for (int c = 1; c <= image.width; ++c) {
      const HelpCell& cell = image.at(r, c);
      // Interior cell (r, c) lands at screen row kBoxTop + r and column kBoxLeft + c, just inside
      // the frame.
      video.put(kBoxTop + r, kBoxLeft + c,
                platform::Cell{cell.ch, attrs[static_cast<int>(cell.colour)]});
    }
}

// Shows the pages of a topic read into `text` until Esc.
void PageThrough(const HelpServices& host, const std::vector<uint8_t>& text) {
  const std::vector<HelpPage> pages = SplitHelpPages(text);
  const int last = static_cast<int>(pages.size());
  int page = 1;
  DrawPage(host, text, pages, page);
  for (;;) {
    const Key key = host.getKey();
    // Esc ends paging, other keys with a character are ignored, and only extended keys (character
    // 0) turn pages.
    if (key.ch == platform::scan::kEsc) return;
    if (key.ch != 0) continue;
    int wanted = page;
    switch (key.code) {
      case platform::scan::kPgUp:
        // Moves clamp at both ends, and a page is redrawn only when it changes, so PgDn on the
        // last page does nothing.
        wanted = std::max(1, page - 1);
        break;
      case platform::scan::kPgDn:
        wanted = std::min(last, page + 1);
        break;
      case platform::scan::kHome:
        wanted = 1;
        break;
      case platform::scan::kEnd:
        wanted = last;
        break;
      default:
        break;
    }
    if (wanted != page) {
      page = wanted;
      DrawPage(host, text, pages, page);
    }
  }
}

// Hides the hardware cursor while help covers the screen (F1 can come from
// an edit field, whose block cursor would sit on the page) and gives it
// back its shape afterwards.
class HiddenCursor {
 public:
  // Saves the cursor shape before hiding it; the destructor restores it on every return from the
  // enclosing function, the early error returns included.
  HiddenCursor() : type_(platform::video().cursorType()) {
    platform::video().setCursorType(0x2000);
  }
  ~HiddenCursor() { platform::video().setCursorType(type_); }

 private:
  uint16_t type_;
};

}  // namespace

void ShowHelp(const HelpServices& host) {
  const HiddenCursor hidden;
  int savedTop = 0, savedBottom = 0;
  // The early error returns below all come before setListRows, so they have nothing to restore.
  host.getListRows(savedTop, savedBottom);
  std::unique_ptr<HelpFileSource> file = host.openHelpFile();
  if (!file) {
    ShowHelpError(host, helptext::kMissing);
    return;
  }
  HelpEntry entry;
  // Each failure shows a small error box and returns before the help box is opened.
  switch (ReadHelpEntry(*file, host.helpTopic(), entry)) {
    case HelpStatus::ReadError:
      ShowHelpError(host, helptext::kReadError);
      return;
    case HelpStatus::NoHelp:
      ShowHelpError(host, helptext::kNoHelp);
      return;
    case HelpStatus::Ok:
      break;
  }
  host.openBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, host.colour(HelpColour::Window), "Help");
  std::vector<uint8_t> text;
  if (ReadHelpText(*file, entry, text)) {
    // While paging, the mouse list covers rows 1 to 22, the full height of the help box.
    host.setListRows(1, 22);
    PageThrough(host, text);
  } else {
    // The index promised more than the file holds: say so inside the box.
    const uint8_t window = host.colour(HelpColour::Window);
    // Clears the interior in the window colour, then centres the message on interior row 15: the
    // 23-character text starts at interior column 24.
    platform::video().scrollUp(kBoxTop + 1, kBoxLeft + 1, kBoxBottom - 1, kBoxRight - 1, 0, window);
    const int len = static_cast<int>(helptext::kReadError.size());
    WriteAt(kBoxLeft + 1, kBoxTop + 1, kInnerWidth, kInnerHeight, (71 - len) / 2, 15,
            helptext::kReadError, host.colour(HelpColour::Titles));
    host.waitKeyOrTimeout(kErrorWaitMs);
  }
  host.closeBox();
  // Restored after the box closes, whether the text was shown or failed to read.
  host.setListRows(savedTop, savedBottom);
}

void HelpOnF1(const HelpServices& host) {
  // Re-entry guard: F1 pressed while help is already showing does nothing.
  if (input.helpActive) return;
  input.helpActive = true;
  ShowHelp(host);
  input.helpActive = false;
}

// The index names are padded to 18 characters, as they are drawn.
const std::array<HelpIndexEntry, 40> kHelpIndex = {{
    {"Help On Help      ", 1},  {"Intro to Menus    ", 2},  {"Using Edit Fields ", 52},
    {"Using the Mouse   ", 53}, {"Special Keys      ", 55}, {"Main Screen       ", 10},
    {"Tagging Files     ", 12}, {"Attributes Command", 28}, {"Change Directory  ", 54},
    {"Compare Command   ", 29}, {"COM Port Setup    ", 43}, {"Copy Command      ", 11},
    {"Date Command      ", 30}, {"Drive Command     ", 13}, {"Erase Command     ", 14},
    {"Equipment Command ", 32}, {"Expert Level      ", 50}, {"Files Command     ", 40},
    {"Format Command    ", 31}, {"Locate Command    ", 15}, {"Make SubDirectory ", 33},
    {"Move Command      ", 16}, {"Name Command      ", 17}, {"Options Command   ", 18},
    {"Point Command     ", 34}, {"Print Command     ", 20}, {"Print Hex-ASCII   ", 38},
    {"Print Options     ", 21}, {"Printer Port Setup", 42}, {"Print Load/Save   ", 22},
    {"Run Command       ", 23}, {"Screen Colors     ", 19}, {"Switches Command  ", 35},
    {"Sort Command      ", 24}, {"Time Command      ", 36}, {"Tree Command      ", 25},
    {"View Command      ", 26}, {"Volume Command    ", 37}, {"Words Command     ", 51},
    {"eXecute Command   ", 27},
}};

bool HelpIndexState::Apply(const Key& key) {
  // Only extended keys move; a key with a character returns false and changes nothing.
  if (key.ch != 0) return false;
  const int before = current, beforeTop = top;
  switch (key.code) {
    case platform::scan::kUp:
      // A mouse click arrives as Up with a screen row; row 6 is the first interior line, so row 6
      // selects top and row 10 selects top + 4.
      if (key.mouse)
        current = std::clamp(top + key.row - 6, 0, kCount - 1);
      else
        current = std::max(0, current - 1);
      break;
    case platform::scan::kDown:
      current = std::min(kCount - 1, current + 1);
      break;
    case platform::scan::kPgUp:
      // Pages by 12 of the 13 visible lines, so one line stays in view across the move, and the
      // selection goes to the new top.
      top = std::max(0, top - 12);
      current = top;
      break;
    case platform::scan::kPgDn:
      // Stops at 27, the last top that fills the list: from 0, PgDn goes to 12, then 24, then 27.
      top = std::min(kCount - kVisible, top + 12);
      current = top;
      break;
    case platform::scan::kHome:
      top = 0;
      current = 0;
      break;
    case platform::scan::kEnd:
      // The scroll check below moves top on to 27, so entry 39 sits on the last visible line.
      top = 26;
      current = kCount - 1;
      break;
    default:
      return false;
  }
  // Scrolls only as far as needed to keep the current entry in view.
  if (current < top) top = current;
  if (current >= top + kVisible) top = current - kVisible + 1;
  // True only when something moved, so the caller redraws only then.
  return current != before || top != beforeTop;
}

namespace {

void DrawIndex(const HelpServices& host, const HelpIndexState& state) {
  const uint8_t normal = host.colour(HelpColour::Characters);
  const uint8_t highlight = host.colour(HelpColour::Highlight);
  const int width = kIndexRight - kIndexLeft - 1;
  const int height = kIndexBottom - kIndexTop - 1;
  for (int line = 1; line <= HelpIndexState::kVisible; ++line) {
    const int i = state.top + line - 1;
    if (i >= HelpIndexState::kCount) break;
    // Each line is a blank, the 18-character name and a blank, drawn from interior column 2 in the
    // highlight colour for the current entry.
    std::string text(1, ' ');
    text.append(kHelpIndex[static_cast<size_t>(i)].name).push_back(' ');
    WriteAt(kIndexLeft + 1, kIndexTop + 1, width, height, 2, line, text,
            i == state.current ? highlight : normal);
  }
}

}  // namespace

void RunHelpIndex(const HelpServices& host) {
  // Opens the file only to check that it exists; the returned source is dropped at once, and
  // ShowHelp opens it again for each topic.
  if (!host.openHelpFile()) {
    host.reportError(helptext::kIndexMissing);
    return;
  }
  // Set before anything is drawn so F1 is ignored while the index is up; the ShowHelp called from
  // here does not pass through HelpOnF1.
  input.helpActive = true;
  const HiddenCursor hidden;
  int savedTop = 0, savedBottom = 0;
  host.getListRows(savedTop, savedBottom);
  host.openBox(kIndexLeft, kIndexTop, kIndexRight, kIndexBottom, host.colour(HelpColour::Window),
               "Help Index");
  // The mouse list now spans the index box, and setHelpListActive marks it as the help index's
  // list.
  host.setListRows(kIndexTop, kIndexBottom);
  host.setHelpListActive(true);
  HelpIndexState state;
  DrawIndex(host, state);
  for (;;) {
    const Key key = host.getKey();
    if (key.ch == platform::scan::kEsc) break;
    if (key.ch == platform::scan::kEnter) {
      // Enter shows the chosen topic and returns to the index; ShowHelp restores the index's list
      // rows itself.
      host.setHelpTopic(kHelpIndex[static_cast<size_t>(state.current)].topic);
      ShowHelp(host);
      continue;
    }
    if (state.Apply(key)) DrawIndex(host, state);
  }
  // Setup is undone in reverse order, with helpActive cleared last.
  host.setHelpListActive(false);
  host.closeBox();
  host.setListRows(savedTop, savedBottom);
  input.helpActive = false;
}

}  // namespace shell
