// F1 and the Help command in the running shell, with the built help file
// in the start-up directory of a temporary drive.
#include "shell/help/help_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/app/startup.h"
#include "shell/core/main_loop.h"
#include "shell/core/menu.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

// Passes every call to the shell's own services and records the screen
// whenever the viewer waits, and the errors it reports.
class Observer {
 public:
  explicit Observer(platform::testing::TestMachine& m) : m_(m) {}
  std::vector<std::string> screens;
  std::vector<std::string> errors;

  const HelpServices* services() {
    active_ = this;
    services_ = inner();
    services_.getKey = [] {
      active_->screens.push_back(active_->m_.dump());
      return inner().getKey();
    };
    services_.waitKeyOrTimeout = [](int ms) {
      active_->screens.push_back(active_->m_.dump());
      inner().waitKeyOrTimeout(ms);
    };
    services_.reportError = [](std::string_view text) {
      active_->errors.emplace_back(text);
      inner().reportError(text);
    };
    return &services_;
  }

 private:
  static const HelpServices& inner() { return ShellHelpServices(); }
  platform::testing::TestMachine& m_;
  HelpServices services_{};
  static inline Observer* active_ = nullptr;
};

std::string BuiltHelpFile() {
  const char* dir = std::getenv("ZAPT_BUILD_DIR");
  if (!dir) return {};
  std::ifstream in(std::string(dir) + "/ZAPT!.hlp", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct HelpInShellTest : ::testing::Test {
  ShellRig rig;
  Observer observer{rig.m};
  void SetUp() override {
    hooks.showHelp = nullptr;  // whatever an earlier test left there
    WriteQuietConfig(rig.drive);
    UseHelpServices(observer.services());
  }
  void TearDown() override { UseHelpServices(nullptr); }
  void WithHelpFile() {
    const std::string file = BuiltHelpFile();
    if (file.empty()) GTEST_SKIP() << "needs the built ZAPT!.hlp (run through ctest)";
    rig.drive.write("ZAPT!.hlp", file);
  }
  // Quits at the end of the script (expert level 1 asks first).
  void RunMainLoop() {
    rig.m.console.type("QY");
    MainLoop();
  }
};

TEST_F(HelpInShellTest, StartUpConnectsF1ToTheViewer) {
  rig.start();
  EXPECT_EQ(hooks.showHelp, &ShowHelpInShell);
}

TEST_F(HelpInShellTest, F1OnTheMainScreenShowsTheMainScreenPage) {
  WithHelpFile();
  if (IsSkipped()) return;
  rig.start();
  rig.m.console.extended(59).key(27);
  RunMainLoop();
  ASSERT_EQ(observer.screens.size(), 1u);
  const std::string& s = observer.screens[0];
  EXPECT_NE(s.find(" Help "), std::string::npos);
  EXPECT_NE(s.find("The Main Screen"), std::string::npos) << s;
  EXPECT_NE(s.find("Page 1 of 2"), std::string::npos);
  EXPECT_NE(s.find("<PgDn> for Next Page"), std::string::npos);
  EXPECT_FALSE(input.helpActive);
}

TEST_F(HelpInShellTest, HOpensTheIndexAndEnterShowsATopic) {
  WithHelpFile();
  if (IsSkipped()) return;
  rig.start();
  rig.m.console.type("H")
      .key(13)       // "Help On Help"
      .extended(59)  // F1 inside help does nothing
      .key(27)       // back to the index
      .key(27);      // close the index
  RunMainLoop();
  ASSERT_EQ(observer.screens.size(), 4u);
  EXPECT_NE(observer.screens[0].find(" Help Index "), std::string::npos);
  EXPECT_NE(observer.screens[0].find(" Help On Help "), std::string::npos);
  EXPECT_NE(observer.screens[1].find("Help On Help"), std::string::npos);
  EXPECT_NE(observer.screens[1].find("Page 1 of 3"), std::string::npos);
  EXPECT_EQ(observer.screens[2], observer.screens[1]);
  EXPECT_EQ(observer.screens[3], observer.screens[0]);
  EXPECT_EQ(menu.helpTopic, 10);  // the main loop's own again
}

TEST_F(HelpInShellTest, MissingHelpFileGivesItsMessages) {
  rig.start();
  // Each message stays up to 2.5 seconds; a key there only ends it.
  rig.m.console.extended(59).pause(3000).type("H").pause(3000);
  RunMainLoop();
  ASSERT_EQ(observer.screens.size(), 1u);
  EXPECT_NE(observer.screens[0].find("No Help Available ... ZAPT!.HLP is missing!"),
            std::string::npos);
  ASSERT_EQ(observer.errors.size(), 1u);
  EXPECT_EQ(observer.errors[0], "Cannot Find Zapt!.hlp File");
}

}  // namespace
}  // namespace shell::testing

namespace shell::testing {
namespace {

TEST_F(HelpInShellTest, MouseInTheIndexAndOnTheHelpBox) {
  WithHelpFile();
  if (IsSkipped()) return;
  rig.m.machine.mouse.setPresent(true);
  rig.start();
  ASSERT_TRUE(input.mousePresent);
  // Clicks a second apart, so that none is taken for a double click.
  rig.m.console.type("H")
      .pause(1000)
      .click(20, 10)  // index row 10: entry 4, "Special Keys"
      .pause(1000)
      .doubleClick(20, 8)  // entry 2, "Using Edit Fields", shown
      .pause(1000)
      .click(40, 22)  // the help box's bottom edge: next page
      .pause(1000)
      .click(40, 1)  // its top edge: previous page
      .pause(1000)
      .click(40, 10, 1)  // cancel button: Esc, back to the index
      .pause(1000)
      .key(27);
  RunMainLoop();
  const auto& s = observer.screens;
  ASSERT_EQ(s.size(), 7u);
  auto row = [&](size_t i, int r) { return s[i].substr(static_cast<size_t>(r - 1) * 81, 80); };
  EXPECT_NE(row(1, 10).find("Special Keys"), std::string::npos);
  EXPECT_NE(s[3].find("Using Edit Fields"), std::string::npos);
  EXPECT_NE(s[3].find("Page 1 of 3"), std::string::npos);
  EXPECT_NE(s[4].find("Page 2 of 3"), std::string::npos);
  EXPECT_NE(s[4].find("Edit field keys"), std::string::npos);
  EXPECT_NE(s[5].find("Page 1 of 3"), std::string::npos);
  EXPECT_NE(s[6].find(" Help Index "), std::string::npos);
  EXPECT_EQ(s[6].find("Page 1 of 3"), std::string::npos);
}

}  // namespace
}  // namespace shell::testing
