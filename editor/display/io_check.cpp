/*
 * Wraps DOS block reads and writes so that every result goes through io_result and report_io_error
 * before the caller sees it. io_result_of turns critical DOS results into the form the error box
 * reads.
 */
#include "editor/display/io_check.h"

#include "editor/display/critical.h"
#include "editor/display/dialog.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"

namespace editor {

namespace {
}

int io_result_of(dos::Result result) {
  const bool critical = (result >= dos::err::kCriticalBase && result <= dos::err::kCriticalBase + 12) ||
                        result == dos::err::kAborted;
  if (!critical) return result;
  const int code = result == dos::err::kAborted ? 0 : result - dos::err::kCriticalBase;
  // Example: kCriticalBase + 2 gives 2 << 8 = 512, while kCriticalBase itself and kAborted both
  // give 13 << 8 = 3328.
  return (code != 0 ? code : 13) << 8;
}

bool read_checked(dos::Handle file, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  return report_io_error(io_result(dos::Read(file, buffer, count, got)));
}

bool write_checked(dos::Handle file, const void* buffer, uint32_t count) {
  uint32_t written = 0;
  const dos::Result result = dos::Write(file, buffer, count, written);
  // A write that reports kOk but stores fewer bytes than asked counts as a full disk.
  if (result == dos::err::kDiskFull || (result == dos::err::kOk && written < count)) {
    io_result(result);  // a critical error met on the way is this one
    show_error(msg::kDiskWriteErrorOccurred);
    return false;
  }
  // Negated because report_io_error is true when it showed a box, while this function returns true
  // on success.
  return !report_io_error(io_result(result));
}

}  // namespace editor
