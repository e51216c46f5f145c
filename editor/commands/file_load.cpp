// Reading a file into lines, and opening a file into a window.
//
// The file is read in large blocks and its lines are cut straight out of
// them, each into a line buffer of its exact length: a file of millions of
// lines costs little more than its text and one record per line.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "editor/commands/files.h"
#include "editor/display/dialog.h"
#include "editor/display/io_check.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/line_originals.h"
#include "editor/text/state.h"
#include "editor/text/text_line.h"
#include "editor/text/window.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"

namespace editor {

namespace {

constexpr size_t kBlock = size_t{1} << 20;
constexpr uint8_t kEofMark = 0x1A;
constexpr uint64_t kPollMs = 100;
// Files from this size on have the arena's pages for them made ready in
// advance, this far ahead of the lines being made.
constexpr uint32_t kExpectFrom = uint32_t{8} << 20;
constexpr uint64_t kExpectAhead = uint64_t{32} << 20;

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
  int tab = 0;                // tabs expand to this width; 0 keeps them
  bool keepOriginals = true;  // off when the bytes are changed anyway

  // A line of the file without its line end, which `ends` says (line flag
  // bits); kLineContinues for the part of a line whose end has not been
  // read yet.
  // `tabFree` says the caller has seen that the bytes hold no tab.
  void add_logical(const uint8_t* p, size_t n, uint16_t ends, bool tabFree = false) {
    if (plain(p, n, tabFree)) {
      waiting_.push_back(Waiting{p, static_cast<uint32_t>(n), ends});
      if (waiting_.size() == kBatch) flush();
      return;
    }
    flush();  // the lines keep their order
    do {
      const size_t take = piece_cut(p, n);
      add_piece(p, take, take < n ? kLineContinues : ends);
      p += take;
      n -= take;
    } while (n > 0 && !failed);
  }

  // Makes the lines still waiting; their bytes must still be where they
  // were given (the caller flushes before it moves its buffer).
  void flush() {
    if (waiting_.empty()) return;
    size_t bytes = waiting_.size() * sizeof(TextLine);
    for (const Waiting& w : waiting_) bytes += heap_round(w.n + size_t{1});
    uint8_t* block = nullptr;
    if (!failed && memory_available(bytes, static_cast<uint64_t>(MemoryReserve)))
      block = static_cast<uint8_t*>(heap_alloc(bytes));
    if (block == nullptr) {
      // Near the end of memory the lines go one by one, so that the text
      // stops exactly at the first line there is no room for.
      for (const Waiting& w : waiting_) add_piece(w.p, w.n, w.ends);
      waiting_.clear();
      return;
    }
    // One block: the records side by side (walking the text touches
    // nothing else), then the buffers, each of the size a lone line of its
    // length would get, so that every record and buffer is released on its
    // own later exactly as one made by line_new.
    auto* record = reinterpret_cast<TextLine*>(block);
    uint8_t* text = block + waiting_.size() * sizeof(TextLine);
    for (const Waiting& w : waiting_) {
      auto* line = new (record++) TextLine;
      text[0] = ' ';
      std::memcpy(text + 1, w.p, w.n);
      line->text = text;
      line->size = static_cast<int16_t>(w.n);
      line->flags = static_cast<uint16_t>(kLineCreated | w.ends);
      line->next = nullptr;
      link_last(line);
      text += heap_round(w.n + size_t{1});
    }
    count += static_cast<int32_t>(waiting_.size());
    waiting_.clear();
  }

 private:
  void link_last(TextLine* line) {
    line->prev = last;
    if (last != nullptr)
      last->next = line;
    else
      first = line;
    last = line;
  }

  // A line that is one piece and held exactly as read (no tab to expand,
  // no blank at its end, no byte to change): most lines of most files.
  // These wait and are made many at a time.
  struct Waiting {
    const uint8_t* p;
    uint32_t n;
    uint16_t ends;
  };
  static constexpr size_t kBatch = 4096;
  std::vector<Waiting> waiting_;

