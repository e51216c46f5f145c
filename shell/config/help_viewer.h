// The help viewer (F1) and the Help command's index of topics.
//
// The viewer needs a few services of the shell around it — boxes, the key
// reader, the colours, the mouse list rows and the help file itself — and
// takes them through HelpHost, so that it can be driven alone in tests and
// by the shell's own services in the program.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "shell/config/help_file.h"

namespace shell {

// The texts the help system shows.
namespace helptext {
constexpr std::string_view kMissing = "No Help Available ... ZAPT!.HLP is missing!";
constexpr std::string_view kReadError = "Error Reading Help File";
constexpr std::string_view kNoHelp = "No Help Available !";
constexpr std::string_view kIndexMissing = "Cannot Find Zapt!.hlp File";
constexpr std::string_view kWord = "Help";
constexpr std::string_view kDescription = "Menu of Selected Help Topics";
}  // namespace helptext

// One key as the shell's key reader returns it: a character, or 0 with the
// extended code; `mouse` when it came from the mouse (`mouseRow` then says
// where the button was pressed).
struct HelpKey {
  uint8_t ch = 0;
  uint8_t ext = 0;
  bool mouse = false;
  int mouseRow = 0;
};

namespace helpkey {
constexpr uint8_t kF1 = 59;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
}  // namespace helpkey

class HelpHost {
 public:
  virtual ~HelpHost() = default;
  // The help file (homeBase + ".hlp"), or null when it cannot be opened.
  virtual std::unique_ptr<HelpFileSource> OpenHelpFile() = 0;
  // The attribute of a help colour item ("Help Window", "Help Titles",
  // "Help Highlight", "Help Characters").
  virtual uint8_t Colour(HelpColour colour) = 0;
  virtual void OpenBox(int x1, int y1, int x2, int y2, uint8_t attr,
                       std::string_view title) = 0;
  virtual void CloseBox() = 0;
  // The key reader without clock refresh.
  virtual HelpKey GetKey() = 0;
  // Waits up to ms or until a key, and empties the keyboard buffer.
  virtual void WaitKeyOrTimeout(int ms) = 0;
  // The message-line error of the shell (shown for a while or until a key).
  virtual void ReportError(std::string_view text) = 0;
  // The rows of the active mouse list, and the help index's list switch.
  virtual void GetListRows(int& top, int& bottom) = 0;
  virtual void SetListRows(int top, int bottom) = 0;
  virtual void SetHelpListActive(bool on) = 0;
  // The help topic of the current context.
  virtual int HelpTopic() = 0;
  virtual void SetHelpTopic(int topic) = 0;
};

// Shows topic `HelpTopic()` page by page until Esc.
void ShowHelp(HelpHost& host);
// What the key reader does on F1: shows the current topic unless help is
// already active (`helpActive`, set while a page or the index is shown).
void HelpOnF1(HelpHost& host);

// The Help command's index: 40 topics, each name padded to 18 characters.
struct HelpIndexEntry {
  std::string_view name;
  int topic;
};
extern const std::array<HelpIndexEntry, 40> kHelpIndex;

// The index's position: the first visible entry and the current one.
struct HelpIndexState {
  static constexpr int kVisible = 13;
  static constexpr int kCount = 40;
  int top = 0;
  int current = 0;
  // Moves for one key (Up with a mouse row moves to the clicked entry).
  // Returns false for keys that do not move.
  bool Apply(const HelpKey& key);
};

// The Help command after its menu word: checks for the help file, then
// shows the index until Esc; Enter shows the chosen topic and returns.
void RunHelpIndex(HelpHost& host);

}  // namespace shell
