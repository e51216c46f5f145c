// The main-menu commands. Each draws its own menu word (normal, or
// highlighted with its description on the hint line) and runs only when
// execute is set.
#pragma once

namespace shell {

void Attributes(bool execute, bool normal);
void Copy(bool execute, bool normal);
void Drive(bool execute, bool normal);
void Erase(bool execute, bool normal);
void Files(bool execute, bool normal);
void Help(bool execute, bool normal);
void Locate(bool execute, bool normal);
void Move(bool execute, bool normal);
void Name(bool execute, bool normal);
void Options(bool execute, bool normal);
void Print(bool execute, bool normal);
void Quit(bool execute, bool normal);
void Run(bool execute, bool normal);
void Sort(bool execute, bool normal);
void Tree(bool execute, bool normal);
void Utilities(bool execute, bool normal);
void View(bool execute, bool normal);
void Words(bool execute, bool normal);
void Execute(bool execute, bool normal);

}  // namespace shell
