/*
 * Runs the Options menu. Each pass redraws the menu, waits for one of its keys and changes the
 * configuration record in session.config, rebuilding the screen where the change shows there.
 * Colours, the mouse, tree drives and the editor path go to their own dialogues. Esc or Q leaves,
 * and Options then asks the main menu to redraw.
 */
#include <string>

#include "platform/text_window.h"
#include "shell/config/config_defaults.h"
#include "shell/config/configuration.h"
#include "shell/config/options.h"
#include "shell/core/layout.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"

namespace shell {

namespace {

constexpr int kOptionsHelpTopic = 18;
constexpr int kExpertHelpTopic = 50;

void ShowOptionsMenu() {
  ShowPrompt(2, 1,
             "Options: (B)lack & White   (F)ile Window Type    (2)5 Lines     (E)xpert Level");
  ShowPrompt(2, 2,
             "         (C)olors          (K)ey Status Window   (4)3 EGA/VGA   (V)ertical Sync");
  ShowPrompt(2, 3,
             std::string("         (S)ave Config     (W)ide File Window    (5)0 VGA Only     ") +
                 (session.config->noRetraceWait != 0 ? "Don't " : "") + "Wait");
  ShowPrompt(2, 4, "         (T)ext Editor     (R)ead Tree Options   (M)ouse");
}

// 43 and 50 lines need an EGA or VGA; on anything else the key only shows
// the menu again.
void SetScreenLines(char key) {
  if (session.egaOrVga) {
    // The key character itself is stored: '2', '4' or '5'.
    session.config->screenLines = static_cast<uint8_t>(key);
    ApplyScreenLines();
    RebuildScreen();
    MouseLimits(1, 1, layout.W, layout.R);
  }
  // The menu region follows the screen's last rows, so it is set after any change of lines.
  menu.region = Region{9, layout.R - 2, 80, layout.R - 1};
}

void SetExpertLevel() {
  menu.helpTopic = kExpertHelpTopic;
  ClearPrompt();
  ShowPrompt(2, 2, "Set Expert Level to    (1)   (2)   (3)");
  const int level = session.config->expertLevel - '0';
  if (level >= 1 && level <= 3) {
    platform::text().setAttr(ColourOf(Colour::MenuCursor));
    // Highlights the current level over the prompt's own text: level 2 lands at column 31, where
    // the prompt puts (2).
    PutText(19 + 6 * level, 2, "(" + std::to_string(level) + ")");
  }
  ShowHint(2, 4, "The higher the expert level, the less prompting that will be done");
  const char key = AskKey(std::string{kEsc, '1', '2', '3'});
  if (key != kEsc) session.config->expertLevel = static_cast<uint8_t>(key);
}

void Toggle(uint8_t& flag) { flag = flag != 0 ? 0 : 1; }

}  // namespace

void OptionsCommand() {
  for (;;) {
    // Set at every pass, since the expert level dialogue leaves its own topic in place.
    menu.helpTopic = kOptionsHelpTopic;
    ClearPrompt();
    ClearStatus();
    ShowOptionsMenu();
    const char key = AskKey(std::string{kEsc, '2', '4', '5', 'B', 'C', 'E', 'F', 'K', 'M', 'Q', 'R',
                                        'S', 'T', 'V', 'W'});
    ClearStatus();
    ClearPrompt();
    ConfigRecord& c = *session.config;
    switch (key) {
      case kEsc:
      case 'Q':
        return;
      case '2':
      case '4':
      case '5':
        SetScreenLines(key);
        break;
      case 'B':
        // Black and white also resets the colours through the defaults before the screen is
        // rebuilt.
        c.blackWhite = 1;
        ApplyColourDefaults(c);
        platform::text().setAttr(0);
        RebuildScreen();
        break;
      case 'C':
        ColourEditor();
        break;
      case 'E':
        SetExpertLevel();
        break;
      case 'F':
        c.windowType = c.windowType != 0 ? 0 : 1;
        RebuildScreen();
        break;
      case 'K':
        Toggle(c.keyStatus);
        RebuildScreen();
        break;
      case 'M':
        MouseOptions();
        break;
      case 'R':
        TreeDriveOptions();
        break;
      case 'S':
        SaveConfiguration();
        break;
      case 'T':
        EditorPathOption();
        break;
      case 'V':
        // Nothing is rebuilt here; the menu's next pass shows the new setting.
        Toggle(c.noRetraceWait);
        break;
      case 'W':
        Toggle(c.statusWindows);
        RebuildScreen();
        break;
      default:
        break;
    }
  }
}

void Options(bool execute, bool) {
  if (!execute) return;
  OptionsCommand();
  menu.redraw = true;
}

}  // namespace shell
