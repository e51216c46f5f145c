// The View command: the viewer's start, its loop and keys, and the opening,
// loading and closing of its windows.
#pragma once

#include <string>

#include "shell/viewer/view_window.h"

namespace shell {

// The main menu's V.
void View(bool execute, bool normal);
// Views the file (a DOS path) until the last window closes; false when it
// cannot be read ("Cannot Read this File" shown).
bool ViewCommand(const std::string& path);

bool OpenViewWindow(const std::string& path);
// Starts reading the file into the window: the first block now, the rest
// while the viewer waits for keys. False when the window must go again.
bool LoadViewFile(ViewWindow& w, const std::string& path);
void CloseViewWindow();

// Reads the rest of every window still loading (or of one), showing
// " Reading..." meanwhile.
void FinishViewLoad(ViewWindow* only = nullptr);
// Reads until the window holds at least n lines or its file ends.
void EnsureViewLines(ViewWindow& w, size_t n);
// One block for the first window still loading; false when none is.
bool ViewBackgroundStep();

}  // namespace shell
