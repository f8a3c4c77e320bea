// DOM key codes and the translation of DOM key events.
#include "platform/web/dom_keys.hpp"

#include <array>

#include "platform/common/code_page_437.hpp"

namespace vtx {

namespace {

struct CodeUsage {
  std::string_view code;
  std::uint16_t usage;
};

// The DOM codes of the keys beside the letters and digits, with their USB
// usages.
constexpr std::array<CodeUsage, 73> named_codes{{
    {"Enter", 40},
    {"Escape", 41},
    {"Backspace", 42},
    {"Tab", 43},
    {"Space", 44},
    {"Minus", 45},
    {"Equal", 46},
    {"BracketLeft", 47},
    {"BracketRight", 48},
    {"Backslash", 49},
    {"Semicolon", 51},
    {"Quote", 52},
    {"Backquote", 53},
    {"Comma", 54},
    {"Period", 55},
    {"Slash", 56},
    {"CapsLock", 57},
    {"F1", 58},
    {"F2", 59},
    {"F3", 60},
    {"F4", 61},
    {"F5", 62},
    {"F6", 63},
    {"F7", 64},
    {"F8", 65},
    {"F9", 66},
    {"F10", 67},
    {"F11", 68},
    {"F12", 69},
    {"PrintScreen", 70},
    {"ScrollLock", 71},
    {"Pause", 72},
    {"Insert", 73},
    {"Home", 74},
    {"PageUp", 75},
    {"Delete", 76},
    {"End", 77},
    {"PageDown", 78},
    {"ArrowRight", 79},
    {"ArrowLeft", 80},
    {"ArrowDown", 81},
    {"ArrowUp", 82},
    {"NumLock", 83},
    {"NumpadDivide", 84},
    {"NumpadMultiply", 85},
    {"NumpadSubtract", 86},
    {"NumpadAdd", 87},
    {"NumpadEnter", 88},
    {"Numpad1", 89},
    {"Numpad2", 90},
    {"Numpad3", 91},
    {"Numpad4", 92},
    {"Numpad5", 93},
    {"Numpad6", 94},
    {"Numpad7", 95},
    {"Numpad8", 96},
    {"Numpad9", 97},
    {"Numpad0", 98},
    {"NumpadDecimal", 99},
    {"IntlBackslash", 100},
    {"ContextMenu", 101},
    {"ControlLeft", 224},
    {"ShiftLeft", 225},
    {"AltLeft", 226},
    {"MetaLeft", 227},
    {"OSLeft", 227},
    {"ControlRight", 228},
    {"ShiftRight", 229},
    {"AltRight", 230},
    {"MetaRight", 231},
    {"OSRight", 231},
    {"AltGraph", 230},
    {"Cancel", 72},
}};

// The one character of a key value, or 0 when it is a key name ("Enter",
// "Dead") or empty.
char32_t single_character(std::string_view key) {
  if (key.empty()) return 0;
  std::size_t position = 0;
  // Decoding moves position past the first character, so only a value of exactly one character
  // ends at key.size(). "Enter" stops at 1 of 5 and gives 0, while "é" uses up both its bytes and
  // is returned.
  const char32_t c = next_utf8_character(key, position);
  return position == key.size() ? c : 0;
}

}  // namespace

std::uint16_t usb_usage_of_dom_code(std::string_view code) {
  // The length is checked before code[3] is read. USB numbers the letters from 4 in alphabetical
  // order, so "KeyC" gives 4 + 2 = 6.
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<std::uint16_t>(4 + (code[3] - 'A'));
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    // USB puts 0 after 9: "Digit1" is 30, "Digit9" is 38 and "Digit0" is 39.
    return code[5] == '0' ? 39 : static_cast<std::uint16_t>(30 + (code[5] - '1'));
  }
  for (const CodeUsage& named : named_codes) {
    if (named.code == code) return named.usage;
  }
  return 0;
}

// Reads the Alt flags but leaves them alone: key_down() sets them before calling this and key_up()
// clears them after, so an Alt key's own press and release both see it as held.
HostKey DomKeyTranslator::host_key(std::string_view code, std::string_view key,
                                   unsigned modifiers) const {
  HostKey host;
  host.usage = usb_usage_of_dom_code(code);
  char32_t symbol = single_character(key);
  // Only A to Z are folded, so Shift or Caps Lock does not change a letter's symbol: "A" (65)
  // becomes "a" (97). Other capitals, such as "É", stay as they are.
  if (symbol >= U'A' && symbol <= U'Z') symbol += U'a' - U'A';
  host.symbol = symbol;
  // The event's flag says only that some Alt is held; the two remembered flags decide which. With
  // both clear and no AltGraph state, it counts as the left Alt; with only right_alt_down_ set, as
  // the right one.
  const bool alt = (modifiers & dom_alt) != 0;
  host.modifiers.shift = (modifiers & dom_shift) != 0;
  host.modifiers.ctrl = (modifiers & dom_ctrl) != 0;
  host.modifiers.right_alt = (modifiers & dom_alt_graph) != 0 || (alt && right_alt_down_);
  // An Alt held since before the page had the keyboard counts as the left
  // one, unless the AltGraph state says otherwise.
  host.modifiers.left_alt =
      alt && (left_alt_down_ || (!right_alt_down_ && (modifiers & dom_alt_graph) == 0));
  host.modifiers.num_lock = (modifiers & dom_num_lock) != 0;
  return host;
}

DomKeyDown DomKeyTranslator::key_down(std::string_view code, std::string_view key,
                                      unsigned modifiers) {
  if (code == "AltLeft") left_alt_down_ = true;
  if (code == "AltRight" || code == "AltGraph") right_alt_down_ = true;
  const HostKey host = host_key(code, key, modifiers);
  DomKeyDown out;
  // Window commands are looked for first, so that a key the page acts on itself adds nothing to
  // out.keys.
  out.command = window_command(host);
  if (out.command != WindowCommand::None) {
    // The page's own key types nothing.
    translator_.key_down(HostKey{0, 0, host.modifiers});
    return out;
  }
  out.keys = translator_.key_down(host);
  // Key names such as "Enter" or "Dead" are not typed text and must not reach text_input(), which
  // would be given their letters. Any events from the text follow those of the physical key.
  if (single_character(key) != 0) {
    for (const KeyEvent& typed : translator_.text_input(key)) out.keys.add(typed);
  }
  return out;
}

TranslatedKeys DomKeyTranslator::key_up(std::string_view code, unsigned modifiers) {
  // The empty key value gives symbol 0, so a release is told by its usage and modifiers alone.
  const HostKey host = host_key(code, "", modifiers);
  if (code == "AltLeft") left_alt_down_ = false;
  if (code == "AltRight" || code == "AltGraph") right_alt_down_ = false;
  return translator_.key_up(host);
}

void DomKeyTranslator::focus_lost() {
  // The release of a held Alt may go elsewhere while the page lacks the keyboard. A flag left set
  // would make a later Alt count as the wrong side.
  left_alt_down_ = false;
  right_alt_down_ = false;
  translator_.focus_lost();
}

}  // namespace vtx
