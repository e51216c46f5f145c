// The machine's equipment read from fixture trees of /proc.
#include "platform/equipment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::Coprocessor;

// There are two processor blocks; the expected name and the fpu flag both come from the first
// block, and the second block is ignored.
constexpr const char* kX86 =
    "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
    "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\nfpu\t\t: yes\n"
    "flags\t\t: fpu vme de pse tsc msr pae\ncpu MHz\t\t: 3192.000\npower management:\n\n"
    "processor\t: 1\nmodel name\t: Another CPU\nflags\t\t: vme\n";
// This block has no model name line, so the expected processor name has to come from the first
// block's CPU implementer and CPU part lines.
constexpr const char* kArm64 =
    "processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd evtstrm crc32 cpuid\n"
    "CPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x0\nCPU part\t: 0xd08\n"
    "CPU revision\t: 3\n\nprocessor\t: 1\nCPU part\t: 0xd03\n";
constexpr const char* kArm32 =
    "processor\t: 0\nmodel name\t: ARMv7 Processor rev 4 (v7l)\n"
    "Features\t: half thumb fastmult vfpv3 edsp neon\n\nHardware\t: BCM2835\n";
// The flags line has no fpu entry, which gives Coprocessor::None instead of BuiltIn.
constexpr const char* kOldX86 = "processor\t: 0\nmodel name\t: 486\nflags\t\t: vme de\n";

// Each test gets a fresh temporary root with proc beneath it; Write puts files in root/proc, and
// ReadEquipment is given the root.
class Equipment : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so afterwards the pattern holds the directory it
    // actually made.
    char pattern[] = "/tmp/zapt-proc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directories(root / "proc");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const char* name, const std::string& text) {
    std::ofstream(root / "proc" / name) << text;
  }
  // The host's uname machine string, which is expected as the processor name when cpuinfo gives no
  // name that is recognised.
  static std::string Machine() {
    utsname u{};
    uname(&u);
    return u.machine;
  }
  fs::path root;
};

TEST_F(Equipment, ShouldNameTheProcessorItsCoprocessorAndTheMemory) {
  struct Case {
    const char* name;
    const char* cpuinfo;
    const char* meminfo;
    std::string processor;
    Coprocessor coprocessor;
    uint64_t memory;
  };
  // Memory is MemTotal in kB times 1024, for example 33554432 × 1024 = 34359738368. The line may
  // come after MemFree, and a value that cannot be parsed gives 0.
  const Case cases[] = {
      {"x86", kX86, "MemTotal:       33554432 kB\nMemFree:  1 kB\n",
       "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", Coprocessor::BuiltIn, 34359738368ull},
      {"arm64 by part", kArm64, "MemFree: 5 kB\nMemTotal: 3884096 kB\n", "ARM Cortex-A72",
       Coprocessor::BuiltIn, 3884096ull * 1024},
      {"arm32", kArm32, "MemTotal: 948304 kB\n", "ARMv7 Processor rev 4 (v7l)",
       Coprocessor::BuiltIn, 948304ull * 1024},
      {"no fpu", kOldX86, "MemTotal: 8192 kB\n", "486", Coprocessor::None, 8192ull * 1024},
      {"unknown arm part", "CPU implementer\t: 0x61\nCPU part\t: 0x022\nFeatures\t: asimd\n",
       "MemTotal: garbage\n", Machine(), Coprocessor::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are overwritten for each case in the same root, so no case sees the previous
    // case's text.
    Write("cpuinfo", c.cpuinfo);
    Write("meminfo", c.meminfo);
    const platform::EquipmentFacts f = platform::ReadEquipment(root.string());
    EXPECT_EQ(f.processor, c.processor);
    EXPECT_EQ(f.coprocessor, c.coprocessor);
    EXPECT_EQ(f.memoryBytes, c.memory);
  }
}

// With no files at all, the coprocessor is Unknown, which differs from the None given when cpuinfo
// exists but lists no fpu.
TEST_F(Equipment, ShouldFallBackWhenTheFilesAreMissing) {
  const platform::EquipmentFacts f = platform::ReadEquipment(root.string());
  EXPECT_EQ(f.processor, Machine());
  EXPECT_EQ(f.coprocessor, Coprocessor::Unknown);
  EXPECT_EQ(f.memoryBytes, 0u);
}

}  // namespace
