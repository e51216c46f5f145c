#include "editor/text/line_originals.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/text/heap.h"
#include "editor/text/text_failure.h"

namespace editor {

namespace {

// Blob: the byte count (2 bytes), the tab width, one spare byte, the bytes.
constexpr size_t kHeader = 4;

// Record offset to blob offset, 8 bytes an entry and no allocation per
// entry, since a tab-indented file can have an entry for most of its
// millions of lines. A load adds entries in the order it makes records
// (mostly rising offsets): they are only appended, and sorted in once when
// the table is next read. A released entry becomes a hole (value 0) until
// holes are half the table.
class OffsetTable {
 public:
  uint32_t* find(uint32_t key) {
    settle();
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                                     [](const Entry& e, uint32_t k) { return e.key < k; });
    return it != sorted_.end() && it->key == key && it->value != 0 ? &it->value : nullptr;
  }
  void put(uint32_t key, uint32_t value) {
    pending_.push_back(Entry{key, value});
    ++live_;
  }
  void erase(uint32_t key) {
    uint32_t* value = find(key);
    if (value == nullptr) return;
    *value = 0;
    --live_;
    if (++holes_ > live_) compact();
  }
  void clear() {
    sorted_ = {};
    pending_ = {};
    live_ = holes_ = 0;
  }
  size_t size() const { return live_; }

 private:
  struct Entry {
    uint32_t key = 0;
    uint32_t value = 0;
  };
  static bool before(const Entry& a, const Entry& b) { return a.key < b.key; }
  void settle() {
    if (pending_.empty()) return;
    if (!std::is_sorted(pending_.begin(), pending_.end(), before))
      std::sort(pending_.begin(), pending_.end(), before);
    const bool rising = sorted_.empty() || sorted_.back().key < pending_.front().key;
    const size_t mid = sorted_.size();
    sorted_.insert(sorted_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    if (!rising) {
      std::inplace_merge(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(mid),
                         sorted_.end(), before);
      // A record kept again after a release left a hole under its key.
      if (holes_ > 0) compact();
    }
  }
  void compact() {
    std::erase_if(sorted_, [](const Entry& e) { return e.value == 0; });
    holes_ = 0;
  }
  std::vector<Entry> sorted_, pending_;
  size_t live_ = 0, holes_ = 0;
};

OffsetTable& table() {
  static OffsetTable t;
  return t;
}

size_t blob_bytes(const uint8_t* blob) {
  return kHeader + (static_cast<size_t>(blob[0]) | static_cast<size_t>(blob[1]) << 8);
}

bool blank(uint8_t c) { return c == ' ' || c == '\t'; }

}  // namespace

size_t piece_cut(const uint8_t* p, size_t n) {
  if (n <= static_cast<size_t>(kPiece)) return n;
  size_t t = kPiece;
  while (t > 0 && blank(p[t - 1])) --t;
  return t > 0 ? t : static_cast<size_t>(kPiece);
}

void piece_expand(const uint8_t* p, size_t n, int tab, std::string& out) {
  out.clear();
  const auto width = static_cast<size_t>(tab);
  // Runs between tabs are copied whole: most lines have a tab or two.
  for (size_t i = 0; i < n;) {
    const auto* t =
        width > 0 ? static_cast<const uint8_t*>(std::memchr(p + i, '\t', n - i)) : nullptr;
    const size_t run = t != nullptr ? static_cast<size_t>(t - p) - i : n - i;
    out.append(reinterpret_cast<const char*>(p) + i, run);
    i += run;
    if (t == nullptr) break;
    out.append(width - out.size() % width, ' ');
    ++i;
  }
}

bool original_keep(TextLine* line, const uint8_t* p, size_t n, int tab) {
  const size_t bytes = kHeader + n;
  auto* blob = memory_available(bytes, static_cast<uint64_t>(MemoryReserve))
                   ? static_cast<uint8_t*>(heap_alloc(bytes))
                   : nullptr;
  if (blob == nullptr) {
    text_failed(TextFailure::kNoMemory);
    return false;
  }
  blob[0] = static_cast<uint8_t>(n & 0xFF);
  blob[1] = static_cast<uint8_t>(n >> 8);
  blob[2] = static_cast<uint8_t>(tab);
  blob[3] = 0;
  std::memcpy(blob + kHeader, p, n);
  if (line->flags & kLineOriginal) original_drop(line);
  table().put(heap_offset(line), heap_offset(blob));
  line->flags |= kLineOriginal;
  return true;
}

std::string_view original_of(const TextLine* line, int& tab) {
  tab = 0;
  if (!(line->flags & kLineOriginal)) return {};
  const uint32_t* at = table().find(heap_offset(line));
  if (at == nullptr) return {};
  const auto* blob = static_cast<const uint8_t*>(heap_address(*at));
  tab = blob[2];
  return {reinterpret_cast<const char*>(blob) + kHeader, blob_bytes(blob) - kHeader};
}

void original_drop(TextLine* line) {
  line->flags &= static_cast<uint16_t>(~kLineOriginal);
  const uint32_t* at = table().find(heap_offset(line));
  if (at == nullptr) return;
  auto* blob = static_cast<uint8_t*>(heap_address(*at));
  heap_release(blob, blob_bytes(blob));
  table().erase(heap_offset(line));
}

void originals_reset() { table().clear(); }

size_t originals_count() { return table().size(); }

}  // namespace editor
