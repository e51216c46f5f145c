// How much memory a program's accounted heap may use. DOS programs had a
// fixed, small memory; ours get an arena whose size the user may set, so
// that the low-memory paths stay reachable (tests set it small).
#pragma once

#include <cstdint>

namespace platform {

// Bytes of physical memory, or 0 when the system does not say.
uint64_t PhysicalMemory();

// The arena size for a program: the environment variable `name` when it
// holds a byte count (digits with an optional K, M or G suffix), else half
// of physical memory (1 GiB when that is unknown). A count below 16 KiB is
// raised to 16 KiB so that a program can always start.
uint64_t HeapSize(const char* name);

// Parses a byte count as HeapSize reads it; 0 for anything else.
uint64_t ParseByteCount(const char* text);

}  // namespace platform
