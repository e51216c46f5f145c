// The editor's accounted heap: every line record, line buffer and dialog
// save area comes from one arena of a fixed size (ZAW_HEAP), so the editor
// can see memory running out before the system does and keep a reserve for
// the dialogs that report it.
//
// The arena hands out space from its top (the high-water mark moves up) and
// keeps released blocks on free lists by size. Blocks carry no header: the
// caller gives the size back on release, as a line knows its own size. That
// keeps a line's overhead to its record and the rounding of its buffer.
//
// The arena is one reserved range of address space (its pages cost memory
// only once used), so a block can be named by its distance from the start
// in 4-byte units: 32 bits reach 16 GiB. Line records hold such offsets
// (HeapPtr) instead of 64-bit pointers.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace editor {

// The arena's start; the first 4-byte unit is never handed out, so offset
// 0 is null. Decoding an offset is one load of this and an add.
inline uint8_t* HeapBase = nullptr;
inline uint8_t* HeapEnd = nullptr;  // for checking what gets encoded

// The largest arena offsets can name.
constexpr uint64_t kHeapMaxSize = (uint64_t{1} << 34) - 4;

inline uint32_t heap_offset(const void* p) {
  const auto* at = static_cast<const uint8_t*>(p);
  assert(at == nullptr || (at > HeapBase && at < HeapEnd && (at - HeapBase) % 4 == 0 &&
                           "outside the editor's arena"));
  return at == nullptr ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(at - HeapBase) >> 2);
}

inline void* heap_address(uint32_t offset) {
  return offset == 0 ? nullptr : HeapBase + (static_cast<uint64_t>(offset) << 2);
}

// A pointer into the arena in 32 bits. It converts to and from T* so that
// code reads as with a plain pointer; what it points at must come from the
// arena (heap_alloc, line_new), and it is meaningless after heap_init.
// No T*& or T** can refer to it (std::swap with a T*, out-parameters):
// copy it into a T* instead.
template <class T>
class HeapPtr {
 public:
  HeapPtr() = default;
  HeapPtr(std::nullptr_t) {}
  HeapPtr(T* p) : offset_(heap_offset(p)) {}
  operator T*() const { return static_cast<T*>(heap_address(offset_)); }
  T* operator->() const { return *this; }
  T& operator[](std::ptrdiff_t i) const { return static_cast<T*>(*this)[i]; }
  // A null test needs no decoding.
  bool operator==(std::nullptr_t) const { return offset_ == 0; }

 private:
  uint32_t offset_ = 0;
};

// Starts the arena afresh with `size` bytes; everything handed out before
// is gone, and so are the offsets that named it. Sizes below 1 KiB are
// raised to it, sizes above kHeapMaxSize lowered to it, and a size the
// system will not reserve is halved until it does.
void heap_init(uint64_t size);
// The size ZAW_HEAP asks for (a share of physical memory when unset).
uint64_t heap_default_size();

// `bytes` rounded as the arena rounds them (a multiple of 4, at least 8).
constexpr size_t heap_round(size_t bytes) {
  const size_t rounded = (bytes + 3) & ~size_t{3};
  return rounded < 8 ? 8 : rounded;
}

// A block of at least `bytes`, or null when the arena is exhausted. No
// reserve is applied here: callers ask memory_available first.
void* heap_alloc(size_t bytes);
// Says that about `bytes` more are about to be taken from the top (a large
// file being read): the pages of the first `ready` of them are made ready
// on another core meanwhile. Nothing is handed out and nothing counts as
// used. Said again as the top rises, it extends the pages being made ready
// rather than starting over.
void heap_expect(uint64_t bytes, uint64_t ready);
// Gives back a block; `bytes` must be the size it was asked for.
void heap_release(void* block, size_t bytes);

// A block as heap_alloc gives it; when a new run of memory is needed,
// `count` blocks of the size are taken at once and the others kept free, so
// that many small blocks asked for between larger ones lie together (line
// records between line buffers).
void* heap_alloc_batch(size_t bytes, int count);
// Grows a block of `bytes` to at least `want` without a new one: at the
// high-water mark, or over the block released last when that lies just
// after or just before it (the contents then move down to its start).
// Returns the block's start and its size in *got (at most heap_round(most)),
// or null, block untouched, when it cannot grow where it is.
void* heap_grow(void* block, size_t bytes, size_t want, size_t most, size_t* got);

// The allocation test: allowed when n is below the space above the
// high-water mark less the reserve, or when one released block is larger
// than n.
bool memory_available(uint64_t n, uint64_t reserve);

// Accounting, for memory reports and tests.
uint64_t heap_size();
uint64_t heap_top_space();   // above the high-water mark
uint64_t heap_free_bytes();  // top space plus released blocks
uint64_t heap_in_use();      // handed out and not released

}  // namespace editor
