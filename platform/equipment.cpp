/*
 * Gathers processor, floating-point and memory facts from the kernel's text files under a given
 * root. /proc/cpuinfo is parsed once into a key-to-value map, and both the processor name and the
 * coprocessor state come from that map through fallback chains; /proc/meminfo is scanned on its
 * own for the total. A missing file gives an empty map or a zero total rather than an error, so
 * the results fall back to uname, Unknown and 0.
 */
#include "platform/equipment.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

namespace platform {

namespace {

// Leading spaces and tabs go, and a trailing CR too, so "model name\t" becomes "model name" and a
// value from a CR LF file loses its CR.
std::string Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// /proc/cpuinfo as key -> value, the first processor's value for a key
// every processor repeats (ARM kernels add machine-wide lines at the end).
std::map<std::string, std::string> CpuFields(const std::string& path) {
  std::map<std::string, std::string> fields;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // emplace never overwrites, so a key's first occurrence wins; lines without a colon, such as
    // the blank lines between processors, are skipped.
    fields.emplace(Trim(std::string_view(line).substr(0, colon)),
                   Trim(std::string_view(line).substr(colon + 1)));
  }
  return fields;
}

bool HasWord(const std::string& list, bool (*match)(std::string_view)) {
  std::istringstream in(list);
  std::string word;
  while (in >> word)
    if (match(word)) return true;
  return false;
}

// ARM's own cores by part number, as their makers name them.
std::string ArmCore(const std::map<std::string, std::string>& f) {
  const auto implementer = f.find("CPU implementer");
  const auto part = f.find("CPU part");
  if (implementer == f.end() || part == f.end()) return "";
  // Base 0 lets strtol read the "0x.." hex form; any implementer but the one accepted here gives
  // an empty name, as does a part missing from the table.
  if (std::strtol(implementer->second.c_str(), nullptr, 0) != 0x41) return "";
  static const std::map<long, const char*> kParts = {
      {0xc07, "Cortex-A7"},   {0xc09, "Cortex-A9"},   {0xc0f, "Cortex-A15"}, {0xd03, "Cortex-A53"},
      {0xd04, "Cortex-A35"},  {0xd05, "Cortex-A55"},  {0xd07, "Cortex-A57"}, {0xd08, "Cortex-A72"},
      {0xd09, "Cortex-A73"},  {0xd0a, "Cortex-A75"},  {0xd0b, "Cortex-A76"}, {0xd0c, "Neoverse-N1"},
      {0xd0d, "Cortex-A77"},  {0xd40, "Neoverse-V1"}, {0xd41, "Cortex-A78"}, {0xd44, "Cortex-X1"},
      {0xd46, "Cortex-A510"}, {0xd47, "Cortex-A710"}, {0xd48, "Cortex-X2"},  {0xd49, "Neoverse-N2"},
      {0xd4f, "Neoverse-V2"},
  };
  const auto name = kParts.find(std::strtol(part->second.c_str(), nullptr, 0));
  return name == kParts.end() ? "" : std::string("ARM ") + name->second;
}

std::string Processor(const std::map<std::string, std::string>& f) {
  // The first of these keys with a non-empty value wins, ahead of the ARM part table and then the
  // uname machine name.
  for (const char* key : {"model name", "Processor", "cpu model", "cpu"}) {
    const auto it = f.find(key);
    if (it != f.end() && !it->second.empty()) return it->second;
  }
  std::string arm = ArmCore(f);
  if (!arm.empty()) return arm;
  utsname u{};
  if (uname(&u) == 0) return u.machine;
  return "";
}

Coprocessor FloatingPoint(const std::map<std::string, std::string>& f) {
  // The first of the three keys present decides alone: a flags line without "fpu" gives None
  // without consulting Features; on ARM "vfpv3" matches the vfp prefix.
  if (const auto flags = f.find("flags"); flags != f.end())
    return HasWord(flags->second, [](std::string_view w) { return w == "fpu"; })
               ? Coprocessor::BuiltIn
               : Coprocessor::None;
  if (const auto features = f.find("Features"); features != f.end())
    return HasWord(features->second,
                   [](std::string_view w) { return w == "fp" || w.substr(0, 3) == "vfp"; })
               ? Coprocessor::BuiltIn
               : Coprocessor::None;
  if (const auto fpu = f.find("fpu"); fpu != f.end())
    return fpu->second == "yes" ? Coprocessor::BuiltIn : Coprocessor::None;
  return Coprocessor::Unknown;
}

uint64_t MemoryTotal(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemTotal:", 0) != 0) continue;
    std::istringstream fields(line.substr(9));
    uint64_t amount = 0;
    std::string unit;
    if (!(fields >> amount)) return 0;
    fields >> unit;
    // "MemTotal:   16384 kB" gives 16384 * 1024 = 16777216 bytes; an amount with no unit is taken
    // as bytes, and an unparseable one as 0.
    return unit == "kB" ? amount * 1024 : amount;
  }
  return 0;
}

}  // namespace

EquipmentFacts ReadEquipment(const std::string& root) {
  const std::map<std::string, std::string> cpu = CpuFields(root + "/proc/cpuinfo");
  EquipmentFacts facts;
  facts.processor = Processor(cpu);
  facts.coprocessor = FloatingPoint(cpu);
  facts.memoryBytes = MemoryTotal(root + "/proc/meminfo");
  return facts;
}

}  // namespace platform
