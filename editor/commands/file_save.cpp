// Writing texts to files: saving a window's text with a backup, writing
// the marked block, and the rescue files.
//
// A save never puts the old file at risk: the text goes into a new file in
// the same directory, which is flushed to disk and only then takes the
// name; the old file is kept as the backup. A save that fails leaves the
// old file as it was.
#include <algorithm>
#include <cstring>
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

constexpr size_t kFlushAt = size_t{1} << 18;
constexpr char kEofMark = 0x1A;

std::string_view line_text(const TextLine* line) {
  return {reinterpret_cast<const char*>(static_cast<const uint8_t*>(line->text)) + 1,
          static_cast<size_t>(line_length(line))};
}

// Collects the text and writes it in large pieces.
class Output {
 public:
  Output(dos::Handle h, bool report) : handle_(h), report_(report) {
    buffer_.reserve(kFlushAt + 2048);
  }
  bool failed = false;

  void text(std::string_view text) {
    if (FileSettings.writeTabs)
      buffer_ += compress_blanks(text, Installed.tabSize);
    else
      buffer_ += text;
  }
  void end(dos::LineEnds ends) { buffer_ += ends == dos::LineEnds::CrLf ? "\r\n" : "\n"; }
  void raw(std::string_view text) { buffer_ += text; }
  bool full() const { return buffer_.size() >= kFlushAt; }
  bool flush() {
    if (failed || buffer_.empty()) return !failed;
    if (report_) {
      failed = !write_checked(handle_, buffer_.data(), static_cast<uint32_t>(buffer_.size()));
    } else {
      uint32_t written = 0;
      failed = dos::Write(handle_, buffer_.data(), static_cast<uint32_t>(buffer_.size()),
                          written) != dos::err::kOk ||
               written != buffer_.size();
    }
    buffer_.clear();
    return !failed;
  }

 private:
  dos::Handle handle_;
  bool report_;
  std::string buffer_;
};

// A record whose piece of the file was kept (kLineOriginal) and whose
// records still hold exactly what that piece was loaded as: its bytes as
// read, with `end` its last record. Any edit, even one undone by hand, is
// judged by the text alone, so no edit needs to tell this module.
bool piece_unchanged(const TextLine* line, const TextLine* stop, std::string& scratch,
                     std::string_view& bytes, const TextLine*& end) {
  int tab = 0;
  bytes = original_of(line, tab);
  if (bytes.data() == nullptr) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  if (tab > 0 && std::memchr(p, '\t', n) != nullptr) {
    piece_expand(p, n, tab, scratch);
    p = reinterpret_cast<const uint8_t*>(scratch.data());
    n = scratch.size();
  }
  const TextLine* r = line;
  for (;;) {
    const size_t take = piece_cut(p, n);
    size_t shown = take;
    while (shown > 0 && p[shown - 1] == ' ') --shown;
    if (r == stop || line_text(r) != std::string_view(reinterpret_cast<const char*>(p), shown))
      return false;
    p += take;
    n -= take;
    if (n == 0) break;
    if (!(r->flags & kLineContinues) || r->next == nullptr) return false;
    r = r->next;
  }
  end = r;
  return true;
}

dos::LineEnds other_style(dos::LineEnds ends) {
  return ends == dos::LineEnds::CrLf ? dos::LineEnds::Lf : dos::LineEnds::CrLf;
}

