/*
 * Loads the configuration at start-up and saves it from Options. Loading first works out the video
 * flags from the BIOS state. Only on a fresh start does it fill defaults, read ZAPT!.cfg from the
 * start-up directory and mend damaged fields against those defaults. It then applies the DOS
 * switches and screen lines and computes the layout. A relaunch that is not the first start keeps
 * the record the launcher handed over.
 */
#include "shell/config/configuration.h"

#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/config/config_check.h"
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
  input.tagMode = false;
  input.boxDepth = 0;
  input.criticalErrorShown = false;
  layout.pageRows = 18;
  if (!session.launched) std::memset(session.recall, 0, sizeof *session.recall);

  const platform::VideoState& vs = platform::machine().videoState;
  // The high bit of the mode byte is masked off before comparing; modes 7 and 2 then count as
  // black & white.
  session.startupVideoMode = vs.mode & 0x7F;
  session.startupCursorType = platform::video().cursorType();
  const bool mono = session.startupVideoMode == 7;
  bool blackWhite = mono || session.startupVideoMode == 2;
  bool noRetraceWait = false;
  HideCursor();
  if (mono) {
    session.egaOrVga = false;
    blackWhite = true;
    noRetraceWait = true;
  } else {
    switch (vs.adapter) {
      case platform::Adapter::Vga:
      case platform::Adapter::Ega:
        session.egaOrVga = true;
        noRetraceWait = true;
        break;
      case platform::Adapter::Mcga:
        session.egaOrVga = false;
        noRetraceWait = true;
        break;
      default:
        session.egaOrVga = false;
        break;
    }
  }
  bool wantMono = blackWhite;

  // A first start, or a run without the launcher, builds the record anew. Otherwise the record in
  // the hand-off block is used as it stands.
  const bool fresh = session.firstStart || !session.launched;
  if (fresh) {
    FillConfigDefaults(*session.config, session.startupDirectory);
    session.config->blackWhite = blackWhite ? 1 : 0;
    session.config->noRetraceWait = noRetraceWait ? 1 : 0;
    ApplyColourDefaults(*session.config);
  }
  session.homeBase = session.startupDirectory + "ZAPT!";

  if (fresh) {
    std::vector<uint8_t> data;
    const int r = dos::ReadFileStart(session.homeBase + ".cfg", data, sizeof(ConfigRecord));
    // A file shorter than the record gets a notice and a key wait, and the defaults stay in use.
    if (r == 0 && data.size() < sizeof(ConfigRecord)) {
      platform::TextWindow& t = platform::text();
      t.fullScreen();
      t.setAttr(0x07);
      t.clearWindow();
      PutText(1, 1, kOutdated);
      GetKey(false);
      t.clearWindow();
    } else if (r == 0) {
      // The defaults are copied aside before the file overwrites the record, so MendConfigRecord
      // can restore any field outside its domain.
      const ConfigRecord defaults = *session.config;
      std::memcpy(session.config, data.data(), sizeof(ConfigRecord));
      MendConfigRecord(*session.config, defaults);
      // On a monochrome screen the file's flag cannot switch back to colour.
      if (!mono) wantMono = session.config->blackWhite != 0;
      session.config->loadedMark = 1;
      for (int port = 0; port < 4; ++port)
        if (session.config->print.serialSetup[port] != 0)
          dos::InitSerialPort(port, session.config->print.serialSetup[port]);
    }
    // Whenever black & white ends up set, the monochrome table replaces any colours read from the
    // file.
    if (wantMono) {
      session.config->blackWhite = 1;
      ApplyColourDefaults(*session.config);
    }
  }

  // A value of 255 leaves the DOS switch as DOS already has it.
  if (session.config->ctrlBreak != 255) dos::SetBreakCheck(session.config->ctrlBreak != 0);
  if (session.config->verify != 255) dos::SetVerify(session.config->verify != 0);
  if (session.config->screenLines != '2') ApplyScreenLines();
  HideCursor();
  ComputeLayout();
}

namespace {

// The record goes to a new file beside the old one and takes its name only
// once all of it is on the disk, so a full disk or a failing write leaves
// the old file as it was (and a link named ZAPT!.cfg stays a link).
bool WriteConfigurationFile(const std::string& path) {
  ::dos::Handle h = 0;
  if (::dos::CreateReplacement(path, h) != ::dos::err::kOk) return false;
  uint32_t written = 0;
  const ::dos::Result w = ::dos::Write(h, session.config, sizeof(ConfigRecord), written);
  // A failed or short write abandons the new file, so the old one is replaced only by a complete
  // record of sizeof(ConfigRecord) bytes.
  if (w != ::dos::err::kOk || written != sizeof(ConfigRecord)) {
    ::dos::AbandonReplacement(h);
    return false;
  }
  bool backupFailed = false;
  return ::dos::CommitReplacement(h, "", backupFailed) == ::dos::err::kOk;
}

}  // namespace

void SaveConfiguration() {
  ShowStatus("Saving Configuration...");
  if (!WriteConfigurationFile(session.homeBase + ".cfg"))
    ReportError("Cannot Save Configuration File");
  ClearStatus();
}

}  // namespace shell
