#include "shell/app/startup.h"

#include <cstring>

#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/app/main_menu.h"
#include "shell/config/configuration.h"
#include "shell/core/critical_error.h"
#include "shell/core/dos_access.h"
#include "shell/core/handoff.h"
#include "shell/core/layout.h"
#include "shell/core/main_loop.h"
#include "shell/core/menu.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/directory/directory_module.h"
#include "shell/directory/read_directory.h"
#include "shell/fileops/name_commands.h"
#include "shell/help/help_shell.h"
#include "shell/help/help_viewer.h"
#include "shell/launch/associations.h"
#include "shell/tree/directory_tree.h"
#include "shell/tree/tree_window.h"

namespace shell {

namespace {

// The one place where the modules are connected to the layers below them.
void WireModules() {
  menus = MenuTables{MainMenu(), UtilitiesMenu()};
  // A viewer already in place (a test watching F1) is left alone.
  if (hooks.showHelp == nullptr) hooks.showHelp = ShowHelpInShell;
  hooks.readDirectory = ReadDirectory;
  hooks.showFromTop = ShowListFromTop;
  hooks.fileWindowKey = FileWindowCursorKey;
  hooks.directoryFigures = CurrentDirectoryFigures;
  hooks.refreshDrive = RefreshDrive;
  hooks.changeDirectoryPrompt = ChangeDirectoryCommand;
  directoryReadHooks.readAssociations = ReadAssociations;
  hooks.loadTreesAtStartUp = LoadTreesAtStartUp;
  hooks.saveModifiedTree = SaveModifiedTree;
  hooks.driveChanged = TreeDriveChanged;
  hooks.cleanUpTreeFiles = CleanUpTreeFiles;
  hooks.treeBrowseKey = TreeBrowseKey;
  hooks.treeBrowseEnd = TreeBrowseEnd;
}

}  // namespace

void StartUp(const std::vector<std::string>& parameters, HandOffBlock* block) {
  ResetShellState();
  WireModules();
  input.insertMode = true;
  session.validDrives = dos::ValidDrives();
  // Before anything touches a disk.
  InstallCriticalErrorHandler();

  // The block is used only when the launcher gave all four parameters and
  // the platform could map what they name.
  session.launched = parameters.size() == 4 && block != nullptr;
  session.firstStart = !parameters.empty() && parameters[0] == "I";
  if (session.launched) {
    session.config = &block->config;
    session.recall = &block->recall;
    session.commandArea = block->commandArea;
    session.startupDirectory = parameters[3].substr(0, 70);
  } else {
    std::string dir;
    session.startupDirectory =
        dos::CurrentDirectory(dir) ? dir : std::string(1, dos::CurrentDrive()) + ":\\";
  }
  if (session.startupDirectory.size() < 3 || session.startupDirectory.substr(2) != "\\")
    session.startupDirectory += "\\";

  platform::TextWindow& t = platform::text();
  t.fullScreen();
  t.setAttr(0x07);
  t.clearWindow();
  LoadConfiguration();
  dos::Version(session.dosMajor, session.dosMinor);
  if (session.config->signOn != 0 && (session.firstStart || !session.launched)) ShowSignOn();
  DrawMainScreen();
  if (hooks.loadTreesAtStartUp != nullptr) hooks.loadTreesAtStartUp();
  menu.commandKey = 0;
  menu.level = 1;

  // The platform has no interrupt vectors to inspect: its driver answers
  // the reset, and the record decides whether the mouse is used at all.
  input.mousePresent = session.config->mouseEnabled != 0 && MouseReset();
  if (input.mousePresent) {
    MouseTextCursor(0xFFFF, 0x7700);
    MouseLimits(1, 1, layout.W, layout.R);
  }
}

int RunShell(const std::vector<std::string>& parameters, HandOffBlock* block) {
  StartUp(parameters, block);
  MainLoop();
  ShutDown();
  return 0;
}

}  // namespace shell