  bool plain(const uint8_t* p, size_t n, bool tabFree) const {
    if (n > static_cast<size_t>(kPiece) || FileSettings.stripHighBit) return false;
    if (n > 0 && p[n - 1] == ' ') return false;
    return tabFree || tab == 0 || n == 0 || std::memchr(p, '\t', n) == nullptr;
  }

  std::string expanded_;

  void add_piece(const uint8_t* p, size_t n, uint16_t ends) {
    if (failed) return;
    TextLine* head = nullptr;
    const bool tabs = tab > 0 && n > 0 && std::memchr(p, '\t', n) != nullptr;
    if (tabs) {
      piece_expand(p, n, tab, expanded_);
      // Expansion can carry a piece past the longest line: the rest goes on
      // further lines rather than being cut off.
      const auto* e = reinterpret_cast<const uint8_t*>(expanded_.data());
      size_t left = expanded_.size();
      do {
        const size_t take = piece_cut(e, left);
        TextLine* line = store(e, take, take < left ? kLineContinues : ends);
        if (head == nullptr) head = line;
        e += take;
        left -= take;
      } while (left > 0 && !failed);
    } else {
      head = store(p, n, ends);
    }
    // Most lines are held exactly as read; the others (tabs expanded,
    // blanks at the end, which are not text) keep their bytes so that a
    // save can give them back untouched.
    const bool lossy = tabs || (n > 0 && p[n - 1] == ' ');
    if (lossy && !failed && keepOriginals && !original_keep(head, p, n, tab)) failed = true;
  }

  TextLine* store(const uint8_t* p, size_t n, uint16_t ends) {
    TextLine* line = line_new(static_cast<int>(n));
    if (line == nullptr) {
      failed = true;
      return nullptr;
    }
    if (n > 0) std::memcpy(line->text + 1, p, n);
    if (FileSettings.stripHighBit && n > 0 && line->text[1] == '.') {
      // A leading dot (formatter commands) would be taken for a command of
      // the editor's own print formatter.
      line->text[1] = '@';
      if (n > 1 && line->text[2] == '.') line->text[2] = '@';
    }
    line->flags |= ends;
    link_last(line);
    ++count;
    return line;
  }
};

// The next line end at or after p, or null when none comes before `end`;
// `tab` is set when a tab lies before it. Lines are short, so one pass
// looking for both is most of the load's reading; it may look at up to 15
// bytes past `end` (the buffer has room for them), never taking them.
const uint8_t* next_line_end(const uint8_t* p, const uint8_t* end, bool& tab) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i ht = _mm_set1_epi8('\t');
  unsigned tabs = 0;
  for (; p < end; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    const auto t = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ht)));
    if (ends != 0) {
      const int at = __builtin_ctz(ends);
      if (at >= end - p) break;
      tab = (tabs | (t & ((1u << at) - 1))) != 0;
      return p + at;
    }
    tabs |= t;
  }
  tab = tabs != 0;
  return nullptr;
#else
  const auto* lf = static_cast<const uint8_t*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
  tab = std::memchr(p, '\t', static_cast<size_t>((lf != nullptr ? lf : end) - p)) != nullptr;
  return lf;
#endif
}

// One file being read: the open handle, the block buffer with the bytes
// carried over from the last block, and what has been learned of the
// file's format so far.
struct Loader {
  dos::Handle file = 0;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kBlock + kPiece + 2 + 16);
  size_t tail = 0;        // bytes carried over from the previous block
  uint64_t consumed = 0;  // bytes of the file made into lines so far
  bool ended = false, styleKnown = false, readError = false;
  bool hadMark = false, lastHadEnd = false;
  uint32_t marks = 0;  // the 1Ah bytes ending the file
  dos::LineEnds style = dos::LineEnds::CrLf;
  uint64_t lastPoll = platform::Ticks();
  LineBuilder lines;
  int fileId = 0;  // the text the lines go to, while reading in the background
  std::string name;
  bool aborted = false;
  uint32_t size = 0;  // the file's size when opened
  // The arena's bytes in use, and the bytes of the file made into lines,
  // when the last block began: what the last block cost.
  uint64_t usedBefore = 0, consumedBefore = 0;
};

