/*
 * Binds the help viewer to the shell. It loads the help file named after the start-up base into
 * memory, maps help colour items to configured attributes, and packs these with the shell's box,
 * key, error and mouse-list routines into one HelpServices record. A test can put its own record
 * in place through UseHelpServices; F1 and the Help command use it until null is passed back.
 */
#include "shell/help/help_shell.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// The help file as read into memory. A read that failed part-way makes
// every range beyond what arrived a read error, not an end of file.
class LoadedHelpFile : public HelpFileSource {
 public:
  std::vector<uint8_t> bytes;
  bool readFailed = false;
  bool ReadAt(uint32_t offset, uint32_t count, std::vector<uint8_t>& out) override {
    // Once a load has failed, any range reaching past the loaded bytes fails, so a truncated load
    // shows as a read error: with 1000 bytes loaded, ReadAt(990, 20) returns false.
    if (readFailed && static_cast<uint64_t>(offset) + count > bytes.size()) return false;
    return MemoryHelpSource(bytes).ReadAt(offset, count, out);
  }
};

std::unique_ptr<HelpFileSource> LoadHelpFile(const std::string& path) {
  ::dos::Handle handle = 0;
  if (::dos::Open(path, ::dos::OpenMode::Read, handle) != ::dos::err::kOk) return nullptr;
  auto file = std::make_unique<LoadedHelpFile>();
  constexpr uint32_t kChunk = 16384;
  // Reads 16384-byte chunks up to kHelpFileLimit: a 20000-byte file takes one full chunk, then a
  // 3616-byte read that ends the loop as short.
  while (file->bytes.size() < kHelpFileLimit) {
    const size_t have = file->bytes.size();
    const uint32_t want = std::min<uint32_t>(kChunk, kHelpFileLimit - static_cast<uint32_t>(have));
    file->bytes.resize(have + want);
    uint32_t got = 0;
    const ::dos::Result r = ::dos::Read(handle, file->bytes.data() + have, want, got);
    // Shrinks the buffer back to what arrived; a failed read keeps nothing of its chunk, and the
    // min keeps a count above want from growing it.
    file->bytes.resize(have + (r == ::dos::err::kOk ? std::min(got, want) : 0));
    if (r != ::dos::err::kOk) {
      file->readFailed = true;
      break;
    }
    // A short read ends the file; a file that is an exact multiple of the chunk ends on a
    // following zero-byte read.
    if (got < want) break;
  }
  ::dos::Close(handle);
  return file;
}

uint8_t HelpColourOf(HelpColour colour) {
  switch (colour) {
    case HelpColour::Window:
      return ColourOf(Colour::HelpWindow);
    case HelpColour::Titles:
      return ColourOf(Colour::HelpTitles);
    case HelpColour::Highlight:
      return ColourOf(Colour::HelpHighlight);
    case HelpColour::Characters:
      return ColourOf(Colour::HelpCharacters);
  }
  // Reached only for a value outside the four enumerators.
  return 0x07;
}

void WaitKeyOrTimeout(int ms) {
  const uint64_t start = platform::Ticks();
  while (!platform::KeyAvailable()) {
    const uint64_t passed = platform::Ticks() - start;
    if (passed >= static_cast<uint64_t>(ms)) break;
    // Idles at most 20 ms at a time so a key ends the wait promptly; the last step idles only the
    // remaining time.
    platform::Idle(static_cast<int>(std::min<uint64_t>(20, ms - passed)));
  }
  // Flushed so the key that ended the wait is not read again as the next command.
  FlushKeys();
}

// The file comes from homeBase plus .hlp, keys are read without clock refresh, and the list-row
// and topic lambdas read and write the shared input and menu state.
const HelpServices kShellServices = {
    .openHelpFile = [] { return LoadHelpFile(session.homeBase + ".hlp"); },
    .colour = HelpColourOf,
    .openBox = OpenBox,
    .closeBox = CloseBox,
    .getKey = [] { return GetKey(false); },
    .waitKeyOrTimeout = WaitKeyOrTimeout,
    .reportError = ReportError,
    .getListRows =
        [](int& top, int& bottom) {
          top = input.listTop;
          bottom = input.listBottom;
        },
    .setListRows =
        [](int top, int bottom) {
          input.listTop = top;
          input.listBottom = bottom;
        },
    .setHelpListActive = [](bool on) { input.helpListActive = on; },
    .helpTopic = [] { return menu.helpTopic; },
    .setHelpTopic = [](int topic) { menu.helpTopic = topic; },
};

const HelpServices* servicesInUse = nullptr;

// A null pointer means the shell's own record.
const HelpServices& CurrentServices() { return servicesInUse ? *servicesInUse : kShellServices; }

}  // namespace

const HelpServices& ShellHelpServices() { return kShellServices; }

void UseHelpServices(const HelpServices* services) { servicesInUse = services; }

void ShowHelpInShell() { ShowHelp(CurrentServices()); }

void Help(bool execute, bool) {
  if (!execute) return;
  RunHelpIndex(CurrentServices());
}

}  // namespace shell
