// The command menu on the prompt lines and the dispatch of its letters.
#pragma once

#include <cstdint>

namespace shell {

void DrawMenu();
void RedrawMenu();
void NextItem();
void PreviousItem();
void DispatchMain(bool execute, bool normal, uint8_t letter);
void Dispatch(bool execute, bool normal, uint8_t letter);

// The Utilities submenu (menu level 2) plugs in here.
struct SubmenuHooks {
  void (*dispatch)(bool execute, bool normal, uint8_t letter) = nullptr;
  void (*draw)() = nullptr;
};
extern SubmenuHooks utilitiesMenu;

}  // namespace shell
