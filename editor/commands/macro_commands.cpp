/*
 * Turns the macro slots into commands: picking a slot from a list, naming it, playing it a given
 * or asked number of times, recording into slot 0 and copying the result into a chosen slot, and
 * loading and storing macro files. Every prompt is followed by a check of AbortFlag, so Esc
 * anywhere ends the command with nothing changed after that point. File input and output go
 * through `checked`, `read_checked` and `write_checked`, which show the error themselves. The byte
 * format of a file is left to `macro_load_bytes` and `macro_store_bytes`. The largest file is 7 +
 * 10 × 512 = 5127 bytes.
 */
#include "editor/commands/macro_commands.h"

#include <cctype>
#include <string>

#include "editor/display/critical.h"
#include "editor/display/dialog.h"
#include "editor/display/input.h"
#include "editor/display/io_check.h"
#include "editor/display/keyboard.h"
#include "editor/display/macros.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/pick_list.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"
#include "platform/dos/dos.h"

namespace editor {

namespace {

// A longer name is stored only if this many bytes of the arena stay free after it.
constexpr int kNameReserve = 8000;
// The largest macro file: header and ten full names and bodies.
constexpr uint32_t kMaxMacroFile = 7 + 10 * (1 + 255 + 1 + 255);

// Drops one trailing blank from a message so it can serve as a box title.
std::string message_text(int number) {
  std::string t = get_message(number);
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// A whole number, blanks around it allowed; false for anything else.
bool parse_count(const std::string& text, long& value) {
  // All blanks or empty text gives npos and is rejected; otherwise `at` and `end` bound the text
  // without its outer blanks, e.g. " 12 " gives "12".
  size_t at = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  if (at == std::string::npos) return false;
  std::string digits = text.substr(at, end - at + 1);
  // An optional sign is skipped for the digit test; a sign alone, or text over ten characters, is
  // rejected.
  size_t i = digits[0] == '+' || digits[0] == '-' ? 1 : 0;
  if (i == digits.size() || digits.size() > 10) return false;
  for (size_t k = i; k < digits.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(digits[k]))) return false;
  value = std::stol(digits);
  return true;
}

// The title ends with the limit, e.g. "(" + "50" + ") ". Abort, bad input and values below 1 all
// give 0. A value above the limit is cut to it: 80 with a limit of 50 gives 50.
int ask_count(int most) {
  std::string answer;
  const std::string title = message_text(msg::kCountTitle) + std::to_string(most) + ") ";
  input_box(title, 10, dialog_row(3), 47, answer);
  if (AbortFlag) return 0;
  long n = 0;
  if (!parse_count(answer, n)) {
    show_error(msg::kInvalidInteger);
    return 0;
  }
  return n < 1 ? 0 : static_cast<int>(n > most ? most : n);
}

// The hook, when set, replaces the plain box. Otherwise the box starts filled with the mask, and
// an empty answer counts as a refusal.
bool ask_file_name(int message, const std::string& mask, std::string& name) {
  if (MacroFilePrompt != nullptr) return MacroFilePrompt(message, mask, name);
  name = mask;
  input_box(message_text(message), 10, dialog_row(3), 60, name);
  return !AbortFlag && !name.empty();
}

// True when the call succeeded; on failure the error has already been reported.
bool checked(dos::Result r) { return !report_io_error(io_result(r)); }

}  // namespace

// The list is static and rebuilt on each call. Each item is the slot digit, a blank and the name
// cut to kMacroMaxName. An unnamed slot shows the no-name message without its first character.
// byDigit lets a digit key pick the slot directly.
int macro_choose(int hint) {
  static PickList list;
  list.left = 26;
  list.top = 13;
  list.first = 0;
  list.hintMessage = hint;
  list.titleMessage = msg::kMacros;
  list.byDigit = true;
  list.items.clear();
  for (int slot = 0; slot < kMacroSlots; ++slot) {
    const std::string& name = Macros[slot].name;
    list.items.push_back(std::to_string(slot).append(1, ' ').append(
        name.empty() ? message_text(msg::kNoName).substr(1) : name.substr(0, kMacroMaxName)));
  }
  return pick_list(list);
}

// Memory is tested only when the new name is longer than the old one, asking for its length plus
// one byte.
void macro_name(int slot) {
  std::string answer = Macros[slot].name;
  input_box(message_text(msg::kMacroName), 10, 20, 53, answer);
  if (AbortFlag || answer.empty()) return;
  if (answer.size() > kMacroMaxName) answer.resize(kMacroMaxName);
  if (answer.size() > Macros[slot].name.size() &&
      !memory_available(answer.size() + 1, kNameReserve)) {
    show_error(msg::kInsufficientMemory);
    return;
  }
  Macros[slot].name = answer;
}

// An empty slot plays nothing. Playing slot 0 while it is being recorded shows an error and throws
// the recording away. The asked count is limited by macro_max_count of the body's size.
void macro_play(int slot, int count) {
  if (Macros[slot].body.empty()) return;
  if (slot == 0 && MacroRecording) {
    show_error(msg::kPlayWhileRecording);
    Macros[0].body.clear();
    return;
  }
  if (count < 1) count = ask_count(macro_max_count(Macros[slot].body.size()));
  if (count < 1) return;
  macro_push(slot, count);
}

// After recording stops, the recording stays in slot 0 and is copied into the chosen slot. It is
// not copied when slot 0 itself was chosen or naming was aborted.
void macro_record_toggle() {
  RedrawNeeded = true;  // the status line's record indicator
  if (!MacroRecording) {
    macro_record_start();
    return;
  }
  macro_record_stop();
  const int slot = macro_choose(msg::kChooseToStore);
  if (AbortFlag || slot < 0) return;
  macro_name(slot);
  if (!AbortFlag && slot != 0) Macros[slot].body = Macros[0].body;
}

// The buffer holds the largest possible file, so a longer file is read only up to that size. The
// handle is closed even after a failed read. A truncated file shows an error but still returns
// true, since the slots were loaded up to the cut.
bool macro_load_file(const std::string& path) {
  dos::Handle h = 0;
  if (!checked(dos::Open(path, dos::OpenMode::Read, h))) return false;
  std::string data(kMaxMacroFile, '\0');
  uint32_t got = 0;
  const bool readOk = !read_checked(h, data.data(), kMaxMacroFile, got);
  checked(dos::Close(h));
  if (!readOk) return false;
  data.resize(got);
  switch (macro_load_bytes(data)) {
    case MacroLoad::Loaded: return true;
    case MacroLoad::NotMacroFile: show_error(msg::kNotMacroFile); return false;
    case MacroLoad::Truncated: show_error(msg::kUnexpectedEnd); return true;
  }
  return false;
}

// Close is attempted even after a failed write, and a failing close also makes the result false.
bool macro_store_file(const std::string& path) {
  const std::string data = macro_store_bytes();
  dos::Handle h = 0;
  if (!checked(dos::Create(path, 0, h))) return false;
  bool ok = write_checked(h, data.data(), static_cast<uint32_t>(data.size()));
  if (!checked(dos::Close(h))) ok = false;
  return ok;
}

void RecordMacro() { macro_record_toggle(); }
void PlayMacroSlot(int slot) { macro_play(slot, 1); }
// A count of 0 makes macro_play ask for the number of repeats.
void PlayRecordingTimes() { macro_play(0, 0); }
void PlayRecordingCount(int count) { macro_play(0, count); }

void PlaybackMacro() {
  const int slot = macro_choose(msg::kBrowseHint);
  if (!AbortFlag && slot >= 0) macro_play(slot, 1);
}

void LoadMacros() {
  std::string name;
  // The name box starts with the mask "*.MAC"; nothing is loaded when the prompt is refused.
  if (ask_file_name(msg::kLoadPrompt, "*.MAC", name)) macro_load_file(name);
}

void StoreMacros() {
  std::string name;
  if (!ask_file_name(msg::kStorePrompt, "", name)) return;
  // An existing file is replaced only after a yes.
  if (dos::Exists(name) && !ask_yes_no(message_text(msg::kOverwriteFile))) return;
  macro_store_file(name);
}

void EditMacro() { macro_edit(); }

}  // namespace editor
