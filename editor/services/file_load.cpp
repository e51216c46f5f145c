// Reading a file into lines, and opening a file into a window.
//
// The file is read in large blocks and its lines are cut straight out of
// them, each into a line buffer of its exact length: a file of millions of
// lines costs little more than its text and one record per line.
#include <cstring>
#include <string>
#include <vector>

#include "editor/core/block.h"
#include "editor/core/defaults.h"
#include "editor/core/state.h"
#include "editor/core/text_line.h"
#include "editor/core/window.h"
#include "editor/services/dialog.h"
#include "editor/services/files.h"
#include "editor/services/io_check.h"
#include "editor/services/keyboard.h"
#include "editor/services/message.h"
#include "editor/services/prompt.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"

namespace editor {

namespace {

constexpr int kMsgAccessDenied = 5;
constexpr int kMsgCannotReadDevice = 34;
constexpr int kMsgNewFile = 301;
constexpr int kMsgReading = 325;
constexpr int kPiece = 998;
constexpr size_t kBlock = size_t{1} << 20;
constexpr uint8_t kEofMark = 0x1A;
constexpr uint64_t kPollMs = 100;

std::string message_line(int number) {
  std::string t = get_message(number);
  if (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Builds the chain of new lines; stops at the first line there is no
// memory for (the error is shown by the line allocation).
class LineBuilder {
 public:
  bool failed = false;
  TextLine* first = nullptr;
  TextLine* last = nullptr;
  int32_t count = 0;

  void add_logical(const uint8_t* p, size_t n) {
    do {
      const size_t take = n > kPiece ? kPiece : n;
      add_piece(p, take);
      p += take;
      n -= take;
    } while (n > 0 && !failed);
  }

 private:
  std::string expanded_;

  void add_piece(const uint8_t* p, size_t n) {
    if (failed) return;
    if (FileSettings.expandTabs && n > 0 && std::memchr(p, '\t', n) != nullptr) {
      const int tab = Installed.tabSize > 0 ? Installed.tabSize : 8;
      expanded_.clear();
      for (size_t i = 0; i < n; ++i) {
        if (p[i] == '\t') expanded_.append(tab - expanded_.size() % tab, ' ');
        else expanded_.push_back(static_cast<char>(p[i]));
      }
      // Expansion can carry a piece past the longest line: the rest goes on
      // further lines rather than being cut off.
      const auto* e = reinterpret_cast<const uint8_t*>(expanded_.data());
      size_t left = expanded_.size();
      do {
        const size_t take = left > kPiece ? kPiece : left;
        store(e, take);
        e += take;
        left -= take;
      } while (left > 0 && !failed);
      return;
    }
    store(p, n);
  }

  void store(const uint8_t* p, size_t n) {
    TextLine* line = line_new(static_cast<int>(n));
    if (line == nullptr) {
      failed = true;
      return;
    }
    if (n > 0) std::memcpy(line->text + 1, p, n);
    if (FileSettings.stripHighBit && n > 0 && line->text[1] == '.') {
      // A leading dot (formatter commands) would be taken for a command of
      // the editor's own print formatter.
      line->text[1] = '@';
      if (n > 1 && line->text[2] == '.') line->text[2] = '@';
    }
    line->prev = last;
    if (last != nullptr) last->next = line;
    else first = line;
    last = line;
    ++count;
  }
};

}  // namespace

bool load_file(const std::string& name, bool merge) {
  if (name.empty() || AbortFlag || CurrentWindow == nullptr) return false;
  prompt_show_now(message_line(kMsgReading));
  dos::Handle file;
  const dos::Result opened = dos::Open(name, dos::OpenMode::Read, file);
  if (opened != dos::err::kOk) {
    report_io_error(io_result_of(opened));
    return false;
  }
  MemoryReserve = kCopyLoadReserve;
  ExactSizeMode = true;
  const bool wasAbortable = AbortableOperation;
  AbortableOperation = true;

  LineBuilder lines;
  std::vector<uint8_t> buffer(kBlock + kPiece + 2);
  size_t tail = 0;  // bytes carried over from the previous block
  bool ended = false, sawLf = false, styleKnown = false, readError = false;
  dos::LineEnds style = dos::LineEnds::CrLf;
  bool lastHadEnd = false;
  uint64_t lastPoll = platform::Ticks();
  bool hadMark = false;
  while (!ended && !lines.failed) {
    uint32_t got = 0;
    if (read_checked(file, buffer.data() + tail, static_cast<uint32_t>(kBlock), got)) {
      readError = true;
      break;
    }
    const bool atEnd = got < kBlock;
    size_t filled = tail + got;
    if (FileSettings.stripHighBit)
      for (size_t i = tail; i < filled; ++i) buffer[i] &= 0x7F;
    if (atEnd) {
      // 1Ah at the very end of a file is the DOS end mark, not text.
      while (filled > 0 && buffer[filled - 1] == kEofMark) {
        --filled;
        hadMark = true;
      }
    }
    const uint8_t* p = buffer.data();
    const uint8_t* end = p + filled;
    while (p < end && !lines.failed) {
      const auto* lf = static_cast<const uint8_t*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (lf == nullptr) break;
      const bool cr = lf > p && lf[-1] == '\r';
      if (!styleKnown) {
        style = cr ? dos::LineEnds::CrLf : dos::LineEnds::Lf;
        styleKnown = true;
      }
      sawLf = true;
      lines.add_logical(p, static_cast<size_t>(lf - p) - (cr ? 1 : 0));
      p = lf + 1;
      lastHadEnd = true;
    }
    size_t rest = static_cast<size_t>(end - p);
    if (atEnd) {
      if (rest > 0 && !lines.failed) {
        lines.add_logical(p, rest);
        lastHadEnd = false;
      }
      ended = true;
      break;
    }
    // A long run without a line end leaves its whole pieces now; the rest
    // (at most one piece and a CR) joins the next block.
    while (rest > kPiece + 1 && !lines.failed) {
      lines.add_logical(p, kPiece);
      p += kPiece;
      rest -= kPiece;
      lastHadEnd = false;
    }
    std::memmove(buffer.data(), p, rest);
    tail = rest;
    // Polling shows the screen too: a few times a second is enough for the
    // abort key and costs the load nothing.
    if (platform::Ticks() - lastPoll >= kPollMs) {
      lastPoll = platform::Ticks();
      key_poll();
      if (AbortFlag) break;
    }
  }
  dos::Close(file);
  MemoryReserve = kNormalReserve;
  ExactSizeMode = false;
  AbortableOperation = wasAbortable;
  if (lines.failed) ErrorFlag = false;  // what was read stays: the file counts as loaded
  (void)sawLf;

  EditWindow* w = CurrentWindow;
  if (lines.first != nullptr) {
    TextLine* at = w->curLine;
    const bool replaceEmpty = !merge && at != nullptr && at->prev == nullptr && at->next == nullptr &&
                              line_length(at) == 0 && !file_shown_elsewhere(w);
    if (replaceEmpty) {
      line_unlink_fixup(at);
      line_free(at);
      w->topLine = w->curLine = lines.first;
    } else {
      lines.last->next = at->next;
      if (at->next != nullptr) at->next->prev = lines.last;
      at->next = lines.first;
      lines.first->prev = at;
    }
    FullRedrawLock = false;
  }
  if (merge) {
    if (lines.first != nullptr) {
      w->modified = true;
      block_clear_flags();
      BlockBeginPos = TextPos{lines.first, 1};
      BlockEndPos = TextPos{lines.last, line_length(lines.last) + 1};
      BlockHidden = false;
    }
  } else {
    w->cursorRow = w->cursorCol = 1;
    w->lineNo = 1;
    w->hScroll = 1;
    FileFormat& f = file_format(w->fileId);
    f.ends = style;
    f.finalLineEnd = lastHadEnd;
    f.eofMark = style == dos::LineEnds::CrLf && hadMark;
  }
  RedrawNeeded = true;
  prompt_restore();
  return !readError || lines.first != nullptr;
}

bool file_open_into_window(const std::string& given) {
  EditWindow* w = CurrentWindow;
  const std::string name = given.empty() ? "NONAME" : given;
  if (name == "NONAME") {
    if (!window_new_file(w)) return false;
    return true;
  }
  if (file_is_device(name)) {
    show_error(kMsgCannotReadDevice);
    return false;
  }
  if (share_file_if_open(name)) return true;
  dos::Handle h;
  const dos::Result r = dos::Open(name, dos::OpenMode::Read, h);
  if (r == dos::err::kOk) {
    dos::Close(h);
    if (!window_new_file(w)) return false;
    w->fileName = name;
    load_file(name, false);
    w->fileName = name;
    w->modified = false;
    return true;
  }
  if (io_result_of(r) > 255) {
    report_io_error(io_result_of(r));
    return false;
  }
  // A file that is there but cannot be read is refused: creating it to
  // try the name would empty it.
  if (dos::Exists(name)) {
    show_error(kMsgAccessDenied);
    return false;
  }
  dos::Handle probe;
  if (dos::Create(name, 0, probe) != dos::err::kOk) {
    show_error(kMsgAccessDenied);
    return false;
  }
  dos::Close(probe);
  dos::Delete(name);
  if (!window_new_file(w)) return false;
  w->fileName = name;
  w->modified = false;
  prompt_show_now(message_line(kMsgNewFile));
  for (int waited = 0; waited < 1500 && !key_waiting(); waited += 5) platform::Delay(5);
  prompt_restore();
  RedrawNeeded = true;
  return true;
}

}  // namespace editor
