// The PC keyboard table and the translator of host key and text events.
#include "platform/common/key_translation.hpp"

#include "platform/common/code_page_437.hpp"

namespace vtx {

namespace {

enum class Produce : std::uint8_t {
  Nothing,     // the key gives no KeyEvent in this state
  Fixed,       // the character and scan of the entry
  Text,        // the character comes from the text input, the scan from the key
  CtrlLetter,  // the control code of the letter on the key (1..26)
  Break,       // Ctrl+Break: character 0, scan 0
};

struct Entry {
  Produce produce = Produce::Nothing;
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
};

constexpr Entry fixed(std::uint8_t character, std::uint8_t scan) {
  return {Produce::Fixed, character, scan};
}
constexpr Entry extended(std::uint8_t scan) {
  return {Produce::Fixed, 0, scan};
}
constexpr Entry grey(std::uint8_t scan) {
  return {Produce::Fixed, 0xE0, scan};
}
constexpr Entry text() {
  return {Produce::Text, 0, 0};
}
constexpr Entry nothing() {
  return {};
}

// One physical key: its scan code and what it gives alone, with Shift, with
// Ctrl and with Alt. A keypad key with a digit gives the digit instead of
// its plain entry when NumLock is on and Shift is not held (or the other
// way round); Alt with keypad digits composes a character code.
struct KeyRow {
  std::uint8_t scan = 0;
  Entry plain;
  Entry shift;
  Entry ctrl;
  Entry alt;
  char keypad_digit = 0;  // '0'..'9' or '.', for the keypad keys that have one
  bool modifier = false;  // Shift, Ctrl, Alt and the lock keys
};

constexpr std::size_t usage_count = 232;

constexpr std::array<KeyRow, usage_count> make_key_table() {
  std::array<KeyRow, usage_count> t{};
  // The letters, by their position on the keyboard.
  constexpr std::uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    const std::uint8_t s = letter_scan[i];
    t[4 + i] = {s, text(), text(), {Produce::CtrlLetter, 0, s}, extended(s)};
  }
  // The digit row 1..9, 0: Alt gives 78..81 hexadecimal; Ctrl+2 is the
  // extended 03, Ctrl+6 the control code 30 (record separator).
  for (int i = 0; i < 10; ++i) {
    const auto s = static_cast<std::uint8_t>(0x02 + i);
    t[30 + i] = {s, text(), text(), nothing(), extended(static_cast<std::uint8_t>(0x78 + i))};
  }
  t[31].ctrl = extended(0x03);
  t[35].ctrl = fixed(0x1E, 0x07);

  t[40] = {0x1C, fixed(13, 0x1C), fixed(13, 0x1C), fixed(10, 0x1C), extended(0x1C)};  // Enter
  t[41] = {0x01, fixed(27, 0x01), fixed(27, 0x01), fixed(27, 0x01), extended(0x01)};  // Esc
  t[42] = {0x0E, fixed(8, 0x0E), fixed(8, 0x0E), fixed(127, 0x0E), extended(0x0E)};   // Backspace
  t[43] = {0x0F, fixed(9, 0x0F), extended(0x0F), extended(0x94), extended(0xA5)};     // Tab
  t[44] = {0x39, text(), text(), fixed(32, 0x39), fixed(32, 0x39)};                   // Space

  // Punctuation: characters from the layout; Ctrl gives the control codes
  // that the PC gives, Alt the key's scan code.
  const auto punctuation = [&](std::size_t usage, std::uint8_t s, Entry ctrl, std::uint8_t alt) {
    t[usage] = {s, text(), text(), ctrl, extended(alt)};
  };
  punctuation(45, 0x0C, fixed(0x1F, 0x0C), 0x82);  // - _
  punctuation(46, 0x0D, nothing(), 0x83);          // = +
  punctuation(47, 0x1A, fixed(0x1B, 0x1A), 0x1A);  // [ {
  punctuation(48, 0x1B, fixed(0x1D, 0x1B), 0x1B);  // ] }
  punctuation(49, 0x2B, fixed(0x1C, 0x2B), 0x2B);  // \ |
  punctuation(50, 0x2B, fixed(0x1C, 0x2B), 0x2B);  // the key beside Enter on ISO keyboards
  punctuation(51, 0x27, nothing(), 0x27);          // ; :
  punctuation(52, 0x28, nothing(), 0x28);          // ' "
  punctuation(53, 0x29, nothing(), 0x29);          // ` ~
  punctuation(54, 0x33, nothing(), 0x33);          // , <
  punctuation(55, 0x34, nothing(), 0x34);          // . >
  punctuation(56, 0x35, nothing(), 0x35);          // / ?
  punctuation(100, 0x56, nothing(), 0x56);         // the extra key beside left Shift

