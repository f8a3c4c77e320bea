// The terminal key parser: single bytes, UTF-8, and the escape sequences of
// xterm-like terminals (CSI "ESC [", SS3 "ESC O", Alt as an ESC prefix).
#include "platform/terminal/key_parser.hpp"

#include <cstring>

#include "platform/common/utf8_output.hpp"

namespace vtx {

namespace {

constexpr char esc = '\x1b';

// Scan codes of the printable ASCII characters on a US keyboard (0: none):
// each key with its plain and its shifted character.
constexpr std::uint8_t ascii_scan(unsigned char c) {
  struct Key {
    char plain, shifted;
    std::uint8_t scan;
  };
  constexpr Key keys[] = {
      {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04},  {'4', '$', 0x05}, {'5', '%', 0x06},
      {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09},  {'9', '(', 0x0A}, {'0', ')', 0x0B},
      {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'[', '{', 0x1A},  {']', '}', 0x1B}, {';', ':', 0x27},
      {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
      {'/', '?', 0x35},  {' ', ' ', 0x39},
  };
  for (const Key& k : keys) {
    if (c == static_cast<unsigned char>(k.plain) || c == static_cast<unsigned char>(k.shifted)) {
      return k.scan;
    }
  }
  constexpr std::uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (c >= 'a' && c <= 'z') return letters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
  return 0;
}

// A byte below 32 or DEL, typed alone.
KeyEvent control_key(unsigned char c) {
  struct Control {
    unsigned char byte;
    KeyEvent key;
  };
  static constexpr Control controls[] = {
      {0x00, {0, 0x03}},   // Ctrl+2 (Ctrl+@, Ctrl+Space)
      {0x08, {8, 0x0E}},   // Backspace as some terminals send it
      {0x09, {9, 0x0F}},   // Tab
      {0x0A, {10, 0x24}},  // Ctrl+J
      {0x0D, {13, 0x1C}},  // Enter
      {0x1B, {27, 0x01}},  // Esc
      {0x1C, {0, 0}},      // Ctrl+\ stands for Ctrl+Break
      {0x1D, {29, 0x1B}},  // Ctrl+]
      {0x1E, {30, 0x07}},  // Ctrl+^
      {0x1F, {31, 0x0C}},  // Ctrl+_
      {0x7F, {8, 0x0E}},   // Backspace
  };
  for (const Control& k : controls) {
    if (k.byte == c) return k.key;
  }
  // Ctrl+A .. Ctrl+Z
  return {c, ascii_scan(static_cast<unsigned char>('a' + c - 1))};
}

// Alt with a key typed as ESC and the key's byte.
KeyEvent alt_key(unsigned char c) {
  if (c >= '1' && c <= '9') return {0, static_cast<std::uint8_t>(0x78 + (c - '1'))};
  if (c == '0') return {0, 0x81};
  if (c == '-') return {0, 0x82};
  if (c == '=') return {0, 0x83};
  if (c == 0x1B) return {0, 0x01};               // Alt+Esc
  if (c == 0x7F || c == 0x08) return {0, 0x0E};  // Alt+Backspace
  if (c == 0x0D) return {0, 0x1C};               // Alt+Enter
  if (c == 0x09) return {0, 0xA5};               // Alt+Tab
  if (c < 0x20) {
    // Ctrl+Alt with a key: Alt wins, as in the window; the control code
    // names the key (Ctrl+2 gives 0, Ctrl+6 30, Ctrl+minus 31).
    constexpr char keys[] = {'2', '\\', ']', '6', '-'};
    return alt_key(static_cast<unsigned char>(c == 0x00   ? keys[0]
                                              : c >= 0x1C ? keys[c - 0x1C + 1]
                                                          : 'a' + c - 1));
  }
  return {0, ascii_scan(c)};
}

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
Modifiers modifiers_of(int parameter) {
  Modifiers m;
  if (parameter >= 2) {
    const int bits = parameter - 1;
    m.shift = (bits & 1) != 0;
    m.alt = (bits & (2 | 8)) != 0;
    m.ctrl = (bits & 4) != 0;
  }
  return m;
}

// The keys a sequence can name, with their PC scan codes plain, with Ctrl
// and with Alt (Shift leaves the grey keys as they are).
enum class Named : std::uint8_t {
  None,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  Centre
};

KeyEvent named_key(Named key, Modifiers m) {
  struct Codes {
    std::uint8_t plain, ctrl, alt;
  };
  static constexpr Codes codes[] = {
      {0, 0, 0},          {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4B, 0x73, 0x9B},
      {0x4D, 0x74, 0x9D}, {0x47, 0x77, 0x97}, {0x4F, 0x75, 0x9F}, {0x49, 0x84, 0x99},
      {0x51, 0x76, 0xA1}, {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3}, {0x4C, 0x8F, 0x4C},
  };
  const Codes& c = codes[static_cast<int>(key)];
  if (m.alt) return {0, c.alt};
  if (m.ctrl) return {0, c.ctrl};
  return {0, c.plain};
}

// Function key n (1..12) with its modifiers.
KeyEvent function_key(int n, Modifiers m) {
  if (n <= 10) {
    const auto k = static_cast<std::uint8_t>(n - 1);
    if (m.alt) return {0, static_cast<std::uint8_t>(0x68 + k)};
    if (m.ctrl) return {0, static_cast<std::uint8_t>(0x5E + k)};
    if (m.shift) return {0, static_cast<std::uint8_t>(0x54 + k)};
    return {0, static_cast<std::uint8_t>(0x3B + k)};
  }
  const auto k = static_cast<std::uint8_t>(n - 11);
  if (m.alt) return {0, static_cast<std::uint8_t>(0x8B + k)};
  if (m.ctrl) return {0, static_cast<std::uint8_t>(0x89 + k)};
  if (m.shift) return {0, static_cast<std::uint8_t>(0x87 + k)};
  return {0, static_cast<std::uint8_t>(0x85 + k)};
}

// The final byte of a CSI or SS3 sequence that names a key by itself.
std::optional<KeyEvent> final_key(char final_byte, Modifiers m) {
  struct Final {
    char byte;
    Named key;
  };
  static constexpr Final named[] = {
      {'A', Named::Up},   {'B', Named::Down}, {'C', Named::Right},  {'D', Named::Left},
      {'H', Named::Home}, {'F', Named::End},  {'E', Named::Centre},
  };
  for (const Final& f : named) {
    if (f.byte == final_byte) return named_key(f.key, m);
  }
  if (final_byte >= 'P' && final_byte <= 'S') return function_key(final_byte - 'P' + 1, m);
  if (final_byte == 'Z') return KeyEvent{0, 0x0F};  // Shift+Tab
  return std::nullopt;
}

// "ESC [ n ~" keys: Home, Ins, Del, End, PgUp, PgDn, F1-F12.
std::optional<KeyEvent> tilde_key(int n, Modifiers m) {
  constexpr Named named[] = {Named::None, Named::Home, Named::Ins,  Named::Del, Named::End,
                             Named::PgUp, Named::PgDn, Named::Home, Named::End};
  if (n >= 1 && n <= 8) return named_key(named[n], m);
  // F1-F5 are 11-15, F6-F10 17-21, F11 and F12 23 and 24.
  constexpr int function_numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int f = 0; f < 12; ++f) {
    if (function_numbers[f] == n) return function_key(f + 1, m);
  }
  return std::nullopt;
}

// The keypad in application mode: "ESC O" and a letter.
std::optional<KeyEvent> keypad_key(char c) {
  struct Pad {
    char final_byte;
    KeyEvent key;
  };
  static constexpr Pad pads[] = {
      {'p', {'0', 0x52}}, {'q', {'1', 0x4F}}, {'r', {'2', 0x50}}, {'s', {'3', 0x51}},
      {'t', {'4', 0x4B}}, {'u', {'5', 0x4C}}, {'v', {'6', 0x4D}}, {'w', {'7', 0x47}},
      {'x', {'8', 0x48}}, {'y', {'9', 0x49}}, {'n', {'.', 0x53}}, {'j', {'*', 0x37}},
      {'m', {'-', 0x4A}}, {'k', {'+', 0x4E}}, {'o', {'/', 0x35}}, {'M', {13, 0x1C}},
      {'l', {',', 0x33}}, {'X', {'=', 0x0D}},
  };
  for (const Pad& p : pads) {
    if (p.final_byte == c) return p.key;
  }
  return std::nullopt;
}

// The outcome of looking at the front of the pending bytes.
struct Step {
  std::size_t consumed = 0;  // 0: more bytes are needed
  std::optional<KeyEvent> key;
};

// What came before a control sequence.
enum class Introducer : std::uint8_t {
  Csi,  // "ESC ["
  Ss3,  // "ESC O"
};
enum class AltPrefix : std::uint8_t {
  None,
  Esc,  // one more ESC before the introducer: Alt with the key
};

// A control sequence after its introducer, starting at s[start]:
// parameters (digits and ';') then one final byte.
Step parse_sequence(std::string_view s, std::size_t start, Introducer introducer,
                    AltPrefix alt_prefix) {
  const bool ss3 = introducer == Introducer::Ss3;
  int parameters[4] = {0, 0, 0, 0};
  int count = 0;
  bool any_digit = false;
  std::size_t i = start;
  // The linux console's "ESC [ [ A" .. "ESC [ [ E" for F1-F5.
  if (!ss3 && i < s.size() && s[i] == '[') {
    if (i + 1 >= s.size()) return {};
    const char f = s[i + 1];
    Step step{i + 2, std::nullopt};
    if (f >= 'A' && f <= 'E') step.key = function_key(f - 'A' + 1, Modifiers{});
    return step;
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (count < 4 && parameters[count] < 1000)
        parameters[count] = parameters[count] * 10 + (c - '0');
      any_digit = true;
      continue;
    }
    if (c == ';') {
      if (count < 4) ++count;
      continue;
    }
    if (c >= 0x20 && c <= 0x3F) continue;  // other parameter bytes: ignored
    break;
  }
  if (i >= s.size()) return {};
  const char final_byte = s[i];
  Step step{i + 1, std::nullopt};
  if (static_cast<unsigned char>(final_byte) < 0x40 ||
      static_cast<unsigned char>(final_byte) > 0x7E) {
    return step;  // not a sequence: dropped
  }
  const int used = (any_digit || count > 0) ? count + 1 : 0;
  Modifiers m = modifiers_of(used >= 2 ? parameters[1] : (ss3 && used == 1 ? parameters[0] : 1));
  m.alt = m.alt || alt_prefix == AltPrefix::Esc;
  if (ss3 && used == 0) {
    if (const auto k = keypad_key(final_byte)) {
      step.key = *k;
      return step;
    }
  }
  if (final_byte == '~') {
    step.key = tilde_key(parameters[0], m);
  } else {
    step.key = final_key(final_byte, m);
  }
  return step;
}

// The length of a UTF-8 sequence from its first byte (0: not a first byte).
std::size_t utf8_length(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

Step parse_utf8(std::string_view s) {
  const auto first = static_cast<unsigned char>(s[0]);
  const std::size_t n = utf8_length(first);
  if (n == 0) return {1, std::nullopt};  // a stray byte
  char32_t c = first & (0x3F >> (n - 1));
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return {};
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return {i, std::nullopt};  // broken: drop what came
    c = (c << 6) | (b & 0x3F);
  }
  Step step{n, std::nullopt};
  if (const auto byte = unicode_to_cp437(c)) step.key = KeyEvent{*byte, 0};
  return step;
}

// One byte that is neither ESC nor part of a multi-byte form.
KeyEvent single_key(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return control_key(c);
  return {c, ascii_scan(c)};
}

// The front of s, which holds at least one byte.
Step parse_front(std::string_view s, EscapeWait wait) {
  const bool finish = wait == EscapeWait::Over;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c >= 0x80) {
    Step step = parse_utf8(s);
    if (step.consumed == 0 && finish) step.consumed = s.size();
    return step;
  }
  if (c != esc) return {1, single_key(c)};
  if (s.size() == 1) return finish ? Step{1, control_key(esc)} : Step{};
  const auto next = static_cast<unsigned char>(s[1]);
  AltPrefix alt_prefix = AltPrefix::None;
  std::size_t introducer = 1;
  if (next == esc && s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
    alt_prefix = AltPrefix::Esc;  // Alt with a key that sends a sequence
    introducer = 2;
  } else if (next == esc && s.size() == 2 && !finish) {
    return {};
  }
  const char kind = s[introducer];
  if (kind == '[' || kind == 'O') {
    if (s.size() == introducer + 1) {
      if (!finish) return {};
      // ESC and '[' or 'O' alone: Alt with that key.
      return {2, alt_key(static_cast<unsigned char>(kind))};
    }
    Step step = parse_sequence(s, introducer + 1, kind == 'O' ? Introducer::Ss3 : Introducer::Csi,
                               alt_prefix);
    if (step.consumed == 0 && finish) step.consumed = s.size();  // cut off: dropped
    return step;
  }
  if (next >= 0x80) return {1, control_key(esc)};  // Esc, then the character
  return {2, alt_key(next)};
}

}  // namespace

