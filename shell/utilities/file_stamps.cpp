#include <string>

#include "platform/dos/dos.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/io_check.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

int Pair(std::string_view text, size_t at) {
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

// What is being set: its prompt texts, its check and where the packed word
// goes; the other half of the stamp stays the file's own.
struct StampKind {
  const char* ask;      // line 2, the field's blanks after it
  const char* confirm;  // before the typed text
  const char* hint;     // line 4
  const char* invalid;  // the typed text fails the check
  const char* failed;   // the file keeps its stamp
  char separator;
  bool (*pack)(std::string_view, uint16_t&);
  bool isDate;
};

constexpr StampKind kTime{"Enter Time in HH:MM:SS Format   New [  :  :  ]",
                          "Set time to ... ",
                          "Set File Time Stamp  - or -  Type <Esc> to Exit",
                          "Invalid Time Specified",
                          "Cannot Change File Time Stamp",
                          ':',
                          PackTypedTime,
                          false};
constexpr StampKind kDate{"Enter Date in MM:DD:YY Format   New [  /  /  ]",
                          "Set Date to ... ",
                          "Set File Date Stamp  - or -  Type <Esc> to Exit",
                          "Invalid Date Specified",
                          "Cannot Change File Date Stamp",
                          '/',
                          PackTypedDate,
                          true};

// The old value as the field shows it: the time text, or the date text
// with its year cut to two digits.
std::string OldText(const DirEntry& e, bool isDate) {
  if (!isDate) return std::string(e.timeText());
  const std::string date(e.dateText());
  return date.substr(0, 6) + date.substr(8, 2);
}

// Writes the packed word over its half of the file's stamp and shows what
// the file has afterwards: a date the calendar lacks is the C library's
// next one, and odd seconds are rounded down.
bool Apply(DirEntry& e, const std::string& name, const StampKind& kind, uint16_t word) {
  const auto half = kind.isDate ? ::dos::StampHalf::Date : ::dos::StampHalf::Time;
  if (CheckIo(::dos::SetFileStampHalf(name, half, word)) != 0) return false;
  uint16_t date = 0, time = 0;
  if (CheckIo(::dos::GetFileStamp(name, date, time)) != 0) return false;
  const std::string timeText = FormatDosTime(time), dateText = FormatDosDate(date);
  timeText.copy(e.time, sizeof e.time);
  dateText.copy(e.date, sizeof e.date);
  return true;
}

void SetStamp(int i, const StampKind& kind) {
  if (i < 1 || i > dirTable.entryCount) return;
  DirEntry& e = *dirTable.entries[i];
  const std::string name = EntryFileName(i);
  for (;;) {
    ClearPrompt();
    ShowPrompt(2, 2, kind.ask);
    ShowPrompt(2, 3, "File Name:    " + name);
    ShowPrompt(34, 3, "Old [" + OldText(e, kind.isDate) + "]");
    ShowHint(2, 4, kind.hint);
    std::string text = TimeDateField();
    if (text.empty()) return;
    text[2] = text[5] = kind.separator;
    uint16_t word = 0;
    if (!kind.pack(text, word)) {
      ReportError(kind.invalid);
      continue;
    }
    const char answer = ConfirmEntry(kind.confirm, text);
    if (answer == 'N') continue;
    if (answer != 'Y') return;
    if (!Apply(e, name, kind, word)) ReportError(kind.failed);
    DrawEntry(i - 1);
    return;
  }
}

}  // namespace

bool PackTypedTime(std::string_view text, uint16_t& time) {
  if (text.size() < 8) return false;
  const int hour = Pair(text, 0), minute = Pair(text, 3), second = Pair(text, 6);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  time = static_cast<uint16_t>(hour * 2048 + minute * 32 + second / 2);
  return true;
}

bool PackTypedDate(std::string_view text, uint16_t& date) {
  if (text.size() < 8) return false;
  const int month = Pair(text, 0), day = Pair(text, 3), year = Pair(text, 6);
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0) return false;
  // Packed dates reach 2107, so two digits name 1980 to 2079.
  const int full = year >= 80 ? 1900 + year : 2000 + year;
  date = static_cast<uint16_t>((full - 1980) * 512 + month * 32 + day);
  return true;
}

void SetFileTime(int i) { SetStamp(i, kTime); }

void SetFileDate(int i) { SetStamp(i, kDate); }

}  // namespace shell
