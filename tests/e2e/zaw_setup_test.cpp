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

// Menu Select chosen as yellow on blue and stored with Save setup into a
// copy of the editor: the copy started again draws its menus in that
// colour, while another copy already running keeps its own image and
// settings.
TEST(ZawSetup, AColourSavedIntoTheProgramIsThereAtTheNextStart) {
  const TempDir dir;
  const fs::path copy = patched_copy(dir.path, 0, {});
  ASSERT_FALSE(copy.empty());
  Options o = ZawIn(dir.path);
  o.argv[0] = copy.string();
  // The bar's current title is drawn in Menu Select.
  auto titleColour = [](Session& s) { return s.screen().cell(3, 4).attr(); };
  auto openBar = [](Session& s) {
    s.press("Esc");
    return s.waitFor([&] { return s.screen().text(3, 4, 9) == " File "; });
  };

  Session other(o);
  ASSERT_TRUE(other.waitForText("NONAME")) << other.screen().dump();

  Session s(o);
  ASSERT_TRUE(s.waitForText("NONAME")) << s.screen().dump();
  ASSERT_TRUE(openBar(s)) << s.screen().dump();
  ASSERT_EQ(titleColour(s), 0x1F) << "white on blue to begin with";
  s.type("o");
  ASSERT_TRUE(s.waitForText("Colors...")) << s.screen().dump();
  s.type("c");
  ASSERT_TRUE(s.waitForText("Menu Select")) << s.screen().dump();
  // Up twice wraps from the first item to Menu Select; in the chooser Left
  // steps white to yellow.
  s.press("Up");
  s.press("Up");
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Choices")) << s.screen().dump();
  s.press("Left");
  s.press("Enter");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Choices"); })) << s.screen().dump();
  s.press("Esc");
  // The dialog gone, the Options pull-down opens again in the new colour.
  ASSERT_TRUE(s.waitFor([&] {
    return !s.screen().contains("Menu Select") && s.screen().contains("Save setup") &&
           s.screen().cell(3, 57).attr() == 0x1E;
  })) << s.screen().dump();
  s.type("s");
  ASSERT_TRUE(s.waitForText("Stored defaults in")) << s.screen().dump();
  // Each Esc waits for what the one before did: two close together are the
  // terminal's Alt-Esc.
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] {
    return !s.screen().contains("Stored defaults in") && s.screen().contains("Save setup");
  })) << "the box gone, the menu back: "
      << s.screen().dump();
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] {
    return !s.screen().contains("Save setup") && s.screen().contains("Options");
  })) << s.screen().dump();
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Options"); })) << s.screen().dump();
  s.send("\x0b\x11");  // ^K^Q
  ASSERT_EQ(s.waitExit(5000), 0) << s.screen().dump();

  struct stat st {};
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u) << "still a program anyone may run";

  Session again(o);
  ASSERT_TRUE(again.waitForText("NONAME")) << again.screen().dump();
  ASSERT_TRUE(openBar(again)) << again.screen().dump();
  EXPECT_EQ(titleColour(again), 0x1E) << again.screen().dump();
  EXPECT_FALSE(again.screen().contains("Stored setup damaged"));

  // The copy running all along: its screen, menus and keys as before.
  ASSERT_FALSE(other.exited());
  ASSERT_TRUE(openBar(other)) << other.screen().dump();
  EXPECT_EQ(titleColour(other), 0x1F);
  other.press("Esc");
  ASSERT_TRUE(other.waitFor([&] { return !other.screen().contains("Options"); }))
      << other.screen().dump();
  other.type("still here");
  ASSERT_TRUE(other.waitForText("still here")) << other.screen().dump();
  EXPECT_FALSE(other.exited());
}

}  // namespace
}  // namespace e2e
