// Any configuration file's record, once mended, is in every field's domain,
// and mending it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/config/config_check.h"
#include "shell/config/config_defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(shell::ConfigRecord)) return 0;
  shell::ConfigRecord defaults;
  shell::FillConfigDefaults(defaults, "C:\\");
  shell::ConfigRecord record;
  std::memcpy(&record, data, sizeof record);
  shell::MendConfigRecord(record, defaults);
  shell::ConfigRecord again = record;
  if (shell::MendConfigRecord(again, defaults) != 0) std::abort();
  if (std::memcmp(&again, &record, sizeof record) != 0) std::abort();
  const shell::PrintSettings& p = record.print;
  if (p.tabSize < 1 || p.lineWidth < 1 || p.bodyLines >= p.pageLength) std::abort();
  if (p.initString.length > 40 || p.port.length != 4 || record.editorPath.length > 70) std::abort();
  if (record.expertLevel < '1' || record.expertLevel > '3') std::abort();
  if (record.selectButton > 1 || record.cancelButton > 1) std::abort();
  // What the defaults gave back stays the user's where it was valid.
  for (size_t i = 0; i < sizeof record.colours; ++i)
    if (record.colours[i] != data[5 + i]) std::abort();
  return 0;
}
