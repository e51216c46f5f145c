// The compiled-in message table (see message_table.cpp for its format).
#pragma once

#include <cstddef>
#include <cstdint>

namespace editor {

extern const uint8_t kMessageTable[];
extern const size_t kMessageTableSize;

}  // namespace editor
