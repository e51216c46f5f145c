// Seams for tests of the DOS layer.
#pragma once

namespace dos::testing {

// Makes the layer behave as on a file system without extended attributes
// (attributes then live in memory for the run). On by default: false.
void SimulateNoXattrs(bool on);

}  // namespace dos::testing