// The rest of a large file will take about what its last block took for
// each byte: the pages for the next stretch of it are made ready on the
// other core while this one cuts lines. Only a stretch ahead, and never
// more than the rest would take at that rate, so that the text's pages are
// made but hardly any others: a file whose end is unlike the block before
// leaves at most part of a stretch unused, and a block of mostly empty
// lines (24 bytes a byte) counts as at most 1.5 bytes a byte.
void expect_rest(Loader& l) {
  const uint64_t used = heap_in_use();
  const uint64_t usedBefore = l.usedBefore, consumedBefore = l.consumedBefore;
  l.usedBefore = used;
  l.consumedBefore = l.consumed;
  if (l.size < kExpectFrom || l.consumed >= l.size) return;
  if (used <= usedBefore || l.consumed <= consumedBefore) return;
  const double perByte = std::min(1.5, static_cast<double>(used - usedBefore) /
                                           static_cast<double>(l.consumed - consumedBefore));
  const auto rest = static_cast<uint64_t>(perByte * static_cast<double>(l.size - l.consumed));
  heap_expect(rest, kExpectAhead);
}

// The load's memory rules (a larger reserve, buffers of exact size) hold
// only while a block is being cut into lines, so that dialogs shown
// between background steps see the ordinary ones.
class LoadModes {
 public:
  explicit LoadModes(bool abortable) : wasAbortable_(AbortableOperation) {
    MemoryReserve = kCopyLoadReserve;
    ExactSizeMode = true;
    AbortableOperation = abortable;
  }
  ~LoadModes() {
    MemoryReserve = kNormalReserve;
    ExactSizeMode = false;
    AbortableOperation = wasAbortable_;
  }
  LoadModes(const LoadModes&) = delete;
  LoadModes& operator=(const LoadModes&) = delete;

 private:
  bool wasAbortable_;
};

// Reads at most `want` bytes and cuts the lines they complete. True while
// there is more to read; false at the end of the file, on a read error, a
// memory shortage or (when polling) the abort key.
bool read_block(Loader& l, size_t want, bool poll) {
  uint32_t got = 0;
  if (read_checked(l.file, l.buffer.data() + l.tail, static_cast<uint32_t>(want), got)) {
    l.readError = true;
    return false;
  }
  const bool atEnd = got < want;
  size_t filled = l.tail + got;
  if (FileSettings.stripHighBit)
    for (size_t i = l.tail; i < filled; ++i) l.buffer[i] &= 0x7F;
  if (atEnd) {
    // 1Ah at the very end of a file is the DOS end mark, not text.
    while (filled > 0 && l.buffer[filled - 1] == kEofMark) {
      --filled;
      l.hadMark = true;
      ++l.marks;
    }
  }
  const uint8_t* p = l.buffer.data();
  const uint8_t* end = p + filled;
  while (p < end && !l.lines.failed) {
    bool tab = false;
    const uint8_t* lf = next_line_end(p, end, tab);
    if (lf == nullptr) break;
    const bool cr = lf > p && lf[-1] == '\r';
    if (!l.styleKnown) {
      l.style = cr ? dos::LineEnds::CrLf : dos::LineEnds::Lf;
      l.styleKnown = true;
    }
    const dos::LineEnds style = cr ? dos::LineEnds::CrLf : dos::LineEnds::Lf;
    l.lines.add_logical(p, static_cast<size_t>(lf - p) - (cr ? 1 : 0),
                        style == l.style ? 0 : kLineEndOther, !tab);
    p = lf + 1;
    l.lastHadEnd = true;
  }
  l.lines.flush();
  if (l.lines.failed) return false;
  size_t rest = static_cast<size_t>(end - p);
  if (atEnd) {
    if (rest > 0) {
      l.lines.add_logical(p, rest, 0);
      l.lines.flush();
      l.lastHadEnd = false;
    }
    l.ended = true;
    return false;
  }
  // A long run without a line end leaves its whole pieces now; the rest
  // (at most one piece and a CR) joins the next block.
  while (rest > kPiece + 1 && !l.lines.failed) {
    const size_t take = piece_cut(p, rest);
    l.lines.add_logical(p, take, kLineContinues);
    p += take;
    rest -= take;
    l.lastHadEnd = false;
  }
  l.lines.flush();
  std::memmove(l.buffer.data(), p, rest);
  l.consumed += filled - rest;
  l.tail = rest;
  if (l.lines.failed) return false;
  expect_rest(l);
  // Polling shows the screen too: a few times a second is enough for the
  // abort key and costs the load nothing.
  if (poll && platform::Ticks() - l.lastPoll >= kPollMs) {
    l.lastPoll = platform::Ticks();
    key_poll();
    if (AbortFlag && AbortableOperation) {
      l.aborted = true;
      return false;
    }
  }
  return true;
}

