/*
 * Tests the checked DOS read and write wrappers and how error codes become I/O result numbers.
 * Each fixture test runs in its own temporary directory, mapped as drive C, and the screen is set
 * up first so that errors can be shown. read_checked reports an error by returning true.
 * write_checked reports success by returning true.
 */
#include "editor/display/io_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/display/screen.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

class IoCheckTest : public EditorTest {
 protected:
  IoCheckTest() {
    // The name carries the random seed and the test name, so different tests and differently
    // seeded runs do not share a directory.
    dir = std::filesystem::temp_directory_path() /
          ("zaw_io_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // The directory must exist before it is mapped as drive C.
    dos::ConfigureDrives("C=" + dir.string());
    screen_init();
  }
  ~IoCheckTest() override {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

TEST_F(IoCheckTest, WritesAndReadsBackWithoutErrors) {
  dos::Handle h = 0;
  ASSERT_EQ(dos::Create("C:\\A.TXT", 0, h), 0);
  EXPECT_TRUE(write_checked(h, "hello", 5));
  dos::Close(h);
  ASSERT_EQ(dos::Open("C:\\A.TXT", dos::OpenMode::Read, h), 0);
  char buffer[16];
  uint32_t got = 0;
  EXPECT_FALSE(read_checked(h, buffer, sizeof buffer, got));
  EXPECT_EQ(std::string(buffer, got), "hello") << "a short read is the end of the file";
  dos::Close(h);
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(IoCheckTest, ErrorsAreShownByTheirNumber) {
  char buffer[4];
  uint32_t got = 0;
  // Handle 999 was never opened, so the read fails with error 6.
  EXPECT_TRUE(read_checked(999, buffer, sizeof buffer, got));
  EXPECT_EQ(last_error_number(), 6);
  dos::Handle h = 0;
  ASSERT_EQ(dos::Create("C:\\B.TXT", 0, h), 0);
  dos::Close(h);
  ASSERT_EQ(dos::Open("C:\\B.TXT", dos::OpenMode::Read, h), 0);
  // The file was opened for reading only, so the write fails and ErrorFlag is set.
  EXPECT_FALSE(write_checked(h, "x", 1));
  EXPECT_TRUE(ErrorFlag);
  dos::Close(h);
}

TEST(IoResultTest, CriticalErrorsBecomeTheDeviceNotReadyMessage) {
  // Codes below the critical base pass through unchanged. Critical base + n becomes n << 8, so + 2
  // gives 0x0200. The base itself gives 0x0D00 rather than 0, and kAborted gives a value above
  // 255.
  EXPECT_EQ(io_result_of(0), 0);
  EXPECT_EQ(io_result_of(5), 5);
  EXPECT_EQ(io_result_of(101), 101);
  EXPECT_EQ(io_result_of(dos::err::kCriticalBase + 2), 0x0200);
  EXPECT_EQ(io_result_of(dos::err::kCriticalBase), 0x0D00);
  EXPECT_GT(io_result_of(dos::err::kAborted), 255);
}

}  // namespace
}  // namespace editor::testing
