#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {
constexpr uint64_t kMinimum = 16 * 1024;
constexpr uint64_t kUnknownDefault = uint64_t{1} << 30;
}  // namespace

uint64_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t ParseByteCount(const char* text) {
  if (text == nullptr || *text < '0' || *text > '9') return 0;
  uint64_t value = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value > (uint64_t{1} << 50)) return 0;  // absurd: ignore it
    value = value * 10 + static_cast<uint64_t>(*p - '0');
  }
  int shift = 0;
  switch (*p) {
    case '\0': break;
    case 'k': case 'K': shift = 10; ++p; break;
    case 'm': case 'M': shift = 20; ++p; break;
    case 'g': case 'G': shift = 30; ++p; break;
    default: return 0;
  }
  if (*p != '\0') return 0;
  return value << shift;
}

uint64_t HeapSize(const char* name) {
  uint64_t size = ParseByteCount(std::getenv(name));
  if (size == 0) {
    const uint64_t physical = PhysicalMemory();
    size = physical == 0 ? kUnknownDefault : physical / 2;
  }
  return size < kMinimum ? kMinimum : size;
}

// Reserved without access, so that a strict overcommit policy counts only
// what is committed.
void* ReserveAddressSpace(uint64_t bytes) {
  if (bytes == 0) return nullptr;
  void* base = mmap(nullptr, static_cast<size_t>(bytes), PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

bool CommitAddressSpace(void* at, uint64_t bytes) {
  return bytes == 0 || mprotect(at, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE) == 0;
}

void ReleaseAddressSpace(void* base, uint64_t bytes) {
  if (base != nullptr) munmap(base, static_cast<size_t>(bytes));
}

uint64_t PageSize() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

}  // namespace platform
