// What the BIOS told a program about the machine (int 11h, the processor
// probes, int 15h's extended memory), read from the kernel's files.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class Coprocessor : uint8_t { Unknown, None, BuiltIn };

struct EquipmentFacts {
  std::string processor;  // the model, else the machine's name; empty when nothing tells
  Coprocessor coprocessor = Coprocessor::Unknown;
  uint64_t memoryBytes = 0;  // physical memory; 0 when unknown
};

// Reads /proc/cpuinfo and /proc/meminfo under `root` ("" for the running
// system; tests give a tree of their own). A processor the files do not
// name is the kernel's machine name (uname).
EquipmentFacts ReadEquipment(const std::string& root = "");

}  // namespace platform
