// A shell started in C:\WORK of a temporary drive, for the commands of the
// Utilities submenu, and the screen lines of its prompt area.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {

class UtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteQuietConfig(rig.drive);
    std::filesystem::create_directories(Work() / "sub");
  }
  std::filesystem::path Work() const { return rig.drive.path() / "work"; }
  void File(const std::string& name, const std::string& bytes = "data") const {
    rig.drive.write("work/" + name, bytes);
  }
  void Start() {
    ::dos::ChangeDirectory("C:\\WORK");
    rig.start();
  }
  static int Index(const std::string& name) {
    for (int i = 1; i <= dirTable.entryCount; ++i)
      if (EntryFileName(i) == name) return i;
    return 0;
  }
  // Puts the file window's cursor on the entry.
  static void Point(const std::string& name) {
    const int i = Index(name);
    ASSERT_GT(i, 0) << name;
    ShowFromTop();
    while (CurrentIndex() < i) CursorDown();
  }
  // Line n of the prompt area (1 is the message line).
  std::string Line(int n) const { return rig.m.row(21 + n); }
  std::string Text(int n, int from, int to) const { return rig.m.text(21 + n, from, to); }
  uint8_t AttributesOf(const std::string& dosPath) const {
    uint8_t a = 0xFF;
    ::dos::GetAttributes(dosPath, a);
    return a;
  }
  mode_t Mode(const std::string& name) const {
    struct stat st {};
    ::stat((Work() / name).c_str(), &st);
    return st.st_mode & 07777;
  }
  struct timespec Mtime(const std::string& name) const {
    struct stat st {};
    ::stat((Work() / name).c_str(), &st);
    return st.st_mtim;
  }
  struct timespec Atime(const std::string& name) const {
    struct stat st {};
    ::stat((Work() / name).c_str(), &st);
    return st.st_atim;
  }

  ShellRig rig;
};

// Acts as another user for its lifetime (the tests run as root, which may
// change any file): files of root are then someone else's.
class OtherUser {
 public:
  OtherUser() : ok_(::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0) {}
  ~OtherUser() {
    if (ok_) {
      [[maybe_unused]] int a = ::seteuid(0);
      [[maybe_unused]] int b = ::setegid(0);
    }
  }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace shell::testing
