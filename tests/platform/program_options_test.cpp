/*
 * Checks AnswerLongOptions, which looks at the arguments for --help, --version or another long
 * option and either returns an exit code after writing the matching text or returns nothing,
 * leaving the arguments the program should go on with. Each case runs against fresh temporary
 * files standing in for standard output and error, whose whole contents are then compared. A
 * second test points output at /dev/full to see how a failed write is reported.
 */
#include "platform/program_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

// Rewinds first because the stream was just written and sits at its end; then reads byte by byte
// up to EOF.
std::string Contents(std::FILE* f) {
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(ProgramOptions, ShouldAnswerHelpAndVersionAndRefuseOtherLongOptions) {
  const ProgramAbout about{"zaw", "zaw 1.1\n", "Usage: zaw\n"};
  struct Case {
    std::vector<std::string> args;
    int code;  // -1: the program goes on
    std::string out, err;
    std::vector<std::string> left;  // the arguments the program goes on with
  };
  // "--help=x" is refused as unknown rather than read as --help, and an unknown option wins over a
  // later --help because the first long option decides.
  const std::vector<Case> cases{
      {{}, -1, "", "", {}},
      {{"--help"}, 0, "Usage: zaw\n", "", {}},
      {{"A.TXT", "--version", "B.TXT"}, 0, "zaw 1.1\n", "", {}},
      // The first long option decides.
      {{"--version", "--help"}, 0, "zaw 1.1\n", "", {}},
      {{"--bogus", "--help"}, 2, "", "zaw: unknown option --bogus (try zaw --help)\n", {}},
      {{"--help=x"}, 2, "", "zaw: unknown option --help=x (try zaw --help)\n", {}},
      // Single dashes and DOS switches keep their meaning.
      {{"-h", "/43", "-", "A.TXT"}, -1, "", "", {"-h", "/43", "-", "A.TXT"}},
      // After "--" everything is an argument, and the "--" itself goes.
      {{"A.TXT", "--", "--help", "--"}, -1, "", "", {"A.TXT", "--help", "--"}},
  };
  for (const Case& c : cases) {
    // A copy, because AnswerLongOptions takes the vector by reference and may remove entries from
    // it.
    std::vector<std::string> args = c.args;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    const auto code = AnswerLongOptions(args, about, out, err);
    // Labels each failure with the case's first argument, or "(none)" for the empty case.
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    // value_or(-1) turns "no exit code" into the -1 that the table uses for "the program goes on".
    EXPECT_EQ(code.value_or(-1), c.code) << what;
    EXPECT_EQ(Contents(out), c.out) << what;
    EXPECT_EQ(Contents(err), c.err) << what;
    // The remaining arguments are only specified when the program goes on; after an answer they
    // are not checked.
    if (!code) {
      EXPECT_EQ(args, c.left) << what;
    }
    std::fclose(out);
    std::fclose(err);
  }
}

TEST(ProgramOptions, ShouldFailWhenTheTextCannotBeWritten) {
  // /dev/full makes every write fail, so the version text cannot be written; systems without it
  // skip the test.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  std::FILE* err = std::tmpfile();
  std::vector<std::string> args{"--version"};
  // A failed write gives exit code 1 and a message on err that starts with the program's name.
  EXPECT_EQ(AnswerLongOptions(args, {"zapt", "zapt 4.33\n", "help\n"}, full, err), 1);
  EXPECT_EQ(Contents(err), "zapt: cannot write to standard output\n");
  std::fclose(full);
  std::fclose(err);
}

}  // namespace
}  // namespace platform
