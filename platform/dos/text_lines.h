// Text lines of DOS and Linux files. A line ends at CR LF or at a lone LF;
// the style a file was read with is remembered so that writing it back keeps
// it. 1Ah bytes at the very end of a file are the DOS end-of-file mark and
// are dropped on reading; a 1Ah elsewhere is text. CR LF files get one 1Ah
// at the end when written; LF files never do. New files use CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace dos {

enum class LineEnds : uint8_t { CrLf, Lf };

// Reads lines from an open handle through a buffer.
class TextReader {
 public:
  explicit TextReader(Handle handle) : handle_(handle) {}

  // The next line, without its line end. A line longer than `maxLength` is
  // returned in pieces of `maxLength` bytes (the line end goes with the last
  // piece). `got` is false at the end of the file. A read error returns its
  // DOS result (kReadFault for a failing read).
  Result next(std::string& line, bool& got, size_t maxLength = SIZE_MAX);
  // The style of the first line end seen: CR LF until a lone LF comes first.
  LineEnds style() const { return style_; }
  // True when the last line of the file had a line end.
  bool endedWithLineEnd() const { return lastHadEnd_; }

 private:
  Result fill();
  Handle handle_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  bool eof_ = false;
  bool styleKnown_ = false;
  bool lastHadEnd_ = false;
  LineEnds style_ = LineEnds::CrLf;
};

// Writes lines to an open handle through a buffer.
class TextWriter {
 public:
  TextWriter(Handle handle, LineEnds style) : handle_(handle), style_(style) {}
  Result line(std::string_view text);  // the text and a line end
  Result text(std::string_view text);  // raw text, no line end
  // Writes what is buffered and, for CR LF, the final 1Ah.
  Result finish();

 private:
  Result flush();
  Handle handle_;
  LineEnds style_;
  std::string buffer_;
};

// The same rules over bytes in memory (lines without their ends).
std::vector<std::string> SplitLines(std::string_view data, LineEnds& style);
std::string JoinLines(const std::vector<std::string>& lines, LineEnds style);

}  // namespace dos
