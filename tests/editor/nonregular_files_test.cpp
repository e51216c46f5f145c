// The editor meets a FIFO or a link to /dev/zero under a drive: refused at
// once with its can't-read message, the window left empty, nothing waiting
// for a writer and nothing growing. An alarm ends a test that would hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/files.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/screen.h"
#include "editor_fixture.h"
#include "platform/dos/dos.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

TEST(NonRegularFilesTest, OpeningAFifoOrADeviceLinkIsRefusedAtOnce) {
  const struct {
    const char* what;
    const char* name;
    std::function<void(const fs::path&)> make;
  } rows[] = {
      {"a FIFO", "ff.txt", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }},
      {"a link to /dev/zero", "zero.txt",
       [](const fs::path& p) { symlink("/dev/zero", p.c_str()); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    platform::testing::TestMachine m;
    reset_editor(64 << 20);
    const fs::path dir = fs::temp_directory_path() / ("zaw_nonregular_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    dos::ConfigureDrives("C=" + dir.string());
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    row.make(dir / row.name);
    alarm(20);
    // The name as the editor keeps it: its DOS form, upper case.
    EXPECT_FALSE(file_open_into_window(std::string("C:\\") + dos::UpperAscii(row.name)));
    alarm(0);
    EXPECT_EQ(last_error_number(), msg::kAccessDenied);
    EXPECT_EQ(texts_from(file_first_line(CurrentWindow)), std::vector<std::string>{""});
    struct stat st;
    ASSERT_EQ(lstat((dir / row.name).c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));  // still what it was, nothing written
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace editor::testing
