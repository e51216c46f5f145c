// Move and Erase: the two commands that take files away from the current
// directory. A move erases its source only once the destination is whole,
// on the disk and compared; an erase removes exactly the one name chosen.
#pragma once

#include <string>

namespace shell {

// The main menu's Move and Erase.
void Move(bool execute, bool normal);
void MoveCommand();
void MoveEngine();
void Erase(bool execute, bool normal);
void EraseCommand();
// Erases entry i of the directory table: a file, a link or an empty
// directory (then also its tree entry); read-only entries and ".." stay.
void EraseEntry(int i);

// The byte comparison a move trusts before it erases; tests put a
// stand-in here.
extern bool (*moveCompare)(const std::string& first, const std::string& second);

}  // namespace shell
