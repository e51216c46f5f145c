#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/version.h"
#include "shell/directory/io_check.h"
#include "shell/print/print_engine.h"

namespace shell {

const char* const kReleaseNotice = " (C) 1994";

namespace {

// Lines of a text file: a line ends at LF (a CR before it goes too), 1Ah
// bytes at the very end are the end-of-file mark. A line is kept up to
// `keep` characters; the rest of it is skipped.
class LineSource {
 public:
  explicit LineSource(::dos::Handle h) : handle_(h), buffer_(256 * 1024) {}

  ::dos::Result next(std::string& line, bool& got, size_t keep) {
    line.clear();
    got = false;
    size_t total = 0;  // bytes of the line, kept or not
    char last = 0;
    for (;;) {
      if (pos_ == end_) {
        if (eof_) break;
        const ::dos::Result r = fill();
        if (r != 0) return r;
        continue;
      }
      const char* start = buffer_.data() + pos_;
      const char* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
      const size_t n = nl ? size_t(nl - start) : end_ - pos_;
      // One more than kept, so that a CR before the LF is seen.
      if (line.size() <= keep) line.append(start, std::min(n, keep + 1 - line.size()));
      if (n > 0) last = start[n - 1];
      total += n;
      pos_ += n;
      if (nl) {
        ++pos_;
        if (last == '\r' && total <= keep + 1) line.pop_back();
        if (line.size() > keep) line.resize(keep);
        got = true;
        return 0;
      }
    }
    if (total == 0) return 0;
    // The last line had no line end: its trailing 1Ah marks are no text.
    if (onlyMarks_) return 0;
    while (!line.empty() && line.back() == '\x1A') line.pop_back();
    if (line.size() > keep) line.resize(keep);
    got = true;
    return 0;
  }

 private:
  ::dos::Result fill() {
    uint32_t got = 0;
    const ::dos::Result r = ::dos::Read(handle_, buffer_.data(), uint32_t(buffer_.size()), got);
    if (r != 0) return r;
    pos_ = 0;
    end_ = got;
    if (got < buffer_.size()) eof_ = true;
    // Whether the unterminated tail holds anything but end marks.
    bool marks = true;
    size_t i = end_;
    for (; i > 0 && buffer_[i - 1] != '\n'; --i)
      if (buffer_[i - 1] != '\x1A') marks = false;
    onlyMarks_ = i > 0 ? marks : onlyMarks_ && marks;
    return 0;
  }

