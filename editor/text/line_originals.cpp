#include "editor/text/line_originals.h"

#include <cstring>
#include <vector>

#include "editor/text/heap.h"
#include "editor/text/text_failure.h"

namespace editor {

namespace {

// Blob: the byte count (2 bytes), the tab width, one spare byte, the bytes.
constexpr size_t kHeader = 4;

// Record offset to blob offset, open addressing with linear probing: 8
// bytes a slot, no allocation per entry, since a tab-indented file can
// have an entry for most of its millions of lines. Offset 0 is never a
// record, so it marks a free slot.
class OffsetTable {
 public:
  uint32_t* find(uint32_t key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & mask()) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (slots_[i].key == 0) return nullptr;
    }
  }
  void put(uint32_t key, uint32_t value) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    size_t i = home(key);
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask();
    if (slots_[i].key == 0) ++count_;
    slots_[i] = Slot{key, value};
  }
  void erase(uint32_t key) {
    if (slots_.empty()) return;
    size_t i = home(key);
    while (slots_[i].key != key) {
      if (slots_[i].key == 0) return;
      i = (i + 1) & mask();
    }
    // Entries after the hole that probed past it move back into it, so
    // that no probe stops early.
    for (size_t j = (i + 1) & mask(); slots_[j].key != 0; j = (j + 1) & mask()) {
      const size_t h = home(slots_[j].key);
      const bool between = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (!between) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot{};
    --count_;
  }
  void clear() {
    slots_ = {};
    count_ = 0;
  }
  size_t size() const { return count_; }

 private:
  struct Slot {
    uint32_t key = 0;
    uint32_t value = 0;
  };
  size_t mask() const { return slots_.size() - 1; }
  size_t home(uint32_t key) const {
    return (static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull >> 32) & mask();
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    count_ = 0;
    for (const Slot& s : old)
      if (s.key != 0) put(s.key, s.value);
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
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
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == '\t' && tab > 0)
      out.append(static_cast<size_t>(tab) - out.size() % static_cast<size_t>(tab), ' ');
    else
      out.push_back(static_cast<char>(p[i]));
  }
}

bool piece_lossy(const uint8_t* p, size_t n, int tab) {
  if (n == 0) return false;
  return p[n - 1] == ' ' || (tab > 0 && std::memchr(p, '\t', n) != nullptr);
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