void KeyParser::push(std::string_view bytes, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  for (const char c : bytes) {
    if (length_ == 0) started_ms_ = now_ms;
    if (length_ == max_pending) {
      // Nothing this long is a key: the unfinished sequence is dropped.
      length_ = 0;
      started_ms_ = now_ms;
    }
    pending_[length_++] = c;
    const std::size_t before = length_;
    parse(out, EscapeWait::Running);
    if (length_ != before) started_ms_ = now_ms;
  }
}

void KeyParser::expire(std::int64_t now_ms, std::vector<KeyEvent>& out) {
  if (length_ != 0 && now_ms - started_ms_ >= escape_wait_ms) parse(out, EscapeWait::Over);
}

std::optional<std::int64_t> KeyParser::deadline() const {
  if (length_ == 0) return std::nullopt;
  return started_ms_ + escape_wait_ms;
}

void KeyParser::parse(std::vector<KeyEvent>& out, EscapeWait wait) {
  std::size_t start = 0;
  while (start < length_) {
    const Step step = parse_front(std::string_view(pending_.data() + start, length_ - start), wait);
    if (step.consumed == 0) break;
    if (step.key) out.push_back(*step.key);
    start += step.consumed;
  }
  if (start != 0) {
    std::memmove(pending_.data(), pending_.data() + start, length_ - start);
    length_ -= start;
  }
}

}  // namespace vtx
