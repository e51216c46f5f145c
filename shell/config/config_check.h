// The domain of every field of a configuration record read from disk.
#pragma once

#include "shell/core/config_record.h"

namespace shell {

// Gives each field of `config` that lies outside its domain the value it
// has in `defaults`, keeping the valid ones; a file damaged anywhere then
// loads without a zero tab size, an overlong string or an unknown code
// reaching the commands. Returns how many fields were mended.
int MendConfigRecord(ConfigRecord& config, const ConfigRecord& defaults);

}  // namespace shell
