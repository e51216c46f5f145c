// Pointing at one entry or tagging a group of them in the file window, for
// every command that acts on files.
#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

// Directories may be tagged too (only a multiple erase wants that). The
// caller sets it, like input.tagMode, and clears it when it ends.
extern bool tagDirs;
// Number and bytes of the entries tagged during the running selection.
extern int32_t taggedCount;
extern int64_t taggedBytes;

// Runs the selection over the file window: with input.tagMode off the keys only
// move the cursor; with it on, the tagging keys and the stored setups work
// too. True on Enter (the cursor entry or the tagged entries are the
// selection), false on Esc.
bool SelectFiles(std::string_view title);

}  // namespace shell
