// The browser's key events into KeyEvents, the same as the window gives for
// the same keys: a DOM key event names its physical key (code, such as
// "KeyA" or "Numpad1"), the character or key name it typed (key, such as
// "a", "é" or "Enter") and the modifiers held. The physical key becomes
// its USB usage and goes through the window's key translation, with the
// typed character as the window system's text.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/common/key_translation.hpp"

namespace vtx {

// The USB usage of a DOM key code; 0 for codes with no PC twin.
std::uint16_t usb_usage_of_dom_code(std::string_view code);

// The modifier flags of a DOM key event, as the page passes them.
enum DomModifier : unsigned {
  dom_shift = 1u << 0,
  dom_ctrl = 1u << 1,
  dom_alt = 1u << 2,        // either Alt key
  dom_alt_graph = 1u << 3,  // the AltGraph modifier state
  dom_num_lock = 1u << 4,
};

struct DomKeyDown {
  TranslatedKeys keys;
  WindowCommand command = WindowCommand::None;  // for the page to carry out
};

class DomKeyTranslator {
 public:
  DomKeyDown key_down(std::string_view code, std::string_view key, unsigned modifiers);
  TranslatedKeys key_up(std::string_view code, unsigned modifiers);
  // The page lost the keyboard: no key is held any more.
  void focus_lost();

 private:
  HostKey host_key(std::string_view code, std::string_view key, unsigned modifiers) const;

  KeyTranslator translator_;
  // Which Alt keys are down: a DOM event says only that some Alt is.
  bool left_alt_down_ = false;
  bool right_alt_down_ = false;
};

}  // namespace vtx
