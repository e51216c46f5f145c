// The viewer's line store and the loader that fills it: a file is cut into
// lines of at most 998 characters whatever its line ends (CR LF, or a lone
// LF as Linux writes them), stored compactly and counted against the
// shell's accounted heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace shell {

// Longest stored line: a longer run of text becomes several lines.
constexpr size_t kViewPortion = 998;

// What a line costs the heap besides its characters: its record and the
// trailing blank every stored line has.
constexpr uint64_t kViewLineOverhead = 17;

// The lines of one window, read-only once stored. Characters live in
// large chunks that a line never straddles, indexed by a table that grows
// in blocks, so a file costs about its own size and never twice that while
// growing.
class ViewText {
 public:
  ViewText() = default;
  ViewText(const ViewText&) = delete;
  ViewText& operator=(const ViewText&) = delete;
  ~ViewText() { clear(); }

  // Stores a line; false, storing nothing, when the heap cannot hold it.
  bool add(std::string_view chars);
  size_t count() const { return count_; }
  // The stored characters of line i (0-based), trailing blanks included.
  std::string_view line(size_t i) const;
  void clear();

 private:
  struct Ref {
    uint32_t chunk;
    uint32_t offset;
    uint16_t length;
  };
  static constexpr size_t kChunkBytes = size_t{1} << 20;
  static constexpr size_t kRefsPerBlock = size_t{1} << 16;
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t chunkUsed_ = kChunkBytes;
  std::vector<std::unique_ptr<Ref[]>> refs_;
  size_t count_ = 0;
  uint64_t charged_ = 0;
};

// Cuts a stream of bytes into lines: a line ends at LF, a CR just before
// the LF belonging to the line end and a lone CR being text; a run of 999
// characters or more without an end gives portions of 998. The result is
// the same wherever the stream is split into pieces.
class LineCutter {
 public:
  // Called for every finished line; returns false to stop the cutting.
  using Sink = bool (*)(void* context, std::string_view line);
  LineCutter(Sink sink, void* context) : sink_(sink), context_(context) {}
  bool feed(const char* data, size_t n);
  // The text after the last line end becomes the last line.
  bool finish();

 private:
  bool segment(const char* s, size_t n, bool lineEnd);
  bool emit(const char* s, size_t n) { return sink_(context_, std::string_view(s, n)); }
  Sink sink_;
  void* context_;
  std::string pending_;
};

// Tabs to blanks up to the next multiple of the tab size (0 counts as 1),
// counting output from 0, stopping before 999 characters.
std::string ExpandViewTabs(std::string_view line, unsigned tabSize);

// Reads one file into a ViewText a block at a time: data ends at the first
// Ctrl-Z, bit 7 is cleared when asked, tabs are expanded when asked.
enum class LoadState : uint8_t { Reading, Done, OutOfMemory, ReadError };
class ViewFile {
 public:
  ViewFile() : cutter_(&ViewFile::Store, this) {}
  ViewFile(const ViewFile&) = delete;
  ViewFile& operator=(const ViewFile&) = delete;
  ~ViewFile() { stop(); }

  // Opens the file for reading; the DOS result (devices are refused with 5).
  dos::Result open(std::string_view path, bool expandTabs, unsigned tabSize, bool stripHighBit);
  // Reads and cuts about `bytes` more of the file; the state afterwards.
  LoadState step(size_t bytes);
  LoadState state() const { return state_; }
  bool reading() const { return state_ == LoadState::Reading; }
  // Closes the file, keeping what was stored.
  void stop();
  ViewText text;

 private:
  static bool Store(void* self, std::string_view line);
  bool finishWith(LoadState state);
  LineCutter cutter_;
  dos::Handle handle_ = 0;
  bool open_ = false;
  bool expandTabs_ = false, strip_ = false;
  unsigned tabSize_ = 8;
  LoadState state_ = LoadState::Done;
  std::vector<char> buffer_;
};

// A test seam: the read the loader uses (dos::Read when null).
struct ViewFileIo {
  dos::Result (*read)(dos::Handle handle, void* buffer, uint32_t count, uint32_t& got) = nullptr;
};
extern ViewFileIo viewFileIo;

// Whether a file can be viewed: a regular file that opens for reading.
bool CanViewFile(std::string_view path);

}  // namespace shell
