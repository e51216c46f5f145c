// The configuration record as a fresh start fills it.
#pragma once

#include <string_view>

#include "shell/core/config_record.h"

namespace shell {

extern const uint8_t kColourTable[kColourItems];
extern const uint8_t kMonochromeTable[kColourItems];

// Copies the monochrome table when black & white is set, else the colour
// table, into the record.
void ApplyColourDefaults(ConfigRecord& config);
// Every default of the record except the video-dependent flags, which the
// loader sets from what it finds.
void FillConfigDefaults(ConfigRecord& config, std::string_view startupDirectory);

}  // namespace shell
