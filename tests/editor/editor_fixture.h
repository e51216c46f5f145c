// A fresh editor on the test machine for each test: small arena, empty
// window ring, no block or markers, default settings.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "editor/app/hooks.h"
#include "editor/commands/command_state.h"
#include "editor/commands/files.h"
#include "editor/commands/window_commands.h"
#include "editor/display/colours.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"
#include "editor/text/text_line.h"
#include "editor/text/undo_stack.h"
#include "editor/text/window.h"
#include "platform/testing/test_console.h"

namespace editor::testing {

inline void reset_editor(uint64_t heapBytes, int lastRow = 25) {
  hooks_install();
  load_cancel();  // a file still arriving would add to lines of the old heap
  heap_init(heapBytes);
  undo_forget();
  Installed = InstalledDefaults{};
  Colours = Installed.colourColours;
  ControlAttr = Colours[kMarkedBlock];
  MemoryReserve = kNormalReserve;
  ExactSizeMode = false;
  char_class_init();
  file_id_reset();
  marks_reset();
  windows_init();
  WindowCommandHooks = WindowHooks{};
  LastRow = lastRow;
  LastPosition = TextPos{};
  RedrawNeeded = CursorPlaceNeeded = true;
  ScrollCount = 0;
  FullRedrawLock = true;
  ExitRequested = false;
  MenuDone = true;
  AbortFlag = ErrorFlag = AbortableOperation = false;
  KeyPollingOff = false;
  key_flush();
}

// A list of lines holding the texts, linked in order; returns the first.
inline TextLine* make_lines(std::initializer_list<std::string> texts) {
  TextLine* first = nullptr;
  TextLine* last = nullptr;
  for (const std::string& t : texts) {
    TextLine* line = line_new(static_cast<int>(t.size()));
    for (size_t i = 0; i < t.size(); ++i) line->text[i + 1] = static_cast<uint8_t>(t[i]);
    line->prev = last;
    if (last != nullptr) last->next = line;
    else first = line;
    last = line;
  }
  return first;
}

inline std::string text_of(const TextLine* line) {
  return std::string(reinterpret_cast<const char*>(static_cast<const uint8_t*>(line->text)) + 1,
                     static_cast<size_t>(line_length(line)));
}

inline std::vector<std::string> texts_from(const TextLine* line) {
  std::vector<std::string> out;
  for (; line != nullptr; line = line->next) out.push_back(text_of(line));
  return out;
}

// Replaces a window's file by these lines.
inline void give_text(EditWindow* w, std::initializer_list<std::string> texts) {
  window_release_file(w);
  w->topLine = w->curLine = make_lines(texts);
  w->cursorRow = w->cursorCol = 1;
}

class EditorTest : public ::testing::Test {
 protected:
  explicit EditorTest(uint64_t heapBytes = 1 << 20, int rows = 25) : m(rows) {
    reset_editor(heapBytes, rows);
  }
  platform::testing::TestMachine m;
};

}  // namespace editor::testing
