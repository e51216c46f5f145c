#include "shell/core/critical_error.h"

#include <algorithm>
#include <iterator>

#include "platform/machine.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"

namespace shell {

std::string DeviceErrorText(int code) {
  static constexpr const char* kTexts[] = {"Disk is Write Protected",
                                           "Unknown Unit",
                                           "Device Not Ready",
                                           "Unknown Command",
                                           "Data Error (CRC)",
                                           "Bad Request Structure Length",
                                           "Seek Error",
                                           "Unknown Media",
                                           "Sector Not Found",
                                           "Printer Out Of Paper",
                                           "Write Fault",
                                           "Read Fault",
                                           "General Failure"};
  // Codes 0 to 12 index the table; any other code, negative or larger, gets Unknown Error.
  if (code < 0 || code >= static_cast<int>(std::size(kTexts))) return "Unknown Error";
  return kTexts[code];
}

std::string CriticalErrorText(const ::dos::CriticalError& error) {
  std::string text = DeviceErrorText(error.code) + " ";
  if (!error.isDevice()) {
    text += "on Drive ";
    // Only the low four bits make the letter: drive 0 gives A, drive 2 gives C.
    text += static_cast<char>('A' + (error.drive & 15));
  } else {
    text += "on Device ";
    const std::string_view name(error.device);
    // The device name ends at its first blank or after 8 characters, whichever comes first; a name
    // padded as "PRN     " shows as PRN.
    text += name.substr(0, std::min(name.find(' '), std::min<size_t>(name.size(), 8)));
  }
  text += "   (A)bort";
  // Retry and Ignore are offered only when the error's flags allow them; Abort is always offered.
  if (error.flags & ::dos::critical::kAllowRetry) text += "   (R)etry";
  if (error.flags & ::dos::critical::kAllowIgnore) text += "   (I)gnore";
  text += " ?";
  return text;
}

namespace {

void WriteAt(int row, int col, std::string_view text, uint8_t colour) {
  platform::VideoBuffer& v = platform::video();
  for (size_t k = 0; k < text.size(); ++k)
    v.put(row, col + static_cast<int>(k), {static_cast<uint8_t>(text[k]), colour});
}

// Straight from the keyboard: no mouse, no clock, nothing that could touch
// a disk while DOS is inside the failing call.
char ReadAnswer() {
  for (;;) {
    const platform::KeyEvent key = platform::ReadKey();
    const char c = static_cast<char>(::dos::UpperAsciiChar(key.ch));
    if (c == 'A' || c == 'R' || c == 'I') return c;
  }
}

}  // namespace

namespace {
// Where the open question went, so that it is taken down the same way even
// if the setting changes while it is shown.
bool questionOnStatusLine = false;
}  // namespace

void ShowCriticalQuestion(const std::string& text) {
  const int length = static_cast<int>(text.size());
  // Centres the question in 80 columns: a 44-character text gives x 19, a box from 19 to 66 and
  // the text from column 21.
  const int x = (80 - length) / 2 + 1;
  const uint8_t colour = ColourOf(Colour::CriticalErrorWindow);
  input.criticalErrorShown = true;
  questionOnStatusLine = !input.criticalErrorsInBox;
  if (!questionOnStatusLine) {
    OpenBox(x, 10, x + length + 3, 12, colour, "Critical Error");
    WriteAt(11, x + 2, text, colour);
  } else {
    ShowStatus(text);
  }
}

void HideCriticalQuestion() {
  if (!questionOnStatusLine)
    CloseBox();
  else
    ClearStatus();
  input.criticalErrorShown = false;
}

::dos::CriticalAnswer CriticalErrorHandler(const ::dos::CriticalError& error) {
  ShowCriticalQuestion(CriticalErrorText(error));
  const char answer = ReadAnswer();
  HideCriticalQuestion();
  if (answer == 'R') return ::dos::CriticalAnswer::Retry;
  if (answer == 'I') return ::dos::CriticalAnswer::Ignore;
  // A is the only other answer ReadAnswer returns.
  return ::dos::CriticalAnswer::Abort;
}

void InstallCriticalErrorHandler() { ::dos::SetCriticalHandler(CriticalErrorHandler); }

}  // namespace shell
