#include "platform/terminal/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform::terminal {

namespace {

struct TildeKey {
  int number;
  Key key;
  uint8_t mods;
};

// CSI n ~ forms: xterm, tmux, screen, rxvt, PuTTY and the Linux console.
// The Linux console's F13-F20 (kbd's Shift-F1 ... Shift-F8) follow F11/F12.
constexpr TildeKey kTilde[] = {
    {1, Key::Home, 0},       {2, Key::Ins, 0},        {3, Key::Del, 0},
    {4, Key::End, 0},        {5, Key::PgUp, 0},       {6, Key::PgDn, 0},
    {7, Key::Home, 0},       {8, Key::End, 0},        {11, Key::F1, 0},
    {12, Key::F2, 0},        {13, Key::F3, 0},        {14, Key::F4, 0},
    {15, Key::F5, 0},        {17, Key::F6, 0},        {18, Key::F7, 0},
    {19, Key::F8, 0},        {20, Key::F9, 0},        {21, Key::F10, 0},
    {23, Key::F11, 0},       {24, Key::F12, 0},       {25, Key::F1, kModShift},
    {26, Key::F2, kModShift}, {28, Key::F3, kModShift}, {29, Key::F4, kModShift},
    {31, Key::F5, kModShift}, {32, Key::F6, kModShift}, {33, Key::F7, kModShift},
    {34, Key::F8, kModShift},
};

struct FinalKey {
  char final;
  Key key;
};

// CSI 1;m X and SS3 X forms.
constexpr FinalKey kFinal[] = {
    {'A', Key::Up},  {'B', Key::Down}, {'C', Key::Right}, {'D', Key::Left},
    {'H', Key::Home}, {'F', Key::End}, {'E', Key::Center}, {'G', Key::Center},
    {'P', Key::F1},  {'Q', Key::F2},   {'R', Key::F3},    {'S', Key::F4},
};

// kitty's numbers for keys that have no character.
struct KittyKey {
  int code;
  Key key;
};
constexpr KittyKey kKitty[] = {
    {9, Key::Tab},       {13, Key::Enter},    {27, Key::Esc},      {127, Key::Backspace},
    {57348, Key::Ins},   {57349, Key::Del},   {57350, Key::Left},  {57351, Key::Right},
    {57352, Key::Up},    {57353, Key::Down},  {57354, Key::PgUp},  {57355, Key::PgDn},
    {57356, Key::Home},  {57357, Key::End},   {57364, Key::F1},    {57365, Key::F2},
    {57366, Key::F3},    {57367, Key::F4},    {57368, Key::F5},    {57369, Key::F6},
    {57370, Key::F7},    {57371, Key::F8},    {57372, Key::F9},    {57373, Key::F10},
    {57374, Key::F11},   {57375, Key::F12},   {57414, Key::Enter}, {57417, Key::Left},
    {57418, Key::Right}, {57419, Key::Up},    {57420, Key::Down},  {57421, Key::PgUp},
    {57422, Key::PgDn},  {57423, Key::Home},  {57424, Key::End},   {57425, Key::Ins},
    {57426, Key::Del},   {57427, Key::Center},
};

// Terminal modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl) to BIOS bits.
uint8_t ModsFromParam(int param) {
  if (param < 2) return 0;
  const int bits = param - 1;
  return static_cast<uint8_t>(((bits & 1) ? kModShift : 0) | ((bits & 2) ? kModAlt : 0) |
                              ((bits & 4) ? kModCtrl : 0));
}

// kitty reports Caps Lock (64) and Num Lock (128) in the same parameter.
int LocksFromParam(int param) {
  if (param < 1) return -1;
  const int bits = param - 1;
  return ((bits & 64) ? shift::kCapsLock : 0) | ((bits & 128) ? shift::kNumLock : 0);
}

bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// Parameters of a CSI sequence: numbers split by ';', each with optional
// ':' sub-parameters of which only the first counts.
std::vector<int> Params(std::string_view body) {
  std::vector<int> out;
  int value = -1;
  bool sub = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (!sub) value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 1 << 24);
    } else if (c == ':') {
      sub = true;
    } else if (c == ';') {
      out.push_back(value);
      value = -1;
      sub = false;
    }
  }
  out.push_back(value);
  return out;
}

