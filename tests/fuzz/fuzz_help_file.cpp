// The help reader on any bytes: every topic of a hostile file is read, cut
// into pages and laid out without reading outside the file or the page.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shell/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  shell::MemoryHelpSource src(bytes);
  const int topics = static_cast<int>(size / 6) + 2;
  for (int topic = -1; topic < topics && topic < 16; ++topic) {
    shell::HelpEntry entry;
    if (shell::ReadHelpEntry(src, topic, entry) != shell::HelpStatus::Ok) continue;
    std::vector<uint8_t> text;
    if (!shell::ReadHelpText(src, entry, text)) continue;
    const auto pages = shell::SplitHelpPages(text);
    if (pages.empty()) __builtin_trap();
    for (int p = 0; p <= static_cast<int>(pages.size()) + 1 && p < 6; ++p) {
      shell::ComposeHelpPage(text, pages, p, 74, 20);
      shell::ComposeHelpPage(text, pages, p, 3, 1);
    }
  }
  // The raw bytes as one topic text too.
  const auto pages = shell::SplitHelpPages(bytes);
  for (size_t p = 1; p <= pages.size() && p < 6; ++p)
    shell::ComposeHelpPage(bytes, pages, static_cast<int>(p), 74, 20);
  return 0;
}
