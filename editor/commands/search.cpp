// The search itself: options, and the line-by-line scan every search
// command shares.
#include "editor/commands/search.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/text/block.h"
#include "platform/dos/dos.h"

namespace editor {

namespace {

// The abort key is looked for every this many lines: often enough to feel
// immediate, rarely enough not to cost on long files.
constexpr int kPollEveryLines = 256;

// Whether the occurrence of `len` characters at 1-based column col lies in
// the marked block.
bool inside_block(const TextLine* line, int col, int len) {
  if (!block_usable() || !block_contains(line, col, true)) return false;
  const bool checkBegin = ColumnBlock || line == BlockBeginPos.line;
  const bool checkEnd = ColumnBlock || line == BlockEndPos.line;
  if (checkBegin && col < BlockBeginPos.col) return false;
  if (checkEnd && col + len - 1 >= BlockEndPos.col) return false;
  return true;
}

}  // namespace

bool is_search_separator(uint8_t ch) {
  static constexpr std::string_view kSeparators = " \t\r\n',./?;:\"<>[]{}-=\\+|()*%@&^$#!~";
  return kSeparators.find(static_cast<char>(ch)) != std::string_view::npos;
}

int line_end_length(std::string_view text) {
  if (text.empty() || text.back() != '\n') return 0;
  return text.size() >= 2 && text[text.size() - 2] == '\r' ? 2 : 1;
}

SearchOptions parse_options(std::string_view text) {
  SearchOptions o;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t ch = dos::UpperAsciiChar(static_cast<uint8_t>(text[i]));
    switch (ch) {
      case 'U':
        o.ignoreCase = true;
        break;
      case 'B':
        o.backward = true;
        break;
      case 'G':
        o.global = true;
        break;
      case 'L':
        o.limit = true;
        break;
      case 'W':
        o.wholeWords = true;
        break;
      case 'N':
        o.ask = false;
        break;
      default:
        if (ch >= '0' && ch <= '9') {
          long value = 0;
          for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min<long>(value * 10 + (text[i] - '0'), kMaxRepeatCount);
          --i;
          o.count = value < 1 ? 1 : static_cast<int>(value);
        }
        break;
    }
  }
  return o;
}

TextPos search_text(TextLine* line, int col) {
  const SearchOptions& o = Search.parsed;
  if (Search.text.empty() || line == nullptr) return {};
  std::string needle = Search.text;
  if (o.ignoreCase)
    for (char& c : needle) c = static_cast<char>(dos::UpperAsciiChar(static_cast<uint8_t>(c)));
  const std::string_view pattern(needle);
  const int n = static_cast<int>(pattern.size());
  // Linux text has no CR: a text ending in a lone LF finds line ends too.
  const bool lfOnly = line_end_length(pattern) == 1;
  // Only a match that reaches past the text (a pattern ending in a blank
  // or a line end) or a case-blind one needs the line copied with its end.
  const uint8_t lastCh = static_cast<uint8_t>(pattern.back());
  const bool copy = o.ignoreCase || lastCh == ' ' || lastCh == '\r' || lastCh == '\n';
  char buffer[kMaxLineLength + 3];
  const bool abortable = AbortableOperation;
  AbortableOperation = true;
  TextPos found;
  for (int lines = 0; line != nullptr; ++lines) {
    if (lines % kPollEveryLines == 0) {
      key_poll();
      if (AbortFlag) break;
    }
    const int length = line_length(line);
    std::string_view hay;
    if (copy) {
      std::memcpy(buffer, line->text + 1, static_cast<size_t>(length));
      int extra = 2;
      if (line->next == nullptr) {
        buffer[length] = buffer[length + 1] = ' ';
      } else if (lfOnly) {
        buffer[length] = '\n';
        extra = 1;
      } else {
        buffer[length] = '\r';
        buffer[length + 1] = '\n';
      }
      if (o.ignoreCase)
        for (int i = 0; i < length; ++i)
          buffer[i] = static_cast<char>(dos::UpperAsciiChar(static_cast<uint8_t>(buffer[i])));
      hay = std::string_view(buffer, static_cast<size_t>(length + extra));
    } else {
      hay = std::string_view(reinterpret_cast<const char*>(line->text + 1),
                             static_cast<size_t>(length));
    }
    // A line end that is not copied is a blank, CR or LF: a separator.
    const auto accepted = [&](size_t at) {
      if (o.wholeWords) {
        if (at > 0 && !is_search_separator(static_cast<uint8_t>(hay[at - 1]))) return false;
        const size_t end = at + static_cast<size_t>(n);
        if (end < hay.size() && !is_search_separator(static_cast<uint8_t>(hay[end]))) return false;
      }
      return !o.limit || inside_block(line, static_cast<int>(at) + 1, n);
    };
    size_t at = std::string_view::npos;
    if (!o.backward) {
      if (col >= 1 && static_cast<size_t>(col - 1) < hay.size()) {
        at = hay.find(pattern, static_cast<size_t>(col - 1));
        while (at != std::string_view::npos && !accepted(at)) at = hay.find(pattern, at + 1);
      }
    } else if (col - n >= 0) {
      at = hay.rfind(pattern, static_cast<size_t>(col - n));
      while (at != std::string_view::npos && !accepted(at))
        at = at == 0 ? std::string_view::npos : hay.rfind(pattern, at - 1);
    }
    if (at != std::string_view::npos) {
      found = TextPos{line, static_cast<int>(at) + 1};
      break;
    }
    if (o.limit && line == (o.backward ? BlockBeginPos.line : BlockEndPos.line)) break;
    if (o.backward) {
      line = line->prev;
      if (line != nullptr) col = line_length(line) + 2;
    } else {
      line = line->next;
      col = 1;
    }
  }
  AbortableOperation = abortable;
  return found;
}

bool replace_cells(TextLine* line, int col, int count, std::string_view with) {
  const int length = line_length(line);
  count = std::clamp(std::min(count, length - col + 1), 0, kMaxLineLength);
  const int grow = static_cast<int>(with.size()) - count;
  const int newLength = std::max(length, col - 1) + grow;
  if (newLength > kMaxLineLength) {
    show_error(msg::kInsufficientMemory);
    return false;
  }
  if (grow > 0 && !line_reserve(line, newLength, true)) return false;
  uint8_t* text = line->text;
  const int tailFrom = col + count;  // the first cell after the match
  if (grow != 0 && length >= tailFrom)
    std::memmove(text + tailFrom + grow, text + tailFrom,
                 static_cast<size_t>(length - tailFrom + 1));
  if (grow < 0) std::memset(text + newLength + 1, ' ', static_cast<size_t>(-grow));
  if (!with.empty()) std::memcpy(text + col, with.data(), with.size());
  if (grow != 0) {
    // Positions after the match go with the text; those inside it stay
    // inside the replacement.
    const int limitCol = col + static_cast<int>(with.size());
    auto shift = [&](TextPos& p) {
      if (p.line == line && p.col >= tailFrom) p.col = std::max(p.col + grow, limitCol);
    };
    shift(BlockBeginPos);
    shift(BlockEndPos);
    for (TextPos& m : Markers) shift(m);
  }
  return true;
}

}  // namespace editor
