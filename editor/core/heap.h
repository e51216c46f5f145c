// The editor's accounted heap: every line record, line buffer and dialog
// save area comes from one arena of a fixed size (ZAW_HEAP), so the editor
// can see memory running out before the system does and keep a reserve for
// the dialogs that report it.
//
// The arena hands out space from its top (the high-water mark moves up) and
// keeps released blocks on free lists by size. Blocks carry no header: the
// caller gives the size back on release, as a line knows its own size. That
// keeps a line's overhead to its record and the rounding of its buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace editor {

// Starts the arena afresh with `size` bytes; everything handed out before
// is gone. Sizes below 1 KiB are raised to it.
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
// Gives back a block; `bytes` must be the size it was asked for.
void heap_release(void* block, size_t bytes);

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
