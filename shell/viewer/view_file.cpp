/*
 * Holds a window's lines and loads a file into them. ViewFile::open refuses character devices;
 * each step reads up to the given byte count in blocks of at most 1 MiB, ends the data at the
 * first byte 26, optionally clears bit 7 and feeds the LineCutter. The cutter's sink, Store,
 * expands tabs when asked and adds each line to ViewText, which charges every line against the
 * shell heap and gives it all back in clear. A refused add stops the cutting, and the load ends as
 * OutOfMemory with the lines already stored kept.
 */
#include "shell/viewer/view_file.h"

#include <algorithm>
#include <cstring>

#include "shell/core/heap.h"

namespace shell {

ViewFileIo viewFileIo;

// ---- The store ----

bool ViewText::add(std::string_view chars) {
  // Each line costs its characters plus kViewLineOverhead: an 80-character line takes 97.
  const size_t n = std::min(chars.size(), kViewPortion);
  const uint64_t cost = n + kViewLineOverhead;
  // The heap is charged before anything is allocated, so a refusal stores nothing.
  if (!HeapTake(cost)) return false;
  // A new 1 MiB chunk starts when the line would not fit in the rest of the last one, so no line
  // straddles chunks; chunkUsed_ starts at kChunkBytes so the first add always allocates.
  if (chunks_.empty() || chunkUsed_ + n > kChunkBytes) {
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
    chunkUsed_ = 0;
  }
  // A new block of 65536 refs is added when count_ reaches a multiple of that size with no block
  // for it yet: the 65537th line, count_ 65536, adds block 1.
  if (count_ % kRefsPerBlock == 0 && count_ / kRefsPerBlock == refs_.size())
    refs_.push_back(std::make_unique_for_overwrite<Ref[]>(kRefsPerBlock));
  std::memcpy(chunks_.back().get() + chunkUsed_, chars.data(), n);
  // The length fits 16 bits because n is at most 998.
  refs_[count_ / kRefsPerBlock][count_ % kRefsPerBlock] =
      Ref{static_cast<uint32_t>(chunks_.size() - 1), static_cast<uint32_t>(chunkUsed_),
          static_cast<uint16_t>(n)};
  chunkUsed_ += n;
  ++count_;
  charged_ += cost;
  return true;
}

std::string_view ViewText::line(size_t i) const {
  if (i >= count_) return {};
  const Ref& r = refs_[i / kRefsPerBlock][i % kRefsPerBlock];
  return std::string_view(chunks_[r.chunk].get() + r.offset, r.length);
}

void ViewText::clear() {
  chunks_.clear();
  refs_.clear();
  // Reset so the next add starts a fresh chunk.
  chunkUsed_ = kChunkBytes;
  count_ = 0;
  // Everything charged by add is returned to the heap at once.
  HeapGive(charged_);
  charged_ = 0;
}

// ---- The cutter ----

bool LineCutter::segment(const char* s, size_t n, bool lineEnd) {
  // With its line end known, a CR just before the LF is dropped and the rest goes out in portions
  // of 998, the last possibly empty: 2000 characters and a CR give 998, 998 and 4.
  if (lineEnd) {
    size_t content = n;
    if (content > 0 && s[content - 1] == '\r') --content;
    while (content > kViewPortion) {
      if (!emit(s, kViewPortion)) return false;
      s += kViewPortion;
      content -= kViewPortion;
    }
    return emit(s, content);
  }
  // Without an end in sight a run is cut only once it is sure to be too
  // long: 999 characters may still be 998 and the CR of a CR LF.
  size_t off = 0;
  // Cuts while more than 999 characters remain, or exactly 999 whose last is not a CR; 999 ending
  // in a CR waits, as an LF next would make it 998 and a line end.
  while (n - off > kViewPortion + 1 || (n - off == kViewPortion + 1 && s[n - 1] != '\r')) {
    if (!emit(s + off, kViewPortion)) return false;
    off += kViewPortion;
  }
  // At most 999 characters are carried into the next piece.
  pending_.assign(s + off, n - off);
  return true;
}

bool LineCutter::feed(const char* data, size_t n) {
  const char* end = data + n;
  // Continues while carried text remains even when the data is used up; it is then segmented again
  // and carried on.
  while (data < end || !pending_.empty()) {
    const size_t rest = data < end ? static_cast<size_t>(end - data) : 0;
    const char* lf = rest > 0 ? static_cast<const char*>(std::memchr(data, '\n', rest)) : nullptr;
    const char* stop = lf != nullptr ? lf : end;
    if (pending_.empty()) {
      // With nothing carried, the span up to the LF, or to the data's end, is segmented directly.
      if (!segment(data, static_cast<size_t>(stop - data), lf != nullptr)) return false;
    } else {
      // Top the carried text up only as far as needed to decide it, so
      // that it never grows past a line and a CR.
      const size_t room = kViewPortion + 2 - pending_.size();
      const size_t take = std::min(room, static_cast<size_t>(stop - data));
      std::string carried = std::move(pending_);
      pending_.clear();
      carried.append(data, take);
      if (data + take == stop) {
        if (!segment(carried.data(), carried.size(), lf != nullptr)) return false;
      } else {
        // The carried text now holds 1,000 characters and more follow.
        if (!emit(carried.data(), kViewPortion)) return false;
        // The characters after the first 998 are carried on.
        pending_.assign(carried, kViewPortion);
        data += take;
        continue;
      }
      data += take;
    }
    // Without an LF every byte of this piece has been handled.
    if (lf == nullptr) return true;
    data = lf + 1;
    if (data >= end) return true;
  }
  return true;
}

bool LineCutter::finish() {
  // A file ending in LF leaves nothing carried, so no empty last line is added.
  if (pending_.empty()) return true;
  std::string rest = std::move(pending_);
  pending_.clear();
  size_t off = 0;
  while (rest.size() - off > kViewPortion) {
    if (!emit(rest.data() + off, kViewPortion)) return false;
    off += kViewPortion;
  }
  // A trailing CR stays as text, as no LF follows it.
  return emit(rest.data() + off, rest.size() - off);
}

std::string ExpandViewTabs(std::string_view line, unsigned tabSize) {
  const size_t step = tabSize == 0 ? 1 : tabSize;
  std::string out;
  out.reserve(line.size() + 16);
  for (char c : line) {
    // Output stops at 998 characters.
    if (out.size() >= kViewPortion) break;
    if (c != '\t') {
      out += c;
      continue;
    }
    // The next multiple of the tab size, capped at 998: tab size 8 with 3 characters out appends 5
    // blanks.
    const size_t next = std::min((out.size() / step + 1) * step, kViewPortion);
    out.append(next - out.size(), ' ');
  }
  return out;
}

// ---- The loader ----

bool CanViewFile(std::string_view path) {
  dos::Handle h = 0;
  if (dos::Open(path, dos::OpenMode::Read, h) != 0) return false;
  bool device = false;
  // Only a handle that is not a character device counts; the file is closed either way.
  const bool ok = dos::IsCharacterDevice(h, device) == 0 && !device;
  dos::Close(h);
  return ok;
}

dos::Result ViewFile::open(std::string_view path, bool expandTabs, unsigned tabSize,
                           bool stripHighBit) {
  // Any earlier load is stopped and its lines freed before reuse.
  stop();
  text.clear();
  expandTabs_ = expandTabs;
  tabSize_ = tabSize;
  strip_ = stripHighBit;
  dos::Result r = dos::Open(path, dos::OpenMode::Read, handle_);
  if (r != 0) return r;
  bool device = false;
  r = dos::IsCharacterDevice(handle_, device);
  // A character device is refused with result 5.
  if (r == 0 && device) r = 5;
  if (r != 0) {
    dos::Close(handle_);
    return r;
  }
  open_ = true;
  state_ = LoadState::Reading;
  // A fresh cutter so no carried text from an earlier file remains.
  cutter_ = LineCutter(&ViewFile::Store, this);
  return 0;
}

bool ViewFile::Store(void* self, std::string_view line) {
  auto* f = static_cast<ViewFile*>(self);
  // Only lines that hold a tab are expanded.
  if (f->expandTabs_ && line.find('\t') != std::string_view::npos)
    return f->text.add(ExpandViewTabs(line, f->tabSize_));
  return f->text.add(line);
}

bool ViewFile::finishWith(LoadState state) {
  state_ = state;
  if (open_) dos::Close(handle_);
  open_ = false;
  buffer_ = {};
  // Always false.
  return false;
}

LoadState ViewFile::step(size_t bytes) {
  // Once Done, OutOfMemory or ReadError, a step reads nothing and returns the state.
  if (state_ != LoadState::Reading) return state_;
  constexpr size_t kBlock = size_t{1} << 20;
  // The buffer holds the byte count requested, but at least 1 and at most 1 MiB.
  buffer_.resize(std::min(std::max<size_t>(bytes, 1), kBlock));
  size_t left = bytes;
  while (left > 0) {
    const uint32_t want = static_cast<uint32_t>(std::min(left, buffer_.size()));
    uint32_t got = 0;
    // The test read replaces dos::Read when set.
    const dos::Result r = viewFileIo.read != nullptr
                              ? viewFileIo.read(handle_, buffer_.data(), want, got)
                              : dos::Read(handle_, buffer_.data(), want, got);
    if (r != 0) {
      finishWith(LoadState::ReadError);
      return state_;
    }
    char* data = buffer_.data();
    size_t n = got;
    // A read of zero bytes is the end of the file.
    bool end = got == 0;
    if (void* z = std::memchr(data, 26, n)) {
      n = static_cast<size_t>(static_cast<char*>(z) - data);
      end = true;
    }
    if (strip_)
      for (size_t i = 0; i < n; ++i) data[i] = static_cast<char>(data[i] & 0x7F);
    if (!cutter_.feed(data, n)) {
      finishWith(LoadState::OutOfMemory);
      return state_;
    }
    if (end) {
      // finish flushes the carried text as the last line; a refused add there still ends as
      // OutOfMemory.
      finishWith(cutter_.finish() ? LoadState::Done : LoadState::OutOfMemory);
      return state_;
    }
    // A short read that is not zero only lowers the count left, and reading goes on.
    left -= std::min<size_t>(left, got);
  }
  return state_;
}

void ViewFile::stop() {
  if (open_) dos::Close(handle_);
  open_ = false;
  // Reading becomes Done so reading() turns false; an error state is kept.
  if (state_ == LoadState::Reading) state_ = LoadState::Done;
  buffer_ = {};
}

}  // namespace shell
