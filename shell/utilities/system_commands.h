// The Utilities submenu's commands on the machine itself: the system date
// and time (with the battery clock), the Break and Verify switches and the
// equipment list.
#pragma once

#include <string>
#include <vector>

namespace shell {

// Menu routines.
void Date(bool execute, bool normal);
void Time(bool execute, bool normal);
void Switches(bool execute, bool normal);
void Equipment(bool execute, bool normal);

void DateCommand();
void TimeCommand();
void SwitchesCommand();
void EquipmentCommand();

// Where Equipment looks for the kernel's /proc files: "" for the running
// system, a fixture tree in tests.
extern std::string equipmentRoot;
// The equipment list's lines from the top of its box (its rules and the
// closing words not included; blank lines where nothing stands).
std::vector<std::string> EquipmentLines();

}  // namespace shell
