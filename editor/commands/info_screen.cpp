#include "editor/commands/info_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/heap.h"
#include "editor/text/window.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace editor {

namespace {

constexpr int kInfoTop = 2;
constexpr int kInfoBottom = 24;
constexpr int kMinInfoWidth = 32;
constexpr uint8_t kEsc = 27;
// Lines counted between looks at the keyboard: a look costs a system call,
// a line a few nanoseconds.
constexpr int64_t kLinesPerLook = 4096;

// Our own sign-on: the product's name, centred, and what it is.
constexpr std::array<std::string_view, 7> kSignOn{
    "", "Z A P T !", "E d i t o r", "", "A full-screen text editor", "for many files at once", ""};

struct WordTable {
  std::array<bool, 256> inWord{};
  constexpr WordTable() {
    for (int c = 'A'; c <= 'Z'; ++c) inWord[static_cast<size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) inWord[static_cast<size_t>(c)] = true;
    inWord['\''] = inWord['-'] = true;
  }
};
constexpr WordTable kWordTable;

std::string plural(int64_t n, int one, int many) {
  std::string t = " " + std::to_string(n) + get_message(n == 1 ? one : many);
  return t;
}

std::string without_blank(std::string t) {
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The window the information goes into; its rows count from 1 inside the
// frame.
struct InfoWindow {
  int left = 1, right = 80;
  bool drawn = false;
  void row(int r, std::string_view text) const {
    if (!drawn) return;
    const int inside = right - left - 1;
    // From the window's second column, cut at its frame.
    const int room = inside - 1;
    if (room <= 0) return;
    put_text(text.substr(0, static_cast<size_t>(room)), kInfoTop + r, left + 2, Colours[kMenuText]);
  }
  void centred(int r, std::string_view text) const {
    if (!drawn) return;
    const int inside = right - left - 1;
    text = text.substr(0, static_cast<size_t>(std::max(0, inside)));
    const int col = left + 1 + (inside - static_cast<int>(text.size())) / 2;
    put_text(text, kInfoTop + r, col, Colours[kMenuText]);
  }
};

}  // namespace

int64_t count_words(std::string_view text, bool& inWord) {
  int64_t words = 0;
  bool in = inWord;
  for (const char c : text) {
    const bool letter = kWordTable.inWord[static_cast<uint8_t>(c)];
    words += letter && !in;
    in = letter;
  }
  inWord = in;
  return words;
}

bool count_text(const TextLine* first, TextCounts& counts) {
  counts = TextCounts{};
  int64_t chars = 0;
  bool inWord = false;
  int64_t n = 0;
  for (const TextLine* l = first; l != nullptr; l = l->next) {
    // Played-back keys are the macro's, not a user stopping the count.
    if (n % kLinesPerLook == 0 && PendingPlayback == 0 && key_waiting()) return false;
    ++n;
    const int length = line_length(l);
    chars += length;
    const auto* cells = reinterpret_cast<const char*>(static_cast<const uint8_t*>(l->text)) + 1;
    counts.words += count_words(std::string_view(cells, static_cast<size_t>(length)), inWord);
    // A record that goes on in the next is the same line of the file.
    if ((l->flags & kLineContinues) == 0) inWord = false;
  }
  counts.lines = n;
  counts.bytes = chars + 2 * std::max<int64_t>(0, n - 1);
  return true;
}

std::string info_time_text(const platform::DateTime& when) {
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
  const int month = std::clamp(when.month, 1, 12);
  char text[64];
  std::snprintf(text, sizeof text, " %d:%02d:%02d %s  %s %d, %04d", hour12, when.minute,
                when.second, when.hour < 12 ? "AM" : "PM", kMonths[static_cast<size_t>(month - 1)],
                when.day, when.year);
  return text;
}

std::string memory_report() {
  uint64_t free = heap_free_bytes();
  const uint64_t system = platform::AvailableMemory();
  if (system != 0 && system < free) free = system;
  return " " + std::to_string(free) + get_message(msg::kRamBytesFree);
}

void ShowFreeMemory() {
  ask_key(memory_report() + "-" + get_message(msg::kPressEscToContinue), dialog_row(3), {kEsc},
          kOrdinaryBox);
}

void show_info() {
  prompt_show(get_message(msg::kUpdatingStatistics));
  std::string directory;
  if (dos::GetCurrentDirectory(0, directory) != dos::err::kOk) directory.clear();
  const std::string fileName = CurrentWindow != nullptr ? CurrentWindow->fileName : std::string();
  const std::string memoryRow = without_blank(memory_report());
  uint8_t major = 0, minor = 0;
  dos::GetVersion(major, minor);
  const std::string dosRow =
      get_message(msg::kDosVersion) + std::to_string(major) + "." + std::to_string(minor);
  std::string diskRow;
  dos::DiskSpace space;
  if (dos::GetDiskSpace(0, space) == dos::err::kOk)
    diskRow =
        " " + std::to_string(space.freeBytes) + without_blank(get_message(msg::kDiskBytesFree));
  // The path and name with a blank and the frame each side; a figure row
  // from the second column; never narrower than 32 nor wider than the
  // screen.
  size_t longest = std::max(directory.size(), fileName.size()) + 4;
  for (const std::string& row : {memoryRow, dosRow, diskRow})
    longest = std::max(longest, row.size() + 3);
  const int width = std::min<int>(80, std::max<int>(kMinInfoWidth, static_cast<int>(longest)));
  InfoWindow info;
  info.left = (80 - width) / 2 + 1;
  info.right = info.left + width - 1;
  const std::string title = get_message(msg::kEditorVersion) + "1.1 ";
  SavedBox box =
      titled_window_open(kSingleFrame, title, info.left, kInfoTop, info.right, kInfoBottom);
  // No box without memory (the error is shown); during playback nothing is
  // drawn, but the keys still answer.
  if (!box.drawn && PendingPlayback == 0) return;
  info.drawn = box.drawn;
  for (int r = 0; r < static_cast<int>(kSignOn.size()); ++r)
    info.centred(r + 1, kSignOn[static_cast<size_t>(r)]);
  info.row(9, without_blank(get_message(msg::kCurrentFile)));
  info.row(10, " " + fileName);
  if (OpenWindowCount > 0 && CurrentWindow != nullptr) {
    EditWindow* w = CurrentWindow;
    info.row(11, without_blank(get_message(w->modified ? msg::kModified : msg::kNotModified)));
    TextLine* first = w->curLine;
    while (first != nullptr && first->prev != nullptr) first = first->prev;
    platform::Present();
    TextCounts counts;
    if (count_text(first, counts)) {
      // The same figures the background count keeps for the status line.
      w->lineCount = static_cast<int>(counts.lines);
      w->charCount = static_cast<int32_t>(counts.bytes);
      info.row(12, without_blank(plural(counts.lines, msg::kLine, msg::kLines)));
      info.row(13, without_blank(plural(counts.bytes, msg::kByte, msg::kBytes)));
      info.row(14, without_blank(plural(counts.words, msg::kWord, msg::kWords)));
    } else {
      // The key that stopped the count has done its job.
      if (key_read() == 0) key_read();
    }
  }
  if (info.drawn) {
    const int inside = info.right - info.left - 1;
    put_text(std::string(static_cast<size_t>(inside), '\xC4'), kInfoTop + 15, info.left + 1,
             Colours[kMenuText]);
  }
  info.row(16, info_time_text(platform::Now()));
  info.row(17, memoryRow);
  info.row(18, dosRow);
  info.row(19, diskRow);
  info.row(20, without_blank(get_message(msg::kCurrentDirectory)));
  info.row(21, " " + directory);
  prompt_show(get_message(msg::kPressEscToContinue));
  AbortableOperation = true;
  while (!AbortFlag) {
    const uint8_t key = key_read();
    if (AbortFlag) break;
    if (key == 0) {  // an extended key: its scan code follows
      key_read();
      continue;
    }
    if (key == kEsc) break;
  }
  AbortableOperation = false;
  titled_window_close(box);
}

}  // namespace editor
