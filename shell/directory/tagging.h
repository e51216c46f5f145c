// The steps of the tagging screen that have their own prompts: select by
// pattern and the stored mark setups. Each leaves the prompt area cleared,
// so the tagging screen draws itself again afterwards.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The text last typed into the pattern and setup fields of this selection.
extern std::string patternText;

// Whether the name characters from `from` (0-based) match the pattern,
// position by position: "?" matches anything, every other character only
// itself, so a blank matches only a blank. A "*" stands for "?" up to the
// end of the field.
bool MatchesPattern(std::string_view name, size_t from, std::string_view pattern, size_t width);

// Counts the tagged entries (directories included) again.
void RecountTagged();

// "N" (name portion) or "T" / "E" (type).
void SelectByPattern(char key);
void LoadMarkSetup();
void SaveMarkSetup();

}  // namespace shell
