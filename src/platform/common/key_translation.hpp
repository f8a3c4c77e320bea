// Host key presses into KeyEvents of the PC keyboard convention: a physical
// key (its USB usage, the number the window system reports for it) with the
// modifiers held becomes a character code and a set-1 scan code. Characters
// of the printing keys come from the window system's text input (so every
// keyboard layout types what its keys show); their scan code comes from the
// physical key pressed just before.
//
// Nothing here depends on the window library: the window session feeds
// these plain structs, and tests can table them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/key_event.hpp"

namespace vtx {

// USB usages of the keys the translation treats specially (the window
// library numbers physical keys the same way).
namespace usb_usage {
inline constexpr std::uint16_t a = 4;
inline constexpr std::uint16_t z = 29;
inline constexpr std::uint16_t enter = 40;
inline constexpr std::uint16_t f5 = 62;
inline constexpr std::uint16_t f11 = 68;
inline constexpr std::uint16_t f12 = 69;
inline constexpr std::uint16_t print_screen = 70;
inline constexpr std::uint16_t keypad_enter = 88;
inline constexpr std::uint16_t keypad_1 = 89;
inline constexpr std::uint16_t keypad_0 = 98;
inline constexpr std::uint16_t left_alt = 226;
}  // namespace usb_usage

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool left_alt = false;
  bool right_alt = false;  // AltGr on most layouts
  bool num_lock = false;
};

// One key going down or up.
struct HostKey {
  std::uint16_t usage = 0;  // the physical key
  char32_t symbol = 0;      // what the layout prints on it (lower case), or 0
  KeyModifiers modifiers;   // as they stand with this key pressed or released
};

// Keys the window keeps for itself instead of passing them to the program.
enum class WindowCommand : std::uint8_t {
  None,
  ToggleFullscreen,  // Alt+Enter
  SaveScreenshot,    // Print Screen (without Ctrl), Ctrl+F5
  ToggleRecording,   // Ctrl+Alt+F5 or Ctrl+Shift+F5: starts or stops a recording
  SlowerSpeed,       // Ctrl+F11: half the frame speed
  FasterSpeed,       // Ctrl+F12: twice the frame speed
};

WindowCommand window_command(const HostKey& key);

// The PC scan code of a physical key with no modifier, 0 for keys that have
// none (F11 and F12 as the buffer reports them: 85 and 86 hexadecimal).
std::uint8_t pc_scan_code(std::uint16_t usage);

// Up to a few KeyEvents that one host event produced.
struct TranslatedKeys {
  std::array<KeyEvent, 32> keys{};
  std::size_t count = 0;

  void add(KeyEvent key) {
    if (count < keys.size()) keys[count++] = key;
  }
  bool empty() const { return count == 0; }
  const KeyEvent* begin() const { return keys.data(); }
  const KeyEvent* end() const { return keys.data() + count; }
};

// The translation of one window's key and text events, in the order the
// window system delivers them: a key-down, then (for a printing key) the
// text it typed.
class KeyTranslator {
 public:
  TranslatedKeys key_down(const HostKey& key);
  TranslatedKeys key_up(const HostKey& key);
  TranslatedKeys text_input(std::string_view utf8);
  // The window lost the keyboard: no modifier is held any more.
  void focus_lost();

 private:
  KeyModifiers modifiers_;
  // The scan code for the text that the last key-down is to type, if it
  // was a printing key; text after any other key-down is dropped.
  std::optional<std::uint8_t> text_scan_;
  bool text_allowed_ = true;
  // Alt held with keypad digits typed: the code being composed.
  std::optional<std::uint32_t> composed_;
};

}  // namespace vtx
