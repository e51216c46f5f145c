#include "shell/core/critical_error.h"

#include <gtest/gtest.h>

#include "platform/testing/test_console.h"
#include "shell/core/io_error.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/io_check.h"
#include "tests/shell/directory/temp_drive.h"

namespace shell {
namespace {

using platform::testing::TestMachine;

// Each record is {code, flags, drive, device name}. The listed choices follow the retry and ignore
// bits. With the character-device bit, the device name replaces the drive letter, and "PRN     "
// is shown trimmed as PRN. Drive numbers 2 and 0x12 both come out as Drive C.
TEST(CriticalError, ShouldNameTheErrorTheDriveOrDeviceAndTheChoices) {
  using ::dos::critical::kAllowIgnore;
  using ::dos::critical::kAllowRetry;
  using ::dos::critical::kCharacterDevice;
  struct Case {
    ::dos::CriticalError error;
    const char* text;
  } cases[] = {
      {{2, kAllowRetry | kAllowIgnore, 0, ""},
       "Device Not Ready on Drive A   (A)bort   (R)etry   (I)gnore ?"},
      {{0, kAllowRetry, 3, ""}, "Disk is Write Protected on Drive D   (A)bort   (R)etry ?"},
      {{9, kCharacterDevice | kAllowRetry | kAllowIgnore, 0, "PRN     "},
       "Printer Out Of Paper on Device PRN   (A)bort   (R)etry   (I)gnore ?"},
      {{12, kCharacterDevice, 0, "COM1"}, "General Failure on Device COM1   (A)bort ?"},
      {{13, 0, 2, ""}, "Unknown Error on Drive C   (A)bort ?"},
      {{11, 0, 0x12, ""}, "Read Fault on Drive C   (A)bort ?"},
  };
  for (const Case& c : cases) EXPECT_EQ(CriticalErrorText(c.error), c.text);
}

TEST(CriticalError, ShouldAskInABoxAndRestoreTheScreen) {
  TestMachine m;
  dirtest::ResetShell();
  // Fills column 40 of every row with '#', so that hiding the box can be seen to restore what it
  // covered.
  for (int r = 1; r <= 25; ++r) m.machine.video.put(r, 40, {'#', 0x07});
  const std::string text = "Device Not Ready on Drive A   (A)bort   (R)etry   (I)gnore ?";
  input.criticalErrorsInBox = true;
  ShowCriticalQuestion(text);
  // The box is centred in 80 columns. For this 60-character question, x = (80 - 60) / 2 + 1 = 11.
  // The text then sits at columns 13..72 of row 11, the top-left corner at (10, 11) and the
  // bottom-right corner at (12, 74).
  const int x = (80 - static_cast<int>(text.size())) / 2 + 1;
  EXPECT_TRUE(input.criticalErrorShown);
  EXPECT_EQ(m.text(11, x + 2, x + 1 + static_cast<int>(text.size())), text);
  EXPECT_EQ(m.attr(11, x + 2), 0x4F);
  EXPECT_EQ(m.ch(10, x), 218);
  EXPECT_EQ(m.text(10, x + 2, x + 17), " Critical Error ");
  EXPECT_EQ(m.ch(12, x + static_cast<int>(text.size()) + 3), 217);
  // Hiding puts back the saved cells: the '#' under the text and the blank under the corner.
  HideCriticalQuestion();
  EXPECT_FALSE(input.criticalErrorShown);
  EXPECT_EQ(m.ch(11, 40), '#');
  EXPECT_EQ(m.ch(10, x), ' ');
}

TEST(CriticalError, ShouldAskOnTheMessageLineDuringACopy) {
  TestMachine m;
  dirtest::ResetShell();
  // With the box turned off, the question goes on row 22 from column 2 and no box is drawn on row
  // 10. Hiding blanks the row and leaves attribute 0x0E rather than the question's 0x4F.
  input.criticalErrorsInBox = false;
  const std::string text = "Disk is Write Protected on Drive B   (A)bort   (R)etry ?";
  ShowCriticalQuestion(text);
  EXPECT_EQ(m.text(22, 2, 1 + static_cast<int>(text.size())), text);
  EXPECT_EQ(m.attr(22, 2), 0x4F);
  EXPECT_EQ(m.text(10, 1, 80), std::string(80, ' '));  // no box
  HideCriticalQuestion();
  EXPECT_EQ(m.text(22, 1, 80), std::string(80, ' '));
  EXPECT_EQ(m.attr(22, 2), 0x0E);
  // input is shared between tests, so the box setting is put back for the tests that follow.
  input.criticalErrorsInBox = true;
}

// Each key string is typed ahead, and the handler skips keys that are not A, R or I. 'x', 'q', '1'
// and Esc are passed over, and upper-case letters are taken as well as lower-case ones.
TEST(CriticalError, ShouldTakeOnlyAbortRetryOrIgnore) {
  TestMachine m;
  dirtest::ResetShell();
  struct Case {
    const char* keys;
    ::dos::CriticalAnswer answer;
  } cases[] = {{"xr", ::dos::CriticalAnswer::Retry},
               {"i", ::dos::CriticalAnswer::Ignore},
               {"\x1b"
                "A",
                ::dos::CriticalAnswer::Abort},
               {"q1I", ::dos::CriticalAnswer::Ignore}};
  for (const Case& c : cases) {
    m.console.type(c.keys);
    EXPECT_EQ(CriticalErrorHandler({2, 0, 0, ""}), c.answer) << c.keys;
  }
}

// Results 0 and 255 give no text, and codes without a message of their own fall back to "Error
// Code N".
TEST(IoError, ShouldSayEachResultInTheShellsWords) {
  struct Case {
    ::dos::Result result;
    const char* text;
  } cases[] = {{0, ""},
               {2, "Cannot Find the File"},
               {3, "Directory is Not Found"},
               {4, "Too Many Files are Open !"},
               {5, "Cannot Access this File !   Probably a Read Only File."},
               {101, "Disk is Full !"},
               {255, ""},
               {18, "Error Code 18"},
               {100, "Error Code 100"}};
  for (const Case& c : cases) EXPECT_EQ(IoErrorText(c.result), c.text) << c.result;
}

TEST(IoError, ShouldReportAndReselectTheDriveAfterAnAbort) {
  TestMachine m;
  dirtest::TempDrive drive;
  drive.dir("d");
  ASSERT_EQ(
      ::dos::ConfigureDrives("C=" + drive.root().string() + ",D=" + (drive.root() / "d").string()),
      0);
  dirTable.currentPath = "D:\\";
  ASSERT_EQ(::dos::SelectDrive('C'), 0);
  EXPECT_TRUE(ReportIoError(255));
  EXPECT_EQ(::dos::CurrentDrive(), 'D');
  // Result 255 shows no message, and result 0 is not reported at all. Result 5 shows a message
  // that waits for one key and is kept in lastIoResult.
  EXPECT_EQ(m.console.fallbacksUsed(), 0);  // no message to wait on
  EXPECT_FALSE(ReportIoError(0));
  EXPECT_TRUE(ReportIoError(5));
  EXPECT_EQ(m.console.fallbacksUsed(), 1);  // the message waited for a key
  EXPECT_EQ(lastIoResult, 5);
}

}  // namespace
}  // namespace shell
