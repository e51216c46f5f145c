// Loading and saving the configuration record.
#pragma once

namespace shell {

// Start-up: video facts, defaults and the file on a first start (or
// without the launcher), then the settings applied.
void LoadConfiguration();
// Options' Save: the record, byte for byte, as the configuration file.
void SaveConfiguration();

}  // namespace shell
