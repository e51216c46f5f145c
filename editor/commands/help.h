// The help system: sections of the help file ZAW.HLP shown page by page
// in a framed window, the index of subjects, and the file itself.
//
// The file: an index of 6-byte entries (section n at offset 6 * n: 32-bit
// offset of its text, 16-bit length, little-endian; absent when either is
// 0), then the texts. In a text 01h, 02h and 03h switch to Menu Hilite,
// Menu Select and Menu Text, 0Ch ends a page, 0Eh a line, 1Ah the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace editor {

// Section numbers are command codes; the subjects of the index are
// sections 175-188.
constexpr int kHelpSectionCount = 191;
constexpr int kFirstSubjectSection = 175;
constexpr int kHelpSubjects = 14;
constexpr int kMaxHelpPages = 20;

// The help window: its frame, and where a page's text may go (from its
// second inside column, clipped to the inside).
constexpr int kHelpLeft = 5, kHelpTop = 7, kHelpRight = 68, kHelpBottom = 24;
constexpr int kHelpTextLeft = kHelpLeft + 2, kHelpTextRight = kHelpRight - 1;
constexpr int kHelpTextTop = kHelpTop + 1, kHelpTextBottom = kHelpBottom - 1;
// The paging hint ends here, on the last inside row.
constexpr int kHelpHintEnd = kHelpLeft + 59;

// Where a page starts in a section's text and the colour code (1-3) in
// effect there.
struct HelpPage {
  size_t start = 0;
  uint8_t colour = 3;
};
// The pages of a section's text: the first at its start in Menu Text, one
// more after each 0Ch; the scan stops at 1Ah, at the end of the bytes and
// at kMaxHelpPages. A 0Ch with nothing after it opens no page.
std::vector<HelpPage> help_pages(const uint8_t* text, size_t length);

// Opens the help file: the home directory's ZAW.HLP, else the one beside
// the program. Sets HelpAvailable; an earlier handle is closed first.
void help_open();
// Shows one section (a command code); errors are shown and change nothing.
void help_show(int section);
// The Help command: the subjects in a pick list, each shown in turn until
// Esc leaves the list.
void help_index();
// HelpStatus: the "Help and status" subject.
void help_status();

}  // namespace editor
