#include "editor/text/heap.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "editor/text/line_originals.h"
#include "platform/memory.h"

// Under AddressSanitizer the arena marks free space unaddressable, so a
// line used after its release is reported as it would be with malloc.
#if defined(__SANITIZE_ADDRESS__)
#define ZAW_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAW_ASAN 1
#endif
#endif
#ifdef ZAW_ASAN
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace editor {

namespace {

// Blocks up to this size sit on one list per size (a multiple of 4);
// larger ones, rare (dialog save areas), on one list searched first-fit.
constexpr size_t kSmallMax = 2048;
constexpr size_t kChunk = size_t{4} << 20;

struct LargeBlock {
  LargeBlock* next;
  size_t size;
};

struct Arena {
  uint64_t limit = 0;
  uint64_t carved = 0;        // high-water mark: bytes taken from the top
  uint64_t released = 0;      // bytes on the free lists
  uint8_t* region = nullptr;  // the reservation; HeapBase lies at its start
  uint64_t regionBytes = 0;
  uint8_t* bump = nullptr;
  uint8_t* committed = nullptr;  // end of the usable pages
  uint8_t* expected = nullptr;   // end of the pages heap_expect asked for
  std::array<void*, kSmallMax / 4 + 1> small{};
  LargeBlock* large = nullptr;
  // The block released last, while it is still free: a line that grows
  // next to it takes it over instead of leaving its old buffer behind.
  uint8_t* lastReleased = nullptr;
  size_t lastReleasedSize = 0;
};

Arena arena;
bool started = false;

// Free blocks may lie on 4-byte boundaries, so their links are copied
// rather than read through a pointer of stricter alignment.
void* load_link(void* block) {
  void* next;
  std::memcpy(&next, block, sizeof next);
  return next;
}
void store_link(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

void push_free(void* block, size_t size) {
  arena.released += size;
  arena.lastReleased = static_cast<uint8_t*>(block);
  arena.lastReleasedSize = size;
  ARENA_UNPOISON(block, size);
  if (size <= kSmallMax) {
    store_link(block, arena.small[size / 4]);
    arena.small[size / 4] = block;
  } else {
    LargeBlock header{arena.large, size};
    std::memcpy(block, &header, sizeof header);
    arena.large = static_cast<LargeBlock*>(block);
  }
  ARENA_POISON(block, size);
}

LargeBlock read_header(LargeBlock* block) {
  LargeBlock header;
  ARENA_UNPOISON(block, sizeof header);
  std::memcpy(&header, block, sizeof header);
  ARENA_POISON(block, sizeof header);
  return header;
}

void* pop_small(size_t size) {
  void* block = arena.small[size / 4];
  if (block != nullptr) {
    ARENA_UNPOISON(block, size);
    arena.small[size / 4] = load_link(block);
    arena.released -= size;
  }
  return block;
}

// The last released block, taken off its list, when it is still free:
// a small block is free while it heads its list, as only the head is ever
// taken.
uint8_t* take_last_released() {
  uint8_t* block = arena.lastReleased;
  const size_t size = arena.lastReleasedSize;
  if (block == nullptr || size > kSmallMax || arena.small[size / 4] != block) return nullptr;
  pop_small(size);
  arena.lastReleased = nullptr;
  return block;
}

// The tail of a split block goes back; a 4-byte tail cannot hold a link
// and stays with the block it came from.
void* split(void* block, size_t have, size_t want) {
  arena.released -= have;
  if (have - want >= 8) push_free(static_cast<uint8_t*>(block) + want, have - want);
  return block;
}

void* take_larger(size_t size) {
  for (size_t s = size + 4; s <= kSmallMax; s += 4)
    if (void* block = pop_small(s)) {
      arena.released += s;
      return split(block, s, size);
    }
  LargeBlock* prev = nullptr;
  for (LargeBlock* b = arena.large; b != nullptr;) {
    const LargeBlock header = read_header(b);
    if (header.size >= size) {
      if (prev == nullptr) {
        arena.large = header.next;
      } else {
        LargeBlock before = read_header(prev);
        before.next = header.next;
        ARENA_UNPOISON(prev, sizeof before);
        std::memcpy(prev, &before, sizeof before);
        ARENA_POISON(prev, sizeof before);
      }
      ARENA_UNPOISON(b, header.size);
      return split(b, header.size, size);
    }
    prev = b;
    b = header.next;
  }
  return nullptr;
}

// Makes the pages up to `size` bytes above the high-water mark usable, a
// chunk at a time.
bool commit_above(uint64_t size) {
  if (static_cast<uint64_t>(arena.committed - arena.bump) >= size) return true;
  const uint64_t used = static_cast<uint64_t>(arena.committed - arena.region);
  uint64_t want = static_cast<uint64_t>(arena.bump - arena.region) + size;
  want = (want + kChunk - 1) / kChunk * kChunk;
  if (want > arena.regionBytes) want = arena.regionBytes;
  if (!platform::CommitAddressSpace(arena.committed, want - used)) return false;
  ARENA_POISON(arena.committed, want - used);
  arena.committed = arena.region + want;
  return true;
}

// Pages are committed a chunk at a time as the high-water mark rises.
void* carve(size_t size) {
  if (arena.carved + size > arena.limit) return nullptr;
  if (!commit_above(size)) return nullptr;
  void* block = arena.bump;
  arena.bump += size;
  arena.carved += size;
  ARENA_UNPOISON(block, size);
  return block;
}

void region_release() {
  if (arena.region == nullptr) return;
  // The shadow of the pages must not stay poisoned for whatever the
  // system maps there next.
  ARENA_UNPOISON(arena.region, static_cast<size_t>(arena.committed - arena.region));
  platform::ReleaseAddressSpace(arena.region, arena.regionBytes);
}

bool free_block_larger_than(uint64_t n) {
  for (size_t s = heap_round(static_cast<size_t>(n < kSmallMax ? n + 1 : kSmallMax + 1));
       s <= kSmallMax; s += 4)
    if (arena.small[s / 4] != nullptr) return true;
  for (LargeBlock* b = arena.large; b != nullptr;) {
    const LargeBlock header = read_header(b);
    if (header.size > n) return true;
    b = header.next;
  }
  return false;
}

}  // namespace

void heap_init(uint64_t size) {
  originals_reset();  // their blobs go with the old arena
  const uint64_t wanted = size < 1024 ? 1024 : size > kHeapMaxSize ? kHeapMaxSize : size;
  const uint64_t page = platform::PageSize();
  // The first unit stays unused, so that no block has offset 0.
  auto region_bytes = [page](uint64_t limit) { return (limit + 4 + page - 1) / page * page; };
  if (arena.region != nullptr && arena.limit == wanted) {
    // Same size again: the pages already committed are kept, which spares
    // faulting them in afresh; their old contents are free space now.
    Arena fresh{};
    fresh.limit = arena.limit;
    fresh.region = arena.region;
    fresh.regionBytes = arena.regionBytes;
    fresh.committed = arena.committed;
    fresh.bump = arena.region + 4;
    arena = fresh;
    ARENA_POISON(arena.region, static_cast<size_t>(arena.committed - arena.region));
    started = true;
    return;
  }
  region_release();
  arena = Arena{};
  HeapBase = HeapEnd = nullptr;
  uint64_t limit = wanted;
  for (;;) {
    if (void* region = platform::ReserveAddressSpace(region_bytes(limit))) {
      arena.region = static_cast<uint8_t*>(region);
      arena.regionBytes = region_bytes(limit);
      break;
    }
    if (limit == 1024) break;  // not even that: every allocation fails
    limit = limit / 2 < 1024 ? 1024 : limit / 2;
  }
  started = true;
  if (arena.region == nullptr) return;
  if (!platform::CommitAddressSpace(arena.region, page)) {
    region_release();
    arena = Arena{};
    return;
  }
  ARENA_POISON(arena.region, page);
  arena.limit = limit;
  arena.committed = arena.region + page;
  arena.bump = arena.region + 4;
  HeapBase = arena.region;
  HeapEnd = arena.region + 4 + limit;
}

uint64_t heap_default_size() { return platform::HeapSize("ZAW_HEAP"); }

// An editor that never called heap_init still gets its configured arena.
static void ensure_started() {
  if (!started) heap_init(heap_default_size());
}

void* heap_alloc(size_t bytes) {
  ensure_started();
  const size_t size = heap_round(bytes);
  if (size <= kSmallMax)
    if (void* block = pop_small(size)) return block;
  if (void* block = carve(size)) return block;
  return take_larger(size);
}

void heap_expect(uint64_t bytes, uint64_t ready) {
  ensure_started();
  if (arena.region == nullptr) return;
  const uint64_t room = arena.limit - arena.carved;
  if (bytes > room) bytes = room;
  // Committing all at once spares the loader a change of the mapping (and
  // a wait for the helper) every few blocks.
  if (bytes == 0 || !commit_above(bytes)) return;
  if (ready > bytes) ready = bytes;
  const uint64_t page = platform::PageSize();
  uint8_t* from = arena.region + static_cast<uint64_t>(arena.bump - arena.region) / page * page;
  // What was asked for before is under way: only the rest is asked for.
  if (from < arena.expected) from = arena.expected;
  // Whole pages: the page the stretch ends in is one the text will use.
  uint8_t* to = arena.region +
                (static_cast<uint64_t>(arena.bump + ready - arena.region) + page - 1) / page * page;
  if (to > arena.committed) to = arena.committed;
  if (to <= from) return;
  platform::PrefaultAddressSpace(from, static_cast<uint64_t>(to - from));
  arena.expected = to;
}

void heap_release(void* block, size_t bytes) {
  if (block != nullptr) push_free(block, heap_round(bytes));
}

void* heap_alloc_batch(size_t bytes, int count) {
  ensure_started();
  const size_t size = heap_round(bytes);
  if (size <= kSmallMax)
    if (void* block = pop_small(size)) return block;
  if (count > 1) {
    if (auto* run = static_cast<uint8_t*>(carve(size * static_cast<size_t>(count)))) {
      // The rest go on the free list highest first, so that they come back
      // in address order.
      for (int i = count - 1; i >= 1; --i) push_free(run + size * static_cast<size_t>(i), size);
      arena.lastReleased = nullptr;
      return run;
    }
  }
  return heap_alloc(bytes);
}

void* heap_grow(void* block, size_t bytes, size_t want, size_t most, size_t* got) {
  ensure_started();
  auto* at = static_cast<uint8_t*>(block);
  const size_t have = heap_round(bytes);
  const size_t need = heap_round(want);
  if (at == nullptr || need <= have) return nullptr;
  // At the high-water mark the block simply extends.
  if (at + have == arena.bump) {
    if (carve(need - have) == nullptr) return nullptr;
    *got = need;
    return at;
  }
  uint8_t* free = arena.lastReleased;
  const size_t freeSize = arena.lastReleasedSize;
  const bool after = free == at + have;
  const bool before = free != nullptr && free + freeSize == at;
  if (!(after || before) || have + freeSize < need) return nullptr;
  // A remainder too small to hold a link stays with the block, when the
  // block may be that large.
  const size_t rest = have + freeSize - need;
  if (rest > 0 && rest < 8 && need + rest > heap_round(most)) return nullptr;
  if (take_last_released() == nullptr) return nullptr;
  uint8_t* start = after ? at : free;
  if (before) std::memmove(start, at, have);
  size_t size = need;
  if (rest >= 8)
    push_free(start + need, rest);
  else
    size += rest;
  *got = size;
  return start;
}

bool memory_available(uint64_t n, uint64_t reserve) {
  ensure_started();
  const uint64_t above = arena.limit - arena.carved;
  const uint64_t top = above > reserve ? above - reserve : 0;
  return n < top || free_block_larger_than(n);
}

uint64_t heap_size() { return arena.limit; }
uint64_t heap_top_space() { return arena.limit - arena.carved; }
uint64_t heap_free_bytes() { return heap_top_space() + arena.released; }
uint64_t heap_in_use() { return arena.carved - arena.released; }

}  // namespace editor
