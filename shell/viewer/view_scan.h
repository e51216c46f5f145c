// Scan: the windows compared character by character from their cursors.
#pragma once

namespace shell {

void ViewScanCommand();

}  // namespace shell
