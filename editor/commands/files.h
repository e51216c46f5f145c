// Text files in windows: names, the load and save options, reading a file
// into lines, opening a file into a window, saving with a backup, writing
// the block and the rescue files written when the terminal goes away.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/text_lines.h"

namespace editor {

struct EditWindow;

// The load and save options, taken from the main installation area at
// start-up.
struct FileOptions {
  bool expandTabs = true;
  bool stripHighBit = false;
  bool writeTabs = false;
  std::string defaultExtension;  // at most 3 characters, no wildcards
};
inline FileOptions FileSettings;
void file_options_from_install_area();

// Answers remembered for the run.
struct RememberedNames {
  std::string pathname;  // " Pathname of file"
  std::string readFile;  // " Read file"
  std::string writeTo;   // " Filename to Write to"
  std::string directoryMask;
};
inline RememberedNames Remembered;

// How a file's bytes looked when it was read, so that writing it back
// gives the same kind of file: its line ends (those of lines that differ
// from this style are marked on the lines), whether its last line had one,
// and the run of 1Ah marks it ended with. New files are DOS text.
struct FileFormat {
  dos::LineEnds ends = dos::LineEnds::CrLf;
  bool finalLineEnd = false;
  bool eofMark = true;
  uint32_t eofMarks = 1;  // how many, with eofMark
  // A text that holds only part of its file (memory ran short, a read
  // failed, the load was aborted): the file it came from, which a save of
  // the part must never replace, and the message that says why.
  std::string partOf;
  int partMessage = 0;
};
FileFormat& file_format(int fileId);
void file_formats_reset();

bool file_is_device(std::string_view name);
bool file_exists(std::string_view name);
// A typed or given name as the editor keeps it: upper case, the first word
// only, a host name (exactly as on disk, or a regular file with a device's
// name) replaced by its alias. Never cut to 8.3.
std::string normalise_name(std::string_view name);
// Whether the name's last part is a valid DOS name or a device.
bool file_name_valid(std::string_view name);
bool has_extension(std::string_view name);
std::string add_default_extension(std::string_view name, std::string_view extension);
// The name with its extension replaced by BAK.
std::string backup_name(std::string_view name);
// The backup a save of the file makes: none when that would be the file
// itself, or, with `refused`, when the backup is read-only or a directory.
std::string backup_for(std::string_view name, bool& refused);
// The name without its drive and directory.
std::string base_name(std::string_view name);

// Reads the file's lines in after the current window's current line. A
// plain load into the window's empty text makes them the text and sets
// the file's format; a merge makes them the marked block. False when
// nothing was read (error shown). With `background`, a large file into an
// empty text returns after its first block; the rest is read by
// load_background_step while the editor waits for keys.
bool load_file(const std::string& name, bool merge, bool background = false);
// Whether a file is still arriving in the background.
bool load_in_background();
// Reads one more block of it; true while more remains.
bool load_background_step();
// Reads the rest of it now: commands work on whole texts.
void load_finish();
// Drops it (its text is gone or the editor starts afresh).
void load_cancel();
// Gives the current window the named file: shared with a window already
// showing it, read from disk, or a new empty file. False (error shown)
// when it cannot be opened.
bool file_open_into_window(const std::string& name);

// Writes the current window's text under the name. The file is written
// beside the old one and takes its place only when complete, the old
// content becoming the backup. False (error shown, file untouched) on
// failure or abort.
bool save_file(const std::string& name, bool noKeyPoll);
// Blanks before tab stops become tabs, outside quoted text.
std::string compress_blanks(std::string_view text, int tabSize);
// The marked block to a file: new, appended or overwritten.
bool write_block(const std::string& name, bool exists, bool append);
// The save question before a window's text goes; false when cancelled.
bool ask_save_if_modified();
// Saves the current window, asking a name for NONAME; false when not saved.
bool save_current(bool noKeyPoll);

// Writes every modified text to a rescue file beside its file; for the
// end of the program by a signal, so it shows nothing.
void files_rescue_all();

}  // namespace editor
