// Our FORMAT: what the launcher runs for any command whose first word is
// FORMAT. There is no disk to lay out on Linux, so a format empties a
// removable drive's directory and sets its label, and never touches any
// other place.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace launcher {

// The program's file name, beside the launcher.
inline constexpr const char* kFormatProgram = "zapt-format";

// The words after FORMAT when `shellText` (a command processor's text) is
// a format; false for any other command.
bool IsFormatCommand(const std::string& shellText, std::vector<std::string>& arguments);

struct FormatRequest {
  char drive = 0;
  bool system = false;  // /S
  bool label = false;   // /V
  bool labelGiven = false;
  std::string labelText;  // /V:TEXT
};
// "A:", "/S", "/V" and "/V:TEXT" in any case and order; false, with the
// reason, for anything else.
bool ParseFormatArguments(const std::vector<std::string>& arguments, FormatRequest& request,
                          std::string& problem);

// Why the drive's directory may not be emptied, or "" when it may: a drive
// that is not mapped or not marked removable, a root that is "/" or holds
// one of `keep` (the user's home, the start-up directory) or another
// drive's root. Paths are compared after resolving their links.
std::string FormatRefusal(char drive, const std::vector<std::string>& keep);

struct EmptyingReport {
  int removed = 0;
  std::vector<std::string> leftovers;  // "path: reason"
};
// Removes everything below `root` (itself kept) without following a link
// (a link goes, its target stays) or entering another mounted file system,
// which is left in place as a leftover.
EmptyingReport EmptyDirectory(const std::string& root);

// Exit codes of the program.
inline constexpr int kFormatDone = 0;
inline constexpr int kFormatRefused = 1;
inline constexpr int kFormatIncomplete = 2;

// The whole dialogue: the refusal or the warning and "Proceed with Format
// (Y/N)?", the emptying, the /S notice and the label (asked with /V,
// removed without). The DOS layer must be configured.
int RunFormat(const std::vector<std::string>& arguments, const std::vector<std::string>& keep,
              std::istream& in, std::ostream& out);

}  // namespace launcher
