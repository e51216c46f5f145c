#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace platform {

namespace {
constexpr uint64_t kMinimum = 16 * 1024;
constexpr uint64_t kUnknownDefault = uint64_t{1} << 30;
// The first line of a small file, without its line end; empty when the
// file cannot be read.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// A decimal count, or nothing ("max", empty, garbage).
bool ReadCount(const std::string& path, uint64_t& value) {
  const std::string text = FirstLine(path);
  if (text.empty()) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    if (value > (uint64_t{1} << 60)) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

uint64_t MemAvailable(const std::string& procRoot) {
  std::ifstream in(procRoot + "/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    std::istringstream fields(line.substr(13));
    uint64_t kib = 0;
    if (fields >> kib) return kib * 1024;
    return 0;
  }
  return 0;
}

// The least room left under any limit from the program's own control
// group up to the root: a limit higher up counts for everything below it.
uint64_t CgroupRemainder(const std::string& procRoot, const std::string& cgroupRoot) {
  std::ifstream in(procRoot + "/self/cgroup");
  std::string line;
  uint64_t least = 0;
  bool found = false;
  const auto consider = [&](const std::string& limitFile, const std::string& usageFile) {
    uint64_t limit = 0, usage = 0;
    if (!ReadCount(limitFile, limit) || !ReadCount(usageFile, usage)) return;
    const uint64_t left = limit > usage ? limit - usage : 0;
    if (!found || left < least) least = left;
    found = true;
  };
  while (std::getline(in, line)) {
    if (line.rfind("0::", 0) == 0) {  // the unified hierarchy
      std::string group = line.substr(3);
      for (;;) {
        const std::string dir = cgroupRoot + (group == "/" ? "" : group);
        consider(dir + "/memory.max", dir + "/memory.current");
        if (group.empty() || group == "/") break;
        const size_t slash = group.find_last_of('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
      }
    }
  }
  // The older memory controller: only its top limit is looked at.
  const std::string v1 = cgroupRoot + "/memory";
  consider(v1 + "/memory.limit_in_bytes", v1 + "/memory.usage_in_bytes");
  return found ? least : UINT64_MAX;
}

}  // namespace

uint64_t AvailableMemoryIn(const std::string& procRoot, const std::string& cgroupRoot) {
  const uint64_t host = MemAvailable(procRoot);
  const uint64_t group = CgroupRemainder(procRoot, cgroupRoot);
  if (host == 0) return group == UINT64_MAX ? 0 : group;
  return group < host ? group : host;
}

uint64_t AvailableMemory() { return AvailableMemoryIn("/proc", "/sys/fs/cgroup"); }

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
    case '\0':
      break;
    case 'k':
    case 'K':
      shift = 10;
      ++p;
      break;
    case 'm':
    case 'M':
      shift = 20;
      ++p;
      break;
    case 'g':
    case 'G':
      shift = 30;
      ++p;
      break;
    default:
      return 0;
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

namespace {
// One helper at a time works through the range asked for, a step at a
// time; a request that goes on from the range's end extends it, so that a
// loader can keep the pages ready a little ahead of it without ever
// making more of them than it asked for.
// The lock and its signal are never destroyed: a helper may still be
// waiting on them while the program ends.
std::mutex& prefaultLock = *new std::mutex;
std::condition_variable& prefaultMore = *new std::condition_variable;
uint8_t* prefaultNext = nullptr;  // the helper's next step starts here
uint8_t* prefaultEnd = nullptr;
bool prefaultRunning = false;
bool prefaultStop = false;
std::atomic<int> prefaulting{0};  // helpers not yet ended

#ifdef MADV_POPULATE_WRITE
void PrefaultSteps() {
  constexpr uint64_t kStep = uint64_t{8} << 20;
  for (;;) {
    uint8_t* at = nullptr;
    uint64_t step = 0;
    {
      std::unique_lock<std::mutex> hold(prefaultLock);
      // A caller that keeps a stretch ahead of it ready asks again soon:
      // the helper waits a little for that rather than end and be started
      // afresh for every stretch.
      prefaultMore.wait_for(hold, std::chrono::milliseconds(50),
                            [] { return prefaultStop || prefaultNext < prefaultEnd; });
      if (prefaultStop || prefaultNext >= prefaultEnd) {
        prefaultRunning = false;
        break;
      }
      at = prefaultNext;
      step = std::min<uint64_t>(kStep, static_cast<uint64_t>(prefaultEnd - prefaultNext));
      prefaultNext += step;
    }
    if (madvise(at, static_cast<size_t>(step), MADV_POPULATE_WRITE) != 0) {
      std::lock_guard<std::mutex> hold(prefaultLock);
      prefaultRunning = false;
      prefaultNext = prefaultEnd;
      break;
    }
  }
  --prefaulting;
}
#endif
}  // namespace

void ReleaseAddressSpace(void* base, uint64_t bytes) {
  if (base == nullptr) return;
  // A helper looks at the stop flag between its steps.
  {
    std::lock_guard<std::mutex> hold(prefaultLock);
    prefaultStop = true;
  }
  prefaultMore.notify_all();
  while (prefaulting > 0) std::this_thread::yield();
  {
    std::lock_guard<std::mutex> hold(prefaultLock);
    prefaultStop = false;
    prefaultNext = prefaultEnd = nullptr;
  }
  munmap(base, static_cast<size_t>(bytes));
}

void PrefaultAddressSpace(void* at, uint64_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (at == nullptr || bytes == 0) return;
  auto* from = static_cast<uint8_t*>(at);
  uint8_t* to = from + bytes;
  std::lock_guard<std::mutex> hold(prefaultLock);
  if (prefaultRunning) {
    // The helper goes on to the new end; a range elsewhere replaces the
    // rest of the old one.
    if (from <= prefaultEnd && to > prefaultEnd) {
      prefaultEnd = to;
    } else if (from < prefaultNext || to > prefaultEnd) {
      prefaultNext = from;
      prefaultEnd = to;
    }
    prefaultMore.notify_one();
    return;
  }
  prefaultNext = from;
  prefaultEnd = to;
  prefaultRunning = true;
  ++prefaulting;
  try {
    std::thread(PrefaultSteps).detach();
  } catch (...) {  // no thread to be had: the pages come as they are used
    prefaultRunning = false;
    --prefaulting;
  }
#else
  (void)at;
  (void)bytes;
#endif
}

uint64_t PageSize() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

}  // namespace platform
