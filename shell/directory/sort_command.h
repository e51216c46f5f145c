#pragma once

namespace shell {

// The main menu's Sort: asks for the sort key (and, for names, whether
// directories come first) and reads the directory again in that order.
void SortCommand();

}  // namespace shell
