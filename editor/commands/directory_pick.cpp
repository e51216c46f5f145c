/*
 * Lists directory entries that match a mask through the DOS find calls, sorts them and shows them
 * in a framed window, either to pick one or only to look. directory_pick first decides whether a
 * plain mask names a directory. It then sizes the list from free heap, fills it with
 * directory_read, and loops drawing rows and reading keys until Enter, Esc or an abort. In pick
 * mode the highlight moves, and a typed first character jumps through the sorted list via
 * directory_jump; in look mode the keys only scroll. The prompt line is saved before and put back
 * after, and the window is closed only if it was drawn.
 */
#include "editor/commands/directory_pick.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "editor/text/heap.h"
#include "platform/dos/dos.h"

namespace editor {

namespace {

constexpr int kMaxRows = 17;
constexpr int kLeft = 20, kTop = 6;
constexpr uint8_t kUp = 5, kDown = 24, kPgUp = 18, kPgDn = 3, kHome = 20, kEnd = 2;
constexpr uint8_t kEnter = 13, kEsc = 27;

// Drops one trailing blank from the message, so a text placed at right minus its length ends
// against the frame.
std::string message_text(int number) {
  std::string t = get_message(number);
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Upper-case letters, digits and the listed punctuation count; lower-case letters are not among
// them.
bool starts_file_name(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Halving-gap Shell sort, as the list was always ordered.
void shell_sort(std::vector<std::string>& names) {
  // Each gap is passed over until no swap happens, and the last gap, 1, runs until the list is
  // ordered; fewer than two names do nothing.
  for (size_t gap = names.size() / 2; gap > 0; gap /= 2) {
    bool swapped;
    do {
      swapped = false;
      for (size_t i = 0; i + gap < names.size(); ++i) {
        if (names[i + gap] < names[i]) {
          std::swap(names[i], names[i + gap]);
          swapped = true;
        }
      }
    } while (swapped);
  }
}

}  // namespace

bool is_wild(std::string_view mask) { return mask.find_first_of("*?") != std::string_view::npos; }

bool directory_read(std::string mask, uint8_t attribute, size_t capacity,
                    std::vector<std::string>& names) {
  names.clear();
  // An empty mask, a bare drive or a directory ending in a backslash lists everything in it: "C:\"
  // becomes "C:\*.*".
  if (mask.empty() || mask.back() == ':' || mask.back() == '\\') mask += "*.*";
  dos::FindData found;
  dos::Result r = dos::FindFirst(mask, static_cast<uint8_t>(attribute | dos::attr::kHidden | dos::attr::kSystem), found);
  while (r == dos::err::kOk && names.size() < capacity) {
    const bool dir = (found.attr & dos::attr::kDirectory) != 0;
    // Keeps only directories when the attribute has the directory bit, and only other entries when
    // it does not; "." is skipped, ".." is not.
    if (dir == ((attribute & dos::attr::kDirectory) != 0) && found.name != ".") names.push_back(found.name);
    r = dos::FindNext(found);
  }
  // Codes wider than a byte, codes from kCriticalBase to 31, and kAborted fail the read; any other
  // code ends the list normally.
  if (r > 0xFF || (r >= dos::err::kCriticalBase && r <= 31) || r == dos::err::kAborted) return false;
  shell_sort(names);
  return true;
}

size_t directory_jump(const std::vector<std::string>& names, size_t current, char typed) {
  if (names.empty()) return 0;
  const auto first = [&](size_t i) { return static_cast<uint8_t>(names[i].empty() ? 0 : names[i][0]); };
  const auto c = static_cast<uint8_t>(typed);
  // Moves forward while the first character is below the typed one, or back while it is above,
  // never past either end: on ["A1", "B1", "B2", "C1"], typing B from 0 lands on 1, and from 3 on
  // 2.
  if (first(current) < c) {
    while (current + 1 < names.size() && first(current) < c) ++current;
  } else if (first(current) > c) {
    while (current > 0 && first(current) > c) --current;
  }
  return current;
}

std::string directory_pick(std::string mask, int hint, uint8_t attribute, bool pick) {
  // Only for a file list with a plain name: probing name\*.* tells whether the name is a
  // directory, which is then listed; in pick mode a non-directory is returned as the answer.
  if (attribute == 0 && !mask.empty() && !is_wild(mask) && mask.back() != '\\' && mask.back() != ':') {
    dos::FindData probe;
    std::string inside = mask + "\\*.*";
    const dos::Result r = dos::FindFirst(inside, dos::attr::kDirectory | dos::attr::kHidden, probe);
    const bool directory = r == dos::err::kOk || r == dos::err::kNoMoreFiles ||
                           (r == dos::err::kFileNotFound && dos::Exists(mask) &&
                            dos::GetAttributes(mask, probe.attr) == 0 && (probe.attr & dos::attr::kDirectory));
    if (directory) mask += "\\";
    else if (pick) return mask;
  }
  const PromptSnapshot prompt = prompt_snapshot();
  prompt_show(get_message(hint));
  const uint64_t freeBytes = heap_free_bytes();
  // Up to 500 names, or one per 15 free bytes: 3000 bytes allow 200, and under 30 bytes the list
  // is refused.
  const size_t capacity = freeBytes > 7500 ? 500 : static_cast<size_t>(freeBytes / 15);
  if (capacity < 2) {
    show_error(msg::kInsufficientMemory);
    return "";
  }
  std::vector<std::string> names;
  if (!directory_read(mask, attribute, capacity, names)) {
    show_error(msg::kCriticalError);
    return "";
  }
  if (mask.back() == ':' || mask.back() == '\\') mask += "*.*";
  const std::string title = " " + mask + " ";
  // The title plus two frame cells, at least 16 wide; three rows hold the empty-list message, and
  // at most 17 rows show.
  const int width = std::max<int>(static_cast<int>(title.size()) + 2, 16);
  const int count = static_cast<int>(names.size());
  const int rows = count == 0 ? 3 : std::min(count, kMaxRows);
  const int right = std::min(kLeft + width - 1, 80);
  const int bottom = kTop + rows + 1;
  SavedBox box = titled_window_open(kSingleFrame, title, kLeft, kTop, right, bottom);
  const int inner = right - kLeft - 1;
  const uint8_t frame = BoxFrameAttr[kOrdinaryBox];
  // With more names than rows, the for-more text sits right-aligned in the bottom frame.
  if (box.drawn && count > kMaxRows) {
    const std::string more = message_text(msg::kForMore);
    put_text(more, bottom, right - static_cast<int>(more.size()), frame);
  }
  std::string result;
  if (count == 0) {
    if (box.drawn) {
      const int msgs[] = {msg::kNoFiles, msg::kPressEsc, msg::kToContinue};
      for (int i = 0; i < 3; ++i) {
        std::string t = message_text(msgs[i]);
        t.resize(static_cast<size_t>(inner), ' ');
        put_text(t, kTop + 1 + i, kLeft + 1, Colours[kMenuText]);
      }
    }
    ask_choice({kEsc});
  } else {
    int current = 0, top = 0;
    for (;;) {
      if (box.drawn) {
        for (int i = 0; i < rows; ++i) {
          const int n = top + i;
          std::string t = " " + names[static_cast<size_t>(n)];
          t.resize(static_cast<size_t>(inner), ' ');
          put_text(t, kTop + 1 + i, kLeft + 1,
                   Colours[pick && n == current ? kMenuSelect : kMenuText]);
        }
        std::string up(1, top > 0 ? '\x18' : '\xC4'), down(1, top + rows < count ? '\x19' : '\xC4');
        put_text(up, kTop, right - 1, frame);
        // A long list's for-more text holds the bottom right, so the down mark goes to the left.
        if (count <= kMaxRows) put_text(down, bottom, right - 1, frame);
        else put_text(down, bottom, kLeft + 1, frame);
      }
      uint8_t key = 0;
      for (;;) {  // ask_choice takes a fixed list; the name characters are many
        key = ask_choice({kUp, kDown, kPgUp, kPgDn, kHome, kEnd, kEnter, kEsc, '!', '#', '$', '%', '&',
                          '\'', '(', ')', '-', '@', '^', '_', '`', '{', '}', '~', '0', '1', '2', '3',
                          '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',
                          'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X',
                          'Y', 'Z'});
        // In look mode, name characters are ignored and the key is asked for again.
        if (AbortFlag || pick || !starts_file_name(key)) break;
      }
      if (AbortFlag || key == kEsc || (key == kEnter && !pick)) break;
      if (!pick) {
        // Looking only: the keys scroll the list.
        if (key == kUp && top > 0) --top;
        else if (key == kDown && top + rows < count) ++top;
        else if (key == kPgUp) top = std::max(0, top - rows);
        else if (key == kPgDn) top = std::min(count - rows, top + rows);
        else if (key == kHome) top = 0;
        else if (key == kEnd) top = count - rows;
        continue;
      }
      if (key == kEnter) {
        const std::string& name = names[static_cast<size_t>(current)];
        const size_t cut = mask.find_last_of(":\\");
        // The mask's drive and directory part, up to its last ':' or '\', goes before the name,
        // and a name without a dot gets one: "C:\DOCS\*.TXT" and README give "C:\DOCS\README.".
        result = (cut == std::string::npos ? "" : mask.substr(0, cut + 1)) + name;
        if (name.find('.') == std::string::npos) result += ".";
        break;
      }
      // With the whole list visible, Up and Down wrap around the ends; otherwise they stop there.
      const bool fits = count <= rows;
      if (key == kUp) current = current > 0 ? current - 1 : (fits ? count - 1 : 0);
      else if (key == kDown) current = current + 1 < count ? current + 1 : (fits ? 0 : current);
      else if (key == kPgUp) current = std::max(0, current - rows);
      else if (key == kPgDn) current = std::min(count - 1, current + rows);
      else if (key == kHome) current = 0;
      else if (key == kEnd) current = count - 1;
      else current = static_cast<int>(directory_jump(names, static_cast<size_t>(current), static_cast<char>(key)));
      if (current < top) top = current;
      if (current >= top + rows) top = current - rows + 1;
    }
  }
  // The abort is consumed here, so the caller sees only an empty result.
  AbortFlag = false;
  if (box.drawn) titled_window_close(box);
  prompt_put_back(prompt);
  return result;
}

}  // namespace editor
