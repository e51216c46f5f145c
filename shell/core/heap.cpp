/*
 * Counts bytes against a limit read lazily from ZAPT_HEAP; HeapTake refuses what would pass it and
 * HeapGive never drops below zero.
 */
#include "shell/core/heap.h"

#include "platform/memory.h"

namespace shell {

namespace {
uint64_t limit = 0;
uint64_t used = 0;
}  // namespace

void RefreshHeapLimit() { limit = platform::HeapSize("ZAPT_HEAP"); }

uint64_t HeapLimit() {
  if (limit == 0) RefreshHeapLimit();
  return limit;
}

uint64_t HeapUsed() { return used; }

bool HeapTake(uint64_t bytes) {
  const uint64_t limit = HeapLimit();
  // Compares against the room left, so used + bytes cannot overflow.
  if (used >= limit || bytes > limit - used) return false;
  used += bytes;
  return true;
}

void HeapGive(uint64_t bytes) { used = bytes > used ? 0 : used - bytes; }

}  // namespace shell