  ::dos::Handle handle_;
  std::vector<char> buffer_;
  size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  bool onlyMarks_ = true;
};

struct PageState {
  // Wider than a page needs, so that numbering never wraps in a long file.
  uint32_t linesOnPage = 0;
  uint32_t lineNumber = 0;
  uint32_t page = 1;
  std::string name, date, time;
};

// Settings that cannot stall the engine whatever a loaded file held: a
// body of at least 5 lines (a header is 4) inside a longer page, tabs and
// lines at least 1 wide.
struct Geometry {
  uint32_t pageLength, bodyLines, lineWidth, tabSize, margin;
};
Geometry GeometryOf(const PrintSettings& s) {
  Geometry g;
  g.bodyLines = std::max<uint32_t>(s.bodyLines, 5);
  g.pageLength = std::max<uint32_t>(s.pageLength, g.bodyLines + 1);
  g.lineWidth = std::max<uint32_t>(s.lineWidth, 1);
  g.tabSize = std::max<uint32_t>(s.tabSize, 1);
  g.margin = s.leftMargin;
  return g;
}

std::string RightAligned(uint32_t n, size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

class TextPrinter {
 public:
  TextPrinter(const PrintSettings& s, PageState& page)
      : s_(s), g_(GeometryOf(s)), page_(page), formatted_(s.formatted != 0) {}

  std::string prefix(bool numbered) const {
    std::string p;
    if (!formatted_) return p;
    p.assign(g_.margin, ' ');
    if (s_.lineNumbers) p += numbered ? RightAligned(page_.lineNumber, 4) + ":  " : "       ";
    return p;
  }

  bool header() {
    while (page_.linesOnPage < g_.pageLength) {
      if (!PrintLine()) return false;
      ++page_.linesOnPage;
    }
    const std::string p = prefix(false);
    if (!PrintLine(p + "Zapt! Formatted Print Utility Version " + kVersion + kReleaseNotice +
                   "     Page " + std::to_string(page_.page)))
      return false;
    if (!PrintLine(p + "Listing of File -- " + page_.name)) return false;
    if (!PrintLine(p + "File Created on " + page_.date + " at " + page_.time)) return false;
    if (!PrintLine(p)) return false;
    page_.linesOnPage = 4;
    ++page_.page;
    return true;
  }

  bool line(const std::string& expanded) {
    const bool wrap = formatted_ && s_.wrapLines;
    const size_t shown = wrap ? expanded.size() : std::min<size_t>(expanded.size(), g_.lineWidth);
    size_t at = 0;
    bool first = true;
    do {
      if (formatted_ && page_.linesOnPage >= g_.bodyLines && !header()) return false;
      const size_t n = std::min<size_t>(shown - at, g_.lineWidth);
      out_ = prefix(first);
      out_.append(expanded, at, n);
      out_ += "\r\n";
      if (!PrintWrite(out_)) return false;
      ++page_.linesOnPage;
      at += n;
      first = false;
    } while (at < shown);
    return true;
  }

  bool fillPage() {
    if (!formatted_ || printOutput.kind == OutputKind::Screen) return true;
    while (page_.linesOnPage < g_.pageLength) {
      if (!PrintLine()) return false;
      ++page_.linesOnPage;
    }
    return true;
  }

 private:
  const PrintSettings& s_;
  Geometry g_;
  PageState& page_;
  bool formatted_;
  std::string out_;
};

void ShowLineNumber(uint32_t n) { ShowPrompt(20, 3, RightAligned(n, 4)); }

}  // namespace

std::string ExpandLine(std::string_view line, const PrintSettings& s, size_t limit) {
  const uint32_t tab = std::max<uint32_t>(s.tabSize, 1);
  std::string out;
  out.reserve(std::min(limit, line.size() + 16));
  for (unsigned char c : line) {
    if (out.size() >= limit) break;
    if (s.stripHighBit) c &= 0x7F;
    if (c == '\t' && s.tabsOn) {
      const size_t stop = std::min(limit, (out.size() / tab + 1) * tab);
      out.append(stop - out.size(), ' ');
    } else if (c < 32) {
      out += '^';
      if (out.size() < limit) out += char(c + 64);
    } else {
      out += char(c);
    }
  }
  return out;
}

uint8_t PrintTextFile(const std::string& dosName, std::string_view date, std::string_view time) {
  const PrintSettings& s = session.config->print;
  const bool toScreen = printOutput.kind == OutputKind::Screen;
  ::dos::Handle h = 0;
  if (ReportIoError(CheckIo(::dos::Open(dosName, ::dos::OpenMode::Read, h)))) return 0;
  ClearPrompt();
  if (toScreen) {
    ShowPrompt(2, 2, "Hit Any Key to Pause Display  - or -  Hit <ESC> to Abort Print Operation");
    ShowHint(2, 4, "Operation:   Print to Device in ASCII");
    const int rows = platform::video().rows();
    OpenBox(1, 1, 80, rows - 4, ColourOf(Colour::PrintWindow), "Print Text");
    platform::text().setAttr(ColourOf(Colour::PrintCharacters));
    OpenScreenOutput();
  } else {
    ShowPrompt(2, 2, "Hit <ESC> to Cancel Print");
    ShowPrompt(2, 3, "Printing Line ...");
    ShowHint(2, 4, "Operation:   Print to Device in ASCII");
  }
  PageState page;
  page.linesOnPage = GeometryOf(s).pageLength;
  page.name = dosName;
  page.date = date;
  page.time = time;
  TextPrinter printer(s, page);
  // Wrapping prints every character of a line; otherwise a line is read
  // as far as it can show.
  const bool whole = s.formatted && s.wrapLines;
  const size_t keep = whole ? SIZE_MAX / 2 : 255;
  LineSource source(h);
  std::string line;
  uint8_t lastKey = 0;
  bool ok = true;
  for (;;) {
    bool got = false;
    if (ReportIoError(CheckIo(source.next(line, got, keep)))) break;
    if (!got) break;
    ++page.lineNumber;
    // Looking at the keyboard shows the screen first: to a printer or a
    // file that is done every few hundred lines, not for each.
    const bool look = toScreen || (page.lineNumber & 0xFF) == 1;
    if (!toScreen && look) ShowLineNumber(page.lineNumber);
    bool stop = false;
    if (look && platform::KeyAvailable()) {
      lastKey = GetKey(false).ch;
      if (toScreen && lastKey != kEsc) {
        const int row = platform::video().rows() - 1;
        WriteCells("** Paused **", row, 34, ColourOf(Colour::Menu) ^ 0x80);
        lastKey = GetKey(false).ch;
        WriteCells("            ", row, 34, ColourOf(Colour::Menu));
      }
      stop = lastKey == kEsc;
    }
    if (!printer.line(ExpandLine(line, s, whole ? SIZE_MAX : 255))) {
      ok = false;
      break;
    }
    if (stop) break;
  }
  ::dos::Close(h);
  if (!toScreen) ShowLineNumber(page.lineNumber);
  if (ok) printer.fillPage();
  if (toScreen) {
    ShowPrompt(25, 3, "Press Any Key to Continue ...");
    lastKey = GetKey(false).ch;
    CloseBox();
    printOutput.kind = OutputKind::None;
  }
  return lastKey;
}

}  // namespace shell