int Param(const std::vector<int>& p, size_t i, int fallback) {
  return i < p.size() && p[i] >= 0 ? p[i] : fallback;
}

}  // namespace

void KeyDecoder::addSequence(std::string bytes, Key key, uint8_t mods) {
  extra_.emplace_back(std::move(bytes), std::make_pair(key, mods));
  // Longer sequences first, so one that begins another does not hide it.
  std::stable_sort(extra_.begin(), extra_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

uint8_t KeyDecoder::heldMods(uint8_t fromBytes) const {
  if (!shiftState_ || pasting_) return fromBytes;
  const int held = shiftState_();
  return held < 0 ? fromBytes : static_cast<uint8_t>(fromBytes | held);
}

void KeyDecoder::emitKey(Key key, uint8_t mods, std::vector<InputEvent>& out, int locks) {
  InputEvent e;
  e.key = BiosKey(key, mods);
  if (e.key == KeyEvent{}) return;
  e.named = key;
  e.mods = mods;
  e.locks = locks;
  out.push_back(e);
}

void KeyDecoder::emitChar(uint32_t cp, uint8_t mods, std::vector<InputEvent>& out, int locks) {
  InputEvent e;
  e.mods = mods;
  e.locks = locks;
  if (cp == 0x7F || cp == 0x08) {
    // The terminal's Backspace byte is Backspace; the other one is what
    // xterm and its kin send for Ctrl-Backspace (and Ctrl-H).
    const bool plain = cp == backspace_ && (mods & kModCtrl) == 0;
    emitKey(Key::Backspace, plain ? mods : static_cast<uint8_t>(mods | kModCtrl), out, locks);
    return;
  }
  if (cp == '\t') return emitKey(Key::Tab, mods, out, locks);
  if (cp == '\r') return emitKey(Key::Enter, mods, out, locks);
  if (cp == 0x1B) return emitKey(Key::Esc, mods, out, locks);
  if (linux_ && cp == 0x1F && (mods & kModCtrl) && !(mods & kModShift))
    return emitKey(Key::Backspace, mods, out, locks);  // the console's Ctrl-Backspace
  // Alt with a control code: the BIOS gives the Alt code of the letter.
  if ((mods & kModAlt) && cp >= 1 && cp <= 26) cp += 0x60;
  // kitty names a letter key by its lower-case character.
  if ((mods & kModShift) && cp >= 'a' && cp <= 'z') cp -= 32;
  int ch = cp < 0x80 ? static_cast<int>(cp) : Cp437FromUnicode(cp);
  if (ch < 0) return;  // no PC glyph for it: nothing a DOS program could take
  // Control codes already carry Ctrl; a Shift the console reports with a
  // letter is already in its case.
  const uint8_t bios = cp < 0x20 ? static_cast<uint8_t>(mods & ~kModCtrl) : mods;
  e.key = BiosChar(static_cast<uint8_t>(ch), bios);
  if (e.key == KeyEvent{}) return;
  out.push_back(e);
}

void KeyDecoder::emitMouse(int button, bool press, bool motion, int col, int row,
                           std::vector<InputEvent>& out) {
  static constexpr uint8_t kBit[] = {1, 4, 2};  // left, middle, right
  if (button >= 0 && button < 3 && !motion) {
    if (press) buttons_ |= kBit[button];
    else buttons_ &= static_cast<uint8_t>(~kBit[button]);
  } else if (button == 3 && !motion) {
    buttons_ = 0;  // X10 release: it does not say which
  }
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.mouse = MouseEvent{std::max(col, 1), std::max(row, 1), buttons_};
  out.push_back(e);
}

void KeyDecoder::feed(std::string_view bytes, uint64_t nowMs, std::vector<InputEvent>& out) {
  if (buf_.empty()) pendingSince_ = nowMs;
  lastInput_ = nowMs;
  buf_.append(bytes);
  size_t pos = 0;
  while (pos < buf_.size()) {
    const size_t used = decodeOne(pos, out, false);
    if (used == 0) break;
    pos += used;
  }
  buf_.erase(0, pos);
  if (!buf_.empty() && pos > 0) pendingSince_ = nowMs;
}

int KeyDecoder::pendingMs(uint64_t nowMs) const {
  uint64_t due;
  if (buf_.empty()) {
    if (!pasting_) return -1;
    due = lastInput_ + kPasteIdleMs;
  } else {
    const bool shortWait = buf_.size() <= 2 && !pasting_;
    due = pendingSince_ + (shortWait ? kEscWaitMs : kSequenceWaitMs);
  }
  return due > nowMs ? static_cast<int>(due - nowMs) : 0;
}

void KeyDecoder::flush(uint64_t nowMs, std::vector<InputEvent>& out, bool force) {
  const int pending = pendingMs(nowMs);
  if (pending < 0 || (!force && pending > 0)) return;
  if (pasting_) {
    // A paste whose end marker never came (or came cut) ends after a
    // pause, with its text kept, so keys are keys again.
    size_t pos = 0;
    while (pos < buf_.size() && buf_[pos] != '\x1B') {
      const size_t used = decodePaste(pos, out);
      if (used == 0) break;
      pos += used;
    }
    buf_.clear();
    pasting_ = false;
    return;
  }
  size_t pos = 0;
  while (pos < buf_.size()) {
    const size_t used = decodeOne(pos, out, true);
    pos += used == 0 ? buf_.size() - pos : used;
  }
  buf_.clear();
}

size_t KeyDecoder::decodeOne(size_t pos, std::vector<InputEvent>& out, bool final) {
  if (pasting_) return decodePaste(pos, out);
  if (buf_[pos] == '\x1B' && !extra_.empty()) {
    const std::string_view rest(buf_.data() + pos, buf_.size() - pos);
    int held = -1;  // asked only when a shifted entry matches
    for (const auto& [bytes, key] : extra_) {
      if (rest.substr(0, bytes.size()) == bytes) {
        if (key.second & kModShift) {
          if (held < 0) held = heldMods(0);
          if (!(held & (kModShift | shift::kRightShift))) continue;
        }
        emitKey(key.first, heldMods(key.second), out);
        return bytes.size();
      }
      if (!final && bytes.substr(0, rest.size()) == rest) return 0;
    }
  }
  if (buf_[pos] == '\x1B') return decodeEscape(pos, out, final);
  return decodeText(pos, out, 0);
}

size_t KeyDecoder::decodeEscape(size_t pos, std::vector<InputEvent>& out, bool final) {
  const size_t left = buf_.size() - pos;
  if (left == 1) {
    if (!final) return 0;
    emitKey(Key::Esc, heldMods(0), out);
    return 1;
  }
  const char next = buf_[pos + 1];
  if (next == '[' || next == 'O') {
    const size_t used = next == '[' ? decodeCsi(pos + 2, out, 0) : decodeSs3(pos + 2, out, 0);
    if (used > 0) return used + 2;
    if (!final) return 0;
    // Given up on: Esc + '[' or 'O' typed as Alt-[ / Alt-O; anything longer
    // is an unknown sequence and dropped whole.
    if (left == 2) {
      emitChar(static_cast<unsigned char>(next), heldMods(kModAlt), out);
      return 2;
    }
    return left;
  }
  if (next == '\x1B' && left == 2 && !final) return 0;  // maybe Esc before a sequence
  if (next == '\x1B' && left >= 3 && (buf_[pos + 2] == '[' || buf_[pos + 2] == 'O')) {
    // Esc before a whole sequence: the key with Alt (rxvt, some tmux set-ups).
    const size_t used = buf_[pos + 2] == '[' ? decodeCsi(pos + 3, out, kModAlt)
                                              : decodeSs3(pos + 3, out, kModAlt);
    if (used > 0) return used + 3;
    if (!final) return 0;
  }
  // Esc + a key: that key with Alt.
  const size_t used = decodeText(pos + 1, out, kModAlt);
  if (used == 0) {
    if (!final) return 0;
    emitKey(Key::Esc, heldMods(0), out);
    return 1;
  }
  return used + 1;
}

size_t KeyDecoder::decodeSs3(size_t pos, std::vector<InputEvent>& out, uint8_t extraMods) {
  // SS3 [modifier digits] final; Konsole puts the modifier in (ESC O 2 P).
  size_t i = pos;
  int mod = 0;
  while (i < buf_.size() && buf_[i] >= '0' && buf_[i] <= '9') mod = mod * 10 + (buf_[i++] - '0');
  if (i >= buf_.size()) return 0;
  const char f = buf_[i];
  const uint8_t mods = heldMods(static_cast<uint8_t>(ModsFromParam(mod) | extraMods));
  for (const FinalKey& k : kFinal) {
    if (k.final == f) {
      emitKey(k.key, mods, out);
      return i - pos + 1;
    }
  }
  // The keypad in application mode.
  static constexpr std::string_view kPad = "pqrstuvwxy";
  if (const size_t d = kPad.find(f); d != std::string_view::npos) {
    emitChar(static_cast<uint32_t>('0' + d), mods, out);
  } else if (f == 'M') {
    emitKey(Key::Enter, mods, out);
  } else if (f == 'j' || f == 'k' || f == 'm' || f == 'n' || f == 'o') {
    static constexpr char kOps[] = {'*', '+', ',', '-', '.', '/'};
    emitChar(static_cast<uint32_t>(kOps[f - 'j']), mods, out);
  }
  return i - pos + 1;  // unknown SS3 keys are dropped
}

size_t KeyDecoder::decodeCsi(size_t pos, std::vector<InputEvent>& out, uint8_t extraMods) {
  if (pos >= buf_.size()) return 0;
  if (buf_[pos] == 'M' && extraMods == 0) return decodeX10Mouse(pos + 1, out) ? 4 : 0;
  if (linux_ && buf_[pos] == '[') {  // the console's F1-F5: ESC [ [ A..E
    if (pos + 1 >= buf_.size()) return 0;
    const char f = buf_[pos + 1];
    if (f >= 'A' && f <= 'E')
      emitKey(static_cast<Key>(static_cast<int>(Key::F1) + (f - 'A')), heldMods(extraMods), out);
    return 2;
  }
  size_t i = pos;
  const char lead = (buf_[i] == '<' || buf_[i] == '?' || buf_[i] == '>' || buf_[i] == '=')
                        ? buf_[i++]
                        : 0;
  while (i < buf_.size() && !IsFinal(static_cast<unsigned char>(buf_[i]))) {
    if (i - pos > 64) return i - pos;  // runaway: drop it
    ++i;
  }
  if (i >= buf_.size()) return 0;
  const char f = buf_[i];
  const size_t used = i - pos + 1;
  const std::vector<int> p =
      Params(std::string_view(buf_.data() + pos + (lead ? 1 : 0), i - pos - (lead ? 1 : 0)));

  if (lead == '<' && (f == 'M' || f == 'm')) {  // SGR mouse
    const int b = Param(p, 0, 0);
    if ((b & 64) == 0)  // wheel reports carry no button change
      emitMouse(b & 3, f == 'M', (b & 32) != 0, Param(p, 1, 1), Param(p, 2, 1), out);
    return used;
  }
  if (lead != 0) return used;  // replies to queries: nothing to type

  if (f == '~') {
    const int n = Param(p, 0, 0);
    if (n == 200) {
      pasting_ = true;
      pasteCr_ = false;
      return used;
    }
    if (n == 27) {  // modifyOtherKeys: CSI 27 ; mod ; code ~
      const uint8_t mods = heldMods(static_cast<uint8_t>(ModsFromParam(Param(p, 1, 1)) | extraMods));
      emitChar(static_cast<uint32_t>(Param(p, 2, 0)), mods, out);
      return used;
    }
    const uint8_t mods = static_cast<uint8_t>(ModsFromParam(Param(p, 1, 1)) | extraMods);
    for (const TildeKey& k : kTilde) {
      if (k.number == n) {
        emitKey(k.key, heldMods(static_cast<uint8_t>(mods | k.mods)), out);
        break;
      }
    }
    return used;
  }
  if (f == 'u') {  // kitty: CSI code[:alternates] ; mods[:event] u
    const int code = Param(p, 0, 0);
    const int modParam = Param(p, 1, 1);
    const uint8_t mods = heldMods(static_cast<uint8_t>(ModsFromParam(modParam) | extraMods));
    const int locks = LocksFromParam(modParam);
    if (std::string_view(buf_.data() + pos, used).find(":3") != std::string_view::npos)
      return used;  // a release event
    if (code == 57358 || code == 57359 || code == 57360) {
      InputEvent e;
      e.lockKey = code == 57358   ? shift::kCapsLock
                  : code == 57359 ? shift::kScrollLock
                                  : shift::kNumLock;
      e.locks = locks;
      out.push_back(e);
      return used;
    }
    for (const KittyKey& k : kKitty) {
      if (k.code == code) {
        if (code == 127) {
          emitKey(Key::Backspace, mods, out, locks);
        } else {
          emitKey(k.key, mods, out, locks);
        }
        return used;
      }
    }
    if (code >= 57399 && code <= 57408) {  // keypad digits
      emitChar(static_cast<uint32_t>('0' + code - 57399), mods, out, locks);
    } else if (code > 0 && code < 57344) {
      emitChar(static_cast<uint32_t>(code), mods, out, locks);
    }
    return used;
  }
  if (f == 'Z') {
    emitKey(Key::Tab, heldMods(static_cast<uint8_t>(kModShift | extraMods)), out);
    return used;
  }
  if (f == 'I' || f == 'O') return used;  // focus in/out
  for (const FinalKey& k : kFinal) {
    if (k.final == f) {
      // CSI 1;m X; kitty and some others send F1-F4 as CSI P..S.
      emitKey(k.key, heldMods(static_cast<uint8_t>(ModsFromParam(Param(p, 1, 1)) | extraMods)),
              out);
      return used;
    }
  }
  return used;  // unknown: dropped
}

size_t KeyDecoder::decodeX10Mouse(size_t pos, std::vector<InputEvent>& out) {
  if (buf_.size() - pos < 3) return 0;
  const int b = static_cast<unsigned char>(buf_[pos]) - 32;
  const int col = static_cast<unsigned char>(buf_[pos + 1]) - 32;
  const int row = static_cast<unsigned char>(buf_[pos + 2]) - 32;
  if ((b & 64) == 0) emitMouse(b & 3, (b & 3) != 3, (b & 32) != 0, col, row, out);
  return 3;
}

size_t KeyDecoder::decodeText(size_t pos, std::vector<InputEvent>& out, uint8_t extraMods) {
  const auto lead = static_cast<unsigned char>(buf_[pos]);
  size_t len = 1;
  uint32_t cp = lead;
  if (lead >= 0xC0 && lead < 0xF8) {
    len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (buf_.size() - pos < len) return 0;
    cp = lead & (0x3F >> (len - 1));
    for (size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(buf_[pos + k]);
      if ((c & 0xC0) != 0x80) return 1;  // broken UTF-8: drop the lead byte
      cp = cp << 6 | (c & 0x3F);
    }
  } else if (lead >= 0x80) {
    return 1;  // a stray continuation byte
  }
  uint8_t mods = extraMods;
  if (cp < 0x20 && cp != 0x1B && cp != '\t' && cp != '\r' && cp != 0x08)
    mods |= kModCtrl;
  emitChar(cp, heldMods(mods), out);
  return len;
}

size_t KeyDecoder::decodePaste(size_t pos, std::vector<InputEvent>& out) {
  static constexpr std::string_view kEnd = "\x1B[201~";
  const std::string_view rest(buf_.data() + pos, buf_.size() - pos);
  if (rest[0] == '\x1B') {
    if (rest.substr(0, kEnd.size()) == kEnd) {
      pasting_ = false;
      return kEnd.size();
    }
    if (kEnd.substr(0, rest.size()) == rest) return 0;  // maybe the end marker, cut
    return 1;                                            // a stray Esc in pasted text
  }
  const auto c = static_cast<unsigned char>(rest[0]);
  if (c == '\n' || c == '\r') {
    // Line ends become Enter; CR LF is one.
    if (!(c == '\n' && pasteCr_)) emitKey(Key::Enter, 0, out);
    pasteCr_ = c == '\r';
    return 1;
  }
  pasteCr_ = false;
  if (c == '\t') {
    emitKey(Key::Tab, 0, out);
    return 1;
  }
  if (c < 0x20 || c == 0x7F) return 1;  // other control codes are not text
  const size_t before = out.size();
  const size_t used = decodeText(pos, out, 0);
  // Pasted text is plain text: no modifiers of keys held while pasting.
  for (size_t k = before; k < out.size(); ++k) out[k].mods = 0;
  return used;
}

}  // namespace platform::terminal
