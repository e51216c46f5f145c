// The tree as the directory list of path fields.
#include <string>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/tree/directory_tree.h"
#include "shell/tree/tree_window.h"
#include "tests/shell/tree/tree_fixture.h"

namespace shell {
namespace {

namespace scan = platform::scan;
using treetest::TreeTest;

class TreeBrowse : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // The two hooks let a path field hand Up and Down to the tree; without them the field would
    // not browse.
    hooks.treeBrowseKey = TreeBrowseKey;
    hooks.treeBrowseEnd = TreeBrowseEnd;
    session.browseDrive = 'C';
    Dirs({"alpha/beta", "gamma"});
  }
  // The hooks are cleared so that later tests get path fields that do not browse the tree.
  void TearDown() override { hooks = ShellHooks{}; }
  // Edits `text` in a 20-wide path field on prompt line 3.
  bool Edit(std::string& text, int width = 20) {
    SetPromptWindow();
    // The final argument turns browsing on for this field.
    return EditPathName(text, 2, 3, width, true);
  }
  void Capture() {
    // Columns 3 to 22 of row 24 are the field itself, so each capture is the text the field shows
    // while the shell waits for the next key.
    m.console.then([this] { fields.push_back(m.text(24, 3, 22)); });
  }
  std::vector<std::string> fields;
};

TEST_F(TreeBrowse, ShouldAskBeforeReadingAndFillTheFieldWithEachPath) {
  std::string question;
  // The first Down finds no tree loaded, so the question is captured before 'Y' answers it and the
  // drive gets scanned.
  m.console.extended(scan::kDown).then([&] { question = m.text(22, 2, 56); }).key('Y');
  Capture();
  m.console.extended(scan::kDown);
  Capture();
  m.console.extended(scan::kDown);
  Capture();
  m.console.extended(scan::kUp);
  Capture();
  m.console.key('\r');
  std::string text = "OLD";
  ASSERT_TRUE(Edit(text));
  EXPECT_EQ(question, "Tree not read.  Do you want to read it ?  (Y)es or (N)o");
  // Browsing starts at the current directory, the root, and each Down or Up replaces the field's
  // text with the selected path, padded to the 20-column width.
  EXPECT_EQ(fields, (std::vector<std::string>{"\\                   ", "\\ALPHA              ",
                                              "\\ALPHA\\BETA         ", "\\ALPHA              "}));
  EXPECT_EQ(text, "\\ALPHA");
  EXPECT_FALSE(treeWindow.open);
  EXPECT_EQ(input.boxDepth, 0);
  EXPECT_EQ(m.ch(1, 1), ' ');  // the box is gone
}

TEST_F(TreeBrowse, ShouldKeepTheTypedTextWhenTheTreeIsNotRead) {
  for (char answer : {'N', '\x1B'}) {
    // The typed X stays in place whether the question is answered with N or with Escape, and no
    // scan happens.
    m.console.key('X').extended(scan::kDown).key(static_cast<uint8_t>(answer)).key('\r');
    std::string text;
    ASSERT_TRUE(Edit(text));
    EXPECT_EQ(text, "X");
    EXPECT_FALSE(treeState.loaded);
  }
  // A browsed letter that names no drive is never looked up.
  session.browseDrive = 'Q';
  // The typed letter is Y this time, so the result shows that the text was kept, not that the
  // question was answered yes.
  m.console.key('Y').extended(scan::kDown).key('\r');
  std::string text;
  ASSERT_TRUE(Edit(text));
  EXPECT_EQ(text, "Y");
  EXPECT_FALSE(treeState.loaded);
}

TEST_F(TreeBrowse, ShouldReadAMarkedDriveWithoutAskingAndRefuseAPathLongerThanTheField) {
  // treeFlags[2] marks drive C (A is 0), so the tree is read without the question.
  session.config->treeFlags[2] = 1;
  ASSERT_EQ(::dos::ChangeDirectory("C:\\ALPHA"), 0);
  std::string message;
  // From the current directory: down to BETA, whose path is too long.
  m.console.extended(scan::kDown);
  Capture();
  // \ALPHA\BETA has 11 characters, more than the 8-wide field, so the message appears and a space
  // dismisses it.
  m.console.extended(scan::kDown).then([&] { message = m.text(22, 2, 29); }).key(' ');
  Capture();
  m.console.key('\r');
  std::string text = "SHORT";
  ASSERT_TRUE(Edit(text, 8));
  EXPECT_EQ(fields[0].substr(0, 8), "\\ALPHA  ");
  EXPECT_EQ(message, "Path Too Long for this Field");
  // The field keeps \ALPHA rather than showing a cut-down path.
  EXPECT_EQ(fields[1].substr(0, 8), "\\ALPHA  ");
  EXPECT_EQ(text, "\\ALPHA");
  EXPECT_TRUE(::dos::Exists("C:\\ZAPT!.C"));  // the marked drive keeps its file
}

}  // namespace
}  // namespace shell
