/*
 * Puts the help viewer and the Help command on the shell's services. A host object answers each of
 * the viewer's requests with the shell's boxes, key reader, colours and mouse list rows, and it
 * hands over the help file read whole into memory. F1 and the Help command both go through
 * CurrentHost, which is the shell's own host unless UseHelpHost has put another in its place.
 * InstallHelp must run before F1 reaches the viewer.
 */
#include "shell/config/help_shell.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "shell/core/commands.h"
#include "shell/core/keyboard.h"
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
    // The sum is taken in 64 bits, so an offset near the top of the 32-bit range plus a count
    // cannot wrap around and slip past the test. Only ranges that reach past the bytes that
    // arrived fail; earlier ranges are still served.
    if (readFailed && static_cast<uint64_t>(offset) + count > bytes.size()) return false;
    return MemoryHelpSource(bytes).ReadAt(offset, count, out);
  }
};

std::unique_ptr<HelpFileSource> LoadHelpFile(const std::string& path) {
  ::dos::Handle handle = 0;
  if (::dos::Open(path, ::dos::OpenMode::Read, handle) != ::dos::err::kOk) return nullptr;
  auto file = std::make_unique<LoadedHelpFile>();
  constexpr uint32_t kChunk = 16384;
  // Reads 16384 bytes at a time until a short read or the limit. A 20000-byte file takes one full
  // chunk, then a chunk of 3616 bytes that ends the loop.
  while (file->bytes.size() < kHelpFileLimit) {
    const size_t have = file->bytes.size();
    const uint32_t want =
        std::min<uint32_t>(kChunk, kHelpFileLimit - static_cast<uint32_t>(have));
    file->bytes.resize(have + want);
    uint32_t got = 0;
    const ::dos::Result r = ::dos::Read(handle, file->bytes.data() + have, want, got);
    // The buffer grows by a whole chunk before the read and is cut back to what arrived. On
    // failure, nothing of this chunk is kept.
    file->bytes.resize(have + (r == ::dos::err::kOk ? std::min(got, want) : 0));
    if (r != ::dos::err::kOk) {
      file->readFailed = true;
      break;
    }
    if (got < want) break;
  }
  ::dos::Close(handle);
  return file;
}

class Host final : public HelpHost {
 public:
  std::unique_ptr<HelpFileSource> OpenHelpFile() override {
    return LoadHelpFile(homeBase + ".hlp");
  }
  uint8_t Colour(HelpColour colour) override {
    switch (colour) {
      case HelpColour::Window: return ColourOf(shell::Colour::HelpWindow);
      case HelpColour::Titles: return ColourOf(shell::Colour::HelpTitles);
      case HelpColour::Highlight: return ColourOf(shell::Colour::HelpHighlight);
      case HelpColour::Characters: return ColourOf(shell::Colour::HelpCharacters);
    }
    return 0x07;
  }
  void OpenBox(int x1, int y1, int x2, int y2, uint8_t attr,
               std::string_view title) override {
    shell::OpenBox(x1, y1, x2, y2, attr, title);
  }
  void CloseBox() override { shell::CloseBox(); }
  HelpKey GetKey() override {
    const uint8_t ch = shell::GetKey(false);
    // The extended code counts only when the character is 0. The mouse fields are taken as the key
    // reader left them.
    return HelpKey{ch, ch == 0 ? extendedCode : uint8_t{0}, mouseEvent, mouseRow};
  }
  void WaitKeyOrTimeout(int ms) override {
    const uint64_t start = platform::Ticks();
    while (!platform::KeyAvailable()) {
      const uint64_t passed = platform::Ticks() - start;
      if (passed >= static_cast<uint64_t>(ms)) break;
      // Idles at most 20 ms per step and never past the deadline: a 50 ms wait idles 20, 20, then
      // 10.
      platform::Idle(static_cast<int>(std::min<uint64_t>(20, ms - passed)));
    }
    // The key that ended the wait is dropped too.
    FlushKeys();
  }
  void ReportError(std::string_view text) override { shell::ReportError(text); }
  void GetListRows(int& top, int& bottom) override {
    top = listTop;
    bottom = listBottom;
  }
  void SetListRows(int top, int bottom) override {
    listTop = top;
    listBottom = bottom;
  }
  void SetHelpListActive(bool on) override { helpListActive = on; }
  int HelpTopic() override { return helpTopic; }
  void SetHelpTopic(int topic) override { helpTopic = topic; }
};

}  // namespace

namespace {
HelpHost* hostInUse = nullptr;
}  // namespace

HelpHost& ShellHelpHost() {
  static Host host;
  return host;
}

void UseHelpHost(HelpHost* host) { hostInUse = host; }

namespace {
HelpHost& CurrentHost() { return hostInUse ? *hostInUse : ShellHelpHost(); }
}  // namespace

void ShowHelpInShell() { ShowHelp(CurrentHost()); }

void InstallHelp() {
  // A viewer already in place (a test watching F1) is left alone.
  if (hooks.showHelp == nullptr) hooks.showHelp = ShowHelpInShell;
}

void Help(bool execute, bool normal) {
  MenuItem(helptext::kWord, helptext::kDescription, normal, 45, 2);
  if (!execute) return;
  RunHelpIndex(CurrentHost());
}

}  // namespace shell
