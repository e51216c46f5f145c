// Point associations: up to ten extensions, each with the program that
// eXecute runs a file of that extension with. The table is the whole
// content of an association file, "zapt!.prg" in a directory (effective
// there only) or the start-up file homeBase + ".prg".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "shell/core/config_record.h"

namespace shell {

constexpr int kPointEntries = 10;

#pragma pack(push, 1)
struct PointTable {
  CountedString<3> extensions[kPointEntries];  // padded with blanks; "?" matches any
  CountedString<70> programs[kPointEntries];   // a /bin/sh command as typed
  uint8_t askFlags[kPointEntries];             // ask for a command line at run time
  CountedString<70> arguments[kPointEntries];  // placed before the file name
};
#pragma pack(pop)
static_assert(sizeof(PointTable) == 1470);

extern PointTable pointTable;

// The table from a file's bytes: false for a short file or a length byte
// beyond its text's capacity (the file then counts as missing).
bool ParseAssociations(std::span<const uint8_t> bytes, PointTable& table);
// The table of the current directory: its own file when that is sound and
// only its owner (the user, or root) could have written it, else the
// start-up file, else empty. Every directory read calls it.
void ReadAssociations();
// The first entry whose pattern matches the extension; -1 for none.
int FindAssociation(const PointTable& table, std::string_view extension);
// Writes the whole table through a replacement file, so a failure at any
// step leaves the old file as it was.
::dos::Result SaveAssociations(const PointTable& table, std::string_view path);
// One row of the Point window's list (entry n), 78 columns.
std::string PointRowText(const PointTable& table, int n);

// The Utilities submenu's P.
void PointCommand(bool execute, bool normal);

}  // namespace shell
