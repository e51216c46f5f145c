/*
 * Reads the key-binding table in the keyboard installation area, where each entry is a length
 * byte, that many key bytes and a command code, and a zero length byte ends the table.
 * binding_lookup and binding_of both walk it through for_each_entry in table order. pending_add
 * builds up an unfinished multi-key sequence in Pending and looks it up after every key.
 * bindings_derive resets DerivedKeys and refills it from binding_of.
 */
#include "editor/display/bindings.h"

#include "editor/display/command_codes.h"
#include "editor/display/keyboard_area.h"

namespace editor {

PendingKeys Pending;
Derived DerivedKeys;

namespace {

constexpr int kMaxKeys = 4;

// Walks the entries of the table, never past the area: a rewritten table
// without its end mark must not lead the reader out of the program.
template <typename F>
void for_each_entry(F&& visit) {
  const uint8_t* e = KeyboardInstallation.entries;
  const size_t size = sizeof KeyboardInstallation.entries;
  size_t at = 0;
  while (at < size && e[at] != 0) {
    const int len = e[at];
    // An entry takes 2 + len bytes; one that would run past the area ends the walk.
    if (at + 2 + len > size) return;
    // A longer entry could never be typed: the pending sequence holds 4.
    if (len <= kMaxKeys && !visit(e + at + 1, len, e[at + 1 + len])) return;
    at += 2 + len;
  }
}

std::string caret_form(const std::string& keys, size_t limit) {
  std::string out;
  for (unsigned char c : keys) {
    // Bytes below 32 become '^' and the byte plus 64, so 1 shows as "^A".
    if (c < 32) {
      out += '^';
      out += static_cast<char>(c + 64);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace

Lookup binding_lookup(const uint8_t* seq, int n) {
  Lookup answer;
  for_each_entry([&](const uint8_t* keys, int len, uint8_t code) {
    // Only the shorter of the two sequences is compared, so the first entry that agrees on those
    // bytes decides the answer.
    const int m = len < n ? len : n;
    for (int i = 0; i < m; ++i)
      if (keys[i] != seq[i]) return true;
    answer.code = code;
    answer.result = len == n ? LookupResult::Found : LookupResult::Prefix;
    return false;
  });
  return answer;
}

std::string binding_of(uint8_t code, int which) {
  std::string found;
  for_each_entry([&](const uint8_t* keys, int len, uint8_t c) {
    // which counts down over matching entries, so which = 1 skips the first match and takes the
    // second.
    if (c != code || which-- > 0) return true;
    found.assign(reinterpret_cast<const char*>(keys), static_cast<size_t>(len));
    return false;
  });
  return found;
}

uint8_t fold_letter(uint8_t key) {
  // Keeping the low five bits maps both cases alike, e.g. 'q' (0x71) and 'Q' (0x51) both give 17.
  if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')) return key & 0x1f;
  return key;
}

void pending_clear() { Pending.count = 0; }

Lookup pending_add(uint8_t key) {
  // A full sequence is dropped so the new key starts afresh.
  if (Pending.count >= kMaxKeys) pending_clear();
  // The previous key being 0 marks an extended-key prefix, and the scan code after it is stored
  // unfolded.
  if (Pending.count > 0 && Pending.keys[Pending.count - 1] != 0) key = fold_letter(key);
  Pending.keys[Pending.count++] = key;
  const Lookup answer = binding_lookup(Pending.keys, Pending.count);
  if (answer.result != LookupResult::Prefix) pending_clear();
  return answer;
}

void bindings_derive() {
  DerivedKeys = Derived{};
  const std::string abort = binding_of(cmd::AbortKey);
  if (!abort.empty()) {
    DerivedKeys.abortKey = static_cast<uint8_t>(abort[0]);
    // abortScan is filled only when the binding begins with the zero prefix and has a second byte.
    if (DerivedKeys.abortKey == 0 && abort.size() > 1)
      DerivedKeys.abortScan = static_cast<uint8_t>(abort[1]);
  }
  for (int i = 0; i < 2; ++i) {
    DerivedKeys.menu[i] = binding_of(cmd::Menu, i);
    DerivedKeys.record[i] = binding_of(cmd::RecordMacro, i);
  }
  DerivedKeys.openWindow = binding_of(cmd::OpenWindow);
  // Only the first 10 characters of the caret form are kept.
  DerivedKeys.literalText = caret_form(binding_of(cmd::Literal), 10);
}

}  // namespace editor
