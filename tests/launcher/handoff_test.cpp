#include "platform/handoff.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace platform::handoff {
namespace {

TEST(HandOffBlock, ShouldBeSharedThroughItsTwoNumbersAndStartZeroFilled) {
  Mapping made = Mapping::Create();
  ASSERT_TRUE(made.valid());
  for (uint8_t b : made.block()) ASSERT_EQ(b, 0);
  // The shell gets its own descriptor of the block, as a child would.
  Mapping opened = Mapping::Open(std::to_string(dup(made.fd())), std::to_string(made.key()));
  ASSERT_TRUE(opened.valid());
  opened.block()[0] = 7;
  opened.block()[kHandOffBlockSize - 1] = 9;
  EXPECT_EQ(made.block()[0], 7);
  EXPECT_EQ(made.block()[kHandOffBlockSize - 1], 9);
  // The platform area lies after the block, not inside it.
  EXPECT_GE(reinterpret_cast<uint8_t*>(&made.area()), made.block().data() + kHandOffBlockSize);
}

TEST(HandOffBlock, ShouldMapNothingForNumbersThatDoNotNameOne) {
  Mapping made = Mapping::Create();
  ASSERT_TRUE(made.valid());
  const std::string fd = std::to_string(made.fd());
  const std::string key = std::to_string(made.key());
  const std::string otherKey = std::to_string(made.key() ^ 1u);

  // An ordinary file of the right size carrying the right key is still not a block.
  char path[] = "/tmp/handoffXXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  ASSERT_EQ(ftruncate(file, static_cast<off_t>(kMappingSize)), 0);
  ASSERT_EQ(pwrite(file, &made.area(), 12, static_cast<off_t>(kAreaOffset)), 12);
  unlink(path);
  // A sealed memory file of another size.
  const int small = memfd_create("other", MFD_ALLOW_SEALING);
  ASSERT_EQ(ftruncate(small, 4096), 0);
  ASSERT_EQ(fcntl(small, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL), 0);

  const struct {
    std::string fd, key;
  } cases[] = {
      {fd, otherKey},                        // stale key
      {fd, "0"},                             // never made
      {fd, "+" + key},  {fd, key + " "},     // not plain decimal
      {"-" + fd, key},  {"0x3", key},        // not plain decimal
      {"", key},        {fd, ""},            // missing
      {"0", key},       {"1", key},  {"2", key},  // the terminal
      {"999999", key},                       // not open
      {"99999999999", key},                  // out of range
      {std::to_string(file), key},           // an ordinary file
      {std::to_string(small), key},          // a memory file of the wrong size
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Mapping::Open(c.fd, c.key).valid()) << c.fd << " " << c.key;
  }
  close(file);
  close(small);
}

TEST(HandOffBlock, ShouldGiveTheLeftDirectoryOnlyFromTheCurrentRun) {
  Mapping m = Mapping::Create();
  ASSERT_TRUE(m.valid());
  PlatformArea& a = m.area();
  a.generation = 1;
  EXPECT_EQ(LeftDirectory(a), "");
  RecordDirectory(a, "/tmp/a b");
  EXPECT_EQ(LeftDirectory(a), "/tmp/a b");
  a.generation = 2;  // a start that recorded nothing (it crashed)
  EXPECT_EQ(LeftDirectory(a), "");
  RecordDirectory(a, "relative");  // not a host directory we can trust
  EXPECT_EQ(LeftDirectory(a), "");
  a.hostDirLength = kHostDirCapacity + 1;
  EXPECT_EQ(LeftDirectory(a), "");
}

}  // namespace
}  // namespace platform::handoff