  // F1..F10 and F11, F12.
  for (int i = 0; i < 10; ++i) {
    const auto n = static_cast<std::uint8_t>(i);
    t[58 + i] = {static_cast<std::uint8_t>(0x3B + n), extended(static_cast<std::uint8_t>(0x3B + n)),
                 extended(static_cast<std::uint8_t>(0x54 + n)),
                 extended(static_cast<std::uint8_t>(0x5E + n)),
                 extended(static_cast<std::uint8_t>(0x68 + n))};
  }
  t[68] = {0x85, extended(0x85), extended(0x87), extended(0x89), extended(0x8B)};  // F11
  t[69] = {0x86, extended(0x86), extended(0x88), extended(0x8A), extended(0x8C)};  // F12

  t[70] = {0x37, nothing(), nothing(), extended(0x72), nothing()};          // Print Screen
  t[71] = {0x46, nothing(), nothing(), {Produce::Break, 0, 0}, nothing()};  // Scroll Lock
  t[72] = {0x45, nothing(), nothing(), {Produce::Break, 0, 0}, nothing()};  // Pause

  // The grey keys: character E0 hexadecimal, the scan code of their keypad
  // twin; Shift changes nothing.
  const auto grey_key = [&](std::size_t usage, std::uint8_t s, std::uint8_t ctrl,
                            std::uint8_t alt) {
    t[usage] = {s, grey(s), grey(s), grey(ctrl), extended(alt)};
  };
  grey_key(73, 0x52, 0x92, 0xA2);  // Insert
  grey_key(74, 0x47, 0x77, 0x97);  // Home
  grey_key(75, 0x49, 0x84, 0x99);  // Page Up
  grey_key(76, 0x53, 0x93, 0xA3);  // Delete
  grey_key(77, 0x4F, 0x75, 0x9F);  // End
  grey_key(78, 0x51, 0x76, 0xA1);  // Page Down
  grey_key(79, 0x4D, 0x74, 0x9D);  // Right
  grey_key(80, 0x4B, 0x73, 0x9B);  // Left
  grey_key(81, 0x50, 0x91, 0xA0);  // Down
  grey_key(82, 0x48, 0x8D, 0x98);  // Up

  t[83] = {0x45, nothing(), nothing(), nothing(), nothing()};  // Num Lock
  t[83].modifier = true;
  t[57] = {0x3A, nothing(), nothing(), nothing(), nothing()};  // Caps Lock
  t[57].modifier = true;

  // The keypad.
  t[84] = {0x35, fixed('/', 0x35), fixed('/', 0x35), extended(0x95), extended(0xA4)};
  t[85] = {0x37, fixed('*', 0x37), fixed('*', 0x37), extended(0x96), extended(0x37)};
  t[86] = {0x4A, fixed('-', 0x4A), fixed('-', 0x4A), extended(0x8E), extended(0x4A)};
  t[87] = {0x4E, fixed('+', 0x4E), fixed('+', 0x4E), extended(0x90), extended(0x4E)};
  t[88] = {0x1C, fixed(13, 0x1C), fixed(13, 0x1C), fixed(10, 0x1C), extended(0xA6)};
  const auto keypad = [&](std::size_t usage, char digit, std::uint8_t s, std::uint8_t ctrl) {
    t[usage] = {s, extended(s), extended(s), extended(ctrl), nothing(), digit};
  };
  keypad(89, '1', 0x4F, 0x75);
  keypad(90, '2', 0x50, 0x91);
  keypad(91, '3', 0x51, 0x76);
  keypad(92, '4', 0x4B, 0x73);
  keypad(93, '5', 0x4C, 0x8F);
  keypad(94, '6', 0x4D, 0x74);
  keypad(95, '7', 0x47, 0x77);
  keypad(96, '8', 0x48, 0x8D);
  keypad(97, '9', 0x49, 0x84);
  keypad(98, '0', 0x52, 0x92);
  keypad(99, '.', 0x53, 0x93);

  // Ctrl, Shift, Alt and the system keys, left and right.
  for (std::size_t usage = 224; usage < usage_count; ++usage) t[usage].modifier = true;
  t[224].scan = 0x1D;
  t[225].scan = 0x2A;
  t[226].scan = 0x38;
  t[228].scan = 0x1D;
  t[229].scan = 0x36;
  t[230].scan = 0x38;
  return t;
}

constexpr std::array<KeyRow, usage_count> key_table = make_key_table();

const KeyRow* row_of(std::uint16_t usage) {
  return usage < usage_count ? &key_table[usage] : nullptr;
}

bool is_keypad_digit(std::uint16_t usage) {
  return usage >= usb_usage::keypad_1 && usage <= usb_usage::keypad_0;
}

std::uint32_t keypad_digit_value(std::uint16_t usage) {
  return usage == usb_usage::keypad_0 ? 0
                                      : static_cast<std::uint32_t>(usage - usb_usage::keypad_1 + 1);
}

// AltGr: right Alt alone, or (as some systems report it) with Ctrl.
bool alt_graph(const KeyModifiers& m) {
  return m.right_alt && !m.left_alt;
}

}  // namespace

