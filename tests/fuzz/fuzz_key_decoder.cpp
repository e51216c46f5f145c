// Whatever bytes a terminal (or someone writing to it) sends, in whatever
// pieces and with whatever pauses, the decoder must neither crash nor keep
// growing, and every key it gives must be a pair the BIOS could give.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  platform::terminal::KeyDecoder decoder((data[0] & 1) != 0);
  decoder.setShiftState([&] { return data[0] & 0x0E; });
  std::vector<platform::terminal::InputEvent> events;
  uint64_t now = 0;
  size_t pos = 1;
  while (pos < size) {
    // Each piece: a length byte (low 5 bits) and a pause (high 3 bits).
    const size_t len = data[pos] & 31;
    now += (data[pos] >> 5) * 15;
    ++pos;
    const size_t take = len < size - pos ? len : size - pos;
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + pos), take), now, events);
    decoder.flush(now, events);
    pos += take;
  }
  decoder.flush(now, events, true);
  if (decoder.pendingMs(now) != -1) __builtin_trap();
  for (const auto& e : events)
    if (e.kind == platform::terminal::InputEvent::Kind::Key && e.lockKey == 0 &&
        e.key.ch == 0 && e.key.scan == 0)
      __builtin_trap();
  return 0;
}
