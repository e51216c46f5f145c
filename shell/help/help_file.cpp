/*
 * Decodes the help file format declared in the header. ReadHelpEntry turns a topic number into an
 * offset and length from the fixed six-byte index, and ReadHelpText fetches that many bytes.
 * SplitHelpPages cuts the text into page ranges, and ComposeHelpPage lays one range out as a grid
 * of character and colour cells with a header and footer. All reads go through HelpFileSource, so
 * the same code serves a file or a memory span, and the page ranges index into text the caller
 * must keep alive.
 */
#include "shell/help/help_file.h"

#include <algorithm>

namespace shell {

bool MemoryHelpSource::ReadAt(uint32_t offset, uint32_t count, std::vector<uint8_t>& out) {
  out.clear();
  // An offset at or past the end gives an empty result and true, since a short read is not a
  // failure for this interface.
  if (offset >= bytes_.size()) return true;
  // Clamps to what is left: with 100 bytes, ReadAt(90, 20) returns 10 bytes.
  const size_t n = std::min<size_t>(count, bytes_.size() - offset);
  out.assign(bytes_.begin() + offset, bytes_.begin() + offset + n);
  return true;
}

HelpStatus ReadHelpEntry(HelpFileSource& file, int topic, HelpEntry& entry) {
  entry = {};
  if (topic < 0) return HelpStatus::ReadError;
  std::vector<uint8_t> raw;
  // Computed in 64 bits so a large topic cannot wrap: topic 10 reads bytes 60 to 65.
  const uint64_t at = static_cast<uint64_t>(topic) * 6;
  // Keeps the whole six-byte entry inside 32-bit offsets before narrowing for ReadAt.
  if (at > UINT32_MAX - 6) return HelpStatus::ReadError;
  // A file ending inside the index yields fewer than 6 bytes and so ReadError, not NoHelp.
  if (!file.ReadAt(static_cast<uint32_t>(at), 6, raw) || raw.size() != 6)
    return HelpStatus::ReadError;
  // Little-endian: the bytes 10 00 00 00 20 00 give offset 16 and length 32.
  entry.offset = static_cast<uint32_t>(raw[0]) | static_cast<uint32_t>(raw[1]) << 8 |
                 static_cast<uint32_t>(raw[2]) << 16 | static_cast<uint32_t>(raw[3]) << 24;
  entry.length = static_cast<uint16_t>(raw[4] | raw[5] << 8);
  return entry.empty() ? HelpStatus::NoHelp : HelpStatus::Ok;
}

bool ReadHelpText(HelpFileSource& file, const HelpEntry& entry, std::vector<uint8_t>& text) {
  if (!file.ReadAt(entry.offset, entry.length, text)) return false;
  // A short result means the entry points past the end of the data.
  return text.size() == entry.length;
}

std::vector<HelpPage> SplitHelpPages(std::span<const uint8_t> text) {
  size_t end = text.size();
  // Only the text before the first topic end is paged; anything after it is never shown.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == helpbyte::kTopicEnd) {
      end = i;
      break;
    }
  }
  std::vector<HelpPage> pages;
  size_t begin = 0;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == helpbyte::kPageEnd) {
      // A page excludes its mark: for A,12,B,12,26 the pages are [0,1) and [2,3), and the trailing
      // mark adds none.
      pages.push_back({begin, i});
      begin = i + 1;
    }
  }
  // A page mark that closes the text opens no page of its own.
  if (begin < end || pages.empty()) pages.push_back({begin, end});
  // An empty text gives the single page {0,0}, so callers can always show page 1.
  return pages;
}

std::string HelpPageHeader(int page, int total) {
  return "Page " + std::to_string(page) + " of " + std::to_string(total);
}

std::string HelpPageFooter(int page, int total) {
  std::string footer;
  if (page >= 2) footer += "<PageUp> for Previous Page ";
  if (page < total) {
    if (!footer.empty()) footer += ",";
    footer += "<PgDn> for Next Page";
  }
  return footer;
}

std::string HelpPageImage::row(int r) const {
  std::string s;
  // Builds columns 1 to width of row r from the cells; r must lie in 1..height, since at() indexes
  // the vector unchecked.
  for (int c = 1; c <= width; ++c) s += static_cast<char>(at(r, c).ch);
  return s;
}

namespace {

void PutText(HelpPageImage& image, int row, int col, std::string_view text, HelpColour colour) {
  for (char ch : text) {
    // Characters outside the grid are dropped, but col still advances so the ones after them keep
    // their columns.
    if (row >= 1 && row <= image.height && col >= 1 && col <= image.width)
      image.cells[static_cast<size_t>((row - 1) * image.width + (col - 1))] =
          HelpCell{static_cast<uint8_t>(ch), colour};
    ++col;
  }
}

}  // namespace

HelpPageImage ComposeHelpPage(std::span<const uint8_t> text, const std::vector<HelpPage>& pages,
                              int number, int width, int height) {
  HelpPageImage image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  // Negative sizes become zero, and a zero-sized grid is returned blank before anything is drawn.
  image.cells.assign(static_cast<size_t>(image.width) * image.height, HelpCell{});
  if (pages.empty() || image.cells.empty()) return image;
  // Out-of-range page numbers are clamped: 0 shows page 1, and 9 of 3 shows page 3.
  number = std::clamp(number, 1, static_cast<int>(pages.size()));
  const int total = static_cast<int>(pages.size());

  PutText(image, 1, 60, HelpPageHeader(number, total), HelpColour::Window);

  const HelpPage& page = pages[static_cast<size_t>(number - 1)];
  // The page bounds are clamped to the text, so a page list from another text cannot index past
  // it.
  const size_t end = std::min(page.end, text.size());
  HelpColour colour = HelpColour::Characters;
  int row = 1, col = 2;
  for (size_t i = std::min(page.begin, end); i < end; ++i) {
    const uint8_t b = text[i];
    if (b == helpbyte::kPageEnd || b == helpbyte::kTopicEnd) break;
    switch (b) {
      case helpbyte::kNewLine:
        ++row;
        col = 2;
        // Setting i to end - 1 lets the loop's own increment end it once the rows run out.
        if (row > image.height) i = end - 1;  // nothing more can show
        break;
      case helpbyte::kTitles:
        colour = HelpColour::Titles;
        break;
      case helpbyte::kHighlight:
        colour = HelpColour::Highlight;
        break;
      case helpbyte::kCharacters:
        colour = HelpColour::Characters;
        break;
      default:
        // Any byte not handled above is drawn as a character in the current colour.
        PutText(image, row, col, std::string_view(reinterpret_cast<const char*>(&b), 1), colour);
        ++col;
    }
  }

  const std::string footer = HelpPageFooter(number, total);
  if (!footer.empty()) {
    // Centred but never left of column 1: on page 2 of 3 the 48-character footer at width 74
    // starts at column 13.
    const int at = std::max(1, (image.width - static_cast<int>(footer.size())) / 2);
    PutText(image, image.height, at, footer, HelpColour::Window);
  }
  return image;
}

}  // namespace shell
