// How much memory a program's accounted heap may use. DOS programs had a
// fixed, small memory; ours get an arena whose size the user may set, so
// that the low-memory paths stay reachable (tests set it small).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Bytes of physical memory, or 0 when the system does not say.
uint64_t PhysicalMemory();

// The arena size for a program: the environment variable `name` when it
// holds a byte count (digits with an optional K, M or G suffix), else half
// of physical memory (1 GiB when that is unknown). A count below 16 KiB is
// raised to 16 KiB so that a program can always start.
uint64_t HeapSize(const char* name);

// Bytes the system could still give a program: MemAvailable of
// /proc/meminfo, or less when the program's control group (and any group
// above it) has a limit with less left under it. 0 when nothing says.
uint64_t AvailableMemory();
// The same, read from a proc and a cgroup file system mounted elsewhere
// (tests give small fixture trees).
uint64_t AvailableMemoryIn(const std::string& procRoot, const std::string& cgroupRoot);

// Parses a byte count as HeapSize reads it; 0 for anything else.
uint64_t ParseByteCount(const char* text);

// Address space for an arena that must stay in one piece: reserving costs
// no memory; a range becomes usable (zero-filled) when committed. Reserve
// gives null when the system refuses; Commit takes a page-aligned start
// inside the reservation and says whether the system agreed.
void* ReserveAddressSpace(uint64_t bytes);
bool CommitAddressSpace(void* at, uint64_t bytes);
// Releasing waits for a prefault of the range still running.
void ReleaseAddressSpace(void* base, uint64_t bytes);
// Has the system fault in a committed range on another core while the
// caller goes on, so that a caller about to fill it finds its pages ready.
// The contents are never touched; where the system cannot, nothing happens.
// One helper does it: a range that goes on past the end of the one still
// being faulted in extends it, so a caller can keep the pages ready a
// little ahead of its use; a range elsewhere takes the place of what is
// left of the old one.
void PrefaultAddressSpace(void* at, uint64_t bytes);
// The granularity of Commit.
uint64_t PageSize();

}  // namespace platform
