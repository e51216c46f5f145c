/*
 * Holds the colour editor's names of the 34 colour items.
 */
#include "shell/core/config_record.h"

namespace shell {

// Entry i names the colour Colour(i + 1), matching the record's colours array. Each name is padded
// to 21 characters so the editor's column lines up.
const char* const kColourItemNames[kColourItems] = {
    "Caps Lock Indicator  ", "Critical Error Window", "Error Messages       ",
    "File Cursor          ", "File Window          ", "File Characters      ",
    "Help Characters      ", "Help Highlight       ", "Help Titles          ",
    "Help Window          ", "Hidden & System Files", "Locate Characters    ",
    "Locate Window        ", "Menu                 ", "Menu Cursor          ",
    "Number Lock Indicator", "Path                 ", "Point Characters     ",
    "Point Window         ", "Print Characters     ", "Print Window         ",
    "Prompt Line          ", "Scroll Lock Indicator", "Set Color Window     ",
    "Status Window        ", "Status Characters    ", "Tree Characters      ",
    "Tree Highlight       ", "Tree Window          ", "Volume Label         ",
    "View Prompt Line     ", "View Status Line     ", "View Window          ",
    "View Window Control  ",
};

}  // namespace shell
