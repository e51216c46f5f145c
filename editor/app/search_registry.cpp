// The search commands in the dispatch table.
#include "editor/app/dispatch.h"
#include "editor/commands/search.h"

namespace editor {

void search_commands_register() {
  CommandActions[cmd::Find] = Find;
  CommandActions[cmd::Replace] = Replace;
  CommandActions[cmd::FindApplyMacro] = FindApplyMacro;
  CommandActions[cmd::FindAgain] = FindAgain;
  SearchHookTable.processKey = process_key;
}

}  // namespace editor
