#include "editor/display/macros.h"

#include "editor/display/bindings.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"

namespace editor {

MacroSlot Macros[kMacroSlots];

namespace {

constexpr std::string_view kHeader = "\x06MACROS";

// Whether the stop keys stand at pos of body. The first byte is compared
// as it is; later ones fold letters the way typed sequences fold them.
bool stop_keys_at(const std::string& body, size_t pos, const std::string& keys) {
  if (keys.empty() || pos + keys.size() > body.size()) return false;
  if (body[pos] != keys[0]) return false;
  for (size_t i = 1; i < keys.size(); ++i) {
    auto b = static_cast<uint8_t>(body[pos + i]);
    if (body[pos + i - 1] != 0) b = fold_letter(b);
    if (b != static_cast<uint8_t>(keys[i])) return false;
  }
  return true;
}

}  // namespace

void macros_clear() {
  for (MacroSlot& s : Macros) s = MacroSlot{};
  MacroRecording = false;
}

void macro_record_start() {
  Macros[0].body.clear();
  MacroRecording = true;
}

void macro_record_key(const platform::KeyEvent& key) {
  std::string& body = Macros[0].body;
  if (body.size() >= kRecordLimit) {
    MacroRecording = false;
    // Room for the record keys, so the body reads as a stopped recording;
    // never past the slot's 255 bytes.
    body += DerivedKeys.record[0];
    if (body.size() > kMacroMaxBody) body.resize(kMacroMaxBody);
    return;
  }
  if (key.extended()) {
    body += '\0';
    body += static_cast<char>(key.scan);
  } else {
    body += static_cast<char>(key.ch);
  }
}

std::string macro_cut_stop_keys(const std::string& body) {
  const std::string* candidates[] = {&DerivedKeys.record[0], &DerivedKeys.record[1],
                                     &DerivedKeys.menu[0], &DerivedKeys.menu[1]};
  for (const std::string* keys : candidates) {
    for (size_t pos = body.size(); pos-- > 0;)
      if (stop_keys_at(body, pos, *keys)) return body.substr(0, pos);
  }
  return {};
}

void macro_record_stop() {
  MacroRecording = false;
  Macros[0].body = macro_cut_stop_keys(Macros[0].body);
}

int macro_max_count(size_t body_length) {
  // Every copy must fit into the 255-key typeahead buffer at once.
  return body_length == 0 ? 0 : static_cast<int>(255 / body_length);
}

void macro_push(int slot, int count) {
  const std::string body = Macros[slot].body;
  if (body.empty()) return;
  const int most = macro_max_count(body.size());
  if (count > most) count = most;
  for (int i = 0; i < count; ++i)
    if (!key_push_text(body)) return;
}

MacroLoad macro_load_bytes(std::string_view file) {
  if (file.substr(0, kHeader.size()) != kHeader) return MacroLoad::NotMacroFile;
  size_t at = kHeader.size();
  auto take = [&](size_t n, std::string_view& out) {
    if (file.size() - at < n) return false;
    out = file.substr(at, n);
    at += n;
    return true;
  };
  for (MacroSlot& slot : Macros) {
    std::string_view len, name, body;
    if (!take(1, len) || !take(static_cast<uint8_t>(len[0]), name)) return MacroLoad::Truncated;
    if (!take(1, len) || !take(static_cast<uint8_t>(len[0]), body)) return MacroLoad::Truncated;
    // A slot changes only when both its parts were read whole.
    slot.name = std::string(name);
    slot.body = std::string(body);
  }
  return MacroLoad::Loaded;
}

std::string macro_store_bytes() {
  std::string out(kHeader);
  for (const MacroSlot& slot : Macros) {
    out += static_cast<char>(slot.name.size());
    out += slot.name;
    out += static_cast<char>(slot.body.size());
    out += slot.body;
  }
  return out;
}

}  // namespace editor
