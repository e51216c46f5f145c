// The shell's accounted heap: DOS gave the shell a few hundred kilobytes,
// so what a command keeps for long (the viewer's lines) is counted against
// an arena of ZAPT_HEAP bytes, and a request the arena cannot meet is
// refused instead of taking the machine's memory.
#pragma once

#include <cstdint>

namespace shell {

// Reads the arena's size again (ZAPT_HEAP, else the platform's default);
// what is taken stays taken.
void RefreshHeapLimit();
uint64_t HeapLimit();
uint64_t HeapUsed();
// Counts bytes as taken; false, counting nothing, when they do not fit.
bool HeapTake(uint64_t bytes);
void HeapGive(uint64_t bytes);

}  // namespace shell
