// The start-up directory: where the shell's companion files live, handed to
// the shell as a DOS path.
#pragma once

#include <string>
#include <vector>

namespace launcher {

// The shell keeps at most this many characters of the start-up directory.
inline constexpr size_t kStartupDirMax = 70;

struct Home {
  std::string host;
  std::string dos;
  std::string error;  // set when no directory could be used
};

// ZAPT_HOME when set (created when missing); else the launcher's own
// directory when writable; else ~/.config/zapt (created). A directory only
// qualifies when a drive of the DOS layer reaches it by a DOS path the shell
// can keep.
Home ChooseHome(const char* zaptHome, const std::string& launcherDir, const char* userHome);

// The files the build ships to the start-up directory. Never the
// configuration: that one is the user's.
std::vector<std::string> CompanionNames();

struct CompanionReport {
  std::vector<std::string> copied;
  std::vector<std::string> kept;    // there already, and the user's (or edited)
  std::vector<std::string> errors;  // readable messages
};

// Copies each named file from `from` into `to` when it is missing there, or
// when the copy there is still exactly what an earlier run put there and the
// build now ships different contents. A file the user wrote or changed is
// never replaced. What was put there is remembered in ".zapt!-companions".
CompanionReport InstallCompanions(const std::string& from, const std::string& to,
                                  const std::vector<std::string>& names);

// Makes "ZAW.EXE" in the start-up directory lead to the real editor, so the
// shell's default editor path starts it: a symbolic link, made when nothing
// by that name is there, or replacing a link whose target is gone. Returns
// an error message, or empty.
std::string LinkEditor(const std::string& home, const std::string& editor);

}  // namespace launcher
