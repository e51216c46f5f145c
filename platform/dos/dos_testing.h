// Seams for tests of the DOS layer.
#pragma once

namespace dos::testing {

// Makes the layer behave as on a file system without extended attributes
// (attributes then live in memory for the run). On by default: false.
void SimulateNoXattrs(bool on);

// Makes ReplaceHostFile fail at one step, as a full disk (Write) or a
// refused rename (Rename) would, until set back to None.
enum class ReplaceStep { None, Write, Rename };
void FailReplaceStep(ReplaceStep step);

}  // namespace dos::testing