void set_format(const Loader& l, int fileId) {
  FileFormat& f = file_format(fileId);
  f.ends = l.style;
  f.finalLineEnd = l.lastHadEnd;
  // The file's own end is given back: every 1Ah it had, in either style.
  f.eofMark = l.hadMark;
  f.eofMarks = l.marks;
  f.partOf.clear();
  f.partMessage = 0;
  if (!l.ended) {
    f.partOf = l.name;
    f.partMessage = l.lines.failed ? msg::kInsufficientMemory
                    : l.readError  ? msg::kDiskReadError
                                   : msg::kCommandAborted;
  }
}

// The file whose reading goes on while the editor waits for keys: a large
// file shows its first screen at once and the rest arrives in idle time.
std::unique_ptr<Loader> Background;

// The text may have gone (its last window closed, QuitAll) while it was
// still arriving: its lines are then no longer there to add to.
bool background_text_alive() {
  EditWindow* w = FirstWindow;
  if (w == nullptr) return false;
  do {
    if (w->fileId == Background->fileId && w->curLine != nullptr) return true;
    w = w->next;
  } while (w != FirstWindow);
  return false;
}

void background_complete() {
  dos::Close(Background->file);
  if (Background->lines.failed) ErrorFlag = false;  // what was read stays
  set_format(*Background, Background->fileId);
  Background.reset();
  RedrawNeeded = true;
}

// The first block of a file read in the background: enough for the first
// screens, small enough to show at once.
constexpr size_t kFirstBlock = size_t{256} << 10;

}  // namespace

void load_cancel() {
  if (Background == nullptr) return;
  dos::Close(Background->file);
  Background.reset();
}

bool load_in_background() { return Background != nullptr; }

bool load_background_step() {
  if (Background == nullptr) return false;
  if (!background_text_alive()) {
    load_cancel();
    return false;
  }
  bool more = false;
  {
    LoadModes modes(false);
    more = read_block(*Background, kBlock, false);
  }
  // Short texts fill their window as they arrive; a long one is already
  // showing all it can.
  if (Background->lines.count < 256) RedrawNeeded = true;
  if (!more) background_complete();
  return more;
}

void load_finish() {
  if (Background == nullptr) return;
  if (!background_text_alive()) {
    load_cancel();
    return;
  }
  // The user asked for a command, not for a load: the abort key cannot cut
  // the text short here (it stays in the queue for the command), or a
  // file would look whole with its end missing.
  prompt_show_now(message_line(msg::kReading));
  {
    LoadModes modes(false);
    while (read_block(*Background, kBlock, true)) {
    }
  }
  prompt_restore();
  background_complete();
}