// The lines of a text from `first`, each up to its last character (and the
// block's columns on its first and last line). Untouched pieces go out as
// they were read. A record that goes on in the next one (a long line) gets
// no line end; with `ownEnds` the others get their own (the file's, or the
// other style where the line had it), else all take the format's.
bool write_lines(Output& out, const TextLine* first, int firstCol, const TextLine* last,
                 int lastCol, const FileFormat& format, bool poll, bool ownEnds = true) {
  uint64_t lastPoll = platform::Ticks();
  // A piece may not run into the block's last line when only part of it is
  // written.
  const TextLine* stop = lastCol > 0 ? last : nullptr;
  std::string scratch;
  for (const TextLine* l = first; l != nullptr; l = l->next) {
    std::string_view kept;
    const TextLine* pieceEnd = nullptr;
    if ((l->flags & kLineOriginal) && !(l == first && firstCol > 1) &&
        piece_unchanged(l, stop, scratch, kept, pieceEnd)) {
      out.raw(kept);
      l = pieceEnd;
    } else {
      std::string_view t = line_text(l);
      if (l == last && lastCol > 0)
        t = t.substr(0, std::min<size_t>(t.size(), size_t(lastCol - 1)));
      if (l == first && firstCol > 1)
        t = firstCol - 1 < int(t.size()) ? t.substr(size_t(firstCol - 1)) : "";
      out.text(t);
    }
    const bool isLast = l == last || l->next == nullptr;
    const dos::LineEnds style =
        ownEnds && (l->flags & kLineEndOther) && !(l->flags & kLineContinues)
            ? other_style(format.ends)
            : format.ends;
    if (isLast ? format.finalLineEnd : !(l->flags & kLineContinues)) out.end(style);
    if (out.full()) {
      if (!out.flush()) return false;
      if (poll && platform::Ticks() - lastPoll >= 100) {
        lastPoll = platform::Ticks();
        key_poll();
        if (AbortFlag) return false;
      }
    }
    if (isLast) break;
  }
  return out.flush();
}

// The file's content, whole, under the backup name; the backup itself
// takes its name only when complete.
bool copy_to_backup(const std::string& name, const std::string& backup) {
  dos::Handle from, to;
  if (dos::Open(name, dos::OpenMode::Read, from) != dos::err::kOk) return false;
  if (dos::CreateReplacement(backup, to) != dos::err::kOk) {
    dos::Close(from);
    return false;
  }
  constexpr uint32_t kStep = uint32_t{8} << 20;
  bool ok = true;
  for (;;) {
    dos::CopyCount done;
    if (dos::CopyData(from, to, kStep, done) != dos::err::kOk || done.written != done.got) {
      ok = false;
      break;
    }
    if (done.got < kStep) break;
  }
  if (ok) {
    dos::CopyFileTime(from, to);
    dos::CopyFileMode(from, to);
  }
  dos::Close(from);
  if (!ok) {
    dos::AbandonReplacement(to);
    return false;
  }
  bool backupFailed = false;
  return dos::CommitReplacement(to, "", backupFailed) == dos::err::kOk;
}

}  // namespace

std::string compress_blanks(std::string_view text, int tabSize) {
  if (tabSize < 1) tabSize = 8;
  std::string out;
  out.reserve(text.size());
  int blanks = 0;
  char quote = 0;
  char prev = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const int col = static_cast<int>(i) + 1;
    if (quote == 0 && c == ' ') {
      ++blanks;
      // The next column follows a tab stop: the blanks before it become a tab.
      if (col % tabSize == 0 && blanks >= 2) {
        out.append(static_cast<size_t>((blanks + tabSize - 1) / tabSize), '\t');
        blanks = 0;
      }
    } else {
      out.append(static_cast<size_t>(blanks), ' ');
      blanks = 0;
      out.push_back(c);
      if (quote == 0) {
        if (c == '\'' || c == '"') quote = c;
      } else if (c == quote && !(quote == '"' && prev == '\\')) {
        quote = 0;
      }
    }
    prev = c;
  }
  out.append(static_cast<size_t>(blanks), ' ');
  return out;
}

