// Any print configuration file, hostile or cut short, loads into settings
// the engine can use: known port, strings inside their fields, and text
// expanded within its limit whatever the tab size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/print/print.h"
#include "shell/print/print_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy on the heap, exactly as long as the input, so ASan sees overreads.
  const std::string file(reinterpret_cast<const char*>(data), size);
  shell::PrintSettings before{};
  before.port.assign("LPT2");
  shell::PrintSettings s = before;
  const bool loaded =
      shell::ApplyPrintSettings(reinterpret_cast<const uint8_t*>(file.data()), file.size(), s);
  if (!loaded) {
    if (std::memcmp(&s, &before, sizeof s) != 0) std::abort();  // untouched
    return 0;
  }
  if (size < sizeof(shell::PrintSettings)) std::abort();
  const std::string port = s.port.str();
  if (port.size() != 4 || (port.rfind("LPT", 0) != 0 && port.rfind("COM", 0) != 0)) std::abort();
  if (s.initString.length > 40 || s.port.length > 4) std::abort();
  if (shell::DecodeInitString(s.initString.str()).size() > 40) std::abort();
  const std::string line = "a\tb\x07\xFF\t\t" + s.initString.str();
  if (shell::ExpandLine(line, s, 255).size() > 255) std::abort();
  return 0;
}
