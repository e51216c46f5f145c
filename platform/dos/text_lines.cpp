// Line reading and writing that keeps a file's line-end style.
#include "platform/dos/text_lines.h"

namespace dos {

namespace {
// Both the reader's read size and the writer's flush threshold.
constexpr size_t kChunk = 32768;
}

// Drops the bytes already consumed so the buffer starts at unread data, then appends up to one
// chunk; on a read error the bytes that arrived are kept, and a zero-byte read marks the end of
// the file.
Result TextReader::fill() {
  if (pos_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + long(pos_));
    pos_ = 0;
  }
  size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  uint32_t got = 0;
  Result r = Read(handle_, buffer_.data() + old, kChunk, got);
  buffer_.resize(old + got);
  if (r != err::kOk) return r;
  if (got == 0) eof_ = true;
  return err::kOk;
}

// Each pass scans from pos_ for an LF; without one, and before the end of the file, another chunk
// is read and the scan repeats, so a line may span many fills.
Result TextReader::next(std::string& line, bool& got, size_t maxLength) {
  line.clear();
  got = false;
  if (maxLength == 0) maxLength = 1;
  for (;;) {
    // Look for a line end within what is buffered.
    size_t limit = buffer_.size();
    size_t scanned = pos_;
    size_t lf = std::string::npos;
    for (size_t i = pos_; i < limit; ++i) {
      if (buffer_[i] == '\n') {
        lf = i;
        break;
      }
    }
    scanned = lf == std::string::npos ? limit : lf;
    size_t textEnd = scanned;
    bool crlf = false;
    if (lf != std::string::npos && lf > pos_ && buffer_[lf - 1] == '\r') {
      textEnd = lf - 1;
      crlf = true;
    }
    // This also applies while no LF is buffered yet. With maxLength 4 and "abcdef\r\n" buffered,
    // "abcd" comes out, then "ef" with its line end.
    if (textEnd - pos_ > maxLength) {
      // A piece of a long line; a CR that ends the piece stays in the text.
      line.assign(buffer_.data() + pos_, maxLength);
      pos_ += maxLength;
      got = true;
      return err::kOk;
    }
    if (lf != std::string::npos) {
      line.assign(buffer_.data() + pos_, textEnd - pos_);
      pos_ = lf + 1;
      // Only the first line end decides the style; later mixed ends leave it unchanged.
      if (!styleKnown_) {
        style_ = crlf ? LineEnds::CrLf : LineEnds::Lf;
        styleKnown_ = true;
      }
      lastHadEnd_ = true;
      got = true;
      return err::kOk;
    }
    if (eof_) {
      // The last line without a line end; trailing 1Ah bytes are the DOS
      // end-of-file mark.
      size_t end = buffer_.size();
      while (end > pos_ && buffer_[end - 1] == 0x1A) --end;
      // Only 1Ah bytes remained, so no line is returned and lastHadEnd_ keeps the value the
      // preceding line set.
      if (end == pos_) {
        pos_ = buffer_.size();
        return err::kOk;
      }
      line.assign(buffer_.data() + pos_, end - pos_);
      pos_ = buffer_.size();
      lastHadEnd_ = false;
      got = true;
      return err::kOk;
    }
    Result r = fill();
    if (r != err::kOk) return r;
  }
}

Result TextWriter::flush() {
  if (buffer_.empty()) return err::kOk;
  uint32_t written = 0;
  Result r = Write(handle_, buffer_.data(), uint32_t(buffer_.size()), written);
  // Only the written bytes are dropped, so after a short write the rest stays buffered for the
  // next flush.
  buffer_.erase(0, written);
  return r;
}

Result TextWriter::line(std::string_view text) {
  buffer_.append(text);
  buffer_.append(style_ == LineEnds::CrLf ? "\r\n" : "\n");
  return buffer_.size() >= kChunk ? flush() : err::kOk;
}

Result TextWriter::text(std::string_view text) {
  buffer_.append(text);
  return buffer_.size() >= kChunk ? flush() : err::kOk;
}

Result TextWriter::finish() {
  if (style_ == LineEnds::CrLf) buffer_ += '\x1A';
  return flush();
}

std::vector<std::string> SplitLines(std::string_view data, LineEnds& style) {
  style = LineEnds::CrLf;
  bool known = false;
  std::vector<std::string> lines;
  while (!data.empty() && data.back() == 0x1A) data.remove_suffix(1);
  // Text after the last LF becomes a final line; a trailing LF adds no empty line, and data with
  // no LF keeps the CrLf default.
  size_t pos = 0;
  while (pos < data.size()) {
    size_t lf = data.find('\n', pos);
    if (lf == std::string_view::npos) {
      lines.emplace_back(data.substr(pos));
      break;
    }
    bool crlf = lf > pos && data[lf - 1] == '\r';
    if (!known) {
      style = crlf ? LineEnds::CrLf : LineEnds::Lf;
      known = true;
    }
    lines.emplace_back(data.substr(pos, lf - pos - (crlf ? 1 : 0)));
    pos = lf + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, LineEnds style) {
  std::string out;
  for (const std::string& l : lines) {
    out += l;
    // Every line gets an end, so a last line that had none when split gains one when joined.
    out += style == LineEnds::CrLf ? "\r\n" : "\n";
  }
  if (style == LineEnds::CrLf) out += '\x1A';
  return out;
}

}  // namespace dos
