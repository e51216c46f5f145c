// Rescue files: a file that holds every byte carries the rescue name; one
// cut short says so in its name; nothing that is there already is touched.
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using namespace dos;

TEST_F(DosTest, RescueFilesSayWhetherTheyAreComplete) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> before;  // host files already there
    rlim_t sizeLimit;                                         // 0: none
    std::string expectName;                                   // what holds the text after
    size_t expectBytes;                                       // how much of it
    Result expectClose;
  };
  const std::string text = [] {
    std::string t;
    for (int i = 0; t.size() < 5000; ++i) t += "line " + std::to_string(i) + "\r\n";
    return t;
  }();
  const Case cases[] = {
      {"a complete rescue takes the rescue name",
       {},
       0,
       "NOTES.TXT.zaw-rescue",
       text.size(),
       err::kOk},
      {"a disk that fills up leaves a name that says incomplete",
       {},
       1000,
       "NOTES.TXT.zaw-rescue.incomplete",
       1000,
       err::kDiskFull},
      {"an older rescue file is kept",
       {{"NOTES.TXT.zaw-rescue", "older"}},
       0,
       "NOTES.TXT.zaw-rescue-2",
       text.size(),
       err::kOk},
      {"an older incomplete one is kept too",
       {{"NOTES.TXT.zaw-rescue.incomplete", "older"}},
       0,
       "NOTES.TXT.zaw-rescue-2",
       text.size(),
       err::kOk},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fs::remove_all(c);
    fs::create_directories(c);
    put("NOTES.TXT", "on disk");  // the text's own file, never touched
    for (const auto& [name, content] : k.before) put(name, content);
    DiskReset();  // the files were made behind the DOS layer's back
    Handle h = 0;
    std::string host;
    ASSERT_EQ(CreateRescueFile("C:\\NOTES.TXT", h, host), err::kOk);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    if (k.sizeLimit != 0) {
      struct rlimit small = old;
      small.rlim_cur = k.sizeLimit;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    uint32_t written = 0;
    Write(h, text.data(), uint32_t(text.size()), written);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(Close(h), k.expectClose);

    std::string listing;
    for (const auto& e : fs::directory_iterator(c)) listing += e.path().filename().string() + " ";
    EXPECT_TRUE(slurp(c + "/" + k.expectName) == text.substr(0, k.expectBytes))
        << k.expectName << " among " << listing << "(" << written << " bytes written)";
    struct stat st {};
    ASSERT_EQ(stat((c + "/" + k.expectName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(slurp(c + "/NOTES.TXT"), "on disk");
    for (const auto& [name, content] : k.before) EXPECT_EQ(slurp(c + "/" + name), content);
    // Nothing else: no second copy under the other name.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(c)) files += e.path().filename() != "labels";
    EXPECT_EQ(files, k.before.size() + 2) << listing;
  }
}

}  // namespace
}  // namespace dostest
