// Block reads and writes that report their own errors, as every file
// operation of the editor does.
#pragma once

#include <cstdint>

#include "platform/dos/dos.h"

namespace editor {

// The result as the error box reads it: a critical error (the DOS layer's
// 19 + device code after an ignored critical error, or an abort) becomes
// the device code in the high byte (13 for code 0), so it shows as
// " DOS critical error - Device not ready".
int io_result_of(dos::Result result);

// Reads up to count bytes; `got` is what was read (less at the end of the
// file). True when an error was shown.
bool read_checked(dos::Handle file, void* buffer, uint32_t count, uint32_t& got);
// Writes count bytes; false (error shown) on an error or a short write
// (" Disk write error occurred").
bool write_checked(dos::Handle file, const void* buffer, uint32_t count);

}  // namespace editor
