// Edit fields that only let a valid DOS file name or path through.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

const char* const kEightBefore = "Only 8 Characters are Allowed Before the Period";
const char* const kCharBefore = "Must have a character before the Period";
const char* const kThreeAfter = "Only 3 Characters are Allowed After the Period";
const char* const kWild = "Wild Card Characters are Not Allowed!";
const char* const kIllegal = "Illegal Character for DOS Filename";

// Characters below 32 and the listed punctuation are refused; the period is not in the set because
// the length rules place it.
bool Illegal(unsigned char c) {
  if (c < 32) return true;
  static const std::string set = "\"+,/:;<=>[\\]|";
  return set.find(static_cast<char>(c)) != std::string::npos;
}

// One box per rule: the first character that breaks it.
void Add(std::vector<NameError>& errors, const char* message, int position) {
  for (const NameError& e : errors)
    if (e.message == message) return;
  errors.push_back(NameError{message, position});
}

}  // namespace

std::vector<NameError> FileNameErrors(const std::string& name, bool allowWild) {
  std::vector<NameError> errors;
  // Only the first period splits the name. Positions are 1-based, and p is the period's own
  // position, or 0 when there is no period.
  const size_t dot = name.find('.');
  const int p = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
  const int n = static_cast<int>(name.size());
  // Each length rule points at the first character too many. ABCDEFGHI.TXT has p = 10 and is
  // reported at its period, while A.BCDE has p = 2 and n = 6, so p + 4 = 6 points at E.
  if (p == 0 && n > 8) Add(errors, kEightBefore, 9);
  if (p > 9) Add(errors, kEightBefore, p);
  if (p == 1) Add(errors, kCharBefore, 1);
  if (p > 0 && p + 3 < n) Add(errors, kThreeAfter, p + 4);
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(name[static_cast<size_t>(i)]);
    // With allowWild, the wildcards fall through to Illegal, whose set does not contain them, so
    // they pass.
    if ((c == '*' || c == '?') && !allowWild)
      Add(errors, kWild, i + 1);
    else if (Illegal(c))
      Add(errors, kIllegal, i + 1);
  }
  return errors;
}

std::vector<NameError> PathNameErrors(const std::string& path, bool noDrive) {
  std::vector<NameError> errors;
  // k counts the characters of the current component, its period included, and each backslash
  // resets every rule.
  int k = 0;
  bool afterPeriod = false;
  int extension = 0;
  for (int i = 0; i < static_cast<int>(path.size()); ++i) {
    const auto c = static_cast<unsigned char>(path[static_cast<size_t>(i)]);
    const int pos = i + 1;
    if (c == '\\') {
      k = 0;
      afterPeriod = false;
      extension = 0;
      continue;
    }
    ++k;
    // "." and ".." name the directory itself and its parent: a path such
    // as ..\OTHER must pass, or nobody could type their way upwards.
    if (k == 1 && c == '.') {
      // The component runs to the next backslash or the end of the path; when it is . or .., i
      // jumps to its last character.
      const size_t end = path.find('\\', static_cast<size_t>(i));
      const std::string_view part = std::string_view(path).substr(
          static_cast<size_t>(i),
          end == std::string::npos ? std::string::npos : end - static_cast<size_t>(i));
      if (part == "." || part == "..") {
        i += static_cast<int>(part.size()) - 1;
        continue;
      }
    }
    if (c == '.' && !afterPeriod) {
      // k includes the period itself, so k > 9 means more than eight characters came before it.
      if (k == 1)
        Add(errors, kCharBefore, pos);
      else if (k > 9)
        Add(errors, kEightBefore, pos);
      afterPeriod = true;
      continue;
    }
    if (afterPeriod) {
      if (++extension > 3) Add(errors, kThreeAfter, pos);
    } else if (k == 9 && !(pos == 2 && c == ':')) {
      // A ninth character before any period: no period can follow that
      // makes the component valid, so say so here.
      const size_t next = path.find_first_of("\\.", static_cast<size_t>(i));
      // A period further on is left to the check at the period, so ABCDEFGHI.TXT is reported once
      // at position 10 and ABCDEFGHI at position 9.
      if (next == std::string::npos || path[next] == '\\') Add(errors, kEightBefore, pos);
    }
    // Wildcards are refused in every path; a colon passes only as the second character, and only
    // when noDrive is false.
    if (c == '*' || c == '?')
      Add(errors, kWild, pos);
    else if (Illegal(c) && !(c == ':' && pos == 2 && !noDrive))
      Add(errors, kIllegal, pos);
  }
  return errors;
}

void ShowNameErrorBox(const NameError& error, const std::string& text) {
  // The width is the larger of the message length plus three and the text length, raised to 30 if
  // under 28, and the box is centred on 80 columns: a 33-wide box runs from column 23 to 56.
  int w = std::max(static_cast<int>(error.message.size()) + 3, static_cast<int>(text.size()));
  if (w < 28) w = 30;
  const int left = (80 - w) / 2;
  OpenBox(left, 12, left + w, 20, ColourOf(Colour::CriticalErrorWindow), "Error");
  PutText(2, 2, error.message);
  PutText(2, 4, text);
  // The text starts at window column 2, so character position p sits at column p + 1, with a
  // marker on the row above it and the row below it.
  PutText(error.position + 1, 3, "\x19");
  PutText(error.position + 1, 5, "\x18");
  // 28 is the length of the continue text, so this centres that text in the box width.
  PutText((w - 28) / 2, 6, "Press Any Key to Continue...");
  GetKey(false);
  CloseBox();
}

namespace {
template <typename Check>
bool EditName(std::string& text, int x, int y, int width, Check check) {
  for (;;) {
    // A cancelled edit returns false at once. A rejected name stays upper-cased, and every error
    // box is shown in turn before the field is edited again.
    if (!EditField(text, x, y, width)) return false;
    text = ::dos::UpperAscii(text);
    const std::vector<NameError> errors = check(text);
    if (errors.empty()) return true;
    for (const NameError& e : errors) ShowNameErrorBox(e, text);
  }
}
}  // namespace

bool EditFileName(std::string& text, int x, int y, int width, bool allowWild) {
  return EditName(text, x, y, width,
                  [&](const std::string& s) { return FileNameErrors(s, allowWild); });
}

bool EditPathName(std::string& text, int x, int y, int width, bool noDrive) {
  // treeBrowse is set only while the field is edited, and treeBrowseEnd runs whether the edit
  // succeeds or not.
  input.treeBrowse = true;
  const bool ok =
      EditName(text, x, y, width, [&](const std::string& s) { return PathNameErrors(s, noDrive); });
  input.treeBrowse = false;
  if (hooks.treeBrowseEnd != nullptr) hooks.treeBrowseEnd();
  return ok;
}

}  // namespace shell
