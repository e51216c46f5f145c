// The help viewer (F1) and the Help command's index of topics.
//
// The viewer needs a few services of the shell around it — boxes, the key
// reader, the colours, the mouse list rows and the help file itself — and
// takes them as a record of routines, so that it can be driven alone in
// tests and by the shell's own services in the program.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "shell/core/keyboard.h"
#include "shell/help/help_file.h"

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

struct HelpServices {
  // The help file (session.homeBase + ".hlp"), or null when it cannot be
  // opened.
  std::unique_ptr<HelpFileSource> (*openHelpFile)();
  // The attribute of a help colour item ("Help Window", "Help Titles",
  // "Help Highlight", "Help Characters").
  uint8_t (*colour)(HelpColour colour);
  void (*openBox)(int x1, int y1, int x2, int y2, uint8_t attr, std::string_view title);
  void (*closeBox)();
  // The key reader without clock refresh.
  Key (*getKey)();
  // Waits up to ms or until a key, and empties the keyboard buffer.
  void (*waitKeyOrTimeout)(int ms);
  // The message-line error of the shell (shown for a while or until a key).
  void (*reportError)(std::string_view text);
  // The rows of the active mouse list, and the help index's list switch.
  void (*getListRows)(int& top, int& bottom);
  void (*setListRows)(int top, int bottom);
  void (*setHelpListActive)(bool on);
  // The help topic of the current context.
  int (*helpTopic)();
  void (*setHelpTopic)(int topic);
};

// Shows topic `helpTopic()` page by page until Esc.
void ShowHelp(const HelpServices& host);
// What the key reader does on F1: shows the current topic unless help is
// already active (`input.helpActive`, set while a page or the index is shown).
void HelpOnF1(const HelpServices& host);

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
  bool Apply(const Key& key);
};

// The Help command after its menu word: checks for the help file, then
// shows the index until Esc; Enter shows the chosen topic and returns.
void RunHelpIndex(const HelpServices& host);

}  // namespace shell
