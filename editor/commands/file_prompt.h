// Asking for a file name: an input box whose answer, when it is a wildcard
// mask or a directory, becomes a pick list of names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

// The name chosen, or "" when the user gave none (Esc or an empty answer).
// `remembered` is the proposed text and keeps the last answer; with an
// empty one and `maskAllowed`, "*.*" (or "*." and the default extension)
// is proposed. Plain file names (attribute 0) get the default extension.
std::string ask_file_name(std::string_view title, int row, uint8_t attribute,
                          std::string& remembered, bool maskAllowed);

}  // namespace editor