std::uint8_t pc_scan_code(std::uint16_t usage) {
  const KeyRow* row = row_of(usage);
  return row ? row->scan : 0;
}

WindowCommand window_command(const HostKey& key) {
  const KeyModifiers& m = key.modifiers;
  if ((key.usage == usb_usage::enter || key.usage == usb_usage::keypad_enter) &&
      (m.left_alt || m.right_alt)) {
    return WindowCommand::ToggleFullscreen;
  }
  if (key.usage == usb_usage::print_screen && !m.ctrl) return WindowCommand::SaveScreenshot;
  if (key.usage == usb_usage::f5 && m.ctrl) {
    // Many desktops keep Ctrl+Alt+F5 for a switch to a text console, so
    // Ctrl+Shift+F5 records too.
    const bool alt = m.left_alt || m.right_alt;
    if (alt != m.shift) return WindowCommand::ToggleRecording;
    if (!alt && !m.shift) return WindowCommand::SaveScreenshot;
  }
  if (m.ctrl && !m.shift && !m.left_alt && !m.right_alt) {
    if (key.usage == usb_usage::f11) return WindowCommand::SlowerSpeed;
    if (key.usage == usb_usage::f12) return WindowCommand::FasterSpeed;
  }
  return WindowCommand::None;
}

TranslatedKeys KeyTranslator::key_down(const HostKey& key) {
  modifiers_ = key.modifiers;
  TranslatedKeys out;
  const KeyRow* row = row_of(key.usage);
  if (!row || row->scan == 0) {
    // A key with no PC twin: whatever text it types still counts.
    text_scan_ = 0;
    text_allowed_ = true;
    return out;
  }
  if (row->modifier) return out;  // the text state stays as it was

  const KeyModifiers& m = key.modifiers;
  text_scan_.reset();
  text_allowed_ = false;
  if (m.left_alt && is_keypad_digit(key.usage)) {
    composed_ = (composed_.value_or(0) * 10 + keypad_digit_value(key.usage)) % 256;
    return out;
  }
  composed_.reset();

  Entry entry;
  if (m.left_alt) {
    entry = row->alt;
  } else if (alt_graph(m)) {
    // AltGr types the character the layout gives; on keys that type none it
    // acts as Alt.
    entry = row->plain.produce == Produce::Text ? row->plain : row->alt;
  } else if (m.ctrl) {
    entry = row->ctrl;
  } else if (row->keypad_digit != 0 && m.num_lock != m.shift) {
    entry = fixed(static_cast<std::uint8_t>(row->keypad_digit), row->scan);
  } else if (m.shift) {
    entry = row->shift;
  } else {
    entry = row->plain;
  }

  switch (entry.produce) {
    case Produce::Nothing:
      break;
    case Produce::Fixed:
      out.add({entry.character, entry.scan});
      break;
    case Produce::Text:
      text_scan_ = row->scan;
      text_allowed_ = true;
      break;
    case Produce::CtrlLetter: {
      char32_t letter = key.symbol;
      if (letter >= U'A' && letter <= U'Z') letter += U'a' - U'A';
      if (letter < U'a' || letter > U'z') {
        // A layout without Latin letters: the letter of the key's position.
        letter = U'a' + (key.usage - usb_usage::a);
      }
      out.add({static_cast<std::uint8_t>(letter - U'a' + 1), entry.scan});
      break;
    }
    case Produce::Break:
      out.add({0, 0});
      break;
  }
  return out;
}

TranslatedKeys KeyTranslator::key_up(const HostKey& key) {
  modifiers_ = key.modifiers;
  TranslatedKeys out;
  if (key.usage == usb_usage::left_alt && composed_) {
    const auto code = static_cast<std::uint8_t>(*composed_);
    if (code != 0) out.add({code, 0});
    composed_.reset();
  }
  return out;
}

TranslatedKeys KeyTranslator::text_input(std::string_view utf8) {
  TranslatedKeys out;
  // Alt with a key types the key's letter too; Ctrl with a key types its
  // control character or nothing: the key-down has said all there is.
  if (!text_allowed_ || modifiers_.left_alt || (modifiers_.ctrl && !modifiers_.right_alt)) {
    return out;
  }
  std::size_t position = 0;
  while (position < utf8.size()) {
    const char32_t c = next_utf8_character(utf8, position);
    const std::optional<std::uint8_t> code = code_page_437_from_unicode(c);
    if (!code) continue;
    out.add({*code, text_scan_.value_or(0)});
    text_scan_ = 0;  // further characters of the same text come from no key
  }
  return out;
}

void KeyTranslator::focus_lost() {
  modifiers_ = KeyModifiers{};
  composed_.reset();
  text_scan_.reset();
  text_allowed_ = true;
}

}  // namespace vtx
