#include "editor/text/line_originals.h"

#include <cstring>
#include <unordered_map>

#include "editor/text/heap.h"
#include "editor/text/text_failure.h"

namespace editor {

namespace {

// Blob: the byte count (2 bytes), the tab width, one spare byte, the bytes.
constexpr size_t kHeader = 4;

// Record offset to blob offset.
std::unordered_map<uint32_t, uint32_t>& table() {
  static std::unordered_map<uint32_t, uint32_t> t;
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
  table()[heap_offset(line)] = heap_offset(blob);
  line->flags |= kLineOriginal;
  return true;
}

std::string_view original_of(const TextLine* line, int& tab) {
  tab = 0;
  if (!(line->flags & kLineOriginal)) return {};
  const auto it = table().find(heap_offset(line));
  if (it == table().end()) return {};
  const auto* blob = static_cast<const uint8_t*>(heap_address(it->second));
  tab = blob[2];
  return {reinterpret_cast<const char*>(blob) + kHeader, blob_bytes(blob) - kHeader};
}

void original_drop(TextLine* line) {
  line->flags &= static_cast<uint16_t>(~kLineOriginal);
  const auto it = table().find(heap_offset(line));
  if (it == table().end()) return;
  auto* blob = static_cast<uint8_t*>(heap_address(it->second));
  heap_release(blob, blob_bytes(blob));
  table().erase(it);
}

void originals_reset() { table().clear(); }

size_t originals_count() { return table().size(); }

}  // namespace editor
