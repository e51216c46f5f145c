/*
 * Asks for a file name in an input box that proposes the remembered answer or a wildcard mask,
 * then passes the normalised answer to directory_pick. The box comes back whenever the pick
 * returns nothing. For plain files (attribute 0), the chosen name gets the default extension and
 * loses a trailing dot.
 */
#include "editor/commands/file_prompt.h"

#include "editor/commands/directory_pick.h"
#include "editor/commands/files.h"
#include "editor/display/input.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"

namespace editor {

std::string ask_file_name(std::string_view title, int row, uint8_t attribute,
                          std::string& remembered, bool maskAllowed) {
  // The edit hint is shown only when no played-back keys are pending.
  if (key_playback_pending() == 0) prompt_show(get_message(msg::kEditHint));
  const std::string& ext = FileSettings.defaultExtension;
  std::string text = remembered;
  if (text.empty() && maskAllowed) text = ext.empty() ? "*.*" : "*." + ext;
  for (;;) {
    AbortFlag = ErrorFlag = false;
    input_box(title, 3, row, 66, text);
    if (AbortFlag || text.empty()) {
      prompt_restore();
      return "";
    }
    text = normalise_name(text);
    remembered = text;
    std::string chosen = directory_pick(text, msg::kBrowseHint, attribute, true);
    // An empty pick reopens the box with the normalised text.
    if (chosen.empty()) continue;
    if (attribute == 0) {
      chosen = add_default_extension(normalise_name(chosen), ext);
      // "NAME." is DOS's way of saying no extension; the name is "NAME".
      const size_t slash = chosen.find_last_of(":\\");
      const std::string last = chosen.substr(slash == std::string::npos ? 0 : slash + 1);
      // For example, "A:\NAME." becomes "A:\NAME"; a lone "." or ".." is left as it is.
      if (last.size() > 1 && last.back() == '.' && last != "..") chosen.pop_back();
    }
    prompt_restore();
    return chosen;
  }
}

}  // namespace editor
