// A shell over a temporary drive C with its tree state reset and its tree
// files kept in C:\ (homeBase C:\ZAPT!).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_console.h"
#include "shell/core/shell_state.h"
#include "shell/tree/directory_tree.h"
#include "shell/tree/tree_window.h"
#include "tests/shell/directory/temp_drive.h"

namespace shell::treetest {

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.homeBase = "C:\\ZAPT!";
    session.validDrives = "C";
    ResetTree();
    treeWindow = TreeWindow{};
  }
  // "A/B", "C" ... made below the drive.
  void Dirs(std::initializer_list<const char*> paths) {
    for (const char* p : paths) drive.dir(p);
  }
  // The tree as "depth:name" per entry.
  static std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (int i = 0; i <= directoryTree.last; ++i)
      out.push_back(std::to_string(directoryTree.depths[static_cast<size_t>(i)]) + ":" +
                    directoryTree.names[static_cast<size_t>(i)]);
    return out;
  }

  platform::testing::TestMachine m;
  dirtest::TempDrive drive;
};

}  // namespace shell::treetest
