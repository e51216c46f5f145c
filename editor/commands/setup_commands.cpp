#include <algorithm>
#include <array>
#include <vector>

#include "editor/commands/install_areas.h"
#include "editor/commands/setup.h"
#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"
#include "editor/text/undo_stack.h"
#include "editor/text/window.h"
#include "platform/dos/dos.h"

namespace editor {

namespace {

// The name the user knows the file by: its DOS name when a drive holds it.
std::string shown_name(const std::string& host) {
  std::string name;
  if (dos::ToDosPath(host, name) == dos::err::kOk && !name.empty()) return name;
  return host;
}

// The message around a file name, the name shortened from the left to keep
// the box on the screen: the end of a path tells most.
std::string around_name(const std::string& before, const std::string& host,
                        const std::string& after) {
  constexpr size_t kBoxText = 78;
  std::string name = shown_name(host);
  const size_t room = kBoxText - std::min(kBoxText - 4, before.size() + after.size());
  if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
  return before + name + after;
}

// A box only Esc closes, in the error colours when it reports a failure.
void esc_box(const std::string& text, int kind) {
  if (kind == kErrorBox) {
    key_flush();
    ErrorFlag = true;
  }
  const bool aborted = AbortFlag;
  AbortFlag = false;
  ask_key(text, dialog_row(3), {27}, kind);
  AbortFlag = aborted;
  prompt_clear();
}

void refuse_read_only(const std::string& file) {
  esc_box(around_name(get_message(msg::kSetupNotStored), file,
                      get_message(msg::kIsReadOnly) + "-" + get_message(msg::kPressEscToContinue)),
          kErrorBox);
}

std::string_view signature_of(const uint8_t* signature) {
  return {reinterpret_cast<const char*>(signature), static_cast<size_t>(signature[0]) + 1};
}

void put_word(uint8_t* data, int offset, int value) {
  data[offset] = static_cast<uint8_t>(value & 0xff);
  data[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

}  // namespace

bool store_areas(const std::string& file, std::span<const AreaWrite> areas) {
  if (file.empty()) {
    show_error(msg::kMainProgramNotFound);
    return false;
  }
  const dos::Result writable = dos::HostFileWritable(file);
  if (writable == dos::err::kFileNotFound || writable == dos::err::kPathNotFound) {
    show_error(msg::kMainProgramNotFound);
    return false;
  }
  if (writable != dos::err::kOk) {
    refuse_read_only(file);
    return false;
  }
  std::vector<uint8_t> image;
  if (report_io_error(dos::ReadHostFile(file, image, StoreReadSize))) return false;
  for (const AreaWrite& area : areas) {
    // The signature with its length byte, exactly once: a file where it is
    // missing or doubled is not the program the areas belong to.
    const auto sig = reinterpret_cast<const uint8_t*>(area.signature.data());
    const auto at = std::search(image.begin(), image.end(), sig, sig + area.signature.size());
    const bool once = at != image.end() && std::search(at + 1, image.end(), sig,
                                                       sig + area.signature.size()) == image.end();
    const size_t data = static_cast<size_t>(at - image.begin()) + area.signature.size();
    if (!once || image.size() - data < area.length) {
      show_error(msg::kDiskWriteErrorOccurred);
      return false;
    }
    std::copy(area.data, area.data + area.length, image.begin() + static_cast<ptrdiff_t>(data));
  }
  const dos::Result r = dos::ReplaceHostFile(file, image);
  if (r == dos::err::kOk) return true;
  if (r == dos::err::kFileNotFound)
    show_error(msg::kMainProgramNotFound);
  else if (r == dos::err::kAccessDenied)
    refuse_read_only(file);
  else
    show_error(msg::kDiskWriteErrorOccurred);  // full, failing or refused mid-way
  return false;
}

bool store_area(const std::string& file, std::string_view signature, const uint8_t* data,
                size_t length) {
  const AreaWrite area{signature, data, length};
  return store_areas(file, std::span(&area, 1));
}

void save_setup() {
  using namespace main_area;
  uint8_t* d = MainInstallation.data;
  if (const EditWindow* w = CurrentWindow) {
    d[kInsertMode] = w->insertMode;
    d[kAutoIndent] = w->autoIndent;
    d[kFixedTabs] = w->fixedTabs;
    put_word(d, kLeftMargin, w->leftMargin);
    put_word(d, kRightMargin, w->rightMargin);
    put_word(d, kTopMargin, w->topMargin);
    put_word(d, kBottomMargin, w->bottomMargin);
    put_word(d, kPageLength, w->pageLength);
  }
  put_word(d, kUndoLimit, std::clamp(UndoStackLimit, 0, 32767));
  // The option commands change the settings in use; the next start takes
  // them from the areas.
  put_word(d, kTabSize, Installed.tabSize);
  d[kKeyHelp] = Installed.keyHelp;
  d[kZoomState] = Installed.startZoomed;
  ScreenArea& screen = ScreenInstallation;
  screen.noSnowCheck = Installed.noSnowCheck;
  screen.blockCursorOn = Installed.blockCursorOn;
  screen.lines43 = Installed.lines43;
  // A monochrome display's colours are the monochrome set's only.
  uint8_t* set = screen_monochrome() ? screen.monoColors : screen.colorColors;
  std::copy(Colours.begin(), Colours.end(), set);
  (screen_monochrome() ? Installed.monoColours : Installed.colourColours) = Colours;

  prompt_working();
  const AreaWrite areas[] = {
      {signature_of(MainInstallation.signature), MainInstallation.data,
       sizeof MainInstallation.data},
      {signature_of(screen.signature), screen.monoColors,
       sizeof(ScreenArea) - sizeof screen.signature},
  };
  const bool stored = store_areas(ProgramFile, areas);
  prompt_restore();
  if (!stored) return;
  esc_box(around_name(get_message(msg::kStoredDefaultsIn), ProgramFile,
                      " -" + get_message(msg::kPressEscToContinue)),
          kOrdinaryBox);
}

}  // namespace editor