bool load_file(const std::string& name, bool merge, bool background) {
  if (name.empty() || AbortFlag || CurrentWindow == nullptr) return false;
  // Only one file arrives at a time, and what follows may need all of it.
  load_finish();
  prompt_show_now(message_line(msg::kReading));
  auto l = std::make_unique<Loader>();
  l->lines.tab = FileSettings.expandTabs
                     ? std::clamp(Installed.tabSize > 0 ? Installed.tabSize : 8, 1, 255)
                     : 0;
  l->lines.keepOriginals = !FileSettings.stripHighBit;
  const dos::Result opened = dos::Open(name, dos::OpenMode::Read, l->file);
  if (opened != dos::err::kOk) {
    report_io_error(io_result_of(opened));
    return false;
  }
  if (dos::FileSize(l->file, l->size) != dos::err::kOk) l->size = 0;
  l->usedBefore = heap_in_use();
  EditWindow* w = CurrentWindow;
  TextLine* at = w->curLine;
  const bool replaceEmpty = !merge && at != nullptr && at->prev == nullptr && at->next == nullptr &&
                            line_length(at) == 0 && !file_shown_elsewhere(w);
  // Only a whole new text can go on arriving later: nothing else is
  // linked after its last line.
  const bool later = background && replaceEmpty;
  bool more = false;
  l->name = name;
  {
    LoadModes modes(true);
    more = read_block(*l, later ? kFirstBlock : kBlock, true);
    if (!later || l->lines.first == nullptr)
      while (more) more = read_block(*l, kBlock, true);
  }
  LineBuilder& lines = l->lines;
  if (!more) {
    dos::Close(l->file);
    if (lines.failed) ErrorFlag = false;  // what was read stays: the file counts as loaded
  }

  if (lines.first != nullptr) {
    if (replaceEmpty) {
      line_unlink_fixup(at);
      line_free(at);
      w->topLine = w->curLine = lines.first;
    } else {
      // The lines come in after `at` as lines of their own: a long line
      // that went on from it now ends there, and they take the file's
      // line ends as any new line does.
      at->flags &= static_cast<uint16_t>(~kLineContinues);
      for (TextLine* n = lines.first; n != nullptr; n = n->next)
        n->flags &= static_cast<uint16_t>(~kLineEndOther);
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
    set_format(*l, w->fileId);
  }
  const bool ok = !l->readError || lines.first != nullptr;
  if (more) {
    l->fileId = w->fileId;
    Background = std::move(l);
  }
  RedrawNeeded = true;
  prompt_restore();
  return ok;
}

bool file_open_into_window(const std::string& given) {
  EditWindow* w = CurrentWindow;
  const std::string name = given.empty() ? "NONAME" : given;
  if (name == "NONAME") {
    if (!window_new_file(w)) return false;
    return true;
  }
  if (!file_name_valid(name)) {
    show_error(msg::kInvalidFileName);
    return false;
  }
  if (file_is_device(name)) {
    show_error(msg::kCannotReadDevice);
    return false;
  }
  if (share_file_if_open(name)) return true;
  dos::Handle h;
  const dos::Result r = dos::Open(name, dos::OpenMode::Read, h);
  if (r == dos::err::kOk) {
    dos::Close(h);
    if (!window_new_file(w)) return false;
    w->fileName = name;
    load_file(name, false, true);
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
    show_error(msg::kAccessDenied);
    return false;
  }
  dos::Handle probe;
  if (dos::Create(name, 0, probe) != dos::err::kOk) {
    show_error(msg::kAccessDenied);
    return false;
  }
  dos::Close(probe);
  dos::Delete(name);
  if (!window_new_file(w)) return false;
  w->fileName = name;
  w->modified = false;
  prompt_show_now(message_line(msg::kNewFile));
  for (int waited = 0; waited < 1500 && !key_waiting(); waited += 5) platform::Delay(5);
  prompt_restore();
  RedrawNeeded = true;
  return true;
}

}  // namespace editor
