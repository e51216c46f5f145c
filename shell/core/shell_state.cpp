#include "shell/core/shell_state.h"

#include <cstring>

#include "shell/core/keyboard.h"
#include "shell/core/layout.h"

namespace shell {

bool launched = false;
bool firstStart = false;
std::string startupDirectory;
std::string homeBase;
std::string validDrives;
int menuLevel = 1;
std::string menuLetters = "ACDEFHLMNOPQRSTUVWX";
int menuCursor = 19;
uint8_t commandKey = 0;
bool redrawMenu = false;
int helpTopic = 10;
uint8_t dosMajor = 5, dosMinor = 0;

namespace {
// The shell's own records, used when no launcher lends its block.
ConfigRecord ownConfig;
RecallRecord ownRecall;
}  // namespace

ConfigRecord* config = &ownConfig;
RecallRecord* recall = &ownRecall;
uint8_t* commandArea = nullptr;

uint8_t pendingKey = 0;
bool mousePresent = false;
Region menuRegion;
int listTop = 2, listBottom = 21;
bool treeListActive = false, helpListActive = false, helpActive = false, tagMode = false;

bool escapeFlag = false, insertMode = true, rawKeys = false, treeBrowse = false;
bool criticalErrorShown = false;
bool criticalErrorsInBox = true;
int boxDepth = 0;

uint8_t startupVideoMode = 3;
uint16_t startupCursorType = 0x0607;
bool egaOrVga = true;

ShellHooks hooks;

void ResetShellState() {
  launched = false;
  firstStart = false;
  startupDirectory.clear();
  homeBase.clear();
  validDrives.clear();
  menuLevel = 1;
  menuLetters = "ACDEFHLMNOPQRSTUVWX";
  menuCursor = 19;
  commandKey = 0;
  redrawMenu = false;
  helpTopic = 10;
  dosMajor = 5;
  dosMinor = 0;
  std::memset(&ownConfig, 0, sizeof ownConfig);
  std::memset(&ownRecall, 0, sizeof ownRecall);
  config = &ownConfig;
  recall = &ownRecall;
  commandArea = nullptr;
  pendingKey = 0;
  mousePresent = false;
  menuRegion = Region{};
  listTop = 2;
  listBottom = 21;
  treeListActive = helpListActive = helpActive = tagMode = false;
  escapeFlag = false;
  insertMode = true;
  rawKeys = false;
  treeBrowse = false;
  criticalErrorShown = false;
  criticalErrorsInBox = true;
  boxDepth = 0;
  startupVideoMode = 3;
  startupCursorType = 0x0607;
  egaOrVga = true;
  layout = Layout{};
  cutPath.clear();
}

}  // namespace shell
