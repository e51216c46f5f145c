#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A copy of the editor with bytes of its stored main area replaced. The
// signature is put together here, so this program never holds it as text.
fs::path patched_copy(const fs::path& dir, int offset, const std::vector<uint8_t>& bytes) {
  std::ifstream in(BuildPath("zaw"), std::ios::binary);
  std::string image(std::istreambuf_iterator<char>(in), {});
  const std::string text = std::string("MAIN") + " INSTALLATION AREA";
  const std::string sig = std::string(1, static_cast<char>(text.size())) + text;
  const size_t at = image.find(sig);
  if (at == std::string::npos) return {};
  for (size_t i = 0; i < bytes.size(); ++i)
    image[at + sig.size() + static_cast<size_t>(offset) + i] = static_cast<char>(bytes[i]);
  const fs::path copy = dir / "zaw";
  std::ofstream(copy, std::ios::binary) << image;
  fs::permissions(copy, fs::perms(0755));
  return copy;
}

TEST(ZawSetup, ACopyWithADamagedFieldSaysSoOnceAndWorks) {
  const struct {
    const char* what;
    int offset;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"tab size 0", 6, {0, 0}},
      {"right margin 1000", 221, {0xE8, 0x03}},
      {"page length 0", 227, {0, 0}},
      {"home directory longer than its field", 144, {200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const fs::path copy = patched_copy(dir.path, c.offset, c.bytes);
    ASSERT_FALSE(copy.empty());
    Options o = ZawIn(dir.path);
    o.argv[0] = copy.string();
    Session s(o);
    ASSERT_TRUE(s.waitForText("Stored setup damaged - defaults used")) << s.screen().dump();
    s.send("\x1b");
    ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Stored setup damaged"); }))
        << s.screen().dump();
    s.type("works");
    ASSERT_TRUE(s.waitForText("works")) << s.screen().dump();
    EXPECT_TRUE(s.screen().contains("NONAME"));
    EXPECT_FALSE(s.exited());
  }
}

TEST(ZawSetup, AnUndamagedCopyStartsWithoutAWord) {
  const TempDir dir;
  const fs::path copy = patched_copy(dir.path, 0, {});
  ASSERT_FALSE(copy.empty());
  Options o = ZawIn(dir.path);
  o.argv[0] = copy.string();
  Session s(o);
  ASSERT_TRUE(s.waitForText("NONAME")) << s.screen().dump();
  s.type("x");
  ASSERT_TRUE(s.waitForText("x")) << s.screen().dump();
  EXPECT_FALSE(s.screen().contains("Stored setup damaged"));
}

}  // namespace
}  // namespace e2e
