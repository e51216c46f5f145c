// Printers that stall, refuse or are missing: every case ends in a
// critical error within the device time-out, and no command is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// waitpid with -1 and WNOHANG fails with ECHILD only when this process has no child at all. A
// running child gives 0, and an unreaped one gives its pid.
bool NoChildLeft() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

class PrinterFailures : public ::testing::Test {
 protected:
  // A short device time-out keeps every stall brief.
  void SetUp() override {
    ::dos::SetDeviceTimeout(300);
    ::dos::SetCriticalHandler([this](const ::dos::CriticalError& e) {
      codes.push_back(e.code);
      devices.push_back(e.device);
      const bool retry = retries > 0;
      if (retry) --retries;
      return retry ? ::dos::CriticalAnswer::Retry : ::dos::CriticalAnswer::Abort;
    });
  }
  // Restores no handler, the longer time-out and an unmapped LPT1 for later tests.
  void TearDown() override {
    ::dos::SetCriticalHandler(nullptr);
    ::dos::SetDeviceTimeout(10000);
    ::dos::ConfigureDevice("LPT1", "");
  }
  // Opens LPT1, writes `bytes` and closes; the results of the three.
  std::vector<::dos::Result> Print(size_t bytes) {
    // Gives one result when the open fails, otherwise three: open, write and close. The close is
    // attempted even after a failed write.
    std::vector<::dos::Result> results;
    ::dos::Handle h = 0;
    results.push_back(::dos::Open("LPT1", ::dos::OpenMode::Write, h));
    if (results.back() != 0) return results;
    const std::string data(bytes, 'x');
    uint32_t written = 0;
    results.push_back(::dos::Write(h, data.data(), uint32_t(data.size()), written));
    results.push_back(::dos::Close(h));
    return results;
  }
  testing::TempDrive drive;
  std::vector<uint8_t> codes;
  std::vector<std::string> devices;
  int retries = 0;
};

TEST_F(PrinterFailures, ShouldGiveNotReadyWhenACommandStopsReadingAndEndIt) {
  ::dos::ConfigureDevice("LPT1", "|sleep 600");
  const auto start = std::chrono::steady_clock::now();
  // More than a pipe holds: the write itself stalls.
  EXPECT_EQ(Print(4 << 20), (std::vector<::dos::Result>{0, ::dos::err::kAborted, 0}));
  EXPECT_EQ(codes, std::vector<uint8_t>{2});
  EXPECT_EQ(devices, std::vector<std::string>{"LPT1"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(PrinterFailures, ShouldWaitAgainOnRetryWhenACommandDoesNotEnd) {
  ::dos::ConfigureDevice("LPT1", "|sleep 600");
  // With one retry, ten bytes fit in the pipe and the write succeeds. The close waits for the
  // command, times out, waits again on Retry, and aborts after the second time-out. That gives two
  // codes and at least 2 × 300 ms.
  retries = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Print(10), (std::vector<::dos::Result>{0, 0, ::dos::err::kAborted}));
  EXPECT_EQ(codes, (std::vector<uint8_t>{2, 2}));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(PrinterFailures, ShouldCallAFailingCommandAWriteFault) {
  ::dos::ConfigureDevice("LPT1", "|false");
  // The write fails when the command has gone already, else the close.
  const std::vector<::dos::Result> results = Print(10);
  EXPECT_NE(std::find(results.begin(), results.end(), ::dos::err::kAborted), results.end());
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), 10);
  EXPECT_TRUE(NoChildLeft());

  // A command that reads everything and succeeds gives three zero results and no critical error,
  // even for 100000 bytes.
  codes.clear();
  ::dos::ConfigureDevice("LPT1", "|cat >/dev/null");
  EXPECT_EQ(Print(100000), (std::vector<::dos::Result>{0, 0, 0}));
  EXPECT_TRUE(codes.empty());
}

TEST_F(PrinterFailures, ShouldFindAFifoWithoutReaderAndAMissingTargetNotReady) {
  const fs::path fifo = drive.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO nobody reads and a path under a missing directory both fail at open. Only one result
  // comes back, carrying the same code as the stalled command.
  for (const std::string& target : {fifo.string(), (drive.path() / "no" / "prn").string()}) {
    codes.clear();
    ::dos::ConfigureDevice("LPT1", target);
    EXPECT_EQ(Print(10), std::vector<::dos::Result>{::dos::err::kAborted}) << target;
    EXPECT_EQ(codes, std::vector<uint8_t>{2}) << target;
  }
}

}  // namespace
}  // namespace shell
