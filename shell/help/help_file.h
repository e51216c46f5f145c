// The help file and its pages, as pure functions over bytes: reading a
// topic through its index entry, cutting the text into pages and laying a
// page out as cells. The viewer (help_viewer.h) puts them on the screen.
//
// File layout: topic t has a 6-byte index entry at offset 6 * t (32-bit
// offset of its text, 16-bit length, little-endian; either 0 means no
// help). In the text, 14 ends a line, 12 ends a page, 26 ends the topic,
// and 1, 2, 3 switch to the title, highlight and normal help colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

namespace helpbyte {
constexpr uint8_t kTitles = 1;
constexpr uint8_t kHighlight = 2;
constexpr uint8_t kCharacters = 3;
constexpr uint8_t kPageEnd = 12;
constexpr uint8_t kNewLine = 14;
constexpr uint8_t kTopicEnd = 26;
}  // namespace helpbyte

// Byte ranges of an open help file. A read past the end returns the bytes
// that are there (possibly none); false only when the read itself failed.
class HelpFileSource {
 public:
  virtual ~HelpFileSource() = default;
  virtual bool ReadAt(uint32_t offset, uint32_t count, std::vector<uint8_t>& out) = 0;
};

// A help file held in memory (tests, fuzzing, and a file read whole).
class MemoryHelpSource : public HelpFileSource {
 public:
  explicit MemoryHelpSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool ReadAt(uint32_t offset, uint32_t count, std::vector<uint8_t>& out) override;

 private:
  std::span<const uint8_t> bytes_;
};

struct HelpEntry {
  uint32_t offset = 0;
  uint16_t length = 0;
  bool empty() const { return offset == 0 || length == 0; }
};

enum class HelpStatus : uint8_t { Ok, NoHelp, ReadError };

// The index entry of a topic. ReadError when the entry cannot be read
// whole (a file shorter than the index, a negative topic); NoHelp for an
// entry with offset or length 0.
HelpStatus ReadHelpEntry(HelpFileSource& file, int topic, HelpEntry& entry);
// The topic text; false when the read fails or the file ends before
// `length` bytes (an entry pointing past the end of the file).
bool ReadHelpText(HelpFileSource& file, const HelpEntry& entry, std::vector<uint8_t>& text);

// One page: the bytes [begin, end) of the text, without its page mark.
struct HelpPage {
  size_t begin = 0;
  size_t end = 0;
};

// Cuts a topic into pages. The first 26 ends the text; a page mark right
// before the end (or at the end of a text without 26) opens no empty last
// page. There is always at least one page.
std::vector<HelpPage> SplitHelpPages(std::span<const uint8_t> text);

// "Page n of total", shown at column 60 of the first line.
std::string HelpPageHeader(int page, int total);
// The paging hint on the last line: empty on a one-page topic.
std::string HelpPageFooter(int page, int total);

enum class HelpColour : uint8_t { Window, Titles, Highlight, Characters };

struct HelpCell {
  uint8_t ch = ' ';
  HelpColour colour = HelpColour::Window;
  bool operator==(const HelpCell&) const = default;
};

// A page laid out in the box interior: width x height cells, row-major,
// 1-based access. Text that would leave the interior is cut, never wrapped.
struct HelpPageImage {
  int width = 0;
  int height = 0;
  std::vector<HelpCell> cells;
  const HelpCell& at(int row, int col) const {
    return cells[static_cast<size_t>((row - 1) * width + (col - 1))];
  }
  // The characters of a row, for tests and messages.
  std::string row(int r) const;
};

// Page `number` (1-based) of `pages`, laid out for an interior of the given
// size: the header, the text from column 2 of line 1 (each page starts in
// the normal help colour), and the footer centred on the last line.
HelpPageImage ComposeHelpPage(std::span<const uint8_t> text, const std::vector<HelpPage>& pages,
                              int number, int width, int height);

}  // namespace shell