bool save_file(const std::string& name, bool noKeyPoll) {
  EditWindow* w = CurrentWindow;
  if (w == nullptr || name.empty()) return false;
  load_finish();  // never write a text that is still arriving
  // Part of a file written over the file would lose the rest of it for
  // good (the second save replaces the backup too): that text can only go
  // to another name.
  const FileFormat& read = file_format(w->fileId);
  if (!read.partOf.empty() && (read.partOf == name || dos::SameFile(name, read.partOf))) {
    show_error(read.partMessage);
    return false;
  }
  if (!file_name_valid(name)) {
    show_error(msg::kInvalidFileName);
    return false;
  }
  prompt_working();
  const bool device = file_is_device(name);
  // A file with other names (hard links) keeps them only when written in
  // place: its old content is copied to the backup first, which then holds
  // it whatever happens to the write. Without a backup to copy to, the
  // links give way to the safe replacement.
  bool backupRefused = false;
  const std::string backup = device ? "" : backup_for(name, backupRefused);
  uint32_t links = 0;
  const bool inPlace =
      !device && !backup.empty() && dos::GetLinkCount(name, links) == dos::err::kOk && links > 1;
  if (inPlace && !copy_to_backup(name, backup)) {
    show_error(msg::kNoBackup);
    return false;
  }
  const bool wasAbortable = AbortableOperation;
  // Stopping a write in place half-way would leave half a file.
  AbortableOperation = !inPlace;
  dos::Handle h;
  const dos::Result r = device    ? dos::Create(name, 0, h)
                        : inPlace ? dos::Open(name, dos::OpenMode::ReadWrite, h)
                                  : dos::CreateReplacement(name, h);
  if (r != dos::err::kOk) {
    AbortableOperation = wasAbortable;
    report_io_error(io_result_of(r));
    return false;
  }
  const FileFormat format = file_format(w->fileId);
  Output out(h, true);
  bool ok = write_lines(out, file_first_line(w), 1, nullptr, 0, format, !noKeyPoll && !inPlace) &&
            !AbortFlag;
  if (ok && !device && format.eofMark) {
    out.raw(std::string(format.eofMarks, kEofMark));
    ok = out.flush();
  }
  AbortableOperation = wasAbortable;
  if (device) {
    dos::Close(h);
    // The text went out but is kept nowhere: it stays unsaved, so that
    // quitting still asks about it.
    if (ok) show_error(msg::kDeviceNotSaved);
    return false;
  } else if (inPlace) {
    uint32_t written = 0;
    // Nothing of a longer old text stays behind the new end.
    if (ok && dos::Write(h, "", 0, written) != dos::err::kOk) ok = false;
    const dos::Result c = dos::Close(h);
    if (ok && c != dos::err::kOk) {
      report_io_error(io_result_of(c));
      ok = false;
    }
    if (!ok) {
      show_error(msg::kOldTextInBackup);
      return false;
    }
  } else if (!ok) {
    dos::AbandonReplacement(h);
  } else {
    bool backupFailed = false;
    const dos::Result c = dos::CommitReplacement(h, backup, backupFailed);
    if (backupFailed) {
      show_error(msg::kNoBackup);
      return false;
    }
    if (c != dos::err::kOk) {
      report_io_error(io_result_of(c));
      return false;
    }
  }
  if (!ok) return false;
  const int id = w->fileId;
  for (EditWindow* v = w;;) {
    if (v->fileId == id) v->modified = false;
    v = v->next;
    if (v == nullptr || v == w) break;
  }
  RedrawNeeded = true;
  // The save itself went through; the user learns the old backup stayed.
  if (backupRefused) show_error(msg::kNoBackup);
  return true;
}

