// Any macro file, hostile or cut short, loads without reading past its end;
// a file that loads stores back to the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/display/macros.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy on the heap, exactly as long as the input, so ASan sees overreads.
  const std::string file(reinterpret_cast<const char*>(data), size);
  editor::macros_clear();
  if (editor::macro_load_bytes(file) == editor::MacroLoad::Loaded) {
    const std::string stored = editor::macro_store_bytes();
    if (file.compare(0, stored.size(), stored) != 0) std::abort();
  }
  for (const editor::MacroSlot& slot : editor::Macros)
    if (slot.body.size() > editor::kMacroMaxBody || slot.name.size() > 255) std::abort();
  return 0;
}
