// The editor's two system hooks: critical errors answered with Ignore and
// kept for the next I/O check, and DOS break checking switched off for the
// run.
#pragma once

#include <cstdint>

namespace editor {

// Installs the critical-error handler.
void critical_install();
// The I/O result of the last file operation (low byte) with a pending
// critical error in the high byte (its code, or 13 for code 0). Reading it
// clears the critical-error record, so each error is reported once.
int io_result(int lastResult);
// Forgets any recorded critical error.
void critical_clear();

// Saves the break-checking flag and switches it off; the guard's end sets
// it back, however the program ends.
class BreakCheckOff {
 public:
  BreakCheckOff();
  ~BreakCheckOff();
  BreakCheckOff(const BreakCheckOff&) = delete;
  BreakCheckOff& operator=(const BreakCheckOff&) = delete;

 private:
  bool saved_;
};

}  // namespace editor
