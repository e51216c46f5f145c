// The ten markers: setting, visiting, showing and the pick lists of both.
#include <string>

#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/pick_list.h"
#include "editor/text/block.h"
#include "editor/text/state.h"

namespace editor {

namespace {

// The marker menu needs room for ten 80-byte items while leaving 2000 bytes of the arena free.
constexpr int kMarkerMenuReserve = 2000;
constexpr int kMarkerMenuBytes = 10 * 80;

// Sets or clears the marker flag on the line of each set marker; unset markers are skipped.
void markers_flag_lines(bool on) {
  for (TextPos& m : Markers) {
    if (m.line == nullptr) continue;
    if (on)
      m.line->flags |= kLineMarker;
    else
      m.line->flags &= static_cast<uint16_t>(~kLineMarker);
  }
}

// Keeps what follows the last backslash, slash or colon, e.g. "C:NOTES.TXT" gives "NOTES.TXT".
std::string base_name(const std::string& path) {
  const size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? path : path.substr(at + 1);
}

int line_number_of(const TextLine* line) {
  int n = 1;
  for (const TextLine* l = line->prev; l != nullptr; l = l->prev) ++n;
  return n;
}

std::string trimmed(int message) {
  std::string text = get_message(message);
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The pick list of the markers; the chosen number or -1.
int marker_menu(bool setting) {
  if (!memory_available(kMarkerMenuBytes, kMarkerMenuReserve)) {
    show_error(msg::kInsufficientMemory);
    return -1;
  }
  // Separate static lists for setting and for visiting, placed at different columns.
  static PickList list[2];
  PickList& l = list[setting ? 0 : 1];
  l.left = setting ? 10 : 24;
  l.top = 11;
  l.first = 0;
  l.hintMessage = msg::kBrowseHint;
  l.titleMessage = msg::kMarkers;
  l.byDigit = true;
  l.items.clear();
  for (int n = 0; n < 10; ++n) {
    std::string item = " " + std::to_string(n);
    const TextPos& m = Markers[static_cast<size_t>(n)];
    // Each item is the digit and then one of three things: "available" or "not set" for an unset
    // marker, "not visible" when no window holds its line, or the file's base name and line
    // number.
    if (m.line == nullptr) {
      item += trimmed(setting ? msg::kAvailable : msg::kNotSet);
    } else if (EditWindow* w = window_of_line(m.line); w == nullptr) {
      item += trimmed(msg::kNotVisible);
    } else {
      item += " " + base_name(w->fileName) + " : " + std::to_string(line_number_of(m.line));
    }
    l.items.push_back(item);
  }
  return pick_list(l);
}

}  // namespace

void set_marker(int n) {
  if (n < 0 || n > 9) {
    show_error(msg::kInvalidMarker);
    return;
  }
  EditWindow* w = CurrentWindow;
  TextPos& m = Markers[static_cast<size_t>(n)];
  const TextPos here{w->curLine, w->cursorCol};
  // Setting a marker again at its own position clears it; setting it elsewhere moves it. The old
  // line's flag is removed first so it does not stay marked.
  if (m.line != nullptr) {
    m.line->flags &= static_cast<uint16_t>(~kLineMarker);
    m = m == here ? TextPos{} : here;
  } else {
    m = here;
  }
  // Setting a marker also ends hiding, and the flags of all markers are applied again.
  MarkersHidden = false;
  markers_flag_lines(true);
  RedrawNeeded = true;
}

void goto_marker(int n) {
  if (n < 0 || n > 9) {
    show_error(msg::kInvalidMarker);
    return;
  }
  // An unset marker reaches goto_position with a null line, which shows the not-set error.
  goto_position(Markers[static_cast<size_t>(n)]);
}

void ToggleMarkerDisplay() {
  MarkersHidden = !MarkersHidden;
  // The line flags follow the shown state, so hiding clears every flag and showing restores them.
  markers_flag_lines(!MarkersHidden);
  RedrawNeeded = true;
}

void SetMarkerMenu() {
  const int n = marker_menu(true);
  if (n >= 0 && !AbortFlag) set_marker(n);
}

void GotoMarkerMenu() {
  const int n = marker_menu(false);
  // Picking an unset marker from the list is ignored without an error.
  if (n >= 0 && !AbortFlag && Markers[static_cast<size_t>(n)].line != nullptr) goto_marker(n);
}

}  // namespace editor
