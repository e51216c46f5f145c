// The key-binding table (read from the keyboard installation area), the
// pending sequence of an unfinished multi-key command, and the key
// sequences derived from the table at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

enum class LookupResult { Found, None, Prefix };

struct Lookup {
  LookupResult result = LookupResult::None;
  uint8_t code = 0;
};

// Matches the first n bytes of seq against the table, in table order.
Lookup binding_lookup(const uint8_t* seq, int n);

// The which-th binding (0 = first) of a command in table order, or "".
std::string binding_of(uint8_t code, int which = 0);

// Up to 4 bytes of an unfinished multi-key command.
struct PendingKeys {
  uint8_t keys[4] = {};
  int count = 0;
};
extern PendingKeys Pending;

// Appends a key to the pending sequence, folding a letter after the first
// key (unless it follows an extended-key prefix), and looks the sequence
// up. Found and None clear the sequence.
Lookup pending_add(uint8_t key);
void pending_clear();

// A letter as its control code (a-z, A-Z to 1-26); other keys unchanged.
uint8_t fold_letter(uint8_t key);

// Key sequences the editor derives from the table at start-up.
struct Derived {
  uint8_t abortKey = 21;  // first byte of AbortKey's first binding
  uint8_t abortScan = 0;  // its scan code when that byte is 0
  std::string menu[2];    // Menu's first and second bindings
  std::string record[2];  // RecordMacro's first and second bindings
  std::string openWindow; // OpenWindow's first binding
  std::string literalText;  // Literal's first binding in caret form
};
extern Derived DerivedKeys;
void bindings_derive();

}  // namespace editor
