// A temporary directory mapped as drive C (and a second as D) for the DOS
// layer's tests; labels go to a file inside it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_testing.h"

namespace dostest {

namespace fs = std::filesystem;

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zapt-dos-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base = pattern;
    c = base + "/c";
    d = base + "/d";
    fs::create_directories(c);
    fs::create_directories(d);
    setenv("ZAPT_LABELS", (base + "/labels").c_str(), 1);
    ASSERT_EQ(dos::ConfigureDrives("C=" + c + ",D=" + d + ":removable:label=SPARE"), 0);
    dos::SetCriticalHandler(nullptr);
    dos::testing::SimulateNoXattrs(false);
  }
  void TearDown() override {
    dos::SetCriticalHandler(nullptr);
    dos::testing::SimulateNoXattrs(false);
    dos::ConfigureDrives("C=/");
    // Give back write and search permission so everything can go.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(
             base, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
    }
    chmod(base.c_str(), 0755);
    fs::remove_all(base, ec);
  }

  // Writes a host file (relative to drive C's root unless absolute).
  std::string put(const std::string& rel, const std::string& content = "x") {
    std::string path = rel[0] == '/' ? rel : c + "/" + rel;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string base, c, d;
};

}  // namespace dostest
