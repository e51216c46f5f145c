#include "shell/config/configuration.h"

#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/config/config_defaults.h"
#include "shell/core/dos_access.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"

namespace shell {

namespace {
constexpr const char* kOutdated =
    "Outdated Configuration File, After Configuring System goto Options and Save";
}

void LoadConfiguration() {
  tagMode = false;
  boxDepth = 0;
  criticalErrorShown = false;
  layout.pageRows = 18;
  if (!launched) std::memset(recall, 0, sizeof *recall);

  const platform::VideoState& vs = platform::machine().videoState;
  startupVideoMode = vs.mode & 0x7F;
  startupCursorType = platform::video().cursorType();
  const bool mono = startupVideoMode == 7;
  bool blackWhite = mono || startupVideoMode == 2;
  bool noRetraceWait = false;
  HideCursor();
  if (mono) {
    egaOrVga = false;
    blackWhite = true;
    noRetraceWait = true;
  } else {
    switch (vs.adapter) {
      case platform::Adapter::Vga:
      case platform::Adapter::Ega:
        egaOrVga = true;
        noRetraceWait = true;
        break;
      case platform::Adapter::Mcga:
        egaOrVga = false;
        noRetraceWait = true;
        break;
      default:
        egaOrVga = false;
        break;
    }
  }
  bool wantMono = blackWhite;

  const bool fresh = firstStart || !launched;
  if (fresh) {
    FillConfigDefaults(*config, startupDirectory);
    config->blackWhite = blackWhite ? 1 : 0;
    config->noRetraceWait = noRetraceWait ? 1 : 0;
    ApplyColourDefaults(*config);
  }
  homeBase = startupDirectory + "ZAPT!";

  if (fresh) {
    std::vector<uint8_t> data;
    const int r = dos::ReadFileStart(homeBase + ".cfg", data, sizeof(ConfigRecord));
    if (r == 0 && data.size() < sizeof(ConfigRecord)) {
      platform::TextWindow& t = platform::text();
      t.fullScreen();
      t.setAttr(0x07);
      t.clearWindow();
      PutText(1, 1, kOutdated);
      GetKey(false);
      t.clearWindow();
    } else if (r == 0) {
      std::memcpy(config, data.data(), sizeof(ConfigRecord));
      if (!mono) wantMono = config->blackWhite != 0;
      config->loadedMark = 1;
      for (int port = 0; port < 4; ++port)
        if (config->print.serialSetup[port] != 0)
          dos::InitSerialPort(port, config->print.serialSetup[port]);
    }
    if (wantMono) {
      config->blackWhite = 1;
      ApplyColourDefaults(*config);
    }
  }

  if (config->ctrlBreak != 255) dos::SetBreakCheck(config->ctrlBreak != 0);
  if (config->verify != 255) dos::SetVerify(config->verify != 0);
  if (config->screenLines != '2') ApplyScreenLines();
  HideCursor();
  ComputeLayout();
}

void SaveConfiguration() {
  ShowStatus("Saving Configuration...");
  std::vector<uint8_t> data(sizeof(ConfigRecord));
  std::memcpy(data.data(), config, data.size());
  if (dos::WriteNewFile(homeBase + ".cfg", data) != 0)
    ReportError("Cannot Save Configuration File");
  ClearStatus();
}

}  // namespace shell