bool write_block(const std::string& name, bool exists, bool append) {
  if (BlockBeginPos.line == nullptr || BlockEndPos.line == nullptr || BlockHidden) {
    show_error(msg::kNoBlock);
    return false;
  }
  if (!file_name_valid(name)) {
    show_error(msg::kInvalidFileName);
    return false;
  }
  prompt_working();
  const bool device = file_is_device(name);
  FileFormat format;  // DOS text unless the file being replaced or extended says otherwise
  format.finalLineEnd = false;
  dos::Handle h;
  dos::Result r;
  bool replacement = false, inPlace = false;
  std::string joint;  // a line end the appended text needs first
  if (exists && !device) {
    // The file's own line ends, from its start.
    dos::Handle probe;
    if (dos::Open(name, dos::OpenMode::Read, probe) == dos::err::kOk) {
      char head[4096];
      uint32_t got = 0;
      dos::Read(probe, head, sizeof head, got);
      dos::Close(probe);
      const void* lf = std::memchr(head, '\n', got);
      if (lf != nullptr) {
        const char* p = static_cast<const char*>(lf);
        if (p == head || p[-1] != '\r') {
          format.ends = dos::LineEnds::Lf;
          format.eofMark = false;
          format.finalLineEnd = true;
        }
      }
    }
  }
  if (append && exists && !device) {
    r = dos::Open(name, dos::OpenMode::ReadWrite, h);
    if (r != dos::err::kOk) {
      report_io_error(io_result_of(r));
      return false;
    }
    uint32_t size = 0, pos = 0;
    dos::FileSize(h, size);
    const uint32_t start = size % 128 == 0 ? (size >= 128 ? size - 128 : 0) : size - size % 128;
    char last[128];
    uint32_t got = 0;
    dos::Seek(h, start, dos::SeekFrom::Start, pos);
    if (read_checked(h, last, size - start, got)) {
      dos::Close(h);
      return false;
    }
    const void* mark = std::memchr(last, kEofMark, got);
    uint32_t at = mark != nullptr ? start + uint32_t(static_cast<const char*>(mark) - last) : size;
    // The appended text starts on a line of its own.
    const uint32_t before = at - start;
    if (at > 0 && before > 0 && last[before - 1] != '\n')
      joint = format.ends == dos::LineEnds::CrLf ? "\r\n" : "\n";
    dos::Seek(h, at, dos::SeekFrom::Start, pos);
  } else if (device) {
    r = dos::Create(name, 0, h);
  } else {
    // Hard links are kept as a save keeps them: backup copy, then in place.
    bool refused = false;
    const std::string backup = exists ? backup_for(name, refused) : "";
    uint32_t links = 0;
    inPlace = !backup.empty() && dos::GetLinkCount(name, links) == dos::err::kOk && links > 1;
    if (inPlace && !copy_to_backup(name, backup)) {
      show_error(msg::kNoBackup);
      return false;
    }
    if (inPlace) {
      r = dos::Open(name, dos::OpenMode::ReadWrite, h);
    } else {
      r = dos::CreateReplacement(name, h);
      replacement = true;
    }
  }
  if (!append && r != dos::err::kOk) {
    report_io_error(io_result_of(r));
    return false;
  }
  Output out(h, true);
  out.raw(joint);
  // The block takes the line ends of the file it goes to.
  bool ok = write_lines(out, BlockBeginPos.line, BlockBeginPos.col, BlockEndPos.line,
                        BlockEndPos.col, format, !inPlace, false) &&
            !AbortFlag;
  if (ok && !device && format.eofMark) {
    out.raw(std::string_view(&kEofMark, 1));
    ok = out.flush();
  }
  if (ok && ((append && exists) || inPlace) && !device) {
    uint32_t written = 0;
    // Nothing of the old end stays behind the new one.
    if (dos::Write(h, "", 0, written) != dos::err::kOk && inPlace) ok = false;
  }
  if (!replacement) {
    const dos::Result c = dos::Close(h);
    if (ok && c != dos::err::kOk) {
      report_io_error(io_result_of(c));
      ok = false;
    }
    if (!ok && inPlace) show_error(msg::kOldTextInBackup);
    return ok;
  }
  if (!ok) {
    dos::AbandonReplacement(h);
    return false;
  }
  bool backupFailed = false, backupRefused = false;
  const std::string backup = exists ? backup_for(name, backupRefused) : "";
  const dos::Result c = dos::CommitReplacement(h, backup, backupFailed);
  if (backupFailed) {
    show_error(msg::kNoBackup);
    return false;
  }
  if (report_io_error(io_result_of(c))) return false;
  if (backupRefused) show_error(msg::kNoBackup);
  return true;
}

void files_rescue_all() {
  if (FirstWindow == nullptr) return;
  // Nobody is there to answer Abort, Retry, Ignore: an error fails the write.
  dos::SetCriticalHandler(nullptr);
  std::vector<int> done;
  EditWindow* w = FirstWindow;
  do {
    bool seen = false;
    for (int id : done) seen = seen || id == w->fileId;
    if (w->modified && !seen && w->topLine != nullptr) {
      done.push_back(w->fileId);
      dos::Handle h;
      std::string host;
      const std::string name = w->fileName == "NONAME" ? "" : w->fileName;
      if (dos::CreateRescueFile(name, h, host) == dos::err::kOk) {
        FileFormat format = file_format(w->fileId);
        format.finalLineEnd = true;
        Output out(h, false);
        write_lines(out, first_line_of(w->topLine), 1, nullptr, 0, format, false);
        dos::Close(h);
      }
    }
    w = w->next;
  } while (w != nullptr && w != FirstWindow);
}

}  // namespace editor
