#include "editor/display/critical.h"

#include "editor/display/io_check.h"
#include "platform/dos/dos.h"

namespace editor {

namespace {
bool criticalHappened = false;
uint8_t criticalCode = 0;
}  // namespace

void critical_install() {
  critical_clear();
  dos::SetCriticalHandler([](const dos::CriticalError& e) {
    criticalHappened = true;
    criticalCode = e.code;
    return dos::CriticalAnswer::Ignore;
  });
}

void critical_clear() {
  criticalHappened = false;
  criticalCode = 0;
}

int io_result(int lastResult) {
  // The DOS layer's own form of an ignored critical error, for calls made
  // while no handler was installed.
  int result = io_result_of(static_cast<dos::Result>(lastResult));
  if (criticalHappened) {
    if (result <= 255) result = (result & 0xff) | (criticalCode == 0 ? 13 : criticalCode) << 8;
    critical_clear();
  }
  return result;
}

BreakCheckOff::BreakCheckOff() : saved_(dos::GetBreakCheck()) { dos::SetBreakCheck(false); }
BreakCheckOff::~BreakCheckOff() { dos::SetBreakCheck(saved_); }

}  // namespace editor
